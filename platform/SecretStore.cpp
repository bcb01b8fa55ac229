#include "platform/SecretStore.hpp"

#include "bridge/BaseUtils.hpp"

#include <QDebug>
#include <QPointer>
#include <qt6keychain/keychain.h>

namespace {
const QString SecretService = QStringLiteral("BrevanePBX");

// A key as the log shows it: a key names its entry by a kind, an address and a user name ("carddav/<address> <user>"),
// and an address may carry a user name and password typed into it, or a token in its query, which stay out of the log.
QString keyForLog(const QString &key) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0 || !key.mid(slash + 1).contains(QLatin1String("://"))) return key;
    const qsizetype space = key.indexOf(QLatin1Char(' '), slash);
    const QString address = key.mid(slash + 1, space < 0 ? -1 : space - slash - 1);
    return key.left(slash + 1) + BaseUtils::addressForLog(address) + (space < 0 ? QString() : key.mid(space));
}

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
            // The key names the entry, never its content (nor what its address holds of a secret).
            qWarning().noquote() << "[SecretStore] Reading" << keyForLog(key) << "failed:" << finished->errorString();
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
        if (!written)
            qWarning().noquote() << "[SecretStore] Storing" << keyForLog(key) << "failed:" << finished->errorString();
        if (done) done(written);
    });
}

void remove(const QString &key, QObject *context, std::function<void(bool)> done) {
    auto *job = new QKeychain::DeletePasswordJob(SecretService);
    job->setKey(key);
    runJob(job, context, [key, done](QKeychain::DeletePasswordJob *finished) {
        const bool removed = finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound;
        if (!removed)
            qWarning().noquote() << "[SecretStore] Removing" << keyForLog(key) << "failed:" << finished->errorString();
        if (done) done(removed);
    });
}

} // namespace platform::secrets
