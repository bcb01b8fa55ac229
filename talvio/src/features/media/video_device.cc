/*
 * Lists the video sources that can be chosen and keeps the chosen one, with the preferred picture
 * size, in the "video" section of the configuration. The list is built on first use by probing the
 * device nodes, then held in the media registry until a reload marks it stale, so lookups in
 * between open no device. The setters check their argument against the known values, write the
 * configuration, and refresh the preview and the calls when the effective value changes. The
 * getters check what is stored in the same way, so an outdated entry gives a fallback and not an
 * error.
 */
#include "features/media/media_private.hh"
#include "talvio/config.hh"
#include "talvio/factory.hh"
#include "talvio/logging.hh"
#include "talvio/video_source_descriptor.hh"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace talvio {

namespace {

// These texts are both what the list shows and what is stored as the chosen device. With a changed
// text, a stored choice no longer matches and getVideoDevice falls back to the first entry.
constexpr const char *StaticPicture = "StaticImage: Static picture";
constexpr const char *TestPattern = "TestPattern: Colour bars";

// The sizes a video device can be asked for, from the largest; the default is 640x480.
struct NamedSize {
    int width, height;
};
constexpr NamedSize Supported[] = {{1920, 1080}, {1280, 720}, {640, 480}, {352, 288}, {320, 240}, {176, 144}};
constexpr NamedSize DefaultSize = {640, 480};

// Video capture devices of /dev/video*, as "V4L2: /dev/videoN (<card name>)", in device order.
std::vector<std::string> v4l2Devices() {
    std::vector<std::string> names;
    DIR *dir = opendir("/dev");
    if (!dir) return {};
    while (dirent *entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // "video" has five characters, so a longer name with only digits after it is wanted:
        // "video0" passes, "video" and "video-dec" do not. The digits also let the sort below read
        // a number from position 5.
        if (name.rfind("video", 0) == 0 && name.size() > 5 &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            names.push_back(name);
    }
    closedir(dir);
    // Ordered by number, because readdir gives no order and a text sort would put video10 before
    // video2. The first camera of this order is the default device.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::stoi(a.substr(5)) < std::stoi(b.substr(5));
    });
    std::vector<std::string> out;
    for (const auto &name : names) {
        const std::string path = "/dev/" + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // A node that cannot be opened, for instance for lack of permission, is left out without
        // failing the whole list.
        if (fd < 0) continue;
        v4l2_capability cap{};
        if (ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // capabilities describes the whole physical device, device_caps just the node that was
            // opened. One camera can have several nodes, so the second is used whenever the driver
            // fills it in.
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            // Metadata nodes and output-only devices are not cameras.
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING)) {
                // The card name sits in a fixed-size array, so its length is bounded by the array
                // and not by a terminator alone.
                std::string card(reinterpret_cast<const char *>(cap.card),
                                 strnlen(reinterpret_cast<const char *>(cap.card), sizeof cap.card));
                out.push_back("V4L2: " + path + (card.empty() ? std::string() : " (" + card + ")"));
            }
        }
        ::close(fd);
    }
    return out;
}

std::vector<std::string> &videoDevices(Core::Private &d) {
    auto &registry = mediaRegistry(d);
    if (!registry.videoListed) {
        registry.videoDevices = v4l2Devices();
        // The two built-in sources come after the cameras, so the list is never empty and
        // getVideoDevice can take its front.
        registry.videoDevices.push_back(StaticPicture);
        registry.videoDevices.push_back(TestPattern);
        registry.videoListed = true;
        log::message("Video devices: " + std::to_string(registry.videoDevices.size()) + " listed");
    }
    return registry.videoDevices;
}

} // namespace

std::list<std::string> Core::getVideoDevicesList() const {
    const auto &devices = videoDevices(*d);
    return {devices.begin(), devices.end()};
}

void Core::reloadVideoDevices() { mediaRegistry(*d).videoListed = false; }

int Core::setVideoDevice(const std::string &id) {
    const auto &devices = videoDevices(*d);
    if (std::find(devices.begin(), devices.end(), id) == devices.end()) {
        log::warning("Video devices: " + id + " refused, no such device");
        return -1;
    }
    // Compared before the write, and with the device in effect rather than the stored text:
    // storing the first camera when it was already the fallback refreshes nothing.
    const bool changed = getVideoDevice() != id;
    d->config->setString("video", "device", id);
    if (changed) {
        videoUpdatePreview(*d);
        callsVideoDeviceChanged(*d);
    }
    return 0;
}

std::string Core::getVideoDevice() const {
    const auto &devices = videoDevices(*d);
    const std::string stored = d->config->getString("video", "device", "");
    if (std::find(devices.begin(), devices.end(), stored) != devices.end()) return stored;
    return devices.front(); // the first camera, else the static picture (never the test pattern)
}

std::list<std::shared_ptr<const VideoDefinition>> Core::getSupportedVideoDefinitions() const {
    std::list<std::shared_ptr<const VideoDefinition>> out;
    for (const auto &size : Supported)
        out.push_back(std::make_shared<VideoDefinition>(size.width, size.height));
    return out;
}

int Core::setPreferredVideoDefinition(const std::shared_ptr<const VideoDefinition> &definition) {
    const bool supported =
            definition && std::any_of(std::begin(Supported), std::end(Supported), [&](const NamedSize &size) {
                return size.width == definition->getWidth() && size.height == definition->getHeight();
            });
    if (!supported) {
        log::warning("Video devices: the size " + (definition ? definition->getName() : std::string("(none)")) +
                     " refused, not supported");
        return -1;
    }
    const bool changed = !getPreferredVideoDefinition()->equals(*definition);
    d->config->setString("video", "size", definition->getName());
    if (changed) {
        log::message("Video devices: pictures of " + definition->getName() + " asked for");
        videoUpdatePreview(*d);
        callsVideoDeviceChanged(*d);
    }
    return 0;
}

std::shared_ptr<const VideoDefinition> Core::getPreferredVideoDefinition() const {
    int width = 0, height = 0;
    preferredVideoSize(*d, width, height);
    return std::make_shared<VideoDefinition>(width, height);
}

void preferredVideoSize(Core::Private &d, int &width, int &height) {
    const std::string stored = d.config->getString("video", "size", "");
    width = DefaultSize.width;
    height = DefaultSize.height;
    // The stored text is compared with the name that setPreferredVideoDefinition writes. A name
    // that matches no supported size leaves 640x480 in place.
    for (const auto &size : Supported)
        if (VideoDefinition(size.width, size.height).getName() == stored) {
            width = size.width;
            height = size.height;
        }
}

bool videoDeviceListed(Core::Private &d, const std::string &id) {
    const auto &devices = videoDevices(d);
    return std::find(devices.begin(), devices.end(), id) != devices.end();
}

std::shared_ptr<VideoSourceDescriptor> Factory::createVideoSourceDescriptor() {
    return std::make_shared<VideoSourceDescriptor>();
}

} // namespace talvio
