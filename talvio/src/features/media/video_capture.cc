// Video sources of a core: cameras, pictures, screens and the test pattern, opened once and shared by the preview
// and the calls that send them; the preview; cameras that come and go.
#include "features/media/media_private.hh"
#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/config.hh"
#include "talvio/logging.hh"
#include "talvio/video_source_descriptor.hh"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace talvio {

namespace {

constexpr int CaptureFps = 30;
constexpr int PictureFps = 10;
constexpr int ScreenFps = 10; // shared screens change little: few pictures, each sharp

// The registry holds only weak references: a source lives as long as a preview or call holds it.
// Returns null when there is none to share, and the caller then opens one.
std::shared_ptr<VideoSource> running(MediaRegistry &r, const std::string &key) {
    auto it = r.videoSources.find(key);
    if (it == r.videoSources.end()) return nullptr;
    auto source = it->second.lock();
    // A source that reported a failure is not shared again, even if someone still holds it.
    if (source && source->failure().empty()) return source;
    r.videoSources.erase(it); // gone, or failed: opened anew
    return nullptr;
}

// Registers a newly opened source and drops entries whose source has gone. A null source passes
// through unregistered, so the error set by its maker reaches the caller and the next request
// tries again.
std::shared_ptr<VideoSource> keep(MediaRegistry &r, const std::string &key, std::shared_ptr<VideoSource> source) {
    std::erase_if(r.videoSources, [](const auto &entry) { return entry.second.expired(); });
    if (source) r.videoSources[key] = source;
    return source;
}

std::shared_ptr<const VideoFrame> colourBars(int width, int height) {
    auto frame = VideoFrame::create(VideoFrame::Format::I420, width, height);
    drawTestPattern(*frame, 0, 0);
    return frame;
}

} // namespace

// Returns the running source for this device and size, or opens one; null comes with error set.
// The size is part of the key, so a request after the preferred size changed does not get the old
// source.
std::shared_ptr<VideoSource> acquireVideoDevice(Core::Private &d, const std::string &id, std::string &error) {
    auto &r = mediaRegistry(d);
    int width = 0, height = 0;
    preferredVideoSize(d, width, height);
    // Opened anew at another size.
    const std::string key = "device:" + id + "@" + std::to_string(width) + "x" + std::to_string(height);
    if (auto source = running(r, key)) return source;
    // Checked only when a source has to be opened: one already running is shared without looking
    // at the list.
    if (!videoDeviceListed(d, id)) {
        error = "no video device " + id;
        return nullptr;
    }
    if (id.rfind("V4L2: ", 0) == 0) {
        // Takes the text between the prefix and " (": "V4L2: /dev/video0 (Cam)" gives
        // "/dev/video0". An id without a bracket is used up to its end.
        const std::string path =
                id.substr(6, id.find(" (") == std::string::npos ? std::string::npos : id.find(" (") - 6);
        return keep(r, key, createCameraSource(path, width, height, CaptureFps, error));
    }
    if (id.rfind("StaticImage:", 0) == 0)
        return keep(r, key, createStillSource(colourBars(width, height), PictureFps, id));
    if (id.rfind("TestPattern:", 0) == 0) return keep(r, key, createTestPatternSource(width, height, CaptureFps));
    error = "no video device " + id;
    return nullptr;
}

