#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/DeleteLater.hpp"

#include <QList>
#include <QObject>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>

// Used by the call, address and security helpers below.
#include "bridge/TalvioEnums.hpp"
#include <QHash>
#include <QStringList>
#include <QUrl>

// Used by the formatting, visual, file and name helpers below.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSize>
#include <QTime>
#include <QTimeZone>
#include <functional>
#include <list>
class BoundedNetworkAccessManager;
class CallGui;
class CallHistoryGui;
class RecorderGui;
class ChatGui;
class ChatMessageGui;
class VariantObject;
namespace talvio {
class Config;
}

// Helpers shared by every page and by the classes of every feature. QML reaches
// them through the singleton "UtilsCpp"; C++ calls the static functions.
class Utils : public QObject, public AbstractObject {
    Q_OBJECT
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // Windows (GUI thread).
    Q_INVOKABLE static QQuickWindow *getMainWindow();
    Q_INVOKABLE static QQuickWindow *getLastActiveWindow();
    Q_INVOKABLE static void setLastActiveWindow(QQuickWindow *data);
    Q_INVOKABLE static void smartShowWindow(QQuickWindow *window);
    // Any thread: the window's QML function runs on the window's thread. In the given window when it shows popups,
    // else in the main window.
    Q_INVOKABLE static void showInformationPopup(const QString &title, const QString &description,
                                                 bool isSuccess = true, QQuickWindow *window = nullptr);
    Q_INVOKABLE static QList<QVariant> append(const QList<QVariant> &a, const QList<QVariant> &b);

    // Durations.
    Q_INVOKABLE static QString formatDuration(int durationMs);

    // Operating system and product texts (any thread).
    static QString getOsProduct();
    static QString getAppProductToken();

    // Text exchanged with the SIP core is UTF-8 (any thread).
    static std::string toCoreString(const QString &str);
    static QString fromCoreString(const std::string &str);

    // A shared pointer whose last release hands the object to its thread's event loop.
    template <class T, class... Args> static std::shared_ptr<T> makeQObject_ptr(Args &&...args) {
        T *obj = new T(std::forward<Args>(args)...);
        try {
            return std::shared_ptr<T>(obj, [](T *o) { deleteLaterWhileRunning(o); });
        } catch (...) {
            obj->deleteLater();
            throw;
        }
    }

    // ---------------------------------------------------------------------------------------------
    // Calls, desk-phone dialling, address lookups, ZRTP tokens and checksums.
    // ---------------------------------------------------------------------------------------------

    // Outgoing call from the user interface (GUI thread): a SIP call placed on the SIP-core thread, or a
    // click-to-dial request to the PBX when desk-phone control is switched on.
    Q_INVOKABLE static void
    createCall(const QString &sipAddress, QVariantMap options = {},
               TalvioEnums::MediaEncryption mediaEncryption = TalvioEnums::MediaEncryption::None,
               const QString &prepareTransfertAddress = "", const QHash<QString, QString> &headers = {});
    Q_INVOKABLE static bool ctiAvailable();
    Q_INVOKABLE static void openCallsWindow(CallGui *call);
    // The in-call window, made on first use, showing the call when one is given; null without an application.
    Q_INVOKABLE static QQuickWindow *getOrCreateCallsWindow(const QVariant &callGui = QVariant());
    // Destroys the in-call window while no call is live; does nothing otherwise.
    Q_INVOKABLE static void closeCallsWindow();
    // Group call (GUI thread): the conference is made on the SIP-core thread; a failure shows a popup.
    static void createGroupCall(QString subject, const std::list<QString> &participantAddresses);
    // The same from the interface, which holds the chosen addresses in a list of strings.
    Q_INVOKABLE static void createGroupCall(const QString &subject, const QVariantList &participantAddresses);
    // The tone of the first character of the text, played on this device (SIP-core thread); nothing for "".
    Q_INVOKABLE static void playDtmf(const QString &dtmf);

