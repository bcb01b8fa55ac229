#include "platform/DisplayLoss.hpp"

#include "bridge/Termination.hpp"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

std::atomic<bool> gInstalled{false};
std::atomic<bool> gTold{false};
std::atomic<QtMessageHandler> gNextHandler{nullptr};

void tellOnce(const char *text) {
    if (gTold.exchange(true)) return; // told once, by the first thread that meets the loss
    termination::say(text);
}

// Xlib's handler of a lost connection, on whichever thread met it (the render thread in the middle of a frame): its
// return would make Xlib call exit() there.
int onConnectionLost(Display *) {
    tellOnce("BrevanePBX: the connection to the X server is lost; the program ends\n");
    termination::endAtOnce(1);
}

// Qt's event reading on the GUI thread warns of the broken connection just before it calls exit(): the end is made
// here, before any exit handler runs (those of the static objects made after the start, such as the SIP core's
// tables made at the first call, would run before one registered at the start).
void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (const QtMessageHandler next = gNextHandler.load()) next(type, context, message);
    static const QString broke = QStringLiteral("The X11 connection broke");
    if (type != QtWarningMsg || !message.startsWith(broke)) return;
    tellOnce("BrevanePBX: the connection to the X server is lost; the program ends\n");
    termination::endAtOnce(1);
}

// Should exit() be called all the same with the connection broken (a path of Qt's that warns of nothing): the last
// exit handler registered at the start runs first of those, ends here.
void onExit() {
    if (!qGuiApp) return; // the program's own end: the application object is gone first
    auto x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !xcb_connection_has_error(x11->connection())) return;
    tellOnce("BrevanePBX: the connection to the X server is lost; the program ends\n");
    termination::endAtOnce(1);
}

} // namespace

void endOnceWhenTheDisplayGoes() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    if (gInstalled.exchange(true)) return;
    XSetIOErrorHandler(onConnectionLost);
    gNextHandler.store(qInstallMessageHandler(onMessage));
    std::atexit(onExit);
}

} // namespace platform
