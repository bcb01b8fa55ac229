#pragma once

#include "core/core_private.hh"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SxFactory;

namespace talvio {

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
};

MediaRegistry &mediaRegistry(Core::Private &d);
/// The core goes: the registry's releasers are called.
void mediaRelease(Core::Private &d);
/// Delivers the media callbacks due (end of file of the players); called by Core::iterate.
void mediaIterate(Core::Private &d);

/// The core's current playback and capture device identifiers: the device in use, else the default one.
std::string currentPlaybackCard(Core &core);
std::string currentCaptureCard(Core &core);

} // namespace talvio
