// Call creation and desk-phone click-to-dial.
#include "calls/CallUtils.hpp"

#include "utils/Utils.hpp"

#include "bridge/AppContext.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "contacts/RemotePhonebookSync.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/BoundedNetworkAccessManager.hpp"
#include "utils/RequestDialog.hpp"
#include "utils/ToolModel.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QQuickWindow>
#include <QUrlQuery>

#include <atomic>

namespace {
// Places outgoing calls for the user interface, either as SIP calls or as dial requests that a PBX
// turns into a ring on the desk phone. Work crosses threads by queued functions: the GUI thread
// posts to the SIP-core thread, which posts back what the user must see. A SIP call that has to
// wait shares one PendingCallNotice between both threads until it is placed or dropped. A
// desk-phone dial goes from createCall through requestCtiDial to runCtiDialJob, which reads the
// settings into a plain job, and ends in dialCti, which sends it over HTTP. The remaining
// functions find, open and close the in-call window.
const char *const CtiSection = "brevane_cti";
// Set by dialCti and cleared when its reply finishes. It has no lock, as both happen on the GUI
// thread.
bool gCtiDialPending = false;
// The manager belongs to the application object. The QPointer turns null if it is deleted, so
// getCtiNetworkManager makes a new one instead of returning a dangling pointer.
QPointer<BoundedNetworkAccessManager> gCtiNetworkManager;

// The object whose thread runs SIP-core work: the SIP-core model, which lives on that thread.
QObject *coreThreadContext() { return CoreModel::getInstance().get(); }

// The function is queued even when the caller is already on the SIP-core thread, so it runs after
// the caller has returned. Whatever it captures must therefore be held by value. Without a core
// model the request is dropped with a warning, and the caller is not told.
void postToCoreThread(std::function<void()> function) {
    QObject *context = coreThreadContext();
    if (!context) {
        qWarning().noquote() << "[Utils] No SIP-core thread to run the request on.";
        return;
    }
    QMetaObject::invokeMethod(context, std::move(function), Qt::QueuedConnection);
}

// Functions posted from one thread run in the order they were posted, which the pending-call
// notice relies on. Without an application object the function is dropped.
void postToApp(std::function<void()> function) {
    if (auto app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(function), Qt::QueuedConnection);
}

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// A call that waits for a registered account, as the main window shows it: a wait that the user may cancel, which
// ends when the call is placed or dropped. The flags are set on the SIP-core thread, the popup is the GUI thread's.
struct PendingCallNotice : std::enable_shared_from_this<PendingCallNotice> {
    // True from the moment the call has to wait. It tells the follower's done callback and the
    // code after ToolModel::createCall that the notice, not the plain error popup, reports the
    // outcome.
    std::atomic_bool waiting = false;
    // Written by the GUI thread on the user's answer and read by the SIP-core thread through the
    // follower, hence atomic.
    std::atomic_bool cancelled = false;
    // The window and the dialog may be destroyed while the call waits. QPointer makes both read as
    // null then, and end() checks them before use.
    QPointer<QQuickWindow> window;
    QVariant popup;
    QString name;
    QPointer<RequestDialog> dialog;

