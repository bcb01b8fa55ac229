// The program in a Wayland session, as Qt's Wayland platform runs it: a headless sway (its bar the tray, mako the
// notification service, PipeWire and the desktop portal with the wlroots screen-cast portal) on a D-Bus session of
// the test's own (WaylandSession.hpp). The application object of this process, registered at a kamailio on
// 127.0.0.1, draws its main window (a picture from the compositor, grim), puts its icon in the tray, is called by
// baresip and told of the call by a desktop notification whose Accept answers it in the calls window, and shares the
// screen in the call through the desktop's portal: baresip receives the video; shared again, the desktop's pick is
// kept (its chooser is not asked again). The tray's Quit asks in the calls window in front. No Qt or QML warning is
// logged meanwhile.
//
// Run by root, the test makes an unprivileged user for the session (sway refuses root) and runs itself again as that
// user inside the session; the first run keeps the session and copies the pictures into the build folder.
#include "WaylandSession.hpp"
#include "app/App.hpp"
#include "bridge/Paths.hpp"
#include "calls/CallList.hpp"
#include "common/KamailioRegistrar.hpp"
#include "common/TrayReader.hpp"
#include "notifications/EventCountNotifier.hpp"
#include "notifications/NotificationBackend.hpp"
#include "platform/TrayIcon.hpp"
#include "settings/SettingsCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/Utils.hpp"
#include "view/SceneLookup.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpSocket>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <link.h>
#include <optional>

Q_IMPORT_QML_PLUGIN(TalvioPlugin)

using namespace scene;

namespace {
// The folder of the session, for the run inside it.
const char *const SessionVariable = "BREVANE_WAYLAND_SESSION";
// The product's name, wherever the desktop shows it (its entry, windows, tray item and notifications).
const char *const ProductName = "Brevane";
// The output's background (wayland/session.sh).
const QRgb Background = qRgb(0x2b, 0x3a, 0x42);
// The main window's place, as an X11 session stored it.
const QPoint StoredPosition(321, 123);
const QString StoredScreen = QStringLiteral("X11-SCREEN-1");

// The Qt and QML warnings logged while the test runs; each still reaches the program's handler.
QStringList gWarnings;
QtMessageHandler gPreviousHandler = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    // Qt's own (the Wayland platform's among them) and the documents' warnings; the program's own are its business.
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        (category.startsWith(QLatin1String("qt.")) || message.contains(QLatin1String(".qml:")) ||
         message.contains(QLatin1String("Wayland")) || message.contains(QLatin1String("wl_"))))
        gWarnings << category + QLatin1String(": ") + message;
    if (gPreviousHandler) gPreviousHandler(type, context, message);
}

// What baresip last said of a call's video: the bit rates (bit/s) and frame rates of what it sends and receives.
struct PeerVideo {
    int sentBitRate = 0, receivedBitRate = 0;
    double sentFrameRate = 0, receivedFrameRate = 0;
};
} // namespace

// The signals of the tray item and of its menu, received on a connection of the test's own as the tray receives them.
class TraySignals : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> received;

    // Listens to the member of the interface from the tray item's service.
    bool listen(const QString &service, const QString &path, const QString &interface, const QString &member) {
        return QDBusConnection::sessionBus().connect(service, path, interface, member, this,
                                                     SLOT(record(QDBusMessage)));
    }
    // The signals received with that name.
    QList<QDBusMessage> named(const QString &member) const {
        QList<QDBusMessage> found;
        for (const QDBusMessage &message : received)
            if (message.member() == member) found << message;
        return found;
    }

public Q_SLOTS:
    void record(const QDBusMessage &message) { received << message; }
};

class WaylandSessionTest : public QObject {
    Q_OBJECT

    QString mFolder;
    kamailio::Registrar mRegistrar;
    QProcess mPeer;
    QString mPeerDir;
    int mPeerControlPort = 0;

    static App *app() { return App::getInstance(); }

    QByteArray desktop(const QString &program, const QStringList &arguments) const {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return process.readAllStandardOutput();
    }

