#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/CoreTools.hpp"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <list>
#include <memory>

#include "talvio/enums.hh"

// Used by the audio device and presence helpers.
#include "bridge/TalvioEnums.hpp"
#include "talvio/audio_device.hh"

namespace talvio {
class Account;
class Address;
class ChatMessage;
class ChatRoom;
class Content;
class Call;
class Conference;
class ConferenceParams;
class Config;
class Friend;
class FriendList;
class PresenceModel;
} // namespace talvio

// Static helpers over the SIP core, all meant for the SIP-core thread. The program never makes an instance. Those of
// CoreTools, which the SIP-core classes use too, are reached as ToolModel::... as well.
class ToolModel : public QObject, public AbstractObject, public CoreTools {
    Q_OBJECT
public:
    ToolModel(QObject *parent = nullptr);
    ~ToolModel();

    // The friend of the address: the contacts cache's known friends, then its directory results, then the core
    // (a friend it finds becomes a known friend). An address unknown everywhere is recorded once and, when the core
    // has remote contact directories, searched there once; a later call finds the directory's answer.
    static std::shared_ptr<talvio::Friend> findFriendByAddress(const std::shared_ptr<const talvio::Address> &address);
    static std::shared_ptr<talvio::Friend> findFriendByAddress(const QString &address);
    // Friend name, else the address's display name, else the display name of the matching own account, else the
    // user part, else the URI text.
    static QString getDisplayName(const std::shared_ptr<const talvio::Address> &address);
    // The same for a text; the text itself when no name comes out.
    static QString getDisplayName(const QString &address);
    // Whether the address is the user's own: the default account's contact address, or with no default account any
    // account's contact address (text) / identity address (address).
    static bool isMe(const QString &address);
    static bool isMe(const std::shared_ptr<const talvio::Address> &address);
    // Whether the text is the default account's contact address; false without a default account.
    static bool isLocal(const QString &address);

    // ---- Audio devices and presence mapping (ToolModelDevices.cpp) ----------------------------------------------
    // {"id": device id, "display_name": "<driver>: <device name>"}; for no device an empty id and the unknown name.
    static QVariantMap audioDeviceToVariantMap(const std::shared_ptr<talvio::AudioDevice> &device);
    // The first device of the core's extended list with the capability and exactly this id; empty when none.
    static std::shared_ptr<talvio::AudioDevice> findAudioDevice(const QString &id,
                                                                talvio::AudioDevice::Capabilities capability);
    // Open status with no activity: Online; with activity Busy 3, Other 12 (DoNotDisturb), PermanentAbsence 14
    // (Offline), Away 1; anything else Undefined.
    static TalvioEnums::Presence
    corePresenceModelToAppPresence(const std::shared_ptr<const talvio::PresenceModel> &model);
    // The model that publishes a presence (empty for Undefined), with the note in the user's language when given.
    static std::shared_ptr<talvio::PresenceModel> appPresenceToCorePresenceModel(TalvioEnums::Presence presence,
                                                                                 const QString &note);
    // ---- end of audio devices and presence -----------------------------------------------------------------------

    // ---- Calls, group calls and chats (ToolModelCalls.cpp; SIP-core thread) ------------------------------------
    // Follows one call request (SIP-core thread). done is told once what became of it: the call as the core made
    // it, or null when none will be made (refused at once, dropped after waiting getPendingCallLifetimeMs, replaced
    // by a newer request, no longer wanted). A request that waits for a registered account asks wanted, when set,
    // right before it is placed: false drops it. done must not ask for another call.
    // waiting, when set, is told once, when the request starts to wait for a registered account.
    struct CallFollower {
        std::function<bool()> wanted;
        std::function<void(const std::shared_ptr<talvio::Call> &call)> done;
        std::function<void()> waiting;
    };
    // Places an outgoing call; true when the core created a call. Without a registered default account it returns
    // false and keeps this request pending: it is placed at the next registration change of an account, unless a
    // newer request replaced it or more than getPendingCallLifetimeMs passed since it was asked (it is then dropped,
    // at the latest when that time is over).
    static bool createCall(const QString &sipAddress, const QVariantMap &options = {},
                           const QString &prepareTransfertAddress = "", const QHash<QString, QString> &headers = {},
                           talvio::MediaEncryption mediaEncryption = talvio::MediaEncryption::None,
                           QString *errorMessage = nullptr);
    // The same, the follower told what became of the request.
    static bool createCall(const QString &sipAddress, const QVariantMap &options,
                           const QString &prepareTransfertAddress, const QHash<QString, QString> &headers,
                           talvio::MediaEncryption mediaEncryption, QString *errorMessage,
                           const CallFollower &follower);
    // How long a call asked while unregistered stays pending (ms).
    static int getPendingCallLifetimeMs();
    static void setPendingCallLifetimeMs(int ms);
    // Whether a call asked while unregistered is still pending.
    static bool hasPendingCall();
    // Drops the pending request at once when its follower no longer wants it (its done is told).
    static void dropUnwantedPendingCall();
    // A conference with the default account (empty on failure, errorMessage filled when given).
    static std::shared_ptr<talvio::Conference> createConference(const QString &subject, QString *errorMessage);
    // True when the conference was created, also when its participants could not all be invited.
    static bool createGroupCall(QString subject, const std::list<QString> &participantAddresses, QString &errorMessage);
    // Parameters of a one-to-one chat room; remoteAddress is filled from the call when empty. Empty when no chat
    // is allowed or possible.
    static std::shared_ptr<talvio::ConferenceParams> getChatRoomParams(const std::shared_ptr<talvio::Call> &call,
                                                                       std::shared_ptr<talvio::Address> &remoteAddress);
    static bool isLimeAvailable();
    // A one-to-one conversation made as the user asked for it, which the conversations tab opens once it lists it;
    // with opened false, one the program makes for itself (an import of the PBX's history), which it only lists: a
    // conversation of many made in a row, each opened in turn, had the tab build and drop a view for every one.
    static std::shared_ptr<talvio::ChatRoom> createChat(const std::shared_ptr<talvio::Address> &participant,
                                                        bool opened = true);
    // Cleans the given address in place (parameters and headers removed).
    static std::shared_ptr<talvio::ChatRoom> lookupChatForAddress(std::shared_ptr<talvio::Address> participant);
    // The conversation of a call: its conference's, else the one-to-one room with its remote address.
    static std::shared_ptr<talvio::ChatRoom> lookupCurrentCallChat(const std::shared_ptr<talvio::Call> &call);
    static std::shared_ptr<talvio::ChatRoom> createCurrentCallChat(const std::shared_ptr<talvio::Call> &call);
    static std::shared_ptr<talvio::ChatRoom>
    createGroupChat(const QString &subject, const std::list<std::shared_ptr<talvio::Address>> &participants);
    // ---- end of calls and chats ----------------------------------------------------------------------------------

