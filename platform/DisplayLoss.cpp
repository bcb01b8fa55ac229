#include "platform/DisplayLoss.hpp"

#include "bridge/Termination.hpp"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<bool> gInstalled{false};
std::atomic<bool> gTold{false};

void tellOnce(const char *text) {
    if (gTold.exchange(true)) return; // told once, by the first thread that meets the loss
    size_t left = 0;
    while (text[left])
        ++left;
    while (left > 0) {
        const ssize_t done = ::write(STDERR_FILENO, text, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        text += done;
        left -= size_t(done);
    }
}

// Xlib's handler of a lost connection, on whichever thread met it (the render thread in the middle of a frame): its
// return would make Xlib call exit() there.
int onConnectionLost(Display *) {
    tellOnce("BrevanePBX: the connection to the X server is lost; the program ends\n");
    termination::endAtOnce(1);
}

// The first of the exit handlers (the last one registered): Qt's exit() on the GUI thread when its event reading
// meets the broken connection ends here, before any static object is destroyed.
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
    std::atexit(onExit);
}

} // namespace platform
