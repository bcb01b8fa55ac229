#pragma once

#include "bridge/TalvioEnums.hpp"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>

class BoundedNetworkAccessManager;
class CallCore;
class CallGui;
class QQuickWindow;
namespace talvio {
class Config;
}

// Calls from the user interface and the command line, and desk-phone click-to-dial (UtilsCpp in QML). Popups and
// texts are those of Utils.
class CallUtils {
public:
    // Outgoing call from the user interface (GUI thread): a SIP call placed on the SIP-core thread, or a
    // click-to-dial request to the PBX when desk-phone control is switched on.
    static void createCall(const QString &sipAddress, QVariantMap options = {},
                           TalvioEnums::MediaEncryption mediaEncryption = TalvioEnums::MediaEncryption::None,
                           const QString &prepareTransfertAddress = "", const QHash<QString, QString> &headers = {});
    static bool ctiAvailable();
    static void openCallsWindow(CallGui *call);
    // The in-call window, made on first use, showing the call when one is given; null without an application.
    static QQuickWindow *getOrCreateCallsWindow(const QVariant &callGui = QVariant());
    // Destroys the in-call window while no call is live; does nothing otherwise.
    static void closeCallsWindow();
    // Where a notice of a call action goes: the calls window while it shows and the main window is not the one in
    // use, else the main window (null without an application: the popup falls back to the main window).
    static QQuickWindow *callNoticeWindow();
    // A notice told in the window: when it is the calls window and the call it shows has ended (ended says it of the
    // call's core, which may hear of the end after the notice), the window is kept for the notice to be read, where
    // it would give way to the main window with the notice unread (GUI thread).
    static void keepCallsWindowForNotice(QQuickWindow *window, const std::function<bool(const CallCore &shown)> &ended);
    // Group call (GUI thread): the conference is made on the SIP-core thread; a failure shows a popup.
    static void createGroupCall(QString subject, const std::list<QString> &participantAddresses);
    // The same from the interface, which holds the chosen addresses in a list of strings.
    static void createGroupCall(const QString &subject, const QVariantList &participantAddresses);
    // The tone of the first character of the text, played on this device (SIP-core thread); nothing for "".
    static void playDtmf(const QString &dtmf);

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
};
