// Side effects of call-state changes: forwarding of incoming calls, incoming-call notification, call-control pages,
// call tones under do-not-disturb and the presence of the accounts while calls exist.
#include "sipcore/CoreModel.hpp"

#include "bridge/BaseUtils.hpp"
#include "platform/ExternalUrl.hpp"
#include "sipcore/CoreSettings.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_params.hh"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QRegularExpression>

namespace {
const char *const UiSection = "ui";

// Every byte outside the unreserved set of RFC 3986 percent-encoded with upper-case digits.
QString encodeCallControlValue(const QString &value) {
    return QString::fromLatin1(value.trimmed().toUtf8().toPercentEncoding());
}

// Where incoming calls go instead of ringing here: the forwarding destination of the settings ("voicemail" for the
// voicemail of the call's account, else a number or SIP address), while forwarding is allowed; null otherwise.
std::shared_ptr<const talvio::Address> forwardingTarget(const std::shared_ptr<talvio::Core> &core,
                                                        const std::shared_ptr<talvio::Call> &call) {
    auto config = core ? core->getConfig() : nullptr;
    if (!config || config->getInt(UiSection, "disable_call_forward", 1) != 0) return nullptr;
    const std::string destination = config->getString(UiSection, "call_forward_to_address", "");
    if (destination.empty()) return nullptr;
    if (destination == "voicemail") {
        auto params = call->getParams();
        auto account = params && params->getAccount() ? params->getAccount() : core->getDefaultAccount();
        auto target = account ? account->getParams()->getVoicemailAddress() : nullptr;
        if (!target) qWarning() << "[CoreModel] Calls are forwarded to the voicemail, but the account has none";
        return target;
    }
    auto target = core->interpretUrl(destination);
    if (!target) qWarning() << "[CoreModel] The call forwarding destination is not an address";
    return target;
}

QMutex &quietCallCheckMutex() {
    static QMutex mutex;
    return mutex;
}

CoreModel::QuietCallCheck &quietCallCheckSlot() {
    static CoreModel::QuietCallCheck check;
    return check;
}

bool isQuietCall(const std::shared_ptr<talvio::Call> &call) {
    CoreModel::QuietCallCheck check;
    {
        QMutexLocker locker(&quietCallCheckMutex());
        check = quietCallCheckSlot();
    }
    return check && check(call);
}

} // namespace

void CoreModel::setQuietCallCheck(QuietCallCheck check) {
    QMutexLocker locker(&quietCallCheckMutex());
    quietCallCheckSlot() = std::move(check);
}

void CoreModel::onCallStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                                   talvio::Call::State state, const std::string &message) {
    qInfo().noquote() << log().arg("Call state changed") << call.get() << int(state);
    switch (state) {
        case talvio::Call::State::IncomingReceived: {
            // A forwarded call is redirected (302) and never rings here.
            if (auto target = forwardingTarget(core, call); target && call->transferTo(target) == 0) {
                qInfo().noquote() << log().arg("Incoming call forwarded");
                break;
            }
            qInfo().noquote() << "Incoming received, display call notification";
            Q_EMIT incomingCallToAnnounce(call);
            // Do-not-disturb: nothing comes forward for the call, a browser window neither.
            if (!isQuietCall(call)) openCallControlUrl(core, call, "incoming_call_url_enabled", "incoming_call_url");
            break;
        }
        case talvio::Call::State::Connected:
            if (call && call->getDir() == talvio::Call::Dir::Incoming)
                openCallControlUrl(core, call, "incoming_answered_url_enabled", "incoming_answered_url");
            else if (call && call->getDir() == talvio::Call::Dir::Outgoing)
                openCallControlUrl(core, call, "outgoing_answered_url_enabled", "outgoing_answered_url");
            break;
        case talvio::Call::State::End:
            if (core && CoreSettings::dndEnabled(core->getConfig()) && core->getCallsNb() == 0)
                if (auto settings = CoreSettings::get()) settings->setCallToneIndicationsEnabled(false);
            break;
        default:
            break;
    }
    const int callCount = core ? core->getCallsNb() : 0;
    const TalvioEnums::Presence presence = callCount > 0 ? TalvioEnums::Presence::Busy : TalvioEnums::Presence::Online;
    // Every account publishes the presence that the calls imply (not a presence the user chose), once it changes:
    // a call goes through about seven states.
    if (presence != mCallPresence) {
        mCallPresence = presence;
        Q_EMIT callPresenceChanged(presence);
    }
    Q_EMIT callStateChanged(core, call, state, message);
}

QUrl CoreModel::makeCallControlUrl(const QString &urlTemplate, const QString &number, const QString &displayName) {
    const QString encodedNumber = encodeCallControlValue(number);
    const QString encodedName = encodeCallControlValue(displayName);
    QString text = urlTemplate.trimmed();
    text.replace(QStringLiteral("{number}"), encodedNumber, Qt::CaseInsensitive);
    text.replace(QStringLiteral("{displayName}"), encodedName, Qt::CaseInsensitive);
    text.replace(QStringLiteral("$1"), encodedNumber);
    text.replace(QStringLiteral("$2"), encodedName);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The caller's number and name travel in the address: in clear (http) only to this machine.
    const QString host = url.host().toLower();
    const bool local =
            host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
    if (!url.isValid() || (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && local)))
        return QUrl();
    return url;
}

void CoreModel::openCallControlUrl(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                                   const char *enabledKey, const char *templateKey) {
    if (!core || !call) return;
    auto config = core->getConfig();
    if (!config || !config->getBool(UiSection, "call_control_enabled", false)) return;
    if (!config->getBool(UiSection, enabledKey, false)) return;
    const QString urlTemplate = BaseUtils::fromCoreString(config->getString(UiSection, templateKey, "")).trimmed();
    if (urlTemplate.isEmpty()) return;
    auto remote = call->getRemoteAddress();
    if (!remote) return;
    const QUrl url = makeCallControlUrl(urlTemplate, BaseUtils::fromCoreString(remote->getUsername()),
                                        BaseUtils::fromCoreString(remote->getDisplayName()));
    if (url.isEmpty()) {
        qWarning().noquote() << "Call Control rejected an invalid or unsupported URL template";
        return;
    }
    Brevane::queueExternalUrl(url);
}
