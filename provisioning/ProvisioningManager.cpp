/*
 * Fetches a configuration document over HTTPS, by timer or on request, and swaps it into the
 * running SIP core. refresh() leads through the optional credential, sendRequest() and
 * onDownloadFinished() to tryApplyPending(), which repeats until no call is in the way. The
 * members belong to the GUI thread; applyPendingOnCore() runs on the core model's thread with
 * copies and answers through postToApplication() to onApplyOutcome(). busy spans the whole run and
 * applying one attempt, while replacingCore tells that the core may be down. A document that fails
 * after the core was stopped is undone by rollBack(); a successful one is followed until
 * registration settles.
 */
#include "provisioning/ProvisioningManager.hpp"

#include "bridge/AppContext.hpp"
#include "platform/SecretStore.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "talvio/account.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"
#include "talvio/factory.hh"
#include "utils/FriendsManager.hpp"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <string_view>

// One password for the timed refresh and the SIP core's start-up provisioning.
static_assert(std::string_view(ProvisioningManager::PasswordKey) ==
              std::string_view(CoreModel::ProvisioningPasswordKey));

namespace {
// Limits for the period taken from the configuration: 60 becomes 300 and 100000 becomes 86400. The
// upper one also keeps the product with 1000 within an int.
constexpr int MinRefreshSeconds = 300;
constexpr int MaxRefreshSeconds = 86400;

// A configuration's text without the record of what the provisioning gave.
std::string withoutRecord(const std::string &dump) {
    auto copy = talvio::Factory::get()->createConfigFromString(dump);
    copy->cleanSection(talvio::Config::ProvisionedSection);
    return copy->dump();
}

QString hostOf(const QString &url) { return QUrl(url).host(QUrl::FullyDecoded).toLower(); }

// Runs the function on the GUI thread.
template <class F> void postToApplication(F function) {
    // Calls queued from one thread run in the order they were posted. With no application object
    // left, the function is dropped.
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(function), Qt::QueuedConnection);
}
} // namespace

ProvisioningManager::ProvisioningManager(QObject *parent)
    : QObject(parent), networkManager(this), refreshTimer(this), applyRetryTimer(this) {
    refreshTimer.setSingleShot(false);
    refreshTimer.setInterval(3600000);
    applyRetryTimer.setSingleShot(false);
    applyRetryTimer.setInterval(ApplyRetryMs);
    connect(&refreshTimer, &QTimer::timeout, this, [this]() { refresh(); });
    connect(&applyRetryTimer, &QTimer::timeout, this, &ProvisioningManager::tryApplyPending);
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        // If the core is already running, its start will not be announced again, so the
        // configuration is read right away.
        if (app->getCoreStarted()) loadConfiguration();
    }
}

// The watch is bound to the core model, not to this object, so it would outlive the manager if it
// were not cut here.
ProvisioningManager::~ProvisioningManager() { stopFollowingRegistration(); }

QString ProvisioningManager::getUrl() const { return url; }

QString ProvisioningManager::getStatus() const { return status; }

bool ProvisioningManager::isBusy() const { return busy; }

bool ProvisioningManager::isReplacingCore() const { return replacingCore; }

void ProvisioningManager::onCoreStartedChanged(bool started) {
    // Timers and a running download are kept while the core is stopped.
    if (!started) return;
    loadConfiguration();
    // While an attempt is under way, the core's start may be that of the attempt; onApplyOutcome()
    // then decides about replacingCore.
    if (replacingCore && !applying) {
        replacingCore = false;
        emit changed();
    }
}

// Reads the settings on the core model's thread and brings them back as values. The manager is
// only looked at again on the GUI thread, where it lives and may have been destroyed meanwhile.
void ProvisioningManager::loadConfiguration() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QPointer<ProvisioningManager> guard(this);
    QMetaObject::invokeMethod(
            coreModel.get(),
            [guard]() {
                auto coreModel = CoreModel::getInstance();
                auto core = coreModel ? coreModel->getCore() : nullptr;
                if (!core) return;
                const QString provisioningUrl = QString::fromStdString(core->getProvisioningUri());
                int period = 3600;
                QString domain;
                QString user = QStringLiteral("brevanepbx");
                if (auto config = core->getConfig()) {
                    period = config->getInt("app", "provisioning_refresh_seconds", 3600);
                    domain = QString::fromStdString(config->getString("app", "provisioning_domain", ""))
                                     .trimmed()
                                     .toLower();
                    user = QString::fromStdString(config->getString("app", "provisioning_username", "brevanepbx"));
                }
                postToApplication([guard, provisioningUrl, period, domain, user]() {
                    if (guard) guard->applyConfiguration(provisioningUrl, period, domain, user);
                });
            },
            Qt::QueuedConnection);
}

