// Outgoing calls, conferences, group calls and conversations, placed on the SIP core (SIP-core thread).
#include "utils/ToolModel.hpp"

#include "bridge/Paths.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"
#include "sipcore/CoreSettings.hpp"
#include "utils/Utils.hpp"

#include "talvio/account.hh"
#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_log.hh"
#include "talvio/call_params.hh"
#include "talvio/chat_room.hh"
#include "talvio/conference.hh"
#include "talvio/conference_params.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"

#include <QDeadlineTimer>
#include <QDebug>
#include <QTimer>

#include <optional>
#include <utility>

namespace {
// Log prefix with one placeholder. Callers may chain a second arg: the first puts in a text that
// itself holds `%1`, the second fills that one with the address, so the order of the two calls
// matters.
QString classLog() { return QStringLiteral("[ToolModel]: %1"); }

// Null when there is no core model or when it holds no core; callers test the result before using
// it.
std::shared_ptr<talvio::Core> sipCore() {
    auto coreModel = CoreModel::getInstance();
    return coreModel ? coreModel->getCore() : nullptr;
}

// A null address gives an empty text, so log lines can pass addresses they have not checked.
QString uriText(const std::shared_ptr<const talvio::Address> &address) {
    return address ? Utils::fromCoreString(address->asStringUriOnly()) : QString();
}

// A call asked while the default account is not registered. Only the latest request is kept, and only for a
// bounded time: an old or repeated request must not turn into calls placed much later.
struct PendingCall {
    QString sipAddress;
    QVariantMap options;
    QString prepareTransfertAddress;
    QHash<QString, QString> headers;
    talvio::MediaEncryption mediaEncryption = talvio::MediaEncryption::None;
    // Set once in createCall and copied along when the request is armed again, so waiting through
    // several registration changes never lengthens its life.
    QDeadlineTimer deadline;
    // Names the request for its whole life, also across repeated waits. createCall numbers from 1,
    // which leaves 0 to mean no request in timedId.
    quint64 id = 0;
    ToolModel::CallFollower follower;
};

// SIP-core thread only.
struct PendingCallState {
    // The link to the next registration change, kept so that takeWaiting can cut it when the
    // request leaves by another way, such as its timer or a newer request.
    QMetaObject::Connection connection;
    // The request waiting for a registered account.
    std::optional<PendingCall> waiting;
    // Counts the times a request was armed. The id alone cannot tell an old registration callback
    // from the current one, because a request that waits again keeps its id.
    quint64 generation = 0;
    quint64 lastId = 0;
    // The request whose end of time is watched.
    quint64 timedId = 0;
    // Read when a request is made, so a change applies to later requests and not to the one
    // already waiting.
    int lifetimeMs = 30000;
};

// The room made last by createChat/createGroupChat is kept by the core model, which the chat list reads.
void rememberCreatedChatRoom(const std::shared_ptr<talvio::ChatRoom> &room) {
    // A null room is stored as well and replaces the one remembered before.
    if (auto coreModel = CoreModel::getInstance()) coreModel->setLastCreatedChatRoom(room);
}

// The single state shared by all the functions here. It has no lock, which is why it must be
// touched from the SIP-core thread only.
PendingCallState &pendingState() {
    static PendingCallState state;
    return state;
}

// Reports the end of a request. Each request must reach this once, so a path that takes one out of
// the state has to tell its follower, place the call or arm it again.
void tell(const ToolModel::CallFollower &follower, const std::shared_ptr<talvio::Call> &call) {
    if (follower.done) follower.done(call);
}

// The waiting request, taken out of the state (none left waiting).
std::optional<PendingCall> takeWaiting() {
    // Disconnecting comes with the removal: otherwise the next registration change would still
    // fire for a request that is already settled. The exchange leaves the optional empty, which a
    // plain move would not do.
    auto &state = pendingState();
    if (state.connection) QObject::disconnect(state.connection);
    state.connection = {};
    return std::exchange(state.waiting, std::nullopt);
}

// Declared ahead because placeCall and armRetry lead to each other: an unregistered account sends
// placeCall to armRetry, whose callback places the call again.
bool placeCall(const PendingCall &request, QString *errorMessage);

// How often a failed registration is tried again while a call waits for it.
constexpr int RegistrationRetryMs = 3000;

// While the request waits, a failed registration of the default account is not left to its own retry time (which
// may come after the request's end): it is tried now, and again every few seconds until the request is placed or
// dropped.
void hurryRegistration(quint64 id) {
    // Each round checks the id first, and that check is what ends the chain: once the request is
    // placed, dropped or replaced, the next round finds another id or none and sets no new timer.
    // A request armed again keeps its id, so its one chain goes on.
    auto &state = pendingState();
    auto coreModel = CoreModel::getInstance();
    if (!coreModel || !state.waiting || state.waiting->id != id) return;
    auto core = sipCore();
    auto account = core ? core->getDefaultAccount() : nullptr;
    if (account && account->retryRegistrationNow())
        qInfo().noquote() << classLog().arg("A call waits for the account: its registration is tried again now.");
    // The next round is set whether or not a retry was started, since an account may appear or
    // fail later. The core model is the timer's context, so the round is not run once that object
    // is gone.
    QTimer::singleShot(RegistrationRetryMs, coreModel.get(), [id]() { hurryRegistration(id); });
}

// Makes the request the one that waits. It sets three things going: a one-time callback on the
// next registration change, a timer for the end of its life, and the registration retries. The
// last two are started on the first wait only. Followers are told at the end, when the state
// already describes the new request.
void armRetry(const PendingCall &call) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) {
        tell(call.follower, nullptr);
        return;
    }
    auto &state = pendingState();
    // Empty when the request comes back from its own registration callback, because that callback
    // has already taken it out; so a request is never reported as replaced by itself.
    std::optional<PendingCall> replaced = takeWaiting();
    if (replaced) qInfo().noquote() << classLog().arg("A newer call request replaces the pending one.");
    // A request waits again after a registration change that left it without a registered account: its time runs on.
    const bool fresh = call.id != state.timedId;
    // Example: request 7 finds timedId 6, is fresh and gets its timer. If an account changes state
    // without being registered, 7 is armed again, finds timedId 7 and gets no second timer, no
    // second retry chain and no second waiting notice.
    state.timedId = call.id;
    const quint64 generation = ++state.generation;
    state.waiting = call;
    // Any registration change wakes the request, also a failure or one of another account. The
    // connection serves once; placeCall then looks at the default account and arms the request
    // again if it still is not registered.
    state.connection = QObject::connect(
            coreModel.get(), &CoreModel::accountRegistrationStateChanged, coreModel.get(),
            [generation]() {
                auto &current = pendingState();
                // A callback that belongs to an earlier arming does nothing, so it cannot use up
                // the request that waits now.
                if (current.generation != generation || !current.waiting) return;
                // Taken out as a copy before anything else runs: the follower's functions and
                // placeCall may look at the state, and armRetry may write to it.
                const PendingCall request = *takeWaiting();
                // The age is checked before wanted is asked, so an expired request is dropped
                // without that question.
                if (request.deadline.hasExpired()) {
                    qWarning().noquote()
                            << classLog()
                                       .arg("The call to `%1` asked while the account was not registered is dropped: "
                                            "it waited too long.")
                                       .arg(request.sipAddress);
                    tell(request.follower, nullptr);
                    return;
                }
                if (request.follower.wanted && !request.follower.wanted()) {
                    qInfo().noquote()
                            << classLog().arg("The call to `%1` is no longer wanted.").arg(request.sipAddress);
                    tell(request.follower, nullptr);
                    return;
                }
                // No error text is passed on: the createCall that owned the pointer returned long
                // ago. The follower is the only one to learn the outcome.
                placeCall(request, nullptr);
            },
            static_cast<Qt::ConnectionType>(Qt::AutoConnection | Qt::SingleShotConnection));
    if (fresh) {
        // Dropped once its time is over, also when no account registers meanwhile: its follower is not kept waiting.
        const quint64 id = call.id;
        // One millisecond more than the time left, so that the timer fires after the deadline: a
        // fresh request with the default lifetime gets about 30001 ms. A deadline already over
        // counts as 0 and gives 1 ms.
        QTimer::singleShot(int(std::max<qint64>(call.deadline.remainingTime(), 0)) + 1, coreModel.get(), [id]() {
            auto &current = pendingState();
            // Compared by id and not by generation, because this one timer must still find the
            // request after it was armed again. A request placed or replaced meanwhile no longer
            // matches.
            if (!current.waiting || current.waiting->id != id) return;
            const PendingCall request = *takeWaiting();
            qInfo().noquote() << classLog()
                                         .arg("The call to `%1` asked while the account was not registered is "
                                              "dropped: no account registered in time.")
                                         .arg(request.sipAddress);
            tell(request.follower, nullptr);
        });
        // Started from the event loop and not directly, so that the retry does not run inside
        // createCall, before the follower has heard that its request waits.
        QTimer::singleShot(0, coreModel.get(), [id]() { hurryRegistration(id); });
    }
    // Told last: a follower that calls hasPendingCall from here sees the newer request in place.
    if (replaced) tell(replaced->follower, nullptr);
    if (fresh && call.follower.waiting) call.follower.waiting();
}