    // The compositor's windows of this program: its app id (the desktop entry's name) on each.
    QJsonArray programWindows() const {
        QJsonArray found;
        std::function<void(const QJsonObject &)> walk = [&](const QJsonObject &node) {
            if (node.value(QStringLiteral("app_id")).toString() == QLatin1String(APP_ID)) found.append(node);
            for (const char *list : {"nodes", "floating_nodes"})
                for (const auto child : node.value(QLatin1String(list)).toArray())
                    walk(child.toObject());
        };
        walk(QJsonDocument::fromJson(
                     desktop(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")}))
                     .object());
        return found;
    }

    // A picture of the output from the compositor (grim), kept in the session's folder under the name, once the
    // window has shown its latest state (two frames presented).
    QImage screenshot(const QString &name, QQuickWindow *window = nullptr) const {
        if (window) {
            QSignalSpy frames(window, &QQuickWindow::frameSwapped);
            window->update();
            (void)QTest::qWaitFor(
                    [&] {
                        if (frames.count() < 2) window->update();
                        return frames.count() >= 2;
                    },
                    5000);
        }
        const QString path = mFolder + QStringLiteral("/screenshot-%1.png").arg(name);
        desktop(QStringLiteral("grim"), {QStringLiteral("-o"), QStringLiteral("HEADLESS-1"), path});
        return QImage(path);
    }

    // The share of the rectangle's pixels that are not the output's background.
    static double drawn(const QImage &picture, const QRect &area) {
        const QRect inside = area.intersected(picture.rect());
        if (inside.isEmpty()) return 0;
        qint64 painted = 0;
        for (int y = inside.top(); y <= inside.bottom(); y += 2)
            for (int x = inside.left(); x <= inside.right(); x += 2)
                if (picture.pixel(x, y) != Background) ++painted;
        return double(painted) / (double(inside.width() / 2 + 1) * double(inside.height() / 2 + 1));
    }

    static QRect rectOf(const QJsonObject &node) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        return QRect(rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
                     rect.value(QStringLiteral("width")).toInt(), rect.value(QStringLiteral("height")).toInt());
    }

    // The notifications mako shows (makoctl list).
    QJsonArray notifications() const {
        const QJsonObject list =
                QJsonDocument::fromJson(desktop(QStringLiteral("makoctl"), {QStringLiteral("list")})).object();
        const QJsonArray data = list.value(QStringLiteral("data")).toArray();
        return data.isEmpty() ? QJsonArray() : data.first().toArray();
    }
    static QString field(const QJsonObject &notification, const char *name) {
        const QJsonValue value = notification.value(QLatin1String(name)).toObject().value(QStringLiteral("data"));
        return value.isDouble() ? QString::number(value.toInt()) : value.toString();
    }

    bool startPeer() {
        mPeerDir = mFolder + QStringLiteral("/baresip");
        QDir().mkpath(mPeerDir);
        talvio_test::PortReservation sip(2, true), control(1, true);
        mPeerControlPort = control.port();
        QFile config(mPeerDir + QStringLiteral("/config"));
        if (!config.open(QIODevice::WriteOnly)) return false;
        config.write(QStringLiteral(
                             "poll_method epoll\nsip_listen 127.0.0.1:%1\n"
                             "audio_player alsa,null\naudio_alert alsa,null\naudio_source alsa,null\n"
                             "video_source fakevideo,nil\nvideo_display fakevideo,nil\nvideo_size 352x288\n"
                             "video_fps 10\nrtp_ports 30000-40000\nmodule_path /usr/lib/baresip/modules\n"
                             "module g711.so\nmodule alsa.so\nmodule vp8.so\nmodule fakevideo.so\nmodule snapshot.so\n"
                             "module_app account.so\nmodule_app menu.so\nmodule_app ctrl_tcp.so\n"
                             "ctrl_tcp_listen 127.0.0.1:%2\n")
                             .arg(sip.port())
                             .arg(mPeerControlPort)
                             .toUtf8());
        config.close();
        QFile accounts(mPeerDir + QStringLiteral("/accounts"));
        if (!accounts.open(QIODevice::WriteOnly)) return false;
        accounts.write("<sip:bob@127.0.0.1>;regint=0;audio_codecs=PCMU;video_codecs=VP8\n");
        accounts.close();
        sip.release();
        control.release();
        mPeer.setProcessChannelMode(QProcess::MergedChannels);
        mPeer.setStandardOutputFile(mPeerDir + QStringLiteral("/output.txt"));
        mPeer.setWorkingDirectory(mPeerDir);
        mPeer.start(QStringLiteral("stdbuf"),
                    {QStringLiteral("-oL"), QStringLiteral("baresip"), QStringLiteral("-f"), mPeerDir});
        if (!mPeer.waitForStarted(10000)) return false;
        return QTest::qWaitFor([this] { return peerOutput().contains("baresip is ready"); }, 30000);
    }

    QByteArray peerOutput() const {
        QFile file(mPeerDir + QStringLiteral("/output.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A command on baresip's control port (JSON in a netstring).
    bool peerCommand(const QString &command, const QString &parameters) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(mPeerControlPort));
        if (!socket.waitForConnected(5000)) return false;
        const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("command"), command},
                                                          {QStringLiteral("params"), parameters},
                                                          {QStringLiteral("token"), QStringLiteral("1")}})
                                        .toJson(QJsonDocument::Compact);
        socket.write(QByteArray::number(json.size()) + ':' + json + ',');
        return socket.waitForBytesWritten(5000);
    }

    // baresip's status line of the call, the latest: "video=<sent>/<received> (bit/s) efps=<sent>/<received>".
    PeerVideo peerVideo() const {
        static const QRegularExpression status(
                QStringLiteral("video=(\\d+)/(\\d+) \\(bit/s\\) efps=([0-9.]+)/([0-9.]+)"));
        const QString text = QString::fromUtf8(peerOutput().right(4000));
        PeerVideo video;
        auto matches = status.globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            video = {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toDouble(),
                     match.captured(4).toDouble()};
        }
        return video;
    }

    // baresip's received video, judged over a span: the mean of its reports meanwhile (it reports each second).
    PeerVideo receivedOver(int seconds) {
        PeerVideo mean;
        double bitRate = 0, frameRate = 0;
        const int samples = seconds * 2;
        for (int i = 0; i < samples; ++i) {
            QTest::qWait(500);
            const PeerVideo now = peerVideo();
            bitRate += now.receivedBitRate;
            frameRate += now.receivedFrameRate;
            mean.sentBitRate = now.sentBitRate;
            mean.sentFrameRate = now.sentFrameRate;
        }
        mean.receivedBitRate = int(bitRate / samples);
        mean.receivedFrameRate = frameRate / samples;
        return mean;
    }

    // The screen-cast sessions that the desktop's portal holds open (its session objects on the bus).
    QStringList portalSessions() const {
        QStringList found;
        std::function<void(const QString &)> walk = [&](const QString &path) {
            QDBusMessage introspect = QDBusMessage::createMethodCall(
                    QStringLiteral("org.freedesktop.portal.Desktop"), path,
                    QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
            const QDBusMessage reply = QDBusConnection::sessionBus().call(introspect, QDBus::Block, 5000);
            if (reply.type() != QDBusMessage::ReplyMessage) return;
            const QString xml = reply.arguments().value(0).toString();
            if (xml.contains(QStringLiteral("org.freedesktop.portal.Session"))) found << path;
            static const QRegularExpression child(QStringLiteral("<node name=\"([^\"]+)\""));
            for (auto it = child.globalMatch(xml); it.hasNext();)
                walk(path + QLatin1Char('/') + it.next().captured(1));
        };
        walk(QStringLiteral("/org/freedesktop/portal/desktop/session"));
        return found;
    }

    // The call of the calls window shares a screen (what the call core says).
    bool callSharing() const {
        auto call = callsWindow() ? callsWindow()->property("call").value<QObject *>() : nullptr;
        auto core = call ? call->property("core").value<QObject *>() : nullptr;
        return core && core->property("isScreenSharing").toBool();
    }

    // The share panel of the calls window, opened when it is not, once it has come to its place.
    QQuickItem *sharePanel() {
        if (!callsWindowInFront()) return nullptr;
        auto window = callsWindow();
        auto panel = visibleItem(window->contentItem(), QStringLiteral("screencastSettings"));
        if (!panel) {
            click(window, item(window, "screencastPanelButton"));
            panel = item(window, "screencastSettings");
        }
        auto share = panel ? item(window, "shareButton") : nullptr;
        return share && settled(share) ? panel : nullptr;
    }

    // Why the calls window does not fit the place the compositor gives it (a size of its own that is not its tile's,
    // or its call control bar past its bottom edge), or nothing.
    QString callsWindowOutOfItsPlace() const {
        auto window = callsWindow();
        if (!window) return QStringLiteral("no calls window");
        QRect place;
        place = rectOf(callsWindowNode());
        auto bar = visibleItem(window->contentItem(), QStringLiteral("bottomButtonsLayout"));
        const double bottom = bar ? bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height())).bottom() : 0;
        if (window->size() == place.size() && bar && bottom <= window->height()) return QString();
        return QStringLiteral("the calls window is %1x%2 in a place of %3x%4, its call control bar ends at %5")
                .arg(window->width())
                .arg(window->height())
                .arg(place.width())
                .arg(place.height())
                .arg(bar ? QString::number(bottom) : QStringLiteral("(none)"));
    }

    // The peers of the SIP core's conversations, once what the windows asked of the core before has been done.
    static QStringList conversations() {
        QStringList peers;
        auto model = CoreModel::getInstance();
        QMetaObject::invokeMethod(
                model.get(),
                [&]() {
                    for (const auto &room : model->getCore()->getChatRooms())
                        if (auto peer = room->getPeerAddress())
                            peers << QString::fromStdString(peer->asStringUriOnly());
                },
                Qt::BlockingQueuedConnection);
        return peers;
    }

    // The compositor's node of the main window: the program's first window (the older of two).
    QJsonObject mainWindowNode() const {
        const QJsonArray windows = programWindows();
        if (windows.isEmpty() || windows.size() > 2) return QJsonObject();
        if (windows.size() == 1) return windows.at(0).toObject();
        const QJsonObject first = windows.at(0).toObject(), second = windows.at(1).toObject();
        return first.value(QStringLiteral("id")).toInteger() < second.value(QStringLiteral("id")).toInteger() ? first
                                                                                                              : second;
    }

    // The sidebar's Quit of the main window: the last of the actions under its tabs.
    QQuickItem *quitAction() const {
        auto window = app() ? app()->getMainWindow() : nullptr;
        auto actions = window ? visibleItem(window->contentItem(), QStringLiteral("bottomActions")) : nullptr;
        if (!actions) return nullptr;
        QQuickItem *last = nullptr;
        for (auto action : actions->childItems())
            if (action->isVisible()) last = action;
        return last;
    }

    // Why the main window does not fit the place the compositor gives it (a size of its own that is not its tile's,
    // or one of the controls given past its edges), or nothing.
    QString mainWindowOutOfItsPlace(const QList<QPair<QString, QQuickItem *>> &controls) const {
        auto window = app() ? app()->getMainWindow() : nullptr;
        const QJsonObject node = mainWindowNode();
        if (!window || node.isEmpty()) return QStringLiteral("no main window");
        const QRect place = rectOf(node);
        if (window->size() != place.size())
            return QStringLiteral("the main window is %1x%2 in a place of %3x%4 (its minimum %5x%6)")
                    .arg(window->width())
                    .arg(window->height())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(window->minimumWidth())
                    .arg(window->minimumHeight());
        for (const auto &control : controls) {
            if (!control.second) return control.first + QStringLiteral(" is not shown");
            const QRectF box =
                    control.second->mapRectToScene(QRectF(0, 0, control.second->width(), control.second->height()));
            if (!QRectF(QPointF(0, 0), window->size()).contains(box))
                return QStringLiteral("%1 at %2,%3 %4x%5 lies past the main window's %6x%7")
                        .arg(control.first)
                        .arg(box.x())
                        .arg(box.y())
                        .arg(box.width())
                        .arg(box.height())
                        .arg(window->width())
                        .arg(window->height());
        }
        return QString();
    }

    int chooserRuns() const {
        QFile file(mFolder + QStringLiteral("/chooser-runs"));
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    }

    QQuickWindow *callsWindow() const { return app() ? app()->getCallsWindow() : nullptr; }

    // The compositor's node of the calls window: the program's second window, opened after the main one (both carry
    // the product's name as their title), so the newer of the two.
    QJsonObject callsWindowNode() const {
        const QJsonArray windows = programWindows();
        if (windows.size() != 2) return QJsonObject();
        const QJsonObject first = windows.at(0).toObject(), second = windows.at(1).toObject();
        return first.value(QStringLiteral("id")).toInteger() > second.value(QStringLiteral("id")).toInteger() ? first
                                                                                                              : second;
    }

    // The calls window in front, as the user brings it by its tab: the compositor may give the front to the main
    // window after the calls window opened (the main window asked for it when the call rang, and a Wayland desktop
    // answers such a request in its own time). A window behind another draws nothing, and a click on it goes astray.
    bool callsWindowInFront() {
        auto window = callsWindow();
        if (!window) return false;
        const auto node = [&]() { return callsWindowNode(); };
        return QTest::qWaitFor(
                [&] {
                    const QJsonObject calls = node();
                    if (calls.isEmpty()) return false;
                    if (!calls.value(QStringLiteral("focused")).toBool())
                        desktop(QStringLiteral("swaymsg"),
                                {QStringLiteral("[con_id=%1]").arg(calls.value(QStringLiteral("id")).toInteger()),
                                 QStringLiteral("focus")});
                    return node().value(QStringLiteral("focused")).toBool() && window->isExposed();
                },
                30000);
    }

    // The desktop's tray (the StatusNotifierItem watcher of sway's bar).
    static QDBusInterface &watcher() {
        static QDBusInterface interface(QStringLiteral("org.kde.StatusNotifierWatcher"),
                                        QStringLiteral("/StatusNotifierWatcher"),
                                        QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus());
        return interface;
    }

    // The bus name of this process's tray item, as the tray holds it; empty while it holds none.
    static QString trayService() {
        for (const QString &item : watcher().property("RegisteredStatusNotifierItems").toStringList()) {
            const QString service = item.section(QLatin1Char('/'), 0, 0);
            const QDBusReply<uint> pid = QDBusConnection::sessionBus().interface()->servicePid(service);
            if (pid.isValid() && qint64(pid.value()) == QCoreApplication::applicationPid()) return service;
        }
        return QString();
    }

    // Asks this process over the bus as the tray does (it serves the bus on its GUI thread).
    static QDBusMessage ask(const QDBusMessage &message) {
        return traytest::ask(QDBusConnection::sessionBus(), message);
    }

    // The path of the tray item's menu (com.canonical.dbusmenu), which the tray shows; empty without one.
    static QString trayMenuPath() { return traytest::menuPath(QDBusConnection::sessionBus(), trayService()); }

    // The entries of the tray item's menu, as the tray reads them (asking for their labels only): each label with its
    // id, at every level.
    static QMap<QString, int> trayMenu() {
        QMap<QString, int> entries;
        std::function<void(const QList<traytest::MenuEntry> &)> read = [&](const QList<traytest::MenuEntry> &level) {
            for (const traytest::MenuEntry &entry : level) {
                if (entry.properties.contains(QStringLiteral("label"))) entries.insert(entry.label(), entry.id);
                read(entry.children);
            }
        };
        read(traytest::menu(QDBusConnection::sessionBus(), trayService(), nullptr, {QStringLiteral("label")}));
        return entries;
    }

    // A property of the tray item, as the tray reads it; invalid when the item does not answer.
    static QVariant trayItemProperty(const char *name) {
        return traytest::itemProperty(QDBusConnection::sessionBus(), trayService(), QString::fromLatin1(name));
    }

    // A method of the tray item, called as the tray calls it on a click (Activate at the pointer's place).
    static bool callTrayItem(const char *method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(trayService(), QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QString::fromLatin1(method));
        call.setArguments(arguments);
        return ask(call).type() == QDBusMessage::ReplyMessage;
    }

    // The pictures of the item's icon (IconPixmap: each size with its ARGB bytes).
    static QList<QPair<QSize, QByteArray>> trayIconPixmaps() {
        const QVariant value = trayItemProperty("IconPixmap");
        if (value.userType() != qMetaTypeId<QDBusArgument>()) return {};
        return traytest::readPixmaps(value.value<QDBusArgument>());
    }

    // The item's tooltip: its title and text.
    static QStringList trayToolTip() {
        const QVariant value = trayItemProperty("ToolTip");
        if (value.userType() != qMetaTypeId<QDBusArgument>()) return {};
        const QDBusArgument argument = value.value<QDBusArgument>();
        QString icon, title, text;
        argument.beginStructure();
        argument >> icon;
        (void)traytest::readPixmaps(argument);
        argument >> title >> text;
        argument.endStructure();
        return {title, text};
    }

    // The revision of the tray menu's layout and its entries in order, as the tray shows them: each shown entry's
    // label, "-" for a separator, "(disabled)" after one that cannot be clicked.
    static QStringList trayMenuShown(uint *revision = nullptr) {
        QStringList shown;
        for (const traytest::MenuEntry &entry : traytest::menu(QDBusConnection::sessionBus(), trayService(), revision))
            if (entry.isVisible())
                shown << entry.shown() + (entry.isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        return shown;
    }

    // A click on the tray menu's entry, as the tray sends it (the entry's "clicked" event); false without the entry.
    static bool clickTrayEntry(const QString &label) {
        const QMap<QString, int> menu = trayMenu();
        if (!menu.contains(label)) return false;
        QDBusMessage event = QDBusMessage::createMethodCall(
                trayService(), trayMenuPath(), QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
        event << menu.value(label) << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QString()))
              << uint(QDateTime::currentSecsSinceEpoch());
        return ask(event).type() == QDBusMessage::ReplyMessage;
    }

    // The quit question, opened in either of the program's windows (the one that holds it in where).
    QObject *quitQuestion(QQuickWindow **where = nullptr) const {
        for (QQuickWindow *window : {app()->getMainWindow(), callsWindow()}) {
            if (!window) continue;
            for (QObject *question : window->findChildren<QObject *>(QStringLiteral("confirmationPopup")))
                if (question->property("opened").toBool() &&
                    question->property("text").toString() == QStringLiteral("Quit %1?").arg(ProductName)) {
                    if (where) *where = window;
                    return question;
                }
        }
        return nullptr;
    }