// Starting the timer anew restarts its period, so each call puts the next timed refresh a whole
// period away. An empty address stops timed refreshes.
void ProvisioningManager::applyConfiguration(const QString &newUrl, int periodSeconds, const QString &newDomain,
                                             const QString &newUserName) {
    url = newUrl;
    domain = newDomain;
    userName = newUserName;
    refreshTimer.setInterval(std::clamp(periodSeconds, MinRefreshSeconds, MaxRefreshSeconds) * 1000);
    if (url.isEmpty())
        refreshTimer.stop();
    else
        refreshTimer.start();
    emit changed();
}

// The domain is expected trimmed and in lower case, as loadConfiguration() delivers it. The dot
// before it matters: for corp.test, pbx.corp.test gets the credential and mycorp.test does not. An
// empty domain means that no host gets it.
bool ProvisioningManager::sendsCredentialTo(const QUrl &requestUrl, const QString &provisioningDomain) {
    if (provisioningDomain.isEmpty() || !requestUrl.isValid() || !requestUrl.userInfo().isEmpty() ||
        requestUrl.scheme() != QLatin1String("https"))
        return false;
    const QString host = requestUrl.host(QUrl::FullyDecoded).toLower();
    return !host.isEmpty() && (host == provisioningDomain || host.endsWith(QLatin1Char('.') + provisioningDomain));
}

// An empty argument means the timed run with the stored address. An address given makes the run
// forced, which skips the checks for an unchanged or already failed document in
// onDownloadFinished().
void ProvisioningManager::refresh(const QString &requestedUrl) {
    // busy also covers the wait for calls to end, so timer ticks are dropped while a document is
    // pending.
    if (busy) return;
    stopFollowingRegistration();
    const QString source = requestedUrl.isEmpty() ? url : requestedUrl.trimmed();
    const QUrl target(source, QUrl::TolerantMode);
    // The document can change every setting, and the credential goes with it: https only.
    if (!target.isValid() || target.host().isEmpty() || target.scheme() != QLatin1String("https") ||
        !target.userInfo().isEmpty()) {
        finishWithStatus(tr("Enter a valid HTTPS provisioning URL."));
        return;
    }
    const bool forced = !requestedUrl.isEmpty();
    pendingUrl = QString::fromUtf8(target.toEncoded(QUrl::FullyEncoded));
    // Set before the secret is read, because that answer comes through a callback and a second run
    // could start in between.
    busy = true;
    status = tr("Downloading configuration…");
    emit changed();
    if (!sendsCredentialTo(target, domain)) {
        sendRequest(target, forced, {});
        return;
    }
    // Copied now, as applyConfiguration() may change the member before the callback runs. Without
    // a stored password the request still goes out, only without the header.
    const QString user = userName;
    platform::secrets::read(
            QString::fromLatin1(PasswordKey), this,
            [this, target, forced, user](platform::secrets::ReadStatus found, const QByteArray &secret) {
                QByteArray authorization;
                if (found == platform::secrets::ReadStatus::Found && !secret.isEmpty())
                    authorization = "Basic " + (user.toUtf8() + ':' + secret).toBase64();
                sendRequest(target, forced, authorization);
            });
}

void ProvisioningManager::sendRequest(const QUrl &target, bool forced, const QByteArray &authorization) {
    QNetworkRequest request(target);
    // A redirection is not followed: its reply fails the run.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    QNetworkReply *reply = networkManager.get(request);
    // A total that is too large stops the transfer at once; an unknown total is -1 and passes,
    // leaving the received count to catch it. The abort ends in onDownloadFinished() as a failure.
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > MaxDocumentBytes || total > MaxDocumentBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, forced]() { onDownloadFinished(reply, forced); });
}

bool ProvisioningManager::isValidConfigurationDocument(const QByteArray &body) {
    return configurationDocumentError(body).isEmpty();
}