    // GUI thread.
    void show(const QString &who) {
        // Kept before the early return below, because end() names the callee even when no popup
        // could be shown.
        name = who;
        const QString text = Utils::tr("information_popup_call_pending_message").arg(name);
        qInfo().noquote() << "[Utils] The call waits for a registered account, the user is told:" << text;
        AppContext *app = AppContext::get();
        window = app ? app->getMainWindow() : nullptr;
        if (!window || cancelled) return;
        dialog = new RequestDialog(text, QString(), window);
        // The connection holds the notice weakly, so the dialog does not prolong its life. If the
        // call's follower has already let go of it, lock() gives null and the answer is ignored.
        // weak_from_this needs the notice to be owned by a shared_ptr, as createCall does with
        // make_shared.
        std::weak_ptr<PendingCallNotice> weak = weak_from_this();
        QObject::connect(dialog, &RequestDialog::result, dialog, [weak](int answer) {
            auto self = weak.lock();
            // Only the answer 0 cancels, and only the first time.
            if (answer != 0 || !self || self->cancelled) return;
            qInfo().noquote() << "[Utils] The user cancels the call waiting for a registered account";
            // The flag is set before the drop is posted, so the follower's wanted() already says
            // no when dropUnwantedPendingCall runs on the SIP-core thread.
            self->cancelled = true;
            // Forgetting the popup keeps end() from asking the window to close it a second time.
            self->popup = QVariant();
            postToCoreThread([]() { ToolModel::dropUnwantedPendingCall(); });
        });
        // The connection must be direct: the popup is a return value, which a queued call could
        // not deliver, and end() needs it to close the right popup.
        QMetaObject::invokeMethod(window, "showCancellableLoadingPopup", Qt::DirectConnection,
                                  Q_RETURN_ARG(QVariant, popup), Q_ARG(QVariant, text),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(dialog.data())));
    }
    // GUI thread: the call was placed, or dropped (told to the user when it was not cancelled).
    void end(bool dropped) {
        if (window && popup.isValid())
            QMetaObject::invokeMethod(window, "closeLoadingPopup", Qt::DirectConnection, Q_ARG(QVariant, popup));
        // The popup and dialog go away in every case; only a call dropped against the user's wish
        // goes on to the message below.
        popup = QVariant();
        if (dialog) dialog->deleteLater();
        if (!dropped) return;
        const QString text = Utils::tr("information_popup_call_not_placed_message").arg(name);
        qInfo().noquote() << "[Utils] The call that waited for a registered account is dropped, the user is told:"
                          << text;
        Utils::showInformationPopup(Utils::tr("information_popup_error_title"), text, false);
    }
};

// SIP-core thread: reads the desk-phone settings and hands the dial to the GUI thread.
void runCtiDialJob(const QString &destination) {
    // Both values stay empty when a link of the chain is missing (no model, core, account or
    // identity). The job is then built all the same and dialCti reports it if it is not valid, so
    // the user gets an answer rather than silence.
    std::shared_ptr<talvio::Config> config;
    QString identityUsername;
    if (auto model = CoreModel::getInstance()) {
        if (auto core = model->getCore()) {
            config = core->getConfig();
            if (auto account = core->getDefaultAccount())
                if (auto params = account->getParams())
                    if (auto identity = params->getIdentityAddress())
                        identityUsername = Utils::fromCoreString(identity->getUsername());
        }
    }
    CallUtils::CtiDialJob job = CallUtils::buildCtiDialJob(config, identityUsername, destination);
    // The job is a copy of plain values, so the GUI thread never touches the core's configuration.
    postToApp([job]() { CallUtils::dialCti(job); });
}
} // namespace

void CallUtils::createCall(const QString &sipAddress, QVariantMap options, TalvioEnums::MediaEncryption mediaEncryption,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers) {
    AppContext *app = AppContext::get();
    QSharedPointer<SettingsCore> settings = app ? app->getSettings() : nullptr;
    // None counts as "no choice made" and is replaced by the encryption chosen in the settings. A
    // caller that passes None therefore gets the user's setting, and any other value is kept as
    // given.
    if (mediaEncryption == TalvioEnums::MediaEncryption::None && settings) {
        const QVariant id = settings->property("mediaEncryption").toMap().value(QStringLiteral("id"));
        if (id.isValid()) mediaEncryption = TalvioEnums::MediaEncryption(id.toInt());
    }
    // With desk-phone control on, no SIP call is made here. Only the number extracted from the
    // address is used; the options, headers, encryption and transfer address play no part.
    if (settings && settings->property("ctiEnabled").toBool()) {
        const QString destination = computeCtiDestination(sipAddress);
        requestCtiDial(destination);
        return;
    }
    qInfo().noquote() << "[Utils] create call with uri :" << sipAddress
                      << QMetaEnum::fromType<TalvioEnums::MediaEncryption>().valueToKey(int(mediaEncryption));
    // Everything is captured by value because the lambda runs after createCall has returned.
    postToCoreThread([sipAddress, options, mediaEncryption, prepareTransfertAddress, headers]() {
        // A call asked while no account is registered is not a failure: it waits, and the user sees that it does
        // and may cancel it. It is placed once an account registers, or dropped, and the user told so.
        auto pending = std::make_shared<PendingCallNotice>();
        // The follower's three callbacks share the notice, which keeps it alive for as long as the
        // follower, or a function posted from it, exists.
        ToolModel::CallFollower follower;
        follower.wanted = [pending]() { return !pending->cancelled; };
        follower.waiting = [pending, sipAddress]() {
            // Set here rather than in show(), which runs later on the GUI thread: the checks of
            // this flag on the SIP-core side must see it at once.
            pending->waiting = true;
            auto address = ToolModel::interpretUrl(sipAddress);
            const QString name = address && !address->getUsername().empty()
                                         ? Utils::fromCoreString(address->getUsername())
                                         : sipAddress;
            postToApp([pending, name]() { pending->show(name); });
        };
        follower.done = [pending, sipAddress](const std::shared_ptr<talvio::Call> &call) {
            // A call that never waited has no popup to close, and its failure is told by the code
            // after ToolModel::createCall.
            if (!pending->waiting) return;
            // A call the user cancelled also ends without a call object, but is not reported as
            // dropped. The end is posted after the show, so the popup exists by the time it has to
            // be closed.
            const bool dropped = !call && !pending->cancelled;
            postToApp([pending, dropped]() { pending->end(dropped); });
        };
        QString errorMessage;
        const bool created = ToolModel::createCall(sipAddress, options, prepareTransfertAddress, headers,
                                                   TalvioEnums::toTalvio(mediaEncryption), &errorMessage, follower);
        // While the call waits, a false result is not shown as an error, as the notice will tell
        // how it ends. Otherwise the core's own message is preferred to the general one.
        if (!created && !pending->waiting) {
            const QString text =
                    errorMessage.isEmpty() ? Utils::tr("information_popup_call_not_created_message") : errorMessage;
            qInfo().noquote() << "[Utils] The call to" << sipAddress << "is not made, the user is told:" << text;
            Utils::showInformationPopup(Utils::tr("information_popup_error_title"), text, false);
        }
    });
}

