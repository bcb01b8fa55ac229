#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QQuickWindow;

class ChatGui;
class ChatMessageGui;
class RecorderGui;
class VariantObject;
namespace talvio {
class Call;
class ChatRoom;
} // namespace talvio

// Conversations for the pages (lookup, creation, opening), the message actions (forward, reply, edit, voice) and
// the rich text of messages (UtilsCpp in QML). Popups and texts are those of Utils.
class ChatUtils {
public:
    // Conversations. The lookups return null while the SIP core is not started; their value is a
    // ChatGui* (owned by the QML engine once read) or invalid.
    // The one-to-one conversation with the address, made when there is none: when it cannot be had, false, and the
    // failure told in the window given (the one the user asked from; else the main window).
    static VariantObject *getChatForAddress(QString address, QQuickWindow *window = nullptr);
    // The same look-up that makes nothing: false when there is no conversation with the address.
    static VariantObject *findChatForAddress(QString address);
    // The conversation of the room that findRoom gives on the SIP-core thread (invalid when it gives none), the line
    // logged when the chat list did not have it yet.
    static VariantObject *lookupChatOfRoom(std::function<std::shared_ptr<talvio::ChatRoom>()> findRoom,
                                           const QString &notFoundLine);
    // The conversation of a call: its conference's, else the one-to-one one with its remote address; none is made
    // (a conversation appears once someone writes).
    static VariantObject *getCallChat(const std::shared_ptr<talvio::Call> &call);
    // The conversation of a call for its first message: the one it has, else, for a call of no conference, a
    // one-to-one one made now; false when none can be had.
    static VariantObject *startCallChat(const std::shared_ptr<talvio::Call> &call);
    static VariantObject *createGroupChat(QString subject, QStringList participantAddresses);
    static void openChat(ChatGui *chat);
    // Message actions: missing inputs give an error popup at once; the message is built and sent on
    // the SIP-core thread. A forward that fails is told in the window given (the one the user forwarded from).
    static void forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui, QQuickWindow *window = nullptr);
    // A reply or an edit: false when refused at once (the popup says why). One that the SIP core refuses later, and
    // an edit the other side refuses, is told by a popup and kept with its conversation
    // (ChatCore::keepRefusedComposition), so that the composer gives the user's text, mode and files back.
    static bool sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files);
    static bool sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, QString text, QVariantList files);
    // Voice messages: the recording of the recorder as a message of the chat, made for preview
    // (value: a ChatMessageGui*, or false when none can be made; null while the SIP core is not started) or made and
    // sent.
    static VariantObject *createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    static void sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);

    // Rich text of a message computed on the SIP-core thread (value: QString); null while the core is not started.
    // `chat` is the conversation's ChatGui: its room resolves mentions once the chat classes provide it.
    static VariantObject *encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold = QString(),
                                                    const QVariantMap &options = QVariantMap(),
                                                    QObject *chat = nullptr);
};