// The SIP core's provisioning at its start (the sign-in's) refuses the same documents, for the same reasons.
QString ProvisioningManager::configurationDocumentError(const QByteArray &body) {
    // Gives the first reason against the document, or an empty text. Reading goes on to the end
    // even after the root has passed, since a later entity or syntax error must refuse the
    // document too.
    QXmlStreamReader reader(body);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) return QStringLiteral("it has a document type declaration");
        if (token == QXmlStreamReader::EntityReference)
            return QStringLiteral("it refers to the entity %1").arg(reader.name().toString());
        if (token == QXmlStreamReader::StartElement && !rootSeen) {
            if (reader.name() != QLatin1String("config") ||
                reader.namespaceUri() != QLatin1String(talvio::Config::XmlNamespace))
                return QStringLiteral("its root is %1 in the namespace \"%2\", not config in \"%3\"")
                        .arg(reader.name().toString(), reader.namespaceUri().toString(),
                             QLatin1String(talvio::Config::XmlNamespace));
            rootSeen = true;
        }
    }
    if (reader.hasError())
        return QStringLiteral("it is not well-formed XML (line %1: %2)")
                .arg(reader.lineNumber())
                .arg(reader.errorString());
    return rootSeen ? QString() : QStringLiteral("it has no root element");
}

void ProvisioningManager::onDownloadFinished(QNetworkReply *reply, bool forced) {
    const QByteArray body = reply->readAll();
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only 200 counts: an unfollowed redirection or an empty 204 has no network error but brings
    // no document.
    const bool failed = reply->error() != QNetworkReply::NoError || code != 200;
    reply->deleteLater();
    // The address without its query, which may carry a token.
    const QString source =
            QUrl(pendingUrl).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (failed) {
        qWarning().noquote() << "[ProvisioningManager] The configuration document from" << source
                             << "was not downloaded:"
                             << (code != 0 ? QStringLiteral("HTTP status %1").arg(code) : reply->errorString());
        if (code == 401 || code == 403)
            finishWithStatus(
                    tr("Configuration server rejected authentication (HTTP %1). Current settings retained.").arg(code));
        else
            finishWithStatus(tr("Configuration download failed or returned invalid XML. Current settings retained."));
        return;
    }
    const QString refused = body.size() > MaxDocumentBytes
                                    ? QStringLiteral("it is larger than %1 bytes").arg(MaxDocumentBytes)
                                    : configurationDocumentError(body);
    if (!refused.isEmpty()) {
        qWarning().noquote() << "[ProvisioningManager] The configuration document from" << source
                             << "was refused:" << refused;
        finishWithStatus(tr("Configuration download failed or returned invalid XML. Current settings retained."));
        return;
    }
    const QByteArray hash = QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    // Both must match. The same document from another address goes on, so that the new address
    // gets recorded.
    if (!forced && hash == lastAppliedHash && pendingUrl == url) {
        finishWithStatus(tr("Configuration is up to date."));
        return;
    }
    // A timed run does not retry a document that failed from the same address, since each try
    // could stop the core again; it repeats the stored status. A forced run tries it.
    if (!forced) {
        const auto failed = std::find_if(failures.cbegin(), failures.cend(), [&](const Failure &failure) {
            return failure.hash == hash && failure.url == pendingUrl;
        });
        if (failed != failures.cend()) {
            finishWithStatus(failed->status);
            return;
        }
    }
    pendingDocument = body;
    // Started before the first try: if that one is put off, the ticks repeat it until
    // finishWithStatus() stops the timer.
    applyRetryTimer.start();
    tryApplyPending();
}

// Ends a run and lets the next one start. Dropping the document and stopping the timer keeps a
// late tick from applying it again; replacingCore is set separately by onApplyOutcome().
void ProvisioningManager::finishWithStatus(const QString &text) {
    status = text;
    busy = false;
    applying = false;
    pendingDocument.clear();
    applyRetryTimer.stop();
    emit changed();
}

// applying admits one attempt at a time, as the timer keeps ticking while an attempt is queued or
// running. replacingCore is raised before it is known whether the core must stop, and
// onApplyOutcome() corrects it.
void ProvisioningManager::tryApplyPending() {
    if (pendingDocument.isEmpty() || applying) return;
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return; // no SIP core yet: the next tick tries again
    applying = true;
    replacingCore = true;
    emit changed();
    QPointer<ProvisioningManager> guard(this);
    const QByteArray document = pendingDocument;
    const QString documentUrl = pendingUrl;
    QMetaObject::invokeMethod(
            coreModel.get(), [guard, document, documentUrl]() { applyPendingOnCore(guard, document, documentUrl); },
            Qt::QueuedConnection);
}