// A non-empty error message is shown even when the conference was created, so a partial failure is
// told as well.
void CallUtils::createGroupCall(QString subject, const std::list<QString> &participantAddresses) {
    postToCoreThread([subject, participantAddresses]() {
        QString errorMessage;
        // A group call made without its participants failed too, and says why.
        if (!ToolModel::createGroupCall(subject, participantAddresses, errorMessage) || !errorMessage.isEmpty())
            Utils::showInformationPopup(Utils::tr("information_popup_error_title"),
                                        errorMessage.isEmpty()
                                                ? Utils::tr("information_popup_group_call_not_created_message")
                                                : errorMessage,
                                        false);
    });
}

// Each entry is converted to a string and none is filtered out, so an entry that has no string
// form is passed on as an empty address.
void CallUtils::createGroupCall(const QString &subject, const QVariantList &participantAddresses) {
    std::list<QString> addresses;
    for (const auto &address : participantAddresses)
        addresses.push_back(address.toString());
    createGroupCall(subject, addresses);
}

void CallUtils::playDtmf(const QString &dtmf) {
    if (dtmf.isEmpty()) return;
    // Only this one character is posted: "12" plays the tone of 1.
    const char key = dtmf.at(0).toLatin1();
    postToCoreThread([key]() {
        if (auto model = CoreModel::getInstance())
            if (auto core = model->getCore()) core->playDtmf(key, 200);
    });
}

// The settings are read anew for each dial, so a change in them applies to the next one.
void CallUtils::requestCtiDial(const QString &destination) {
    postToCoreThread([destination]() { runCtiDialJob(destination); });
}

// False until the core has started, and also when the presence object is missing or does not have
// the property, since an invalid QVariant converts to false.
bool CallUtils::ctiAvailable() {
    AppContext *app = AppContext::get();
    if (!app || !app->getCoreStarted()) return false;
    QObject *blfPresence = app->getBlfPresence();
    return blfPresence && blfPresence->property("ctiAvailable").toBool();
}

void CallUtils::openCallsWindow(CallGui *call) {
    if (!call) return;
    AppContext *app = AppContext::get();
    if (!app) return;
    if (QQuickWindow *window = app->getOrCreateCallsWindow(QVariant::fromValue(call))) Utils::smartShowWindow(window);
}

QQuickWindow *CallUtils::callNoticeWindow() {
    auto app = AppContext::get();
    if (!app) return nullptr;
    // The calls window is chosen when it is visible and either active itself or the main window is
    // missing, hidden or inactive. With both visible and the main window active, the notice goes
    // to the main window.
    QQuickWindow *calls = app->getCallsWindow();
    QQuickWindow *main = app->getMainWindow();
    // A call held or ended from the main window's call panel while the calls window is hidden, or behind it.
    if (calls && calls->isVisible() && (calls->isActive() || !main || !main->isVisible() || !main->isActive()))
        return calls;
    return main;
}

