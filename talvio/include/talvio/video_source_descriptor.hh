#pragma once

// Video devices, VideoSourceDescriptor, VideoSourceScreenSharingType: how it behaves.
//
// **Built:** `Core::getVideoDevicesList` (V4L2 capture devices of /dev/video* found with VIDIOC_QUERYCAP, "V4L2:
// /dev/videoN (<card>)", then "StaticImage: Static picture" (a still of the colour bars) and "TestPattern: Colour bars"
// (the moving test pattern), always there), listed again when a device node `video*` comes or goes in /dev (watched
// with inotify while the core runs; the preview and the calls that send the core's device move to the new current one)
// and after `reloadVideoDevices`; `setVideoDevice` (listed devices only, kept in `[video] device`, the preview and
// calls move to it at once; -1 otherwise), `getVideoDevice` (the kept device while listed, else the first camera, else
// the static picture: never the test pattern unless chosen). Sources (`video_capture.cc`, `media/video_source.cc`,
// `camera_source.cc`, `screen_source.cc`): each runs on a thread of its own and is opened once for everyone that shows
// or sends it: cameras through libv4l2 (the sizes the camera offers in its own formats listed with VIDIOC_ENUM_FMT and
// VIDIOC_ENUM_FRAMESIZES, the one nearest the preferred size asked for, planar 4:2:0 converted by libv4l2 from the
// camera's format that gives it, 30 a second, memory-mapped buffers; the size and the camera's formats logged), the
// test pattern (at the preferred size, 30 a second: seven colour bars, then two rows of 32 blocks: the frame counter
// and the capture time in ms, `media/video_image.cc` reads them back), pictures (JPEG through libyuv, binary PPM; 10 a
// second; the static picture at the preferred size), screens and windows of the X11 session
// (`VideoSourceDescriptor::setScreenSharing`: `Display` with the X screen's index, or with `setScreenArea` one
// monitor's rectangle of the default X screen, `Window` with the X window id; MIT-SHM when the server has it, else
// XGetImage; 10 a second; the window's size followed; a screen larger than the largest picture made, 4096x2304, scaled
// down to fit with its proportions (libyuv); a Wayland session, no `DISPLAY`, an unknown screen or window and `Area`
// refused with the reason), and the streams of a screen or a window that the desktop hands out (a Wayland desktop's
// screen-cast portal, which the application asks: `setScreenSharingStream` with a `ScreenStream`, the PipeWire
// connection's file descriptor and the stream's node), read with libpipewire from shared memory in the 32-bit RGB
// formats the desktop offers, at most 10 a second, their size followed; a stream that ends fails the source). The
// preview (`enableVideoPreview`, `createNativePreviewWindowId`,
// `setNativePreviewWindowId`, `getNativePreviewWindowId`): while on and a window is set, the core's video device is
// shown in it; `Factory::createVideoSourceDescriptor`: type, screen-sharing type and target, camera, image, `clone`
//
// The preferred size (`Core::getSupportedVideoDefinitions`: "1080p", "720p", "vga", "cif", "qvga", "qcif";
// `setPreferredVideoDefinition`, -1 for another size; `getPreferredVideoDefinition`; kept by name in `[video] size`,
// default "vga", a name not supported read as the default): the video devices are opened again at it at once (the
// preview follows), and calls send a camera's pictures at most at it (see `Call`).
//
// **Not there yet:** the program offers no choice of the preferred size (it stays what `[video] size` says); no test
// opens a V4L2 camera (the tests' machines have none: the choice of size is tested on lists of sizes); the SIP core
// does not list monitors itself (the application gives a monitor's rectangle); areas of a screen; desktop streams in
// dma-buf memory or in YUV formats (a desktop offers its streams in shared memory as well)

#include <cstdint>
#include <memory>
#include <string>