// Brings back the settings from before the document, after a failed load or start. It reads the
// backup file first and falls back to the text in memory if that fails; the caller uses backupRead
// to decide whether the backup file may go.
ProvisioningManager::RollBack ProvisioningManager::rollBack(const std::shared_ptr<talvio::Core> &core,
                                                            const std::shared_ptr<talvio::Config> &config,
                                                            const QString &backupPath, const std::string &dump) {
    core->stop();
    // Sections and keys that the document added go too.
    for (const std::string &section : config->getSectionsNamesList())
        config->cleanSection(section);
    const bool restored = config->readFile(backupPath.toStdString()) == 0;
    if (!restored) {
        qWarning().noquote() << "[ProvisioningManager] The settings backup could not be read; it is kept in"
                             << backupPath;
        config->loadFromString(dump);
    }
    // With an address set, the start would run its own provisioning and could fetch the failed
    // document again. The caller restores the earlier address afterwards.
    core->setProvisioningUri("");
    const bool started = core->start() == 0;
    if (!started) qWarning().noquote() << "[ProvisioningManager] The SIP core did not start with the previous settings";
    return {restored, started};
}

// Runs on the core model's thread and reaches the manager only through report(). The document is
// tried and compared, and the settings are backed up, while the core still runs; from the stop on,
// a failure needs rollBack().
void ProvisioningManager::applyPendingOnCore(QPointer<ProvisioningManager> manager, const QByteArray &document,
                                             const QString &documentUrl) {
    auto report = [manager](Outcome outcome, const QByteArray &doc = {}, const QString &address = {}, int result = 0,
                            bool saved = true) {
        postToApplication([manager, outcome, doc, address, result, saved]() {
            if (manager) manager->onApplyOutcome(outcome, doc, address, result, saved);
        });
    };
    auto coreModel = CoreModel::getInstance();
    auto core = coreModel ? coreModel->getCore() : nullptr;
    // The core is never stopped while a call exists, nor while it starts or stops.
    if (!core || core->getCallsNb() != 0 || core->getGlobalState() != talvio::GlobalState::On) {
        report(Outcome::Deferred);
        return;
    }
    auto config = core->getConfig();
    const std::string xml = document.toStdString();
    const std::string uri = documentUrl.toStdString();
    const std::string current = config->dump();
    // A document of another host than the credential's gives the rest of the configuration, not where the credential
    // goes: it would get it at the next refresh or start.
    std::vector<std::pair<std::string, std::string>> kept;
    if (!CoreModel::mayDirectProvisioningCredential(config, QUrl(documentUrl))) {
        kept = CoreModel::provisioningCredentialEntries();
        qInfo().noquote() << "[ProvisioningManager] The document of" << hostOf(documentUrl)
                          << "does not change where the provisioning credential goes";
    }
    // The document is loaded into a copy first, so one that cannot be loaded is refused without a
    // stop of the core.
    auto candidate = talvio::Factory::get()->createConfigFromString(current);
    // As the SIP core's provisioning at its start: a value changed since the document last gave it stays.
    if (!candidate || candidate->loadFromProvisioningXml(xml, kept) != 0) {
        report(Outcome::Rejected, document, documentUrl);
        return;
    }
    // Both sides are compared without the record, so a document that changes no setting does not
    // cost a restart and a new registration.
    if (withoutRecord(candidate->dump()) == withoutRecord(current)) {
        // Only its address, and the record of what it gives, may be new.
        bool changed = false;
        if (core->getProvisioningUri() != uri) {
            CoreModel::keepProvisioningCredentialHost(config, CoreModel::getProvisioningCredentialHost(config),
                                                      hostOf(documentUrl));
            core->setProvisioningUri(uri);
            changed = true;
        }
        const char *record = talvio::Config::ProvisionedSection;
        // The settings are equal here, so the dumps can differ only in the record. It is emptied
        // first, so that keys the document no longer gives disappear.
        if (candidate->dump() != current) {
            config->cleanSection(record);
            for (const std::string &key : candidate->getKeysNamesList(record))
                config->setString(record, key, candidate->getString(record, key, ""));
            changed = true;
        }
        const bool saved = !changed || coreModel->saveAppliedConfiguration();
        report(Outcome::AlreadyInForce, document, documentUrl, 0, saved);
        return;
    }
    QTemporaryFile backup;
    if (!backup.open() || backup.write(current.data(), qint64(current.size())) != qint64(current.size()) ||
        !backup.flush()) {
        report(Outcome::BackupFailed);
        return;
    }
    const QString backupPath = backup.fileName();
    // Closing keeps the file on disk, so rollBack() can open it by name; it is deleted with this
    // object unless auto-removal is turned off below.
    backup.close();
    // Address and credential host are read now, because loading the document may change what the
    // configuration says of them.
    const std::string previousUri = core->getProvisioningUri();
    const QString credentialHost = CoreModel::getProvisioningCredentialHost(config);
    if (auto friends = FriendsManager::getInstance()) friends->clearMaps();
    core->stopHidDevicesDetection();
    core->stop();
    const int loaded = config->loadFromProvisioningXml(xml, kept);
    // Blank during the start, so that the core takes the settings just loaded and does not fetch a
    // document itself. The address is set once the start is over.
    core->setProvisioningUri("");
    coreModel->recordConfiguringStatus(talvio::ConfiguringState::Successful);
    // A failed load counts as -1, and the core is not started with half a configuration; any
    // result but 0 leads to the roll-back.
    const int result = loaded != 0 ? -1 : core->start();
    RollBack back{true, true};
    if (result != 0) back = rollBack(core, config, backupPath, current);
    const bool restored = back.backupRead;
    if (result == 0 && uri != previousUri)
        CoreModel::keepProvisioningCredentialHost(config, credentialHost, hostOf(documentUrl));
    core->setProvisioningUri(result == 0 ? uri : previousUri);
    // A configuration that is not on disk holds for this run only, and the next start brings the earlier one back.
    bool saved = false;
    // If the backup could not be read back, its file is kept as a copy of the old settings, and
    // the configuration file is not written from here.
    if (!restored)
        backup.setAutoRemove(false);
    else if (result == 0)
        saved = coreModel->saveAppliedConfiguration();
    else
        saved = CoreSettings::writeFile(config);
    if (AppContext *app = AppContext::get())
        if (auto settings = app->getSettings()) settings->reloadFromModel();
    core->startHidDevicesDetection();
    // started is also true after a successful roll-back, so Applied covers both; result tells them
    // apart, 0 for the new settings and anything else for the earlier ones.
    report(back.started ? Outcome::Applied : Outcome::NotRestarted, document, documentUrl, result, saved);
}