// Tries the request now. Each way out settles it once: it is told null, told the call, or handed
// to armRetry, which takes over the duty. False therefore means either refused or waiting;
// hasPendingCall or the follower tells which. An error text is given only for an address that
// cannot be interpreted.
bool placeCall(const PendingCall &request, QString *errorMessage) {
    const QString &sipAddress = request.sipAddress;
    const QVariantMap &options = request.options;
    qInfo().noquote() << "ToolModel: create call with" << sipAddress;
    auto core = sipCore();
    if (!core) {
        qWarning().noquote() << classLog().arg("Cannot call `%1`: the SIP core is not running.").arg(sipAddress);
        tell(request.follower, nullptr);
        return false;
    }
    auto defaultAccount = core->getDefaultAccount();
    // This comes before the address is interpreted, so a text that is no SIP address is accepted
    // while unregistered and refused only when its turn comes.
    if (!defaultAccount || defaultAccount->getState() != talvio::RegistrationState::Ok) {
        qInfo().noquote() << classLog()
                                     .arg("Cannot call `%1` yet: no registered default account; the call is placed "
                                          "when an account registers.")
                                     .arg(sipAddress);
        armRetry(request);
        return false;
    }
    // With no options given, the call has video and camera off, the video direction set to receive
    // only, and the microphone on.
    const bool localVideoEnabled = options.value(QStringLiteral("localVideoEnabled"), false).toBool();
    auto address = ToolModel::interpretUrl(sipAddress);
    if (!address) {
        qCritical().noquote() << "[ToolModel] The calling address is not an interpretable SIP address: " + sipAddress;
        if (errorMessage) *errorMessage = ToolModel::tr("call_error_uninterpretable_sip_address").arg(sipAddress);
        tell(request.follower, nullptr);
        return false;
    }
    talvio::MediaEncryption encryption = request.mediaEncryption;
    // An address the core knows as a conference is called with ZRTP, whatever encryption the
    // request asked for.
    if (core->findConferenceInformationFromUri(address)) encryption = talvio::MediaEncryption::Zrtp;
    if (CoreSettings::dndEnabled(core->getConfig())) {
        if (auto settings = CoreSettings::get()) settings->setCallToneIndicationsEnabled(true);
    }
    auto params = core->createCallParams(nullptr);
    if (!params) {
        tell(request.follower, nullptr);
        return false;
    }
    params->enableVideo(localVideoEnabled);
    params->enableCamera(localVideoEnabled);
    params->setVideoDirection(localVideoEnabled ? talvio::MediaDirection::SendRecv : talvio::MediaDirection::RecvOnly);
    params->enableMic(options.value(QStringLiteral("microEnabled"), true).toBool());
    // None asks for the encryption chosen in the settings, which the parameters already carry.
    if (encryption != talvio::MediaEncryption::None) params->setMediaEncryption(encryption);
    const QString capturesFolder = Paths::getCapturesDirPath();
    // A file already named in the parameters is kept. The folder and the name are joined as they
    // are, so the folder path must end with its separator. This only names the file; nothing here
    // starts a recording.
    if (params->getRecordFile().empty() && !capturesFolder.isEmpty()) {
        const QString fileName =
                Utils::makeTimestampedFileName(Utils::fromCoreString(address->getUsername()), QString()) + ".mkv";
        params->setRecordFile(Utils::toCoreString(capturesFolder + fileName));
    }
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        params->addCustomHeader(Utils::toCoreString(it.key()), Utils::toCoreString(it.value()));
    // Ties the call to the very account whose registration was checked above.
    params->setAccount(defaultAccount);
    auto call = core->inviteAddressWithParams(address, params);
    // When the account is registered, the follower hears the result here, before createCall has
    // returned to its caller. A call the core did not create is told as null.
    tell(request.follower, call);
    return call != nullptr;
}
} // namespace