namespace talvio {

/// What a screen-sharing source shows.
enum class VideoSourceScreenSharingType { Display = 0, Window = 1, Area = 2 };

/// A screen or a window that the desktop streams to the application, as a Wayland desktop's screen-cast portal hands
/// it out: a connection to the desktop's PipeWire (a file descriptor, which the stream owns and closes when the last
/// holder lets it go) and the node of the stream on it. The application talks to the desktop; the core only reads the
/// stream.
class ScreenStream {
public:
    /// Takes the file descriptor over; name: what it shows, for the log.
    ScreenStream(int pipeWireFd, uint32_t nodeId, std::string name)
        : mFd(pipeWireFd), mNode(nodeId), mName(std::move(name)) {}
    ~ScreenStream();
    ScreenStream(const ScreenStream &) = delete;
    ScreenStream &operator=(const ScreenStream &) = delete;

    int pipeWireFd() const { return mFd; }
    uint32_t nodeId() const { return mNode; }
    const std::string &name() const { return mName; }

private:
    int mFd;
    uint32_t mNode;
    std::string mName;
};

/// The video source of a call: a camera, a picture, another call or a shared screen (Factory::
/// createVideoSourceDescriptor). A plain value holder.
class VideoSourceDescriptor {
public:
    enum class Type { Unknown = 0, Call = 1, Camera = 2, Image = 3, ScreenSharing = 4 };

    VideoSourceDescriptor() = default;
    std::shared_ptr<VideoSourceDescriptor> clone() const { return std::make_shared<VideoSourceDescriptor>(*this); }

    Type getType() const { return mType; }
    /// Shares a screen (type Display, target: the screen's index), a window (Window, target: its native handle) or
    /// an area (Area); the type becomes ScreenSharing.
    void setScreenSharing(VideoSourceScreenSharingType type, void *target) {
        mType = Type::ScreenSharing;
        mScreenSharingType = type;
        mScreenSharing = target;
        mStream.reset();
    }
    void *getScreenSharing() const { return mType == Type::ScreenSharing ? mScreenSharing : nullptr; }
    /// Shares a stream of the desktop (a screen, Display, or a window, Window, as the desktop says); the type becomes
    /// ScreenSharing. Null for another kind of sharing.
    void setScreenSharingStream(VideoSourceScreenSharingType type, std::shared_ptr<const ScreenStream> stream) {
        setScreenSharing(type, nullptr);
        mStream = std::move(stream);
    }
    std::shared_ptr<const ScreenStream> getScreenSharingStream() const {
        return mType == Type::ScreenSharing ? mStream : nullptr;
    }
    /// For a Display: the part of the X screen to send, in its pixels (one monitor of a desktop whose monitors share
    /// one X screen, as the application's screen list gives it). Then the index is the application's number for that
    /// monitor, and the default X screen is read. A width or height of 0: the whole X screen of that index.
    void setScreenArea(int x, int y, int width, int height) { mArea = {x, y, width, height}; }
    bool hasScreenArea() const { return mArea.width > 0 && mArea.height > 0; }
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Area getScreenArea() const { return mArea; }
    VideoSourceScreenSharingType getScreenSharingType() const { return mScreenSharingType; }
    /// A camera of Core::getVideoDevicesList; the type becomes Camera.
    void setCameraId(const std::string &id) {
        mType = Type::Camera;
        mStream.reset();
        mCameraId = id;
    }
    std::string getCameraId() const { return mType == Type::Camera ? mCameraId : std::string(); }
    /// A picture file; the type becomes Image.
    void setImage(const std::string &path) {
        mType = Type::Image;
        mStream.reset();
        mImage = path;
    }
    std::string getImage() const { return mType == Type::Image ? mImage : std::string(); }

private:
    Type mType = Type::Unknown;
    VideoSourceScreenSharingType mScreenSharingType = VideoSourceScreenSharingType::Display;
    void *mScreenSharing = nullptr;
    Area mArea;
    std::shared_ptr<const ScreenStream> mStream;
    std::string mCameraId;
    std::string mImage;
};

} // namespace talvio
