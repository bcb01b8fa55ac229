/*
 * Keeps the display awake over D-Bus, and lists and captures windows and screens. The screen-saver
 * switch keeps the cookie that Inhibit returned until it is handed back with UnInhibit. The window
 * functions take their connection from x11Connection(), send xcb requests and wait for each
 * answer; without a connection they return empty results. The ids that getWindows() gives are the
 * ones getWindowIcon() and getWindowImage() take.
 */
#include "utils/DesktopTools.hpp"

#include "utils/WindowIcon.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
const char *const ScreenSaverService = "org.freedesktop.ScreenSaver";
const char *const ScreenSaverPath = "/org/freedesktop/ScreenSaver";
const char *const ScreenSaverInterface = "org.freedesktop.ScreenSaver";
// The calls block the calling thread, so this bounds how long it waits for an Inhibit or UnInhibit
// answer.
const int DBusTimeoutMs = 2000;
} // namespace

// true is the resting state: an object that is not inhibiting returns at once, and one that still
// is gives its cookie back.
DesktopTools::~DesktopTools() { setScreenSaverStatus(true); }

void DesktopTools::setScreenSaverStatus(bool status) {
    // A repeated value does nothing. Without this, a second false would inhibit again and
    // overwrite the first cookie, which could then no longer be released.
    if (status == mScreenSaverStatus) return;
    if (status)
        uninhibit();
    else
        inhibit();
    mScreenSaverStatus = status;
    emit screenSaverStatusChanged(status);
}

void DesktopTools::inhibit() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug() << "[DesktopTools] No session bus: the display may sleep.";
        // The cookie stays 0 here and when the call fails, so a later uninhibit() has nothing to
        // release.
        return;
    }
    QDBusInterface screenSaver(ScreenSaverService, ScreenSaverPath, ScreenSaverInterface, bus);
    screenSaver.setTimeout(DBusTimeoutMs);
    const QString application = QCoreApplication::applicationName();
    QDBusReply<uint> reply = screenSaver.call(QStringLiteral("Inhibit"), application, QStringLiteral("Full screen"));
    if (reply.isValid())
        mInhibitCookie = reply.value();
    else
        qDebug() << "[DesktopTools] Screen saver not inhibited:" << reply.error().message();
}

void DesktopTools::uninhibit() {
    if (mInhibitCookie == 0) return;
    const uint cookie = mInhibitCookie;
    // Cleared before the call, so that a cookie is handed back at most once, even when the bus is
    // gone or the call fails.
    mInhibitCookie = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusInterface screenSaver(ScreenSaverService, ScreenSaverPath, ScreenSaverInterface, bus);
    screenSaver.setTimeout(DBusTimeoutMs);
    QDBusReply<void> reply = screenSaver.call(QStringLiteral("UnInhibit"), cookie);
    if (!reply.isValid()) qDebug() << "[DesktopTools] Screen saver not released:" << reply.error().message();
}

namespace {
// The connection of the X11 session the program runs in; null (said once in the log) in any other session.
xcb_connection_t *x11Connection() {
    // nativeInterface() gives null when the platform plugin is not an X11 one, and qGuiApp is null
    // without a GUI application.
    auto x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) return x11->connection();
    static bool said = false;
    if (!said) {
        said = true;
        qWarning().noquote() << QStringLiteral("[DesktopTools] This session (%1) does not let the program list or "
                                               "capture other windows: window sharing needs an X11 session.")
                                        .arg(QGuiApplication::platformName());
    }
    return nullptr;
}

// xcb replies are allocated with malloc and belong to the caller; this pointer frees them on every
// return path, and a failed request is simply a null one.
template <class T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> XcbReply<T> xcbReply(T *value) { return XcbReply<T>(value, &std::free); }

// Each call is a round trip to the X server. The 0 asks the server to create the atom when it does
// not exist yet, so XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t xcbAtom(xcb_connection_t *connection, const char *name) {
    auto answer = xcbReply(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return answer ? answer->atom : XCB_ATOM_NONE;
}

// The whole value of a window property (up to 16 MiB); empty when the window has none.
QByteArray windowProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // The length is counted in 32-bit units: 4 * 1024 * 1024 of them make the 16 MiB.
    auto answer = xcbReply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 4 * 1024 * 1024), nullptr));
    if (!answer || answer->type == XCB_ATOM_NONE) return {};
    // The length is in bytes already (the items times their size).
    return QByteArray(static_cast<const char *>(xcb_get_property_value(answer.get())),
                      xcb_get_property_value_length(answer.get()));
}