std::shared_ptr<VideoSource> acquireVideoSource(Core::Private &d, const VideoSourceDescriptor &descriptor,
                                                std::string &error) {
    auto &r = mediaRegistry(d);
    switch (descriptor.getType()) {
        case VideoSourceDescriptor::Type::Camera:
            return acquireVideoDevice(d, descriptor.getCameraId(), error);
        case VideoSourceDescriptor::Type::Image: {
            const std::string key = "image:" + descriptor.getImage();
            // Looked up before the file is loaded, so the picture is decoded once for all users; a
            // changed file is seen only after the running source has been released.
            if (auto source = running(r, key)) return source;
            auto picture = loadPicture(descriptor.getImage(), error);
            if (!picture) return nullptr;
            return keep(r, key, createStillSource(picture, PictureFps, "picture " + descriptor.getImage()));
        }
        case VideoSourceDescriptor::Type::ScreenSharing: {
            if (auto stream = descriptor.getScreenSharingStream()) {
                // One source per stream of the desktop, shared by the calls that send it.
                const std::string key = "stream:" + std::to_string(reinterpret_cast<uintptr_t>(stream.get()));
                if (auto source = running(r, key)) return source;
                return keep(r, key, createScreenStreamSource(stream, ScreenFps, error));
            }
            ScreenTarget target;
            // The pointer carries a number, a screen index or a window id depending on the type,
            // and is not followed.
            const auto value = reinterpret_cast<uintptr_t>(descriptor.getScreenSharing());
            switch (descriptor.getScreenSharingType()) {
                case VideoSourceScreenSharingType::Display:
                    target.screenIndex = static_cast<int>(value);
                    if (descriptor.hasScreenArea()) {
                        const auto area = descriptor.getScreenArea();
                        target.x = area.x;
                        target.y = area.y;
                        target.width = area.width;
                        target.height = area.height;
                    }
                    break;
                case VideoSourceScreenSharingType::Window:
                    target.window = true;
                    target.windowId = static_cast<unsigned long>(value);
                    break;
                default:
                    error = "sharing an area of the screen is not available";
                    return nullptr;
            }
            const std::string key =
                    target.window     ? "window:" + std::to_string(target.windowId)
                    : target.isArea() ? "area:" + std::to_string(target.x) + "," + std::to_string(target.y) + "," +
                                                std::to_string(target.width) + "x" + std::to_string(target.height)
                                      : "screen:" + std::to_string(target.screenIndex);
            // A window may have gone since its capture began (noticed only at its next picture): it is opened
            // anew, which checks it.
            if (!target.window)
                if (auto source = running(r, key)) return source;
            // For a window this replaces the registered entry, while those who hold the former
            // source keep it.
            return keep(r, key, createScreenSource(target, ScreenFps, error));
        }
        default:
            error = "the video source names neither a camera, a picture nor a screen";
            return nullptr;
    }
}

// Brings the preview in line with the current settings. It is called after a change of the preview
// flag, sink or device, and does nothing if the source stays the same.
void videoUpdatePreview(Core::Private &d) {
    auto &r = mediaRegistry(d);
    const bool on = d.videoPreview && r.preview && r.preview->sink() && d.owner && d.state != GlobalState::Shutdown;
    std::shared_ptr<VideoSource> source;
    if (on) {
        std::string error;
        // The wanted source is acquired while the old one is still held, so an unchanged device
        // yields the same object and the camera is not closed and reopened. If it cannot be
        // opened, the preview ends up without a source.
        source = acquireVideoDevice(d, d.owner->getVideoDevice(), error);
        if (!source) log::warning("Video preview: " + error);
    }
    if (source == r.previewSource) return;
    if (r.previewSource) r.previewSource->removeConsumer(r.preview.get());
    r.previewSource = source;
    if (source) {
        source->addConsumer(r.preview);
        // Shows the latest picture at once instead of waiting for the next one.
        if (auto last = source->lastFrame()) r.preview->onFrame(last);
        log::message("Video preview: " + source->name());
    }
}

