// Screen sharing: a screen or one window of the X11 session, read with the MIT shared-memory extension when the
// server offers it (else with plain XGetImage), on a display connection of the source's own thread.
#include "media/video_image.hh"
#include "media/video_source.hh"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace talvio {

namespace {

// X errors (a window that went away) are reported by the calls' results, not by the default handler, which would end
// the program.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

// open() works on the caller's thread up to a first successful picture, then hands over to run()
// on the source's thread. The display connection and the shared image have no lock: open() has
// finished with them before startThread, and the destructor stops the thread before it touches
// them.
class ScreenSource : public VideoSource {
public:
    explicit ScreenSource(std::string name) : VideoSource(std::move(name), true) {}

    // The thread goes first, since it still reads through the image and the display; the image
    // goes before the display, since detaching its segment is a request on that connection. An
    // open() that failed part way ends here too, hence the null checks.
    ~ScreenSource() override {
        stopThread();
        releaseImage();
        if (mDisplay) XCloseDisplay(mDisplay);
    }

    bool open(const ScreenTarget &target, int fps, std::string &error) {
        const char *display = std::getenv("DISPLAY");
        const char *session = std::getenv("XDG_SESSION_TYPE");
        // Either sign of Wayland is enough, and it is tested before DISPLAY, because XWayland sets
        // DISPLAY as well.
        if ((session && std::strcmp(session, "wayland") == 0) || std::getenv("WAYLAND_DISPLAY")) {
            // Through XWayland only the X11 programs' windows could be read, and no screen: a Wayland desktop hands
            // out the screen only through its screen-cast portal, whose stream the PipeWire source reads
            // (screen_stream_source.cc); this source is for X11 sessions.
            error = "screen sharing is not available in a Wayland session (it needs the desktop's screen-cast portal)";
            return false;
        }
        if (!display || !*display) {
            error = "screen sharing needs an X11 session (DISPLAY is not set)";
            return false;
        }
        // Xlib keeps one error handler for the whole process, so this also covers its other X
        // connections. It must be in place before the first request about a window that may not
        // exist.
        XSetErrorHandler(ignoreXError);
        mDisplay = XOpenDisplay(display);
        if (!mDisplay) {
            error = std::string("the X11 display ") + display + " cannot be opened";
            return false;
        }
        if (target.window) {
            mWindow = static_cast<::Window>(target.windowId);
            XWindowAttributes attributes{};
            if (!mWindow || !XGetWindowAttributes(mDisplay, mWindow, &attributes)) {
                error = "the window to share does not exist";
                return false;
            }
            // A window minimised now is refused, while one minimised later only pauses the
            // pictures (see capture).
            if (attributes.map_state != IsViewable) {
                error = "the window to share is not shown";
                return false;
            }
        } else if (target.isArea()) {
            // One monitor: its rectangle of the default screen's root window.
            mWindow = DefaultRootWindow(mDisplay);
            // Only the rectangle is kept; capture() holds it against the root window's size at
            // each picture, as the monitors may be rearranged during the share.
            mArea = true;
            mX = target.x;
            mY = target.y;
            mAreaWidth = target.width;
            mAreaHeight = target.height;
        } else {
            // RootWindow indexes Xlib's screen array unchecked, so the number must lie in 0 to
            // ScreenCount - 1 first.
            if (target.screenIndex < 0 || target.screenIndex >= ScreenCount(mDisplay)) {
                error = "the X11 display has no screen " + std::to_string(target.screenIndex);
                return false;
            }
            mWindow = RootWindow(mDisplay, target.screenIndex);
        }
        int major = 0, minor = 0;
        Bool pixmaps = False;
        mShm = XShmQueryVersion(mDisplay, &major, &minor, &pixmaps) == True;
        std::string why;
        // A trial picture, so that an unreadable screen is told as an error of the opening. It is
        // delivered like the later ones, from this thread.
        if (!capture(why)) {
            error = "the screen cannot be read: " + why;
            return false;
        }
        startThread([this, fps] { run(fps); });
        return true;
    }

private:
    void run(int fps) {
        // A rate of 0 or less counts as 1; 30 a second gives a period of 33333 microseconds.
        const auto period = std::chrono::microseconds(1000000 / std::max(1, fps));
        auto next = std::chrono::steady_clock::now();
        while (!stopping()) {
            std::string why;
            if (!capture(why)) return fail(why);
            // Counted from the last due time, not from now, so the time a capture takes does not
            // lengthen the period.
            next += period;
            // Small delays are caught up, long ones forgotten. At 10 pictures a second, a capture
            // of 300 ms leaves the loop 200 ms behind and the next ones follow without a pause;
            // one of 700 ms leaves it 600 ms behind, and the schedule starts again from now.
            if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(500))
                next = std::chrono::steady_clock::now();
            if (!sleepUntil(next)) return;
        }
    }