void ProvisioningManager::onApplyOutcome(Outcome outcome, const QByteArray &document, const QString &documentUrl,
                                         int result, bool saved) {
    auto rememberFailure = [this, &document, &documentUrl](const QString &text) {
        const QByteArray hash = QCryptographicHash::hash(document, QCryptographicHash::Sha256);
        // An entry for the same document and address is replaced, which also makes it the newest;
        // the oldest go first once the list exceeds MaxFailures.
        failures.removeIf([&](const Failure &failure) { return failure.hash == hash && failure.url == documentUrl; });
        failures.append({hash, documentUrl, text});
        while (failures.size() > MaxFailures)
            failures.removeFirst();
        finishWithStatus(text);
    };
    // The SIP core runs again (its start was reported before this outcome), or was never stopped; only a core that
    // did not start is left off.
    AppContext *app = AppContext::get();
    const bool restarted = outcome == Outcome::Applied;
    replacingCore = restarted && app && !app->getCoreStarted();
    switch (outcome) {
        case Outcome::Deferred:
            // busy, the document and the retry timer stay as they are, so the next tick can try
            // again.
            applying = false;
            status = tr("Downloaded. Waiting for calls to finish before applying.");
            emit changed();
            return;
        case Outcome::Rejected:
            rememberFailure(tr("Configuration could not be applied. Current settings retained."));
            return;
        case Outcome::AlreadyInForce:
            url = documentUrl;
            lastAppliedHash = QCryptographicHash::hash(document, QCryptographicHash::Sha256);
            finishWithStatus(saved ? tr("Configuration is up to date.")
                                   : tr("Configuration is up to date, but its address was not saved: the "
                                        "configuration file could not be written."));
            loadConfiguration();
            return;
        case Outcome::BackupFailed:
            // Not remembered as a failure: the document is not to blame, so the next timed run may
            // try it again.
            finishWithStatus(tr("Could not back up settings. Current settings retained."));
            return;
        case Outcome::NotRestarted:
            // The previous settings are back in the configuration, but the SIP core did not start with them.
            rememberFailure(tr("Could not start the new configuration, nor the previous settings. The SIP core is "
                               "stopped."));
            return;
        case Outcome::Applied:
            if (result != 0) {
                rememberFailure(saved ? tr("Could not start the new configuration. Previous settings restored.")
                                      : tr("Could not start the new configuration. Previous settings restored, but "
                                           "the configuration file could not be written."));
                return;
            }
            url = documentUrl;
            lastAppliedHash = QCryptographicHash::hash(document, QCryptographicHash::Sha256);
            // The failures were met with the earlier settings, so timed runs may try those
            // documents again.
            failures.clear();
            // Kept for onRegistrationSettled(), whose later status replaces this one and must
            // still tell that nothing was saved.
            appliedNotSaved = !saved;
            finishWithStatus(saved ? tr("Configuration applied. SIP registration is reconnecting.")
                                   : tr("Configuration applied, but not saved: the configuration file could not be "
                                        "written, so it holds only until the program ends. SIP registration is "
                                        "reconnecting."));
            loadConfiguration();
            followRegistration();
            return;
    }
}