bool ToolModel::createCall(const QString &sipAddress, const QVariantMap &options,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers,
                           talvio::MediaEncryption mediaEncryption, QString *errorMessage) {
    // The empty follower has none of its functions set; each is tested before it is used, so
    // nobody is told anything.
    return createCall(sipAddress, options, prepareTransfertAddress, headers, mediaEncryption, errorMessage, {});
}

bool ToolModel::createCall(const QString &sipAddress, const QVariantMap &options,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers,
                           talvio::MediaEncryption mediaEncryption, QString *errorMessage,
                           const CallFollower &follower) {
    Thread::mustBeInTalvioThread(classLog().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto &state = pendingState();
    // The values follow the field order of PendingCall, so a field added or moved there must be
    // matched here. The lifetime starts now, not when the request begins to wait.
    PendingCall request{sipAddress,     options,         prepareTransfertAddress,
                        headers,        mediaEncryption, QDeadlineTimer(state.lifetimeMs),
                        ++state.lastId, follower};
    return placeCall(request, errorMessage);
}

int ToolModel::getPendingCallLifetimeMs() { return pendingState().lifetimeMs; }

// Negative values become 0. With 0 a request that has to wait is expired from the start and goes
// about a millisecond later, while a registered account still places calls at once.
void ToolModel::setPendingCallLifetimeMs(int ms) { pendingState().lifetimeMs = qMax(0, ms); }

bool ToolModel::hasPendingCall() { return pendingState().waiting.has_value(); }

void ToolModel::dropUnwantedPendingCall() {
    Thread::mustBeInTalvioThread(classLog().arg(QString::fromUtf8(Q_FUNC_INFO)));
    auto &state = pendingState();
    // A request without a wanted function counts as wanted and stays. The question is asked while
    // the request is still in the state, so wanted must not change the pending request itself.
    if (!state.waiting || !state.waiting->follower.wanted || state.waiting->follower.wanted()) return;
    const PendingCall request = *takeWaiting();
    qInfo().noquote() << classLog().arg("The call to `%1` is no longer wanted.").arg(request.sipAddress);
    tell(request.follower, nullptr);
}

// Needs a default account but does not check that it is registered. Only a missing account sets
// errorMessage; the other failures return null without a text, and createGroupCall then adds its
// general one.
std::shared_ptr<talvio::Conference> ToolModel::createConference(const QString &subject, QString *errorMessage) {
    auto core = sipCore();
    if (!core) return nullptr;
    auto params = core->createConferenceParams(nullptr);
    if (!params) return nullptr;
    params->enableVideo(true);
    auto account = core->getDefaultAccount();
    if (!account) {
        qWarning().noquote() << "No default account found, can't create group call";
        if (errorMessage) *errorMessage = tr("group_call_error_no_account");
        return nullptr;
    }
    params->setAccount(account);
    params->setSubject(Utils::toCoreString(subject));
    auto settings = CoreSettings::get();
    // Without settings the conference gets the point-to-point level.
    const bool endToEnd = settings && settings->getCreateEndToEndEncryptedMeetingsAndGroupCalls();
    params->setSecurityLevel(endToEnd ? talvio::Conference::SecurityLevel::EndToEnd
                                      : talvio::Conference::SecurityLevel::PointToPoint);
    params->enableChat(true);
    return core->createConferenceWithParams(params);
}

// The result speaks of the conference alone: true together with a filled errorMessage means that
// it exists but the invitations failed.
bool ToolModel::createGroupCall(QString subject, const std::list<QString> &participantAddresses,
                                QString &errorMessage) {
    auto conference = createConference(subject, &errorMessage);
    if (conference) {
        auto core = sipCore();
        auto params = core ? core->createCallParams(nullptr) : nullptr;
        if (params) {
            params->enableVideo(true);
            params->setVideoDirection(talvio::MediaDirection::RecvOnly);
        }
        std::list<std::shared_ptr<talvio::Address>> addresses;
        // Texts that cannot be interpreted are left out without an error: of three entries with
        // one unreadable, two are invited.
        for (const QString &text : participantAddresses)
            if (auto address = interpretUrl(text)) addresses.push_back(address);
        if (conference->inviteParticipants(addresses, params) != 0) {
            qWarning().noquote() << "Failed to invite participants into group call";
            errorMessage = tr("group_call_error_participants_invite");
        }
    } else {
        qWarning().noquote() << "Could not create group call";
        // Keeps the more precise text when createConference has already given one, such as the
        // missing account.
        if (errorMessage.isEmpty()) errorMessage = tr("group_call_error_creation");
    }
    return conference != nullptr;
}

// Needs all of these: the core's LIME X3DH switched on, a default account, and both a LIME server
// and a conference factory set on that account. One of them missing gives false.
bool ToolModel::isLimeAvailable() {
    auto core = sipCore();
    if (!core || !core->limeX3DhEnabled()) return false;
    auto account = core->getDefaultAccount();
    auto params = account ? account->getParams() : nullptr;
    return params && !params->getLimeServerUrl().empty() && !params->getConferenceFactoryUri().empty();
}

// Picks the account, then the encryption. With mandatory encryption the room is end-to-end or
// refused, depending on the domain; otherwise it is end-to-end when isLimeAvailable says so, and
// unencrypted if not. remoteAddress is read and also written: an empty one receives a copy of the
// call's remote address.
std::shared_ptr<talvio::ConferenceParams>
ToolModel::getChatRoomParams(const std::shared_ptr<talvio::Call> &call,
                             std::shared_ptr<talvio::Address> &remoteAddress) {
    auto core = call ? call->getCore() : sipCore();
    if (!core) return nullptr;
    std::shared_ptr<const talvio::Address> localAddress;
    if (call) {
        auto callLog = call->getCallLog();
        localAddress = callLog ? callLog->getLocalAddress() : nullptr;
        if (!remoteAddress) {
            auto remote = call->getRemoteAddress();
            if (remote) remoteAddress = remote->clone();
        }
    }
    // The account that carries the call comes first, so that the chat belongs to the same
    // identity; the default account serves when there is no call or no match.
    auto account = localAddress ? findAccount(localAddress) : nullptr;
    if (!account) account = core->getDefaultAccount();
    if (!account) {
        qWarning().noquote() << "failed to get account, return";
        return nullptr;
    }
    auto params = core->createConferenceParams(call ? call->getConference() : nullptr);
    if (!params) return nullptr;
    params->enableChat(true);
    // Marks the room as one-to-one; createGroupChat sets the opposite.
    params->enableGroup(false);
    params->setSubject(Utils::toCoreString(tr("Dummy subject")));
    params->setAccount(account);
    params->enableAudio(false);
    params->enableVideo(false);
    auto chatParams = params->getChatParams();
    if (!chatParams) {
        qWarning().noquote() << "failed to get chat params from conference params, return";
        return nullptr;
    }
    chatParams->deactivateEphemeral();
    auto accountParams = account->getParams();
    const auto settings = CoreSettings::get();
    const QString defaultDomain = settings ? settings->getDefaultDomain() : QString();
    const QString remoteDomain = remoteAddress ? Utils::fromCoreString(remoteAddress->getDomain()) : QString();
    // All three domains must agree: remote, program default and account. With "example.org" for
    // the last two, a peer at example.org passes and one at example.net does not. A missing remote
    // address never passes, so mandatory encryption then refuses the chat.
    const bool sameDomain = remoteAddress && remoteDomain == defaultDomain && accountParams &&
                            remoteDomain == Utils::fromCoreString(accountParams->getDomain());
    const bool mandatory = accountParams && accountParams->getInstantMessagingEncryptionMandatory();
    // Backend and level change together: 1 goes with no security, 2 with end-to-end.
    int backend = 1;
    auto level = talvio::Conference::SecurityLevel::None;
    if (mandatory && sameDomain) {
        qDebug().noquote() << "Account is in secure mode & domain matches, requesting E2E encryption";
        backend = 2;
        level = talvio::Conference::SecurityLevel::EndToEnd;
    } else if (mandatory) {
        qDebug().noquote() << "Account is in secure mode, can't chat with SIP address of different domain";
        return nullptr;
    } else if (!isLimeAvailable()) {
        qDebug().noquote() << "Account is in interop mode and LIME is not available, disabling E2E encryption";
    } else {
        qDebug().noquote() << "Account is in interop mode but LIME is available, requesting E2E encryption";
        backend = 2;
        level = talvio::Conference::SecurityLevel::EndToEnd;
    }
    chatParams->setBackend(backend);
    params->setSecurityLevel(level);
    return params;
}

std::shared_ptr<talvio::ChatRoom> ToolModel::createChat(const std::shared_ptr<talvio::Address> &participant,
                                                        bool opened) {
    auto core = sipCore();
    if (!core || !participant) return nullptr;
    std::list<std::shared_ptr<talvio::Address>> participants{participant->clone()};
    // A variable of its own, because getChatRoomParams takes the address by reference and may fill
    // it. It is set already, so it stays the participant, whose domain decides the encryption.
    std::shared_ptr<talvio::Address> remote = participant;
    auto params = getChatRoomParams(nullptr, remote);
    if (!params) {
        qWarning().noquote() << "failed to create chatroom params for address" << uriText(participant);
        return nullptr;
    }
    auto room = core->createChatRoom(params, participants);
    // When opened is set, a failed creation stores null. The earlier returns leave the remembered
    // room as it was.
    if (opened) rememberCreatedChatRoom(room);
    return room;
}

std::shared_ptr<talvio::ChatRoom> ToolModel::lookupChatForAddress(std::shared_ptr<talvio::Address> participant) {
    auto core = sipCore();
    auto account = core ? core->getDefaultAccount() : nullptr;
    if (!account) return nullptr;
    auto accountParams = account->getParams();
    auto identity = accountParams ? accountParams->getIdentityAddress() : nullptr;
    // Cleaned on a copy, so that the account's own identity address keeps its parameters.
    auto localAddress = identity ? identity->clone() : nullptr;
    if (localAddress) localAddress->clean();
    if (!localAddress || !participant) return nullptr;
    // Null here, for instance when mandatory encryption refuses the domain, does not end the
    // lookup: the search still runs with it.
    auto params = getChatRoomParams(nullptr, participant);
    participant->clean();
    std::list<std::shared_ptr<talvio::Address>> participants{participant};
    qInfo().noquote() << "Looking for chat with local address" << uriText(localAddress) << "and participant"
                      << uriText(participant);
    auto room = core->searchChatRoom(params, localAddress, nullptr, participants);
    qInfo().noquote() << (room ? "Found existing chat" : "Did not find existing chat");
    return room;
}

std::shared_ptr<talvio::ChatRoom> ToolModel::lookupCurrentCallChat(const std::shared_ptr<talvio::Call> &call) {
    if (!call) return nullptr;
    // For a conference its own room is the whole answer, null included; the search by address
    // below is not tried.
    if (auto conference = call->getConference()) return conference->getChatRoom();
    // Starts empty so that getChatRoomParams fills it from the call and can compare domains. The
    // search itself uses the call's remote address.
    std::shared_ptr<talvio::Address> noRemote;
    auto params = getChatRoomParams(call, noRemote);
    auto remote = call->getRemoteAddress();
    auto callLog = call->getCallLog();
    auto localAddress = callLog ? callLog->getLocalAddress() : nullptr;
    std::list<std::shared_ptr<talvio::Address>> participants;
    if (remote) participants.push_back(remote->clone());
    qInfo().noquote() << "[ToolModel] Looking for chat with local address" << uriText(localAddress) << "and participant"
                      << uriText(remote);
    auto core = call->getCore();
    auto room = core ? core->searchChatRoom(params, localAddress, nullptr, participants) : nullptr;
    // The contact's conversation whatever the port of the address dialled (the registrar's, say): the same user at
    // the same domain, in a one-to-one room of the same account.
    if (!room && core && remote && params)
        for (const auto &candidate : core->getChatRooms()) {
            auto peer = candidate ? candidate->getPeerAddress() : nullptr;
            if (!peer || candidate->getConferenceInfo() ||
                !(candidate->hasCapability(int(talvio::ChatRoom::Capabilities::OneToOne)) ||
                  candidate->hasCapability(int(talvio::ChatRoom::Capabilities::Basic))) ||
                candidate->getAccount() != params->getAccount() || peer->getUsername() != remote->getUsername() ||
                peer->getDomain() != remote->getDomain())
                continue;
            room = candidate;
            break;
        }
    qInfo().noquote() << (room ? "[ToolModel] Found existing chat" : "[ToolModel] Did not find existing chat");
    return room;
}

// Does not remember the new room as the last created one, unlike createChat and createGroupChat,
// so the caller has to use the returned room.
std::shared_ptr<talvio::ChatRoom> ToolModel::createCurrentCallChat(const std::shared_ptr<talvio::Call> &call) {
    if (!call) return nullptr;
    auto remote = call->getRemoteAddress();
    std::list<std::shared_ptr<talvio::Address>> participants;
    if (auto conference = call->getConference()) {
        // In a conference the members are taken from its participant list instead of the call's
        // remote address. The addresses are copied, so the room does not share them with the
        // conference.
        for (const auto &participant : conference->getParticipantList())
            if (participant && participant->getAddress()) participants.push_back(participant->getAddress()->clone());
    } else if (remote) {
        participants.push_back(remote->clone());
    }
    std::shared_ptr<talvio::Address> noRemote;
    auto params = getChatRoomParams(call, noRemote);
    if (!params) {
        qWarning().noquote() << "failed to create chatroom params for call with" << uriText(remote);
        return nullptr;
    }
    auto core = call->getCore();
    return core ? core->createChatRoom(params, participants) : nullptr;
}

std::shared_ptr<talvio::ChatRoom>
ToolModel::createGroupChat(const QString &subject, const std::list<std::shared_ptr<talvio::Address>> &participants) {
    auto core = sipCore();
    if (!core) return nullptr;
    auto params = core->createConferenceParams(nullptr);
    if (!params) return nullptr;
    auto account = core->getDefaultAccount();
    auto accountParams = account ? account->getParams() : nullptr;
    // A group room is made by the account's conference server: without one there is nothing to ask.
    if (!accountParams || !accountParams->getConferenceFactoryAddress()) {
        qWarning().noquote() << "[ToolModel] No group chat: the default account has no conference server";
        // Clears the remembered room, so that one from an earlier creation is not taken for the
        // result of this request.
        rememberCreatedChatRoom(nullptr);
        return nullptr;
    }
    params->enableChat(true);
    params->enableGroup(true);
    params->setSubject(Utils::toCoreString(subject));
    params->setAccount(account);
    // An end-to-end encrypted group needs the encryption key server; without it the group is a plain room of the
    // conference server, its messages protected on each hop only.
    const bool endToEnd = isLimeAvailable();
    if (!endToEnd) qInfo().noquote() << "[ToolModel] No end-to-end encryption available: plain group chat";
    params->setSecurityLevel(endToEnd ? talvio::Conference::SecurityLevel::EndToEnd
                                      : talvio::Conference::SecurityLevel::None);
    auto chatParams = params->getChatParams();
    if (!chatParams) {
        qWarning().noquote() << "failed to get chat params from conference params, return";
        return nullptr;
    }
    chatParams->deactivateEphemeral();
    // Set for both security levels: a group lives on the conference server even when it is not
    // end-to-end encrypted.
    chatParams->setBackend(int(talvio::ChatRoom::Backend::Server));
    auto room = core->createChatRoom(params, participants);
    if (!room) qWarning().noquote() << "[ToolModel] Failed to create group chat";
    // Stored also when null, so a failed creation leaves no older room behind.
    rememberCreatedChatRoom(room);
    return room;
}