namespace {

// The names of the video nodes of /dev (video0, video1...), sorted.
std::vector<std::string> videoNodes() {
    std::vector<std::string> out;
    if (DIR *dir = ::opendir("/dev")) {
        while (const dirent *entry = ::readdir(dir))
            if (std::strncmp(entry->d_name, "video", 5) == 0) out.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    // readdir gives no fixed order; sorting lets videoIterate() compare two listings directly.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Notices cameras that come and go. videoWatch is -1 before the first attempt, a descriptor while
// inotify works, and -2 when /dev is listed at intervals instead.
void videoIterate(Core::Private &d) {
    auto &r = mediaRegistry(d);
    if (r.videoWatch == -1 && d.state == GlobalState::On) {
        r.videoWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        int error = errno;
        // IN_ATTRIB matters because the permissions of a new node may be set only after its
        // creation, so a camera can become usable without a further create event.
        if (r.videoWatch >= 0 && inotify_add_watch(r.videoWatch, "/dev", IN_CREATE | IN_DELETE | IN_ATTRIB) < 0) {
            // Saved before close(), which may overwrite errno; the warning below reports it.
            error = errno;
            ::close(r.videoWatch);
            r.videoWatch = -1;
        }
        if (r.videoWatch >= 0) {
            d.wakeup.watch(r.videoWatch);
        } else {
            // No inotify (none to be had, or the limit of watches reached): /dev is listed again now and then.
            r.videoWatch = -2;
            // The starting point for the first comparison, so cameras already present do not count
            // as a change.
            r.videoNodes = videoNodes();
            r.videoRescan = std::chrono::steady_clock::now() + DeviceRescanInterval;
            log::warning("Video devices: /dev cannot be watched (" + std::string(std::strerror(error)) +
                         "); cameras are looked for every few seconds");
        }
    }
    bool changed = false;
    if (r.videoWatch == -2 && d.state == GlobalState::On) {
        const auto now = std::chrono::steady_clock::now();
        if (now < r.videoRescan) return;
        r.videoRescan = now + DeviceRescanInterval;
        auto nodes = videoNodes();
        changed = nodes != r.videoNodes;
        r.videoNodes = std::move(nodes);
    } else {
        changed = r.videoWatch >= 0 && d.wakeup.ready(r.videoWatch) && takeNamedEvents(r.videoWatch, "video");
    }
    if (!changed) return;
    // The chosen device is asked for before the list is marked stale and again after, so the two
    // answers can differ. If they agree, the camera was not the one in use, and the preview and
    // calls are left alone.
    const std::string before = d.owner ? d.owner->getVideoDevice() : std::string();
    r.videoListed = false;
    log::message("Video devices: a camera came or went");
    if (d.owner && d.owner->getVideoDevice() != before) {
        videoUpdatePreview(d);
        callsVideoDeviceChanged(d);
    }
}

// Releases the preview's source and the watch but keeps the preview consumer with its sink.
void videoStop(Core::Private &d) {
    auto &r = mediaRegistry(d);
    if (r.previewSource && r.preview) r.previewSource->removeConsumer(r.preview.get());
    r.previewSource.reset();
    if (r.videoWatch >= 0) {
        // Unwatched before closing, since the system may give the same descriptor number to
        // another file.
        d.wakeup.unwatch(r.videoWatch);
        ::close(r.videoWatch);
    }
    // Also ends the listing mode, so inotify is tried again when the core is next on.
    r.videoWatch = -1;
    r.videoNodes.clear();
}

void Core::enableVideoPreview(bool enable) {
    d->videoPreview = enable;
    videoUpdatePreview(*d);
}

bool Core::videoPreviewEnabled() const { return d->videoPreview; }

void *Core::createNativePreviewWindowId(void *) { return VideoSink::createWindowId(); }

// Attaches the preview to a sink. A null id detaches it silently, an unknown one with a warning;
// in both cases the update below also releases the camera.
void Core::setNativePreviewWindowId(void *windowId) {
    auto sink = VideoSink::fromWindowId(windowId);
    if (windowId && !sink) log::warning("Video preview: the window id names no video sink; the preview is detached");
    auto &r = mediaRegistry(*d);
    if (!r.preview) r.preview = std::make_shared<SinkConsumer>();
    r.preview->setSink(sink);
    // The last picture goes straight to the new sink because videoUpdatePreview() returns early
    // when the source is unchanged.
    if (sink && r.previewSource)
        if (auto last = r.previewSource->lastFrame()) sink->put(last);
    videoUpdatePreview(*d);
}

void *Core::getNativePreviewWindowId() const {
    auto &r = mediaRegistry(*d);
    auto sink = r.preview ? r.preview->sink() : nullptr;
    return sink ? sink->windowId() : nullptr;
}

void Core::enableVideoCapture(bool enable) { d->config->setInt("video", "capture", enable ? 1 : 0); }
// With nothing stored, capture is on; the same default holds for display.
bool Core::videoCaptureEnabled() const { return d->config->getInt("video", "capture", 1) != 0; }
void Core::enableVideoDisplay(bool enable) { d->config->setInt("video", "display", enable ? 1 : 0); }
bool Core::videoDisplayEnabled() const { return d->config->getInt("video", "display", 1) != 0; }
// One direction is enough: video counts as enabled even if it is only sent or only shown.
bool Core::videoEnabled() const { return videoCaptureEnabled() || videoDisplayEnabled(); }

} // namespace talvio
