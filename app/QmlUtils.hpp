#pragma once

#include "utils/Utils.hpp"

#include "bridge/TalvioEnums.hpp"

#include <QHash>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariant>

class CallGui;
class CallHistoryGui;
class ChatGui;
class ChatMessageGui;
class RecorderGui;
class VariantObject;
Q_MOC_INCLUDE("calls/CallGui.hpp")
Q_MOC_INCLUDE("calls/CallHistoryGui.hpp")
Q_MOC_INCLUDE("chat/ChatGui.hpp")
Q_MOC_INCLUDE("chat/ChatMessageCore.hpp")
Q_MOC_INCLUDE("media/RecorderGui.hpp")
Q_MOC_INCLUDE("bridge/VariantObject.hpp")

// The QML singleton "UtilsCpp": the helpers of Utils and those of the features (calls, conversations, contacts,
// accounts) under one name, so that every page calls them alike. Each function here hands over to its feature's
// own; those that join two features (the conversation of a call) join them here.
class QmlUtils : public Utils {
    Q_OBJECT
public:
    explicit QmlUtils(QObject *parent = nullptr) : Utils(parent) {}

    // Calls (calls/CallUtils).
    Q_INVOKABLE static void
    createCall(const QString &sipAddress, QVariantMap options = {},
               TalvioEnums::MediaEncryption mediaEncryption = TalvioEnums::MediaEncryption::None,
               const QString &prepareTransfertAddress = "", const QHash<QString, QString> &headers = {});
    Q_INVOKABLE static bool ctiAvailable();
    Q_INVOKABLE static void openCallsWindow(CallGui *call);
    Q_INVOKABLE static QQuickWindow *getOrCreateCallsWindow(const QVariant &callGui = QVariant());
    Q_INVOKABLE static void closeCallsWindow();
    Q_INVOKABLE static void createGroupCall(const QString &subject, const QVariantList &participantAddresses);
    Q_INVOKABLE static void playDtmf(const QString &dtmf);

    // Conversations (chat/ChatUtils); the conversation of a call log or of a call joins the two features.
    Q_INVOKABLE static VariantObject *getChatForAddress(QString address, QQuickWindow *window = nullptr);
    Q_INVOKABLE static VariantObject *findChatForAddress(QString address);
    Q_INVOKABLE static VariantObject *getChatForCallLog(CallHistoryGui *callLog);
    // The call's conversation, looked up (none is made); and for its first message, the one made when it has none.
    Q_INVOKABLE static VariantObject *getCurrentCallChat(CallGui *call);
    Q_INVOKABLE static VariantObject *startCurrentCallChat(CallGui *call);
    Q_INVOKABLE static VariantObject *createGroupChat(QString subject, QStringList participantAddresses);
    Q_INVOKABLE static void openChat(ChatGui *chat);
    Q_INVOKABLE static void forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui, QQuickWindow *window = nullptr);
    Q_INVOKABLE static bool sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, QString text,
                                             QVariantList files);
    Q_INVOKABLE static bool sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, QString text,
                                               QVariantList files);
    Q_INVOKABLE static VariantObject *createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    Q_INVOKABLE static void sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    Q_INVOKABLE static VariantObject *encodeTextToQmlRichFormat(const QString &text,
                                                                const QString &textPartToBold = QString(),
                                                                const QVariantMap &options = QVariantMap(),
                                                                QObject *chat = nullptr);

    // Contacts (contacts/ContactUtils) and accounts (accounts/AccountUtils).
    Q_INVOKABLE static VariantObject *findFriendByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *findAvatarByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendAddressSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *findLocalAccountByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *findOwnAccount(const QString &localAddress);
};
