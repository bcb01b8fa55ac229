/*
 * Passes calls from QML on to the static helpers of the calls, chat, contacts and accounts code,
 * and returns what the helper returns. No state is kept here. Only the functions that go from a
 * call or a call log to its conversation do work of their own: they step from the GUI object
 * through its core to the model, and give null when the GUI object or its core is missing, so
 * pages must expect null from them.
 */
#include "app/QmlUtils.hpp"

#include "accounts/AccountUtils.hpp"
#include "bridge/VariantObject.hpp"
#include "calls/CallCore.hpp"
#include "calls/CallGui.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryGui.hpp"
#include "calls/CallHistoryModel.hpp"
#include "calls/CallModel.hpp"
#include "calls/CallUtils.hpp"
#include "chat/ChatGui.hpp"
#include "chat/ChatMessageCore.hpp"
#include "chat/ChatUtils.hpp"
#include "contacts/ContactUtils.hpp"
#include "media/RecorderGui.hpp"

void QmlUtils::createCall(const QString &sipAddress, QVariantMap options, TalvioEnums::MediaEncryption mediaEncryption,
                          const QString &prepareTransfertAddress, const QHash<QString, QString> &headers) {
    CallUtils::createCall(sipAddress, options, mediaEncryption, prepareTransfertAddress, headers);
}

bool QmlUtils::ctiAvailable() { return CallUtils::ctiAvailable(); }

void QmlUtils::openCallsWindow(CallGui *call) { CallUtils::openCallsWindow(call); }

QQuickWindow *QmlUtils::getOrCreateCallsWindow(const QVariant &callGui) {
    return CallUtils::getOrCreateCallsWindow(callGui);
}

void QmlUtils::closeCallsWindow() { CallUtils::closeCallsWindow(); }

void QmlUtils::createGroupCall(const QString &subject, const QVariantList &participantAddresses) {
    CallUtils::createGroupCall(subject, participantAddresses);
}

void QmlUtils::playDtmf(const QString &dtmf) { CallUtils::playDtmf(dtmf); }

// Qt hands a parentless QObject returned by an invokable method to the QML engine, unless its
// ownership was set explicitly; a C++ caller gets no such cleanup.
VariantObject *QmlUtils::getChatForAddress(QString address, QQuickWindow *window) {
    return ChatUtils::getChatForAddress(address, window);
}
VariantObject *QmlUtils::findChatForAddress(QString address) { return ChatUtils::findChatForAddress(address); }

VariantObject *QmlUtils::getChatForCallLog(CallHistoryGui *callLog) {
    if (!callLog || !callLog->mCore) return nullptr;
    // The lambda holds its own reference to the core and not the raw callLog, which QML may
    // destroy before the lambda has run on the other thread.
    QSharedPointer<CallHistoryCore> historyCore = callLog->mCore;
    // The model is read on the SIP-core thread, where the history core keeps it.
    return ChatUtils::lookupChatOfRoom(
            [historyCore]() -> std::shared_ptr<talvio::ChatRoom> {
                // A core without a model yields a null room instead of a null dereference.
                auto model = historyCore->getModel();
                return model ? model->getChatRoom() : nullptr;
            },
            QStringLiteral("Utils::getChatForCallLog : chat was not found in chat list, create one"));
}

namespace {
// Goes from the wrapper to its core, model and monitor, and stops with null at the first one
// absent. The two functions below therefore need a single null test for all these cases.
std::shared_ptr<talvio::Call> callOf(CallGui *call) {
    if (!call || !call->mCore) return nullptr;
    // The local shared pointer keeps the model alive while getMonitor runs.
    std::shared_ptr<CallModel> callModel = call->mCore->getModel();
    return callModel ? callModel->getMonitor() : nullptr;
}
} // namespace

VariantObject *QmlUtils::getCurrentCallChat(CallGui *call) {
    auto monitor = callOf(call);
    return monitor ? ChatUtils::getCallChat(monitor) : nullptr;
}

// Guarded like getCurrentCallChat: without a call nothing is started and QML gets null.
VariantObject *QmlUtils::startCurrentCallChat(CallGui *call) {
    auto monitor = callOf(call);
    return monitor ? ChatUtils::startCallChat(monitor) : nullptr;
}

VariantObject *QmlUtils::createGroupChat(QString subject, QStringList participantAddresses) {
    return ChatUtils::createGroupChat(subject, participantAddresses);
}

void QmlUtils::openChat(ChatGui *chat) { ChatUtils::openChat(chat); }

void QmlUtils::forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui, QQuickWindow *window) {
    ChatUtils::forwardMessageTo(message, chatGui, window);
}

bool QmlUtils::sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files) {
    return ChatUtils::sendReplyMessage(message, chatGui, text, files);
}

// Takes the same parameter types as sendReplyMessage, so swapping the two helpers would still
// compile.
bool QmlUtils::sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files) {
    return ChatUtils::sendReplaceMessage(message, chatGui, text, files);
}

VariantObject *QmlUtils::createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    return ChatUtils::createVoiceRecordingMessage(recorderGui, chatGui);
}

void QmlUtils::sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui) {
    ChatUtils::sendVoiceRecordingMessage(recorderGui, chatGui);
}

VariantObject *QmlUtils::encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                                   const QVariantMap &options, QObject *chat) {
    return ChatUtils::encodeTextToQmlRichFormat(text, textPartToBold, options, chat);
}

VariantObject *QmlUtils::findFriendByAddress(const QString &address) {
    return ContactUtils::findFriendByAddress(address);
}

VariantObject *QmlUtils::findAvatarByAddress(const QString &address) {
    return ContactUtils::findAvatarByAddress(address);
}

VariantObject *QmlUtils::getFriendAddressSecurityLevel(const QString &address) {
    return ContactUtils::getFriendAddressSecurityLevel(address);
}

// Has the same signature as getFriendAddressSecurityLevel; only the helper called tells them
// apart, so the compiler cannot catch a mix-up.
VariantObject *QmlUtils::getFriendSecurityLevel(const QString &address) {
    return ContactUtils::getFriendSecurityLevel(address);
}

VariantObject *QmlUtils::findLocalAccountByAddress(const QString &address) {
    return AccountUtils::findLocalAccountByAddress(address);
}

VariantObject *QmlUtils::findOwnAccount(const QString &localAddress) {
    return AccountUtils::findOwnAccount(localAddress);
}