void CallUtils::keepCallsWindowForNotice(QQuickWindow *window, const std::function<bool(const CallCore &)> &ended) {
    auto app = AppContext::get();
    if (!window || !app || window != app->getCallsWindow()) return;
    // The test is made on the call the window shows now. If the property is empty or holds another
    // type, the cast gives null and the window is left alone.
    auto shown = qobject_cast<const CallCore *>(window->property("callCore").value<QObject *>());
    if (shown && ended(*shown)) window->setProperty("keptForNotice", QVariant(true));
}

QQuickWindow *CallUtils::getOrCreateCallsWindow(const QVariant &callGui) {
    AppContext *app = AppContext::get();
    if (!app) {
        qWarning() << "[Utils] No application: no in-call window.";
        return nullptr;
    }
    return app->getOrCreateCallsWindow(callGui);
}

void CallUtils::closeCallsWindow() {
    if (AppContext *app = AppContext::get()) app->closeCallsWindow();
}

// Strips an address down to the number. For example "Bob <sip:%2B331234@pbx;transport=tcp>" loses
// everything outside the angle brackets, then the scheme, then all from "@" on, and "%2B331234" is
// decoded to "+331234". Plain text such as "101" comes back unchanged, and an address without a
// user part can give an empty string, which makes the job invalid.
QString CallUtils::computeCtiDestination(const QString &address) {
    QString text = address.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) text = text.mid(open + 1, close - open - 1);
    for (const char *prefix : {"sip:", "sips:", "tel:"}) {
        if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
            text.remove(0, qsizetype(qstrlen(prefix)));
            break;
        }
    }
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) text.truncate(at);
    // Handles parameters where there is no "@", or that stand before it: "tel:123;ext=4" gives
    // "123".
    const qsizetype semicolon = text.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) text.truncate(semicolon);
    // Decoding comes last, so an encoded "@" or ";" within the number is not taken for a
    // separator.
    return QUrl::fromPercentEncoding(text.toUtf8()).trimmed();
}

CallUtils::CtiDialJob CallUtils::buildCtiDialJob(const std::shared_ptr<talvio::Config> &config,
                                                 const QString &identityUsername, const QString &destination) {
    // Without a configuration each setting reads as empty, which leaves the job invalid instead of
    // failing here.
    auto get = [&config](const char *key) {
        return config ? Utils::fromCoreString(config->getString(CtiSection, key, "")) : QString();
    };
    CtiDialJob job;
    QUrl url(get("api_url"), QUrl::TolerantMode);
    job.apiKey = get("api_key").toUtf8();
    job.sourceExtension = get("source_extension");
    job.sourceAccount = get("source_account");
    job.sourceServer = get("source_server");
    // Kept between 5 and 120, with 30 when not set: a configured 2 becomes 5, and 300 becomes 120.
    job.dialTimeout = qBound(5, config ? config->getInt(CtiSection, "dial_timeout", 30) : 30, 120);
    const QString tenant = get("tenant");
    job.destination = destination;

    // The trailing slashes are removed only for the comparison and the new path.
    // "/api/openapi.php/" becomes "/api/openapi.php/dial", while a path that does not end in
    // openapi.php is left as configured.
    QString path = url.path(QUrl::FullyDecoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.endsWith(QLatin1String("openapi.php"), Qt::CaseInsensitive))
        url.setPath(path + QStringLiteral("/dial"), QUrl::DecodedMode);

    // A configured extension wins. Otherwise it comes from the account's user name without the
    // tenant suffix: with tenant "acme", "101-acme" gives "101", while the source account below
    // keeps the full "101-acme".
    if (job.sourceExtension.isEmpty() && !identityUsername.isEmpty()) {
        job.sourceExtension = identityUsername;
        const QString suffix = QLatin1Char('-') + tenant;
        if (!tenant.isEmpty() && job.sourceExtension.endsWith(suffix)) job.sourceExtension.chop(suffix.size());
    }
    if (job.sourceAccount.isEmpty()) job.sourceAccount = identityUsername;
    if (!tenant.isEmpty()) {
        // Starting from the existing query keeps the parameters already in the configured address.
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("tenant"), tenant);
        url.setQuery(query);
    }
    job.url = url;

    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    // The API key only travels encrypted, except to a PBX on this machine.
    const bool safeTransport =
            scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(host));
    if ((scheme == QLatin1String("http")) && !host.isEmpty() && !safeTransport)
        qWarning().noquote() << "[Utils] CTI address refused: plain http is only used for a local PBX; use https.";
    // The job is returned even when not valid; dialCti refuses it on this flag. The source server
    // and the tenant are optional and do not count here.
    job.valid = url.isValid() && !host.isEmpty() && safeTransport && !job.apiKey.isEmpty() &&
                !job.sourceExtension.isEmpty() && !job.sourceAccount.isEmpty() && !job.destination.isEmpty();
    return job;
}

