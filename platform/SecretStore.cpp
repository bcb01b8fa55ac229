#include "platform/SecretStore.hpp"

#include <QDebug>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {
const QString SecretService = QStringLiteral("BrevanePBX");

// The job reports once; the receiver is the context, so a gone context hears nothing.
template <class Job, class Handler> void runJob(Job *job, QObject *context, Handler handler) {
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [handler](QKeychain::Job *finished) { handler(static_cast<Job *>(finished)); });
    job->start();
}
} // namespace

namespace platform::secrets {

void read(const QString &key, QObject *context, std::function<void(ReadStatus, const QByteArray &)> done) {
    auto *job = new QKeychain::ReadPasswordJob(SecretService);
    job->setKey(key);
    runJob(job, context, [key, done](QKeychain::ReadPasswordJob *finished) {
        if (finished->error() == QKeychain::NoError) {
            done(ReadStatus::Found, finished->binaryData());
        } else if (finished->error() == QKeychain::EntryNotFound) {
            done(ReadStatus::NotFound, {});
        } else {
            // The key names the entry, never its content.
            qWarning().noquote() << "[SecretStore] Reading" << key << "failed:" << finished->errorString();
            done(ReadStatus::Failed, {});
        }
    });
}

void write(const QString &key, const QByteArray &secret, QObject *context, std::function<void(bool)> done) {
    auto *job = new QKeychain::WritePasswordJob(SecretService);
    job->setKey(key);
    job->setBinaryData(secret);
    runJob(job, context, [key, done](QKeychain::WritePasswordJob *finished) {
        const bool written = finished->error() == QKeychain::NoError;
        if (!written) qWarning().noquote() << "[SecretStore] Storing" << key << "failed:" << finished->errorString();
        if (done) done(written);
    });
}

void remove(const QString &key, QObject *context, std::function<void(bool)> done) {
    auto *job = new QKeychain::DeletePasswordJob(SecretService);
    job->setKey(key);
    runJob(job, context, [key, done](QKeychain::DeletePasswordJob *finished) {
        const bool removed = finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound;
        if (!removed) qWarning().noquote() << "[SecretStore] Removing" << key << "failed:" << finished->errorString();
        if (done) done(removed);
    });
}

} // namespace platform::secrets