// One pending account outweighs the rest: Ok, Failed and then one under way gives Pending, while
// Ok and Failed alone give Failed. Accounts with registration turned off do not count.
ProvisioningManager::Registration
ProvisioningManager::registrationOf(const std::list<std::shared_ptr<talvio::Account>> &accounts) {
    bool registering = false;
    bool failed = false;
    for (const auto &account : accounts) {
        auto params = account ? account->getParams() : nullptr;
        if (!params || !params->registerEnabled()) continue;
        registering = true;
        switch (account->getState()) {
            case talvio::RegistrationState::Ok:
                break;
            case talvio::RegistrationState::Failed:
                failed = true;
                break;
            default: // not started yet, under way, or refreshing
                return Registration::Pending;
        }
    }
    if (!registering) return Registration::NoAccount;
    return failed ? Registration::Failed : Registration::Registered;
}

void ProvisioningManager::followRegistration() {
    stopFollowingRegistration();
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    followingRegistration = true;
    QPointer<ProvisioningManager> guard(this);
    // SIP-core thread: tells the manager once no registration is under way any more.
    auto check = [guard]() {
        auto model = CoreModel::getInstance();
        auto core = model ? model->getCore() : nullptr;
        if (!core) return;
        const Registration registration = registrationOf(core->getAccountList());
        if (registration == Registration::Pending) return;
        postToApplication([guard, registration]() {
            if (guard) guard->onRegistrationSettled(registration);
        });
    };
    // The arguments of the signal are ignored, as one account's change says nothing of the others;
    // check() looks at the whole account list instead. The direct connection runs it in the thread
    // that emits.
    registrationWatch = connect(
            coreModel.get(), &CoreModel::accountRegistrationStateChanged, coreModel.get(),
            [check](const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Account> &,
                    talvio::RegistrationState, const std::string &) { check(); },
            Qt::DirectConnection);
    // The registrations may have ended before the watch began.
    QMetaObject::invokeMethod(coreModel.get(), check, Qt::QueuedConnection);
}

void ProvisioningManager::stopFollowingRegistration() {
    // An answer already posted to the GUI thread can no longer be recalled; the cleared flag makes
    // onRegistrationSettled() drop it.
    followingRegistration = false;
    if (registrationWatch) QObject::disconnect(registrationWatch);
    registrationWatch = {};
}

void ProvisioningManager::onRegistrationSettled(Registration registration) {
    // A later run, or an earlier answer, ended the watch.
    if (!followingRegistration || busy) return;
    stopFollowingRegistration();
    switch (registration) {
        case Registration::Registered:
            status = appliedNotSaved ? tr("Configuration applied, but not saved. SIP registration reconnected.")
                                     : tr("Configuration applied. SIP registration reconnected.");
            break;
        case Registration::Failed:
            status = appliedNotSaved ? tr("Configuration applied, but not saved. SIP registration failed.")
                                     : tr("Configuration applied. SIP registration failed.");
            break;
        case Registration::NoAccount:
        case Registration::Pending:
            status = appliedNotSaved ? tr("Configuration applied, but not saved.") : tr("Configuration applied.");
            break;
    }
    emit changed();
}