QString windowTitle(xcb_connection_t *connection, xcb_window_t window) {
    // The UTF-8 title is preferred; the older WM_NAME, read in the local encoding, serves only
    // when that one is missing or empty.
    const QByteArray utf8 =
            windowProperty(connection, window, xcbAtom(connection, "_NET_WM_NAME"), xcbAtom(connection, "UTF8_STRING"));
    if (!utf8.isEmpty()) return QString::fromUtf8(utf8);
    return QString::fromLocal8Bit(windowProperty(connection, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
}

// Whether the window is shown now: a window manager unmaps the windows that are minimised or on another workspace,
// which cannot be captured.
bool isViewable(xcb_connection_t *connection, xcb_window_t window) {
    auto attributes = xcbReply(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The shown windows the window manager manages; without one, the shown top-level windows.
QList<xcb_window_t> topLevelWindows(xcb_connection_t *connection) {
    // Only the root window of the first X screen is looked at.
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const QByteArray managed =
            windowProperty(connection, root, xcbAtom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    QList<xcb_window_t> windows;
    if (!managed.isEmpty()) {
        const auto *ids = reinterpret_cast<const xcb_window_t *>(managed.constData());
        // The property is a packed array of 32-bit ids: 12 bytes hold three windows, and the
        // division drops an incomplete last one.
        for (qsizetype i = 0; i < managed.size() / qsizetype(sizeof(xcb_window_t)); ++i)
            if (isViewable(connection, ids[i])) windows << ids[i];
        // A list from the window manager is final, even when none of its windows is shown; the
        // tree below is asked only when there is no such list.
        return windows;
    }
    auto tree = xcbReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree) return windows;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (isViewable(connection, children[i])) windows << children[i];
    return windows;
}
} // namespace

QList<QVariantMap> DesktopTools::getWindows() {
    QList<QVariantMap> entries;
    xcb_connection_t *connection = x11Connection();
    if (!connection) return entries;
    for (xcb_window_t window : topLevelWindows(connection)) {
        const QString title = windowTitle(connection, window);
        // Windows without a title are left out, since the list would have no name to show for
        // them.
        if (title.isEmpty()) continue;
        entries.append({{QStringLiteral("name"), title}, {QStringLiteral("windowId"), qulonglong(window)}});
    }
    return entries;
}

// The largest image of the window's icon property (_NET_WM_ICON), which any X client may set.
QImage DesktopTools::getWindowIcon(quint64 id) {
    xcb_connection_t *connection = x11Connection();
    if (!connection) return QImage();
    // The property is passed on as raw bytes, empty when the window has no icon;
    // largestWindowIcon() does the decoding.
    return largestWindowIcon(
            windowProperty(connection, xcb_window_t(id), xcbAtom(connection, "_NET_WM_ICON"), XCB_ATOM_CARDINAL));
}

QImage DesktopTools::getWindowImage(quint64 id) {
    xcb_connection_t *connection = x11Connection();
    if (!connection) return QImage();
    const auto window = xcb_window_t(id);
    auto geometry = xcbReply(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    // The size is needed for the capture request and for the length check further down; an id
    // whose window is gone gives a null reply here.
    if (!geometry || geometry->width == 0 || geometry->height == 0) {
        qCritical() << "[DesktopTools] Cannot get window size";
        return QImage();
    }
    // Z format delivers each pixel whole rather than plane by plane, and ~0u asks for all planes.
    // The request fails, with a null reply, for a window that is not viewable.
    auto image = xcbReply(xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
            nullptr));
    // The QImage below reads four bytes per pixel, so the reply must hold that many: a window of
    // 800 by 600 needs 1920000 bytes. The product is taken in 64 bits so that a large size cannot
    // overflow.
    if (!image || image->depth < 24 ||
        qint64(xcb_get_image_data_length(image.get())) < qint64(geometry->width) * geometry->height * 4) {
        qCritical() << "[DesktopTools] Cannot capture the window";
        return QImage();
    }
    QImage captured(xcb_get_image_data(image.get()), geometry->width, geometry->height, geometry->width * 4,
                    QImage::Format_RGB32);
    // The QImage above only borrows the reply's memory, which is freed on return; copy() gives the
    // result pixels of its own.
    return captured.copy();
}

QVariantList DesktopTools::getScreens() {
    QVariantList screens;
    const auto list = QGuiApplication::screens();
    // The index is the screen's place in the list at this moment, so it may mean another screen
    // after one is plugged in or removed.
    for (int i = 0; i < list.size(); ++i) {
        // Positions are relative to the whole desktop and can be negative, for instance for a
        // screen to the left of the primary one.
        const QRect geometry = list[i]->geometry();
        screens.append(QVariantMap{{QStringLiteral("name"), list[i]->name()},
                                   {QStringLiteral("screenIndex"), i},
                                   {QStringLiteral("x"), geometry.x()},
                                   {QStringLiteral("y"), geometry.y()},
                                   {QStringLiteral("width"), geometry.width()},
                                   {QStringLiteral("height"), geometry.height()}});
    }
    return screens;
}
