/*
 * Carries secret-store work between two threads: requests are handed to the GUI thread and answers
 * to the SIP-core thread. store and read each make one such round trip, and move chains them.
 * Callers get no result on return, only through the callbacks, which are copied into each step
 * because the work may outlive the call.
 */
#include "contacts/PasswordStore.hpp"

#include "platform/SecretStore.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"

#include <QCoreApplication>
#include <QDebug>

namespace passwordstore {

// Runs the work at once when already on the model's thread, otherwise queues it there. Without a
// model the work is dropped, so a callback may never be called.
void onSipCoreThread(std::function<void()> work) {
    if (auto model = CoreModel::getInstance()) QMetaObject::invokeMethod(model.get(), std::move(work));
}

void onGuiThread(std::function<void()> work) {
    if (auto *application = QCoreApplication::instance()) QMetaObject::invokeMethod(application, std::move(work));
}

void store(const QString &key, const std::string &password, std::function<void(bool stored)> done) {
    onGuiThread([key, password, done]() {
        // done may be empty, in which case the outcome goes no further.
        auto reply = [done](bool ok) {
            if (done) onSipCoreThread([done, ok]() { done(ok); });
        };
        if (password.empty())
            platform::secrets::remove(key, QCoreApplication::instance(), reply);
        else
            platform::secrets::write(key, QByteArray::fromStdString(password), QCoreApplication::instance(), reply);
    });
}

// found is called unchecked and must be set; otherwise may be empty.
void read(const QString &key, std::function<void(const std::string &password)> found, std::function<void()> otherwise) {
    onGuiThread([key, found, otherwise]() {
        platform::secrets::read(key, QCoreApplication::instance(),
                                [found, otherwise](platform::secrets::ReadStatus status, const QByteArray &secret) {
                                    if (status != platform::secrets::ReadStatus::Found) {
                                        if (otherwise) onSipCoreThread(otherwise);
                                        return;
                                    }
                                    // Copied out, since the work posted next can run after the
                                    // store's reference has ended.
                                    const std::string password = secret.toStdString();
                                    onSipCoreThread([found, password]() { found(password); });
                                });
    });
}

// The two keys must differ, as the entry under from is removed after the one under to is written.
// done must be set, being called on each outcome.
void move(const QString &from, const QString &to, std::function<void(const std::string &password)> done) {
    read(
            from,
            [from, to, done](const std::string &password) {
                store(to, password, [from, password, done](bool written) {
                    if (!written) {
                        done({});
                        return;
                    }
                    // No callback is given, so done neither waits for the removal nor learns
                    // whether it succeeded.
                    store(from, {});
                    done(password);
                });
            },
            [done]() { done({}); });
}

// The caller is not told of a failed write, which is only logged.
void writeFileWithout(const std::shared_ptr<talvio::Config> &config, const QString &owner, const QString &what) {
    if (CoreSettings::writeFile(config))
        qInfo().noquote() << QStringLiteral("[%1] Moved %2 to the secret store").arg(owner, what);
    else
        qWarning().noquote() << QStringLiteral("[%1] The secret store holds %2, but the configuration file still holds "
                                               "it: it could not be written (it goes with the next write of the file)")
                                        .arg(owner, what);
}

} // namespace passwordstore