    // Downloaded codecs. The codec folder is Paths::getCodecsDirPath unless a test sets another one.
    // A downloaded file "<library>.in" replaces "<library>" only when its SHA-256 matches the expected checksum of
    // that library; the replacement is one atomic rename, so the working library is never missing.
    static void updateCodecs();
    // Loads a downloaded codec library when the codec is needed (the SIP core has none of its own), once per process:
    // the library held in the archive "<library>.bz2" of the codec folder, and only when that archive's SHA-256 is the
    // one the provisioning gives (archiveSha256, 64 hexadecimal digits). It is decompressed into memory and loaded from
    // there, so the bytes checked are the bytes loaded: no file that another program could change or plant is ever
    // loaded. True when the library is loaded (now or before); then the core is to reload its media plug-ins. Nothing
    // is logged while nothing was ever downloaded, and each warning once. The codec registry (the checksums and the
    // folder, which the GUI thread reads too) is not held while the archive is read, checked, decompressed and
    // loaded; a second call for a library being loaded meanwhile returns false at once.
    static bool loadDownloadedCodec(const QString &libraryFileName, const QString &archiveSha256);

    // The SHA-256 of the library that the codec folder's archive "<library>.bz2" holds, when that archive's SHA-256 is
    // the provisioned one (archiveSha256); empty otherwise. What a codec file must be, whatever lies beside it.
    static QString getCodecLibraryChecksum(const QString &libraryFileName, const QString &archiveSha256);
    // Expected SHA-256 (64 hexadecimal digits, any case) of a downloadable codec library, by file name
    // ("libopenh264.so"). The codec download registers the checksum it verified; an empty value forgets it.
    static void setExpectedCodecChecksum(const QString &libraryFileName, const QString &sha256);
    static QString getExpectedCodecChecksum(const QString &libraryFileName);
    // The folder used by updateCodecs/loadDownloadedCodec; empty restores the default.
    static void setCodecsDirPath(const QString &path);
    static QString getCodecsDirPath();
    // The platform library suffix of codec files, with its dot: ".dll" on Windows, ".so" elsewhere.
    static QString getLibraryExtension();
    // Lower-case hexadecimal SHA-256 of a file, empty when it cannot be read.
    static QString computeFileChecksum(const QString &filePath);
    // Names of the libraries that loadDownloadedCodec loaded in this process.
    static QStringList getLoadedCodecs();

    // ---- Message text to rich text (ToolModelText.cpp) ----------------------------------------------------------
    // A participant that a mention can name: the user part of its address, its URI without parameters and, when a
    // friend has that address, the display-name part of the friend's address.
    struct MentionParticipant {
        QString username;
        QString uri;
        bool hasFriend = false;
        QString friendDisplayName;
    };
    // The participants of the room that mentions can name (SIP-core thread).
    static QList<MentionParticipant> getMentionParticipants(const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    // Rich text of a message: escaped, links of safe schemes (http, https, sip, sips, tel, mailto, "www.") as
    // anchors, mentions of the room's participants as "mention:" anchors, the part to bold in bold, wrapped in a
    // white-space keeping paragraph. Option "noLink" true: escaped text without links.
    static QString encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options,
                                             const std::shared_ptr<talvio::ChatRoom> &chatRoom);
    // The same with the participants given directly; null: no room, mentions are not resolved.
    static QString encodeTextToQmlRichFormat(const QString &text, const QString &textPartToBold,
                                             const QVariantMap &options, const QList<MentionParticipant> *participants);
    // Plain text with every case-insensitive occurrence of part replaced by "<b>" part "</b>".
    static QString makeTextPartBold(const QString &text, const QString &part);
    // Whether a recognised link may become an anchor: http, https, sip, sips, tel, mailto or "www.".
    static bool isSafeLinkTarget(const QString &link);
    // The one-line text that stands for a content, a list of contents or a message in conversation lists,
    // notifications and replies: the text itself, a file name, a voice-recording label, a meeting-invitation label or
    // the deleted-message label (SIP-core thread).
    static QString getMessageFromContent(const std::shared_ptr<talvio::Content> &content);
    static QString getMessageFromContent(const std::list<std::shared_ptr<talvio::Content>> &contents);
    static QString getMessageFromMessage(const std::shared_ptr<talvio::ChatMessage> &message);
    // ---- end of message text -------------------------------------------------------------------------------------

    DECLARE_ABSTRACT_OBJECT
};
