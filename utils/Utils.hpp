#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/BaseUtils.hpp"

#include <QList>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariant>
#include <functional>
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
class VariantObject;

// Helpers shared by every page and by the classes of every feature, needing none of the features. QML reaches them
// through the singleton "UtilsCpp" (app/QmlUtils, which adds the features' own); C++ calls the static functions. The
// popup, text and product helpers of BaseUtils are reached as Utils::... too.
class Utils : public QObject, public AbstractObject, public BaseUtils {
    Q_OBJECT
public:
    explicit Utils(QObject *parent = nullptr) : QObject(parent) {}

    // Windows (GUI thread).
    Q_INVOKABLE static QQuickWindow *getMainWindow();
    Q_INVOKABLE static QQuickWindow *getLastActiveWindow();
    Q_INVOKABLE static void setLastActiveWindow(QQuickWindow *data);
    Q_INVOKABLE static void smartShowWindow(QQuickWindow *window);
    // Lays the item (a layout) out again at the next frame. A layout nested in another one can miss that a child
    // was shown (the change comes while its parent arranges it) and keep that child unplaced.
    Q_INVOKABLE static void relayout(QQuickItem *item);
    // Makes the object a child of the holder, which takes it along as it goes, without a script of its own then (a
    // destroy() from a destruction handler could crash Qt 6.4 while it tore the holder's window down).
    Q_INVOKABLE static void keepWith(QObject *object, QObject *holder);
    // Runs the action at once when the window is active, else the next time it becomes active (while the context
    // lives). Nothing runs without a window.
    static void whenWindowActive(QWindow *window, QObject *context, std::function<void()> action);
    // Any thread (BaseUtils::showInformationPopup, for the pages).
    Q_INVOKABLE static void showInformationPopup(const QString &title, const QString &description,
                                                 bool isSuccess = true, QQuickWindow *window = nullptr);
    Q_INVOKABLE static QList<QVariant> append(const QList<QVariant> &a, const QList<QVariant> &b);

    // Durations.
    Q_INVOKABLE static QString formatDuration(qint64 durationMs);

    // ---------------------------------------------------------------------------------------------
    // Address lookups, ZRTP tokens and checksums. (Calls: calls/CallUtils; conversations: chat/ChatUtils;
    // friend lookups: contacts/ContactUtils; QML reaches them all through app/QmlUtils.)
    // ---------------------------------------------------------------------------------------------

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
    // Why the file or folder chooser (a FileDialog or FolderDialog of QtQuick.Dialogs) cannot be shown: empty when it
    // can. Without a chooser of the desktop, Qt makes one from documents of its own, which need QML modules of their
    // own; opening it without them ends the process, so the pages ask first.
    Q_INVOKABLE static QString fileChooserProblem(QObject *dialog);
    // Where a chooser starts (GUI thread): the folder it was given when that folder exists; else the folder of the
    // last choice the user made in a chooser of the program since it started, while it exists; else the home folder.
    // Never the program's working folder (its own folder, where Qt's chooser starts by itself).
    Q_INVOKABLE static void startChooserInFolder(QObject *dialog);
    // Keeps the folder of what the user chose in the chooser, for the next chooser without a folder of its own.
    Q_INVOKABLE static void keepChooserFolder(QObject *dialog);
    // The folder startChooserInFolder gives a chooser whose own folder is the one given (a file URL, may be empty).
    static QUrl chooserStartFolder(const QUrl &given);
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
    // Whether a picture's address may be handed to an image: not an empty one, nor a data URI that holds no picture
    // (no data, as a server keeps a card's picture written with an unescaped comma, or data no image format reads).
    // Any other address is the image's to load (and to fail).
    Q_INVOKABLE static bool isShowablePicture(const QString &source);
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
    // The contact's vCard written, whole, into its own file of the vCard folder: named after the contact, with a mark
    // of the contact (of the key given, its address; of its card without one), so that contacts of one name, or of
    // none, never share a file. The file's path; empty when it could not be written (nothing is left half written).
    Q_INVOKABLE static QString createVCardFile(const QString &username, const QString &vcardAsString,
                                               const QString &contactKey = QString());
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
    Q_INVOKABLE static QString boldTextPart(const QString &text, const QString &regex);
    Q_INVOKABLE static QString encodeEmojiToQmlRichFormat(const QString &body);
    Q_INVOKABLE static bool isOnlyEmojis(const QString &text);
    Q_INVOKABLE static bool isEmptyMessage(const QString &message);
    Q_INVOKABLE static QString getEphemeralFormatedTime(int selectedTime);
    // Debug builds only: a release build logs a warning and does nothing.
    Q_INVOKABLE static void forceCrash();
    static bool isEmojiCodepoint(char32_t code);

    DECLARE_ABSTRACT_OBJECT
};