public:
    explicit WaylandSessionTest(QString folder) : mFolder(std::move(folder)) {}

    // Before the SIP core starts: the registrar, baresip, and the program's configuration with an account there.
    bool prepare(QString &error) {
        if (!mRegistrar.start(error)) return false;
        if (!startPeer()) {
            error = QStringLiteral("baresip did not start: ") + QString::fromUtf8(peerOutput());
            return false;
        }
        // Where an X11 session last left the main window.
        QSettings placement;
        placement.beginGroup(QStringLiteral("MainWindowPlacement"));
        placement.setValue(QStringLiteral("position"), StoredPosition);
        placement.setValue(QStringLiteral("screen"), StoredScreen);
        placement.endGroup();
        placement.sync();
        QFile config(Paths::getConfigFilePath());
        if (!config.open(QIODevice::WriteOnly) ||
            config.write(QStringLiteral("[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=-1\n"
                                        "[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\n"
                                        "ringer_dev_id=Null: Null\n"
                                        "[proxy_0]\nreg_identity=%1\nreg_proxy=<sip:127.0.0.1:%2;transport=udp>\n"
                                        "reg_expires=60\nreg_sendregister=1\n"
                                        "[auth_info_0]\nusername=alice\npasswd=%3\ndomain=127.0.0.1\n")
                                 .arg(mRegistrar.aor(QStringLiteral("alice")))
                                 .arg(mRegistrar.port)
                                 .arg(QString::fromLatin1(kamailio::Registrar::Password))
                                 .toUtf8()) < 0) {
            error = QStringLiteral("the program's configuration cannot be written");
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void cleanupTestCase() {
        if (mPeer.state() != QProcess::NotRunning) {
            mPeer.terminate();
            if (!mPeer.waitForFinished(5000)) mPeer.kill();
        }
        mRegistrar.stop();
        qInstallMessageHandler(gPreviousHandler);
        if (!gWarnings.isEmpty()) qWarning().noquote() << gWarnings.join(QLatin1Char('\n'));
        QVERIFY2(gWarnings.isEmpty(), "Qt or QML warnings were logged in the Wayland session");
    }

    // The main window on Wayland: shown by the compositor under the desktop entry's name (its app id) and drawn.
    void mainWindow() {
        QTRY_VERIFY(app()->getMainWindow());
        auto window = app()->getMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->property("currentPageName").toString(), QStringLiteral("mainPage"));
        QTRY_COMPARE(programWindows().size(), 1);
        const QJsonObject node = programWindows().first().toObject();
        QCOMPARE(node.value(QStringLiteral("shell")).toString(), QStringLiteral("xdg_shell"));
        // Its title, as the compositor shows it, is the product's name.
        QCOMPARE(node.value(QStringLiteral("name")).toString(), QString::fromLatin1(ProductName));
        const QRect area = rectOf(node);
        QVERIFY2(area.width() > 400 && area.height() > 300,
                 qPrintable(QStringLiteral("%1x%2").arg(area.width()).arg(area.height())));
        // Drawn once its pages are laid out: most of its place differs from the background.
        QImage picture;
        QTRY_VERIFY2((picture = screenshot(QStringLiteral("main-window")), drawn(picture, area) > 0.5),
                     qPrintable(mFolder + QStringLiteral("/screenshot-main-window.png")));
        // It takes the tile the desktop gives it, lower than the window's usual first height under the bar and
        // the tab: nothing of it is cut off, down to the sidebar's Quit.
        QTRY_VERIFY2(mainWindowOutOfItsPlace({{QStringLiteral("Quit"), quitAction()}}).isEmpty(),
                     qPrintable(mainWindowOutOfItsPlace({{QStringLiteral("Quit"), quitAction()}})));
    }

    // Wayland leaves the window's place to the desktop: the program keeps its size, and the place an X11 session
    // stored stays for the next one.
    void windowPlaceLeftToTheDesktop() {
        auto window = app()->getMainWindow();
        QVERIFY(window);
        const auto stored = [](const char *key) {
            QSettings settings;
            return settings.value(QStringLiteral("MainWindowPlacement/") + QLatin1String(key));
        };
        // Saved once the desktop has sized it.
        QTRY_COMPARE(stored("size").toSize(), window->size());
        QCOMPARE(stored("position").toPoint(), StoredPosition);
        QCOMPARE(stored("screen").toString(), StoredScreen);
    }

    // The tray icon is a StatusNotifierItem that the desktop's tray (sway's bar) holds: an item of a connection of
    // this process.
    void trayIcon() {
        QString service;
        QTRY_VERIFY2(!(service = trayService()).isEmpty(),
                     qPrintable(watcher().property("RegisteredStatusNotifierItems").toStringList().join(' ')));
        // Its menu, which the tray shows, comes over the bus too (com.canonical.dbusmenu).
        const QMap<QString, int> menu = trayMenu();
        QVERIFY2(menu.contains(QStringLiteral("Quit")), qPrintable(menu.keys().join(QStringLiteral(", "))));
        // Drawn in the bar (its right end, where nothing else is).
        QTRY_VERIFY(!trayIconPixmaps().isEmpty());
        screenshot(QStringLiteral("tray"), app()->getMainWindow());
        // Named as the desktop entry names the program: its id, its title (which a tray shows beside or for the icon)
        // and its tooltip.
        QCOMPARE(trayItemProperty("Title").toString(), QString::fromLatin1(ProductName));
        QCOMPARE(trayItemProperty("Id").toString(), QString::fromLatin1(ProductName));
        QCOMPARE(trayToolTip().value(0), QString::fromLatin1(ProductName));
        QCOMPARE(trayItemProperty("Status").toString(), QStringLiteral("Active"));
        // A click on it shows the window (Activate), the menu is for the other button.
        QCOMPARE(trayItemProperty("ItemIsMenu").toBool(), false);
    }

    // The tray's menu follows the close setting as an X11 tray's does: Hide (or Show, what a click does), a
    // separator, Mark all as read and Quit while closing the window leaves the program running; Mark all as read
    // and Quit while closing it quits. The tray is told of each change (LayoutUpdated, ItemsPropertiesUpdated), so
    // that it shows the new entries. Hide, clicked in the tray, hides the window; a click on the item shows it.
    void trayMenuFollowsTheCloseSetting() {
        auto settings = app()->getSettings();
        auto window = app()->getMainWindow();
        QVERIFY(settings && window && window->isVisible());
        const bool exitOnClose = settings->getExitOnClose();
        auto restore = qScopeGuard([&] {
            settings->setProperty("exitOnClose", exitOnClose);
            window->show();
        });
        TraySignals told;
        QVERIFY(told.listen(trayService(), trayMenuPath(), QStringLiteral("com.canonical.dbusmenu"),
                            QStringLiteral("LayoutUpdated")));
        QVERIFY(told.listen(trayService(), trayMenuPath(), QStringLiteral("com.canonical.dbusmenu"),
                            QStringLiteral("ItemsPropertiesUpdated")));
        const QStringList always = {QStringLiteral("Mark all as read"), QStringLiteral("Quit")};
        const QStringList whileKept = QStringList{QStringLiteral("Hide"), QStringLiteral("-")} + always;
        // Each step a change of the setting, ending with the window kept.
        QList<bool> steps = {!exitOnClose, exitOnClose};
        if (exitOnClose) steps << false;
        for (const bool quits : steps) {
            uint before = 0;
            trayMenuShown(&before);
            told.received.clear();
            settings->setProperty("exitOnClose", quits);
            // The tray is told of a newer layout, and reads the entries of the setting.
            QTRY_VERIFY([&] {
                for (const QDBusMessage &layout : told.named(QStringLiteral("LayoutUpdated")))
                    if (layout.arguments().value(0).toUInt() > before) return true;
                return false;
            }());
            QTRY_COMPARE(trayMenuShown(), quits ? always : whileKept);
        }

        told.received.clear();
        QVERIFY(clickTrayEntry(QStringLiteral("Hide")));
        QTRY_VERIFY(!window->isVisible());
        QTRY_COMPARE(programWindows().size(), 0);
        QTRY_VERIFY(!told.received.isEmpty());
        QTRY_COMPARE(trayMenuShown().value(0), QStringLiteral("Show"));
        screenshot(QStringLiteral("tray-window-hidden"));

        told.received.clear();
        QVERIFY(callTrayItem("Activate", {0, 0}));
        QTRY_VERIFY(window->isVisible());
        QTRY_COMPARE(programWindows().size(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(!told.received.isEmpty());
        QTRY_COMPARE(trayMenuShown(), whileKept);
    }

    // The unread badge is drawn on the item's icon: the tray is told (NewIcon) and reads the badge, then the plain
    // icon again once nothing is unread.
    void trayBadge() {
        TraySignals told;
        QVERIFY(told.listen(trayService(), QStringLiteral("/StatusNotifierItem"),
                            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("NewIcon")));
        // The plain icon as the badge's drawing gives it (its own rendering of the brand picture).
        app()->getEventCountNotifier()->notifyEventCount(0);
        QTRY_VERIFY(!told.received.isEmpty());
        const auto plain = trayIconPixmaps();
        QVERIFY(!plain.isEmpty());
        told.received.clear();
        app()->getEventCountNotifier()->notifyEventCount(3);
        QTRY_VERIFY(!told.received.isEmpty());
        QTRY_VERIFY(trayIconPixmaps() != plain);
        screenshot(QStringLiteral("tray-badge"), app()->getMainWindow());
        told.received.clear();
        app()->getEventCountNotifier()->notifyEventCount(0);
        QTRY_VERIFY(!told.received.isEmpty());
        QTRY_VERIFY(trayIconPixmaps() == plain);
    }

    // baresip calls: the desktop's notification service shows the call with its Accept, which answers it; the calls
    // window opens beside the main window.
    void incomingCallNotification() {
        QVERIFY(peerCommand(QStringLiteral("dial"), mRegistrar.aor(QStringLiteral("alice"))));
        QJsonObject call;
        QTRY_VERIFY([&] {
            for (const auto entry : notifications())
                if (entry.toObject()
                            .value(QStringLiteral("actions"))
                            .toObject()
                            .value(QStringLiteral("data"))
                            .toObject()
                            .contains(QStringLiteral("accept")))
                    call = entry.toObject();
            return !call.isEmpty();
        }());
        // Told under the desktop entry's name.
        QCOMPARE(field(call, "app-name"), QString::fromLatin1(ProductName));
        screenshot(QStringLiteral("call-notification"));
        desktop(QStringLiteral("makoctl"),
                {QStringLiteral("invoke"), QStringLiteral("-n"), field(call, "id"), QStringLiteral("accept")});
        QTRY_VERIFY(peerOutput().contains("Call established"));
        // The calls window, opened as the user opens it from the main window's call panel (which Accept brought
        // forward), beside the main window.
        auto main = app()->getMainWindow();
        QTRY_VERIFY(main->isExposed());
        // The docked call panel's End call lies inside the main window's place, as does the sidebar's Quit.
        const auto docked = [&] {
            return mainWindowOutOfItsPlace(
                    {{QStringLiteral("End call"), visibleItem(main->contentItem(), QStringLiteral("callHangUp"))},
                     {QStringLiteral("Quit"), quitAction()}});
        };
        QTRY_VERIFY2(docked().isEmpty(), qPrintable(docked()));
        screenshot(QStringLiteral("main-window-call"), main);
        auto open = item(main, "openCallsWindowButton");
        QVERIFY(open && settled(open));
        click(main, open);
        QTRY_VERIFY(callsWindow() && callsWindow()->isExposed());
        QTRY_COMPARE(programWindows().size(), 2);
        QVERIFY(callsWindowInFront());
        // The main window is titled with the product's name; the calls window names its call, the desktop showing
        // the product's name after it.
        QStringList titles;
        for (const auto node : programWindows())
            titles << node.toObject().value(QStringLiteral("name")).toString();
        titles.sort();
        QCOMPARE(titles, QStringList({QString::fromLatin1(ProductName),
                                      QStringLiteral("Call with bob \u2014 ") + QString::fromLatin1(ProductName)}));
        // The call makes no conversation by itself: the window looks the caller's up once the call runs, and none
        // is there until someone writes.
        QTRY_VERIFY2(callsWindow()->property("chatObj").value<QObject *>(),
                     "the calls window did not look the call's conversation up");
        const QStringList rooms = conversations();
        QVERIFY2(rooms.isEmpty(), qPrintable(QStringLiteral("conversations made: ") + rooms.join(QLatin1Char(' '))));
        QVERIFY(!callsWindow()->property("chat").value<QObject *>());
        QTRY_VERIFY2(item(callsWindow(), "screencastPanelButton"), "the calls window has no share button");
        screenshot(QStringLiteral("calls-window"), callsWindow());
        QTRY_VERIFY2(callsWindowOutOfItsPlace().isEmpty(), qPrintable(callsWindowOutOfItsPlace()));
    }

    // The desktop's dialog closed without a pick: nothing is shared, the panel offers Share again, and nothing is
    // kept for the next share.
    void desktopDialogClosedWithoutAPick() {
        auto window = callsWindow();
        QVERIFY(window);
        QFile cancels(mFolder + QStringLiteral("/chooser-cancels"));
        QVERIFY(cancels.open(QIODevice::WriteOnly));
        cancels.close();
        QVERIFY(sharePanel());
        QVERIFY2(item(window, "desktopPickerText"), "the share panel offers no desktop picker");
        screenshot(QStringLiteral("share-panel"), window);
        // Opened, the panel keeps the window in its tile, with the call control bar inside.
        QTRY_VERIFY2(callsWindowOutOfItsPlace().isEmpty(), qPrintable(callsWindowOutOfItsPlace()));
        auto panel = sharePanel();
        QVERIFY(panel);
        auto share = item(window, "shareButton");
        QVERIFY(panel->property("desktopPicker").toBool());
        QTRY_VERIFY(share->isEnabled());
        {
            const QRectF at = share->mapRectToScene(QRectF(0, 0, share->width(), share->height()));
            QVERIFY2(QRectF(QPointF(0, 0), window->size()).contains(at),
                     qPrintable(QStringLiteral("Share at %1,%2 %3x%4 in a window of %5x%6")
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(at.width())
                                        .arg(at.height())
                                        .arg(window->width())
                                        .arg(window->height())));
        }
        click(window, share);
        QTRY_COMPARE(chooserRuns(), 1);
        QTRY_VERIFY(share->isEnabled());
        QVERIFY(!panel->property("desktopPicking").toBool());
        QVERIFY(!callSharing());
        QVERIFY(cancels.remove());
    }

    // Share in the calls window: the panel offers the desktop's picker, Share asks the desktop (its chooser picks
    // the output) and baresip receives the screen: its received bit rate and frame rate rise.
    void shareScreen() {
        auto window = callsWindow();
        QVERIFY(window);
        const PeerVideo before = receivedOver(3);
        qInfo().noquote() << QStringLiteral(
                                     "baresip before the share: received %1 bit/s at %2 frames/s (sent %3 bit/s)")
                                     .arg(before.receivedBitRate)
                                     .arg(before.receivedFrameRate)
                                     .arg(before.sentBitRate);
        QVERIFY(sharePanel());
        click(window, item(window, "shareButton"));
        QTRY_COMPARE(chooserRuns(), 2);
        QTRY_VERIFY(callSharing());
        // baresip reports its received video every few seconds: its next reports show the screen's pictures.
        PeerVideo during;
        // A generous ceiling: a machine under load encodes and decodes the pictures late.
        QTRY_VERIFY2_WITH_TIMEOUT(
                (during = peerVideo(), during.receivedBitRate > before.receivedBitRate + 5000 &&
                                               during.receivedFrameRate > before.receivedFrameRate + 1),
                peerOutput().right(300).constData(), 120000);
        qInfo().noquote() << QStringLiteral(
                                     "baresip during the share: received %1 bit/s at %2 frames/s (sent %3 bit/s)")
                                     .arg(during.receivedBitRate)
                                     .arg(during.receivedFrameRate)
                                     .arg(during.sentBitRate);
        // What baresip decodes is the screen as the compositor shows it: its coloured parts (the red hang-up button)
        // in their colours.
        const QImage shown = screenshot(QStringLiteral("sharing"), window);
        QVERIFY(peerCommand(QStringLiteral("snapshot"), QString()));
        QImage received;
        QTRY_VERIFY([&] {
            const auto files = QDir(mPeerDir).entryList({QStringLiteral("snapshot-recv*.png")}, QDir::Files);
            received = files.isEmpty() ? QImage() : QImage(mPeerDir + QLatin1Char('/') + files.last());
            return !received.isNull();
        }());
        received.save(mFolder + QStringLiteral("/screenshot-received-by-baresip.png"));
        const QImage expected = shown.scaled(received.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int coloured = 0, agreeing = 0;
        for (int y = 0; y < expected.height(); y += 2)
            for (int x = 0; x < expected.width(); x += 2) {
                const QColor want = expected.pixelColor(x, y);
                if (std::abs(want.red() - want.blue()) < 80) continue;
                ++coloured;
                const QColor got = received.pixelColor(x, y);
                if ((got.red() > got.blue()) == (want.red() > want.blue())) ++agreeing;
            }
        QVERIFY2(coloured > 50, qPrintable(QString::number(coloured)));
        QVERIFY2(agreeing > coloured * 8 / 10, qPrintable(QStringLiteral("%1 of %2").arg(agreeing).arg(coloured)));
        // The window says that the screen is shared, with its Stop at hand; the share panel, opened again, keeps
        // saying on each tab what the desktop shares from there beside its Stop.
        QVERIFY(item(window, "screenSharingBanner"));
        QVERIFY(item(window, "stopSharingButton"));
        auto panel = sharePanel();
        QVERIFY(panel);
        auto tabs = item(window, "screencastTabBar");
        QVERIFY(tabs);
        tabs->setProperty("currentIndex", 1);
        if (item(window, "windowsLayout")->property("count").toInt() == 0) {
            auto status = item(window, "desktopPickerStatus");
            QVERIFY2(status, "the window tab says nothing beside Stop");
            QCOMPARE(status->property("text").toString(), QStringLiteral("Your desktop shares whole screens only."));
        }
        screenshot(QStringLiteral("sharing-window-tab"), window);
        tabs->setProperty("currentIndex", 0);
    }

    // Stopped and shared again: the desktop gives back the pick it kept, without asking its chooser again, and
    // baresip receives the screen again.
    void shareAgainWithTheKeptPick() {
        auto window = callsWindow();
        QVERIFY(window);
        QVERIFY(sharePanel());
        click(window, item(window, "shareButton"));
        QTRY_VERIFY(!callSharing());
        QTRY_VERIFY_WITH_TIMEOUT(peerVideo().receivedFrameRate < 1, 120000);
        QVERIFY(sharePanel());
        click(window, item(window, "shareButton"));
        QTRY_VERIFY(callSharing());
        QTRY_VERIFY_WITH_TIMEOUT(peerVideo().receivedFrameRate > 1, 120000);
        QCOMPARE(chooserRuns(), 2);
    }

    // The desktop's screen-cast portal ends while the screen is shared (as when it fails), and its stream with it:
    // the call stops sharing, as Stop does, and baresip receives no more pictures.
    // The window then offers Share again, tells the user that the desktop ended the share, and the desktop's pick
    // is let go: no portal session of the program is left open and the source holds no stream of it.
    void desktopEndsTheShare() {
        QVERIFY(callSharing());
        QVERIFY(!portalSessions().isEmpty());
        auto window = callsWindow();
        QVERIFY(window);
        QFile pidFile(mFolder + QStringLiteral("/portal-wlr.pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const qint64 portal = pidFile.readAll().trimmed().toLongLong();
        QVERIFY(portal > 0);
        QCOMPARE(::kill(pid_t(portal), SIGTERM), 0);
        QTRY_VERIFY(!callSharing());
        QTRY_VERIFY(withText(window->contentItem(), QStringLiteral("The desktop ended the screen share.")));
        // Told clear of the call's controls (the notices lie over the whole window: their places are the window's).
        QRectF told;
        QTRY_VERIFY([&]() {
            for (const QVariant &entry : window->property("popupList").toList())
                if (auto popup = entry.value<QObject *>();
                    popup && popup->property("opened").toBool() &&
                    popup->property("description").toString() == QStringLiteral("The desktop ended the screen share."))
                    told = QRectF(popup->property("x").toReal(), popup->property("y").toReal(),
                                  popup->property("width").toReal(), popup->property("height").toReal());
            return !told.isEmpty();
        }());
        screenshot(QStringLiteral("share-ended-by-the-desktop"), window);
        for (const char *name :
             {"bottomButtonsLayout", "callListButton", "endCallButton", "actionGrid", "callsTile", "cardEndCallButton"})
            for (auto control : visibleItems(window->contentItem(), QString::fromLatin1(name)))
                QVERIFY2(!told.intersects(control->mapRectToScene(QRectF(0, 0, control->width(), control->height()))),
                         name);
        QVERIFY(sharePanel());
        QTRY_COMPARE(item(window, "shareButton")->property("text").toString(), QStringLiteral("Share"));
        auto call = window->property("call").value<QObject *>();
        auto core = call ? call->property("core").value<QObject *>() : nullptr;
        auto source = core ? core->property("videoSourceDescriptor").value<QObject *>() : nullptr;
        auto sourceCore = source ? source->property("core").value<QObject *>() : nullptr;
        QVERIFY(sourceCore);
        QTRY_VERIFY(!sourceCore->property("desktopStream").toBool());
        QTRY_VERIFY2(portalSessions().isEmpty(), qPrintable(portalSessions().join(QLatin1Char(' '))));
        QTRY_VERIFY_WITH_TIMEOUT(peerVideo().receivedFrameRate < 1, 120000);
    }
    // Quit in the tray while the call runs and the calls window is in front: the question shows in that window,
    // where the user is (the desktop keeps the main window behind it whatever the program asks), and says that the
    // call will end; Cancel leaves the call running.
    void trayQuitAsksInTheWindowInFront() {
        QVERIFY(callsWindowInFront());
        screenshot(QStringLiteral("tray-quit-before"), callsWindow());
        QVERIFY(clickTrayEntry(QStringLiteral("Quit")));
        QObject *asked = nullptr;
        QQuickWindow *where = nullptr;
        QTRY_VERIFY((asked = quitQuestion(&where)));
        auto cancel = asked->property("secondButton").value<QQuickItem *>();
        QVERIFY(cancel && settled(cancel));
        screenshot(QStringLiteral("tray-quit-question"), where);
        const QJsonObject front =
                callsWindowNode().value(QStringLiteral("focused")).toBool() ? callsWindowNode() : mainWindowNode();
        const bool inFront = where == callsWindow() ? callsWindowNode().value(QStringLiteral("focused")).toBool()
                                                    : mainWindowNode().value(QStringLiteral("focused")).toBool();
        QVERIFY2(inFront && where->isExposed(),
                 qPrintable(QStringLiteral("the question is in the %1 window, behind the one in front (%2)")
                                    .arg(where == callsWindow() ? QStringLiteral("calls") : QStringLiteral("main"))
                                    .arg(front.value(QStringLiteral("id")).toInteger())));
        QCOMPARE(asked->property("details").toString(), QStringLiteral("A call is in progress and will end."));
        QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancel"));
        click(where, cancel);
        QTRY_VERIFY(!quitQuestion());
        QVERIFY(app()->getCallList() && app()->getCallList()->getHaveCall());
    }

    // A message shown through the tray (the desk phone's ringing notice): the desktop's notification service shows
    // it under the product's name, and a click on it reaches the program. Without a notification service (it is
    // stopped here), a notification goes to the tray: the item asks for attention with the text as its tooltip,
    // and is back to normal once the message's time is over.
    void trayMessages() {
        auto tray = app()->getSystemTrayIcon();
        QVERIFY(tray);
        QSignalSpy clicked(tray, SIGNAL(messageClicked()));
        tray->showMessage(QStringLiteral("Desk phone"), QStringLiteral("Bob is calling"));
        QJsonObject shown;
        QTRY_VERIFY([&] {
            for (const auto entry : notifications())
                if (field(entry.toObject(), "summary") == QLatin1String("Desk phone")) shown = entry.toObject();
            return !shown.isEmpty();
        }());
        QCOMPARE(field(shown, "app-name"), QString::fromLatin1(ProductName));
        QCOMPARE(field(shown, "body"), QStringLiteral("Bob is calling"));
        desktop(QStringLiteral("makoctl"),
                {QStringLiteral("invoke"), QStringLiteral("-n"), field(shown, "id"), QStringLiteral("default")});
        QTRY_COMPARE(clicked.size(), 1);

        const QString service = QStringLiteral("org.freedesktop.Notifications");
        const QDBusReply<uint> mako = QDBusConnection::sessionBus().interface()->servicePid(service);
        QVERIFY(mako.isValid() && mako.value() > 0);
        QCOMPARE(::kill(pid_t(mako.value()), SIGTERM), 0);
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(service).value());
        TraySignals told;
        // The first message may still be shown (the status already asks for attention): the tooltip tells.
        QVERIFY(told.listen(trayService(), QStringLiteral("/StatusNotifierItem"),
                            QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("NewToolTip")));
        QSignalSpy onTray(app()->getNotificationBackend(), &NotificationBackend::trayMessageShown);
        app()->getNotificationBackend()->send(AbstractNotificationBackend::ReceivedMessage,
                                              {{QStringLiteral("message"), QStringLiteral("See you at ten")},
                                               {QStringLiteral("remoteAddress"), QStringLiteral("Bob")},
                                               {QStringLiteral("chatRoomName"), QStringLiteral("Team")}});
        QTRY_COMPARE(onTray.size(), 1);
        QTRY_VERIFY(!told.received.isEmpty());
        QCOMPARE(trayItemProperty("Status").toString(), QStringLiteral("NeedsAttention"));
        QCOMPARE(trayToolTip(), (QStringList{QStringLiteral("Team"), QStringLiteral("See you at ten")}));
        screenshot(QStringLiteral("tray-message"), app()->getMainWindow());
        QTRY_COMPARE_WITH_TIMEOUT(trayItemProperty("Status").toString(), QStringLiteral("Active"), 60000);
        QCOMPARE(trayToolTip().value(0), QString::fromLatin1(ProductName));
    }
};

namespace {
// Inside the session (the session's user): the application object of the program on Qt's Wayland platform.
int runInSession(int argc, char *argv[], const QString &folder) {
    QByteArray program = argc > 0 ? QByteArray(argv[0]) : QByteArray("tst_wayland_session");
    char *appArgv[] = {program.data(), nullptr};
    int appArgc = 1;
    auto app = App::create(appArgc, appArgv);
    gPreviousHandler = qInstallMessageHandler(recordWarning);
    WaylandSessionTest test(folder);
    QString error;
    if (!test.prepare(error)) qFatal("%s", qPrintable(error));
    app->setSelf(app);
    app->initCore();
    app->sendCommand(true);
    const int result = QTest::qExec(&test, argc, argv);
    app->clean();
    app.reset();
    return result;
}

// This program, the libraries it loaded from outside the system's folders (the build's, the SIP stack's) and the
// build's data, copied into the folder for the session's user: run by root, the checkout may lie in a folder that
// only root may enter (root's home). The copy of the program, or an empty text with the reason.
QString copyProgram(const QString &folder, QString &error) {
    QStringList libraries;
    dl_iterate_phdr(
            [](dl_phdr_info *info, size_t, void *data) {
                const QString name = QFile::decodeName(info->dlpi_name);
                if (name.startsWith(QLatin1Char('/')) && !name.startsWith(QLatin1String("/usr/")) &&
                    !name.startsWith(QLatin1String("/lib")))
                    static_cast<QStringList *>(data)->append(name);
                return 0;
            },
            &libraries);
    // Each under the name it was loaded by (a link's, as a library's soname is), from the library's path.
    for (const QString &library : libraries)
        if (!wayland::copyForEveryone(library, folder + QStringLiteral("/lib/") + QFileInfo(library).fileName())) {
            error = QStringLiteral("%1 cannot be copied for the session's user").arg(library);
            return {};
        }
    // The data beside the build's programs (the package folder's share/), which the program reads.
    const QDir data(Paths::getAppPackageDir().filePath(QStringLiteral("share")));
    QDirIterator files(data.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (!wayland::copyForEveryone(file, folder + QStringLiteral("/share/") + data.relativeFilePath(file))) {
            error = QStringLiteral("%1 cannot be copied for the session's user").arg(file);
            return {};
        }
    }
    const QString program =
            folder + QStringLiteral("/bin/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!wayland::copyForEveryone(QCoreApplication::applicationFilePath(), program)) {
        error = QStringLiteral("the test's program cannot be copied for the session's user");
        return {};
    }
    return program;
}

// What failed in the session, from the results file of the test run there: each failure with its details (the
// compared values, the place), or, with none (a crash, a test stopped), where the results end.
QString failures(const QString &results) {
    QFile file(results);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("The test in the Wayland session wrote no results.");
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QStringList told;
    bool inFailure = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("FAIL!")) || line.startsWith(QLatin1String("QFATAL")))
            inFailure = true;
        else if (!line.startsWith(QLatin1Char(' ')))
            inFailure = false;
        if (inFailure) told << line;
    }
    if (told.isEmpty())
        return QStringLiteral("The test in the Wayland session failed with no failure in its results, which end "
                              "with:\n") +
               lines.mid(std::max<qsizetype>(0, lines.size() - 15)).join(QLatin1Char('\n'));
    return QStringLiteral("The test in the Wayland session failed:\n") + told.join(QLatin1Char('\n'));
}

// Outside (root, or the test's user): the session, and this program again inside it.
int runSession(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) qFatal("No folder for the session");
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    wayland::Session session(dir.path() + QStringLiteral("/session"));
    QDir().mkpath(session.folder());
    QString error;
    if (!session.start(QStringLiteral(BREVANE_TEST_SCREENCAST_PORTAL), QStringLiteral(BREVANE_WAYLAND_CHOOSER),
                       error)) {
        qCritical().noquote() << "The Wayland session did not start:" << error;
        return 1;
    }
    QProcessEnvironment environment = session.environment();
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    for (const char *kept : {"QT_QUICK_BACKEND", "LANGUAGE", "BREVANE_TEST_SOURCE_DIR", "TMPDIR"})
        if (own.contains(QLatin1String(kept))) environment.insert(QLatin1String(kept), own.value(QLatin1String(kept)));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    environment.insert(QString::fromLatin1(SessionVariable), session.folder());
    environment.insert(QStringLiteral("TMPDIR"), session.folder());
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The results go to a file too, whose failures are told again at the end, below the session's logs: a failure
    // line in the middle of a long output is easily missed (or cut off with it).
    const QString results = session.folder() + QStringLiteral("/results.txt");
    if (!arguments.contains(QStringLiteral("-o")))
        arguments << QStringLiteral("-o") << results + QStringLiteral(",txt") << QStringLiteral("-o")
                  << QStringLiteral("-,txt");
    // Another user than the test's runs a copy of the program and of what it loads from the checkout.
    QString program = QCoreApplication::applicationFilePath();
    if (session.uid() != ::geteuid()) {
        const QString copies = session.folder() + QStringLiteral("/program");
        program = copyProgram(copies, error);
        if (program.isEmpty()) {
            qCritical().noquote() << "The test cannot run as the session's user:" << error;
            return 1;
        }
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), copies + QStringLiteral("/lib"));
    }
    const QStringList command = wayland::asUser(session.uid(), session.gid(), environment, program, arguments);
    QProcess test;
    test.setWorkingDirectory(session.folder());
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    // A process group of its own: stopped, it goes with what it started (its registrar, baresip).
    test.setChildProcessModifier([] { ::setpgid(0, 0); });
    test.start(command.first(), command.mid(1));
    int result = 1;
    if (test.waitForStarted(10000)) {
        if (!test.waitForFinished(420000)) {
            qCritical("The test in the Wayland session did not end: stopped");
            ::kill(-pid_t(test.processId()), SIGKILL);
            test.waitForFinished(5000);
            // The programs it started in groups of their own (the registrar) run in the session's folder.
            for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
                QFile arguments(QStringLiteral("/proc/%1/cmdline").arg(pid));
                if (pid.toInt() > 0 && arguments.open(QIODevice::ReadOnly) &&
                    arguments.readAll().contains(QFile::encodeName(session.folder() + QLatin1Char('/'))))
                    ::kill(pid_t(pid.toInt()), SIGKILL);
            }
        } else if (test.exitStatus() == QProcess::NormalExit) {
            result = test.exitCode();
        }
    }
    // The compositor's pictures, to look at, in the build folder.
    const QDir pictures(QStringLiteral(BREVANE_WAYLAND_PICTURES));
    QDir().mkpath(pictures.path());
    for (const QString &name : QDir(session.folder()).entryList({QStringLiteral("screenshot-*.png")}, QDir::Files)) {
        QFile::remove(pictures.filePath(name));
        QFile::copy(session.folder() + QLatin1Char('/') + name, pictures.filePath(name));
    }
    // What baresip said of the call, beside them.
    QFile::remove(pictures.filePath(QStringLiteral("baresip.txt")));
    QFile::copy(session.folder() + QStringLiteral("/baresip/output.txt"),
                pictures.filePath(QStringLiteral("baresip.txt")));
    if (result != 0) {
        for (const char *log : {"sway.log", "portal.log", "portal-wlr.log", "session.log"})
            qWarning().noquote() << "---" << log << "\n" << session.log(QString::fromLatin1(log));
        const QString crashes = session.folder() + QStringLiteral("/home/.local/share/BrevanePBX/crashpad");
        for (const QString &name : QDir(crashes).entryList({QStringLiteral("*.log")}, QDir::Files))
            qWarning().noquote() << "--- crash log" << name << "\n"
                                 << session.log(QStringLiteral("home/.local/share/BrevanePBX/crashpad/") + name, 20000);
        qCritical().noquote() << failures(results);
    }
    session.stop();
    return result;
}
} // namespace

int main(int argc, char *argv[]) {
    const QString folder = qEnvironmentVariable(SessionVariable);
    return folder.isEmpty() ? runSession(argc, argv) : runInSession(argc, argv, folder);
}

#include "tst_wayland_session.moc"