    // Conversations (UtilsChat.cpp). The lookups return null while the SIP core is not started; their value is a
    // ChatGui* (owned by the QML engine once read) or invalid.
    Q_INVOKABLE static VariantObject *getChatForAddress(QString address);
    Q_INVOKABLE static VariantObject *getChatForCallLog(CallHistoryGui *callLog);
    Q_INVOKABLE static VariantObject *getCurrentCallChat(CallGui *call);
    Q_INVOKABLE static VariantObject *createGroupChat(QString subject, QStringList participantAddresses);
    Q_INVOKABLE static void openChat(ChatGui *chat);
    // Message actions (UtilsChat.cpp): missing inputs give an error popup at once; the message is built and sent on
    // the SIP-core thread.
    Q_INVOKABLE static void forwardMessageTo(ChatMessageGui *message, ChatGui *chatGui);
    Q_INVOKABLE static void sendReplyMessage(ChatMessageGui *message, ChatGui *chatGui, QString text,
                                             QVariantList files);
    Q_INVOKABLE static void sendReplaceMessage(ChatMessageGui *message, ChatGui *chatGui, QString text,
                                               QVariantList files);
    // Voice messages (UtilsChat.cpp): the recording of the recorder as a message of the chat, made for preview
    // (value: a ChatMessageGui* or invalid; null while the SIP core is not started) or made and sent.
    Q_INVOKABLE static VariantObject *createVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);
    Q_INVOKABLE static void sendVoiceRecordingMessage(RecorderGui *recorderGui, ChatGui *chatGui);

    // Desk-phone click-to-dial: values read on the SIP-core thread ("brevane_cti" section), sent on the GUI thread.
    struct CtiDialJob {
        QUrl url;
        QByteArray apiKey;
        QString sourceExtension;
        QString sourceAccount;
        QString sourceServer;
        QString destination;
        int dialTimeout = 30;
        bool valid = false;
    };
    // Title, text, success: where the outcome of a desk-phone dial is shown (an information popup by default).
    using CtiReport = std::function<void(const QString &, const QString &, bool)>;
    // The number to dial from a SIP or tel address: user part, percent-decoded.
    static QString computeCtiDestination(const QString &address);
    // Reads the desk-phone settings. The job is only valid for https, or for http to a loopback host.
    static CtiDialJob buildCtiDialJob(const std::shared_ptr<talvio::Config> &config, const QString &identityUsername,
                                      const QString &destination);
    // The JSON body of the dial request (compact, keys in alphabetical order).
    static QByteArray makeCtiDialBody(const CtiDialJob &job);
    // Any thread: reads the desk-phone settings on the SIP-core thread, then dials from the GUI thread.
    static void requestCtiDial(const QString &destination);
    // GUI thread: sends the dial request (one at a time) and reports its outcome.
    static void dialCti(const CtiDialJob &job, CtiReport report = {});
    // The one network manager of desk-phone requests (1 MiB replies, 30 s), made on first use.
    static BoundedNetworkAccessManager *getCtiNetworkManager();
    static bool isCtiDialPending();

    // Address texts (GUI thread, immediate).
    Q_INVOKABLE static QString getUsername(const QString &address);
    Q_INVOKABLE static bool isUsername(const QString &txt);
    Q_INVOKABLE static bool isValidURL(const QString &url);
    // Whether a link from a setting or a user is a web address (http or https with a host): the only links the
    // pages hand to the browser or to the configuration download.
    Q_INVOKABLE static bool isWebLink(const QString &url);
    // Whether a call-control address template is one the program opens at call events (empty: none set): the same
    // rule as at run time, https, or plain http to this machine, with the call's values put in.
    Q_INVOKABLE static bool isCallControlUrl(const QString &urlTemplate);
    // A remote-provisioning link that may be fetched: https, a host, no user information.
    Q_INVOKABLE static bool isProvisioningLink(const QString &url);
    Q_INVOKABLE static QString getAddressToDisplay(const QVariantList &addressList, const QString &filter,
                                                   const QString &defaultAddress);
    Q_INVOKABLE static QString createAvatar(const QUrl &fileUrl);
    // Deletes a copy made by createAvatar ("image://avatar/<name>", a plain name of the avatars folder); any other
    // address is left alone. True when a file was deleted.
    Q_INVOKABLE static bool removeAvatar(const QString &avatarUri);
    Q_INVOKABLE static void openContactAtAddress(const QString &address);
    static QVariantMap makeLabeledAddress(const QString &label, const QString &address);
    static QVariantMap makeDeviceEntry(const QString &name, const QString &address,
                                       TalvioEnums::SecurityLevel securityLevel);
    static QVariantMap makeDialPlanEntry(const QString &flag, const QString &text);
    // Values computed on the SIP-core thread; null while the SIP core is not started.
    Q_INVOKABLE static VariantObject *getDisplayName(const QString &address);
    Q_INVOKABLE static VariantObject *interpretUrl(const QString &uri);
    Q_INVOKABLE static VariantObject *findFriendByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *findAvatarByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendAddressSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *getFriendSecurityLevel(const QString &address);
    Q_INVOKABLE static VariantObject *findLocalAccountByAddress(const QString &address);
    Q_INVOKABLE static VariantObject *haveAccount();
    Q_INVOKABLE static VariantObject *isMe(const QString &address);
    Q_INVOKABLE static VariantObject *isLocal(const QString &address);

    // ZRTP decoy tokens, random index, file checksum, downloadable codecs.
    Q_INVOKABLE static QStringList generateSecurityLettersArray(int arraySize, int correctIndex,
                                                                const QString &correctCode);
    Q_INVOKABLE static int getRandomIndex(int size);
    Q_INVOKABLE static QString getFileChecksum(const QString &filePath);
    // The codec that can be fetched at run time instead of being shipped (SHA-256 checked after download).
    struct DownloadableCodec {
        int family = 1; // video
        QString mimeType;
        QString encoderDescription;
        QUrl downloadUrl;
        QString installName;
        QString checksum;
    };
    // The catalogue of downloadable codecs, new cores each time (made on the SIP-core thread, handed to the GUI
    // thread).

    // ---------------------------------------------------------------------------------------------
    // Formatting, presence visuals, files, country names, initials and message text.
    // ---------------------------------------------------------------------------------------------

    // Dates and times (GUI thread; formatDuration above serves any thread).
    Q_INVOKABLE static QString formatDate(const QDateTime &date, bool includeTime = true,
                                          bool includeDateIfToday = true, const QString &format = QString());
    Q_INVOKABLE static QString formatDateElapsedTime(const QDateTime &date);
    Q_INVOKABLE static QString formatTime(const QDateTime &date);
    Q_INVOKABLE static QString formatElapsedTime(int seconds, bool dotsSeparator = true);
    Q_INVOKABLE static QString toDateString(const QDateTime &date, const QString &format = QString());
    Q_INVOKABLE static QString toDateString(const QDate &date, const QString &format = QString());
    Q_INVOKABLE static QString toDateDayString(const QDateTime &date);
    Q_INVOKABLE static QString toDateHourString(const QDateTime &date);
    Q_INVOKABLE static QString toDateDayNameString(const QDateTime &date);
    Q_INVOKABLE static QString toDateMonthString(const QDateTime &date);
    Q_INVOKABLE static QString toDateMonthAndYearString(const QDateTime &date);
    Q_INVOKABLE static QString toDateTimeString(const QDateTime &date,
                                                const QString &format = QStringLiteral("yyyy/MM/dd hh:mm:ss"));
    Q_INVOKABLE static QString toTimeString(const QDateTime &date, const QString &format = QStringLiteral("hh:mm:ss"));
    Q_INVOKABLE static bool isCurrentDay(const QDateTime &date);
    Q_INVOKABLE static bool isCurrentDay(const QDate &date);
    Q_INVOKABLE static bool isCurrentMonth(const QDate &date);
    Q_INVOKABLE static bool isCurrentYear(const QDate &date);
    Q_INVOKABLE static bool datesAreEqual(const QDate &a, const QDate &b);
    Q_INVOKABLE static bool dateIsInMonth(const QDate &a, int month, int year);
    Q_INVOKABLE static QDateTime createDateTime(const QDate &date, int hour, int min,
                                                const QTimeZone &timeZone = QTimeZone::systemTimeZone());
    Q_INVOKABLE static QDateTime getCurrentDateTimeLocal();
    Q_INVOKABLE static QDateTime getCurrentDateTimeUtc();
    Q_INVOKABLE static int getYear(const QDate &date);
    Q_INVOKABLE static int secsTo(const QString &start, const QString &end);
    Q_INVOKABLE static QDateTime addSecs(const QDateTime &date, int secs);
    Q_INVOKABLE static QDateTime addYears(const QDateTime &date, int years);
    Q_INVOKABLE static int timeOffset(const QTime &start, const QTime &end);
    Q_INVOKABLE static int timeOffset(const QDateTime &start, const QDateTime &end);
    Q_INVOKABLE static int daysOffset(const QDateTime &start, const QDateTime &end);
    // The same instant and wall-clock time in a zone of fixed offset (no daylight-saving transition).
    static QDateTime toFixedOffsetDateTime(const QDateTime &date);

    // Presence and registration visuals (GUI thread).
    Q_INVOKABLE static QColor getPresenceColor(TalvioEnums::Presence presence);
    Q_INVOKABLE static QColor getPresenceBackgroundColor(TalvioEnums::Presence presence);
    Q_INVOKABLE static QUrl getPresenceIcon(TalvioEnums::Presence presence);
    // The URL of a file of this device ("file:///..."), its special characters escaped.
    Q_INVOKABLE static QUrl localFileUrl(const QString &path);
    Q_INVOKABLE static QString getPresenceStatus(TalvioEnums::Presence presence);
    static QUrl getRegistrationStateIcon(TalvioEnums::RegistrationState state);
    static QColor getDefaultStyleColor(const QString &name);
    static QUrl getAppIcon(const QString &name);
    // Renders an SVG picture once into the application cache folder; returns the PNG path, empty for no SVG.
    static QString getIconAsPng(const QString &imagePath, const QSize &size);

    // Files, MIME types and desktop actions.
    static QString makeTimestampedFileName(const QString &first, const QString &second);
    static QString makeUniqueFilePath(const QString &path, bool *ok = nullptr);
    Q_INVOKABLE static bool isImage(const QString &path);
    Q_INVOKABLE static bool isAnimatedImage(const QString &path);
    Q_INVOKABLE static bool isVideo(const QString &path);
    Q_INVOKABLE static bool isPdf(const QString &path);
    Q_INVOKABLE static bool isText(const QString &path);
    Q_INVOKABLE static bool canHaveThumbnail(const QString &path);
    Q_INVOKABLE static bool fileExists(const QString &path);
    Q_INVOKABLE static QString getFilename(const QUrl &url);
    // The notice and licence texts of the emoji catalogue and drawings shipped with the program (notice first);
    // empty when the program carries none.
    Q_INVOKABLE static QString getEmojiLicenceText();
    Q_INVOKABLE static QImage getImage(const QString &pUri);
    Q_INVOKABLE static bool copyToClipboard(const QString &text);
    Q_INVOKABLE static QString getClipboardText();
    Q_INVOKABLE static QString createVCardFile(const QString &username, const QString &vcardAsString);
    Q_INVOKABLE static void shareByEmail(const QString &subject, const QString &body = QString(),
                                         const QString &attachment = QString(), const QString &receiver = QString());
    // The mail address shareByEmail opens: "to", "subject" and "body" percent-encoded.
    static QUrl makeMailtoUrl(const QString &subject, const QString &body, const QString &receiver);
    Q_INVOKABLE static void setGlobalCursor(Qt::CursorShape cursor);
    Q_INVOKABLE static void restoreGlobalCursor();
    Q_INVOKABLE static QString getCaptureDirpaths();
    Q_INVOKABLE static void openNativeDialog(const QString &currentFolder = QString());
    Q_INVOKABLE static void useFetchConfig(const QString &configUrl);

    // Country names (translation context "country"), Qt's name when none is translated.
    static QString getCountryName(QLocale::Territory territory);

    // Names and small text tests.
    Q_INVOKABLE static QString getGivenNameFromFullName(const QString &fullName);
    Q_INVOKABLE static QString getFamilyNameFromFullName(const QString &fullName);
    Q_INVOKABLE static QString getInitials(const QString &username, int letterCount = 2);
    Q_INVOKABLE static bool isInteger(const QString &text);
    Q_INVOKABLE static bool stringMatchFormat(const QString &toMatch, const QRegularExpression &regExp);

    // Message text.
    // Rich text of a message computed on the SIP-core thread (value: QString); null while the core is not started.
    // `chat` is the conversation's ChatGui: its room resolves mentions once the chat classes provide it.
    Q_INVOKABLE static VariantObject *encodeTextToQmlRichFormat(const QString &text,
                                                                const QString &textPartToBold = QString(),
                                                                const QVariantMap &options = QVariantMap(),
                                                                QObject *chat = nullptr);
    Q_INVOKABLE static QString boldTextPart(const QString &text, const QString &regex);
    Q_INVOKABLE static QString encodeEmojiToQmlRichFormat(const QString &body);
    Q_INVOKABLE static bool isOnlyEmojis(const QString &text);
    Q_INVOKABLE static bool isEmptyMessage(const QString &message);
    Q_INVOKABLE static QString getEphemeralFormatedTime(int selectedTime);
    // Debug builds only: a release build logs a warning and does nothing.
    Q_INVOKABLE static void forceCrash();
    // Unverified token claims, for display only: never use them to grant anything.
    static QJsonObject decodeJwtPayload(const QString &token);
    static bool isEmojiCodepoint(char32_t code);

    DECLARE_ABSTRACT_OBJECT
};
