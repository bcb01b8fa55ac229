#pragma once

#include "core/core_private.hh"
#include "talvio/recorder.hh"

#include <chrono>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SxFactory;

namespace talvio {

class VideoSource;
class SinkConsumer;
class VideoSourceDescriptor;

/// Media objects of a core: the players whose end of file is reported during iterate, the media library's
/// factory and the video devices.
struct MediaRegistry {
    std::mutex mutex;
    /// Checked by iterate; each returns false once its object is gone.
    std::list<std::function<bool()>> pollers;
    /// Called when the core goes: objects that can no longer report drop their listeners (a listener may hold the
    /// object it listens to).
    std::list<std::function<void()>> releasers;
    std::shared_ptr<SxFactory> sxFactory;
    bool videoListed = false;
    std::vector<std::string> videoDevices;
    /// Video sources running (cameras, screens, pictures), by what they show: a camera is opened once for the
    /// preview and every call that sends it.
    std::map<std::string, std::weak_ptr<VideoSource>> videoSources;
    /// The preview: its window and the source shown in it while it is on.
    std::shared_ptr<SinkConsumer> preview;
    std::shared_ptr<VideoSource> previewSource;
    /// /dev watched for cameras that come and go (inotify), -1 before it is tried, -2 when it cannot be: the video
    /// nodes of /dev are then listed again every few seconds instead (videoNodes: those of the last listing).
    int videoWatch = -1;
    std::vector<std::string> videoNodes;
    std::chrono::steady_clock::time_point videoRescan;
};

MediaRegistry &mediaRegistry(Core::Private &d);
/// The core goes: the registry's releasers are called.
void mediaRelease(Core::Private &d);
/// Delivers the media callbacks due (end of file of the players); called by Core::iterate.
void mediaIterate(Core::Private &d);

/// Whether the core lists the video device (video_device.cc).
bool videoDeviceListed(Core::Private &d, const std::string &id);
/// The size the video devices are asked for (Core::getPreferredVideoDefinition; video_device.cc).
void preferredVideoSize(Core::Private &d, int &width, int &height);
/// The running source of a video device of Core::getVideoDevicesList (shared with everyone who shows or sends it);
/// null with the reason when it cannot be opened (video_capture.cc).
std::shared_ptr<VideoSource> acquireVideoDevice(Core::Private &d, const std::string &id, std::string &error);
/// The running source a descriptor names (a camera, a picture file, a screen or a window).
std::shared_ptr<VideoSource> acquireVideoSource(Core::Private &d, const VideoSourceDescriptor &descriptor,
                                                std::string &error);
/// The preview follows the switch, its window and the core's device (after any of them changed).
void videoUpdatePreview(Core::Private &d);
/// Cameras that came or went (the list is made again; users of a camera that went move to the core's device), and
/// sources that failed; called by Core::iterate.
void videoIterate(Core::Private &d);
/// The core stops: the preview's capture ends and /dev is no longer watched.
void videoStop(Core::Private &d);
/// The calls that send the core's device move to the current one (calls.cc).
void callsVideoDeviceChanged(Core::Private &d);

/// The core's current playback and capture device identifiers: the device in use, else the default one.
std::string currentPlaybackCard(Core &core);
std::string currentCaptureCard(Core &core);

/// A recorder of the sound device with that identifier, which the core need not list (a conference mixer's member).
std::shared_ptr<Recorder> createCardRecorder(const std::string &card, std::shared_ptr<const RecorderParams> params);

} // namespace talvio