QByteArray CallUtils::makeCtiDialBody(const CtiDialJob &job) {
    QJsonObject body{{QStringLiteral("source"), job.sourceExtension},
                     {QStringLiteral("account"), job.sourceAccount},
                     {QStringLiteral("dest"), job.destination},
                     {QStringLiteral("dialtimeout"), job.dialTimeout}};
    // The server key is left out altogether when not configured, rather than sent empty.
    if (!job.sourceServer.isEmpty()) body.insert(QStringLiteral("server"), job.sourceServer);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

BoundedNetworkAccessManager *CallUtils::getCtiNetworkManager() {
    if (!gCtiNetworkManager) {
        gCtiNetworkManager = new BoundedNetworkAccessManager(QCoreApplication::instance());
        gCtiNetworkManager->setMaxReplyBytes(1048576);
        gCtiNetworkManager->setRequestTimeoutMs(30000);
    }
    return gCtiNetworkManager;
}

bool CallUtils::isCtiDialPending() { return gCtiDialPending; }

void CallUtils::dialCti(const CtiDialJob &job, CtiReport report) {
    if (!report)
        report = [](const QString &title, const QString &text, bool success) {
            Utils::showInformationPopup(title, text, success);
        };
    // Both refusals come before the pending flag is set, so neither can leave it set without a
    // reply to clear it.
    if (!job.valid) {
        report(QObject::tr("CTI is not configured"), QObject::tr("The PBX provisioning file is missing CTI settings."),
               false);
        return;
    }
    if (gCtiDialPending) {
        report(QObject::tr("CTI call already starting"), QObject::tr("Please wait for your desk phone to ring."),
               false);
        return;
    }
    // From here on only the finished handler clears the flag. Qt emits finished for failed and
    // aborted requests too, so a failed dial does not block the next one.
    gCtiDialPending = true;

    QNetworkRequest request(job.url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Brevane PBX CTI"));
    // The key travels in a header and not in the address, so it does not appear in the address
    // logged below.
    request.setRawHeader("X-API-Key", job.apiKey);
    // Redirects are followed only to the same scheme, host and port, so the key never reaches another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // User info and query are cut from the logged address.
    qInfo().noquote() << "[Utils] CTI dial request to" << job.url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);

    QNetworkReply *reply = getCtiNetworkManager()->post(request, makeCtiDialBody(job));
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, report]() {
        // Cleared before the outcome is reported, so a report callback may start another dial.
        gCtiDialPending = false;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        const QJsonObject object = QJsonDocument::fromJson(body).object();
        // A good HTTP status is not enough: a 200 whose body says "Response": "Error" is a
        // failure, and so is a body that is not a JSON object, since the value then reads as
        // empty.
        const bool success = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                             object.value(QStringLiteral("Response"))
                                             .toString()
                                             .compare(QLatin1String("Success"), Qt::CaseInsensitive) == 0;
        if (success) {
            report(QObject::tr("Desk phone call started"), QObject::tr("Answer your desk phone to place the call."),
                   true);
        } else {
            // The PBX's own explanation is preferred, from either of two keys, and the network
            // error text is the last resort.
            QString message = object.value(QStringLiteral("Message")).toString();
            if (message.isEmpty()) message = object.value(QStringLiteral("error")).toString();
            if (message.isEmpty()) message = reply->errorString();
            report(QObject::tr("CTI call failed"), message, false);
        }
        // The reply is still emitting its signal here, so it is deleted later from the event loop
        // and not at once.
        reply->deleteLater();
    });
}