    // Reads the window once and delivers it (the size follows the window's).
    bool capture(std::string &why) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(mDisplay, mWindow, &attributes)) {
            why = "the shared window went away";
            return false;
        }
        // With a root window 3840 wide, a monitor at x 1920 of width 1920 just fits; if the root
        // shrinks to 1920, the share ends here rather than with a read outside the window, which X
        // refuses.
        if (mArea && (mX < 0 || mY < 0 || mX + mAreaWidth > attributes.width || mY + mAreaHeight > attributes.height)) {
            why = "the monitor to share lies outside the X screen";
            return false;
        }
        const int fromX = mArea ? mX : 0, fromY = mArea ? mY : 0;
        // Even sizes: the picture's colour planes are half as big.
        const int width = (mArea ? mAreaWidth : attributes.width) & ~1;
        const int height = (mArea ? mAreaHeight : attributes.height) & ~1;
        // Rounding down drops the last odd column or row (1367 becomes 1366) and turns a side of 1
        // into 0, which is refused here.
        if (width < 2 || height < 2) {
            why = "the shared window has no size";
            return false;
        }
        // This must come before the read, which X refuses for a window that is not viewable. The
        // result is true so that run() keeps asking and goes on once the window is back.
        if (attributes.map_state != IsViewable) return true; // minimised: nothing new to show
        if (attributes.depth != 24 && attributes.depth != 32) {
            why = "a screen of depth " + std::to_string(attributes.depth) + " cannot be shared";
            return false;
        }
        XImage *image = nullptr;
        if (mShm) {
            // The segment is kept from picture to picture and made anew only when the size
            // changes.
            if (!mImage || width != mWidth || height != mHeight) {
                releaseImage();
                // Given up for the rest of this source: later pictures go through XGetImage.
                if (!makeShmImage(attributes, width, height)) mShm = false;
            }
            if (mShm && XShmGetImage(mDisplay, mWindow, mImage, fromX, fromY, AllPlanes)) image = mImage;
        }
        XImage *plain = nullptr;
        // Also the way out when a single shared-memory read fails: mShm stays set, so the next
        // picture tries shared memory again.
        if (!image) {
            plain = XGetImage(mDisplay, mWindow, fromX, fromY, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
            image = plain;
        }
        if (!image) {
            why = "the X server gives no picture of the shared window";
            return false;
        }
        std::shared_ptr<VideoFrame> frame;
        // Depth 24 does not yet mean four bytes a pixel, so the layout is tested apart. Another
        // layout leaves the frame null, which ends the share below.
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst)
            frame = frameFromBgrx(reinterpret_cast<const uint8_t *>(image->data), image->bytes_per_line, width, height);
        // XDestroyImage frees these pixels too, so it waits until the conversion has read them;
        // the shared image stays for the next picture.
        if (plain) XDestroyImage(plain);
        if (!frame) {
            why = "the screen's pixel format cannot be shared";
            return false;
        }
        frame->setTimestampUs(monotonicMicros());
        deliver(frame);
        return true;
    }

    // Makes the image's header first, without memory, then a segment to hold it, and attaches that
    // to this process and to the server. On failure mImage is null again, so nothing half made is
    // left to capture().
    bool makeShmImage(const XWindowAttributes &attributes, int width, int height) {
        mImage = XShmCreateImage(mDisplay, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                                 &mSegment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (!mImage) return false;
        // The row length is the one Xlib chose for the image, which may be padded beyond the
        // width.
        mSegment.shmid =
                shmget(IPC_PRIVATE, static_cast<size_t>(mImage->bytes_per_line) * mImage->height, IPC_CREAT | 0600);
        if (mSegment.shmid < 0) {
            releaseImage();
            return false;
        }
        mSegment.shmaddr = mImage->data = static_cast<char *>(shmat(mSegment.shmid, nullptr, 0));
        // The server writes the picture into the segment, so it may not attach it read-only.
        mSegment.readOnly = False;
        // Marked for removal at once: it goes when both sides detach, even if this process dies.
        const bool attached = mSegment.shmaddr != reinterpret_cast<char *>(-1) && XShmAttach(mDisplay, &mSegment);
        // XShmAttach only queues its request; the server must have handled it before the segment
        // is marked for removal.
        XSync(mDisplay, False);
        shmctl(mSegment.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (mSegment.shmaddr != reinterpret_cast<char *>(-1)) shmdt(mSegment.shmaddr);
            mSegment.shmaddr = nullptr;
            mImage->data = nullptr;
            XDestroyImage(mImage);
            mImage = nullptr;
            return false;
        }
        mAttached = true;
        mWidth = width;
        mHeight = height;
        return true;
    }

    // The server lets go first, and XSync waits for that, before this process detaches. Without an
    // image it does nothing, so capture() and the destructor may both call it.
    void releaseImage() {
        if (!mImage) return;
        if (mAttached) {
            XShmDetach(mDisplay, &mSegment);
            XSync(mDisplay, False);
            shmdt(mSegment.shmaddr);
            mAttached = false;
        }
        mImage->data = nullptr;
        XDestroyImage(mImage);
        mImage = nullptr;
    }

    Display *mDisplay = nullptr;
    ::Window mWindow = 0;
    bool mShm = false;
    XShmSegmentInfo mSegment{};
    XImage *mImage = nullptr;
    bool mAttached = false;
    // The size mImage was made for, set only once the segment is attached.
    int mWidth = 0, mHeight = 0;
    bool mArea = false;
    int mX = 0, mY = 0, mAreaWidth = 0, mAreaHeight = 0;
};

} // namespace

std::shared_ptr<VideoSource> createScreenSource(const ScreenTarget &target, int fps, std::string &error) {
    auto source = std::make_shared<ScreenSource>(target.window ? "window " + std::to_string(target.windowId)
                                                               : "screen " + std::to_string(target.screenIndex));
    // On failure the source is destroyed here, which closes whatever open() had made.
    if (!source->open(target, fps, error)) return nullptr;
    return source;
}

} // namespace talvio
