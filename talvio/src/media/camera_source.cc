// Cameras: V4L2 capture devices through libv4l2, which converts whatever the camera gives (YUYV, MJPEG, ...) to
// planar YUV 4:2:0.
#include "media/video_image.hh"
#include "media/video_source.hh"
#include "talvio/logging.hh"

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace talvio {

namespace {

// Repeats a request that a signal cut short, so callers see -1 only for a real failure, with errno
// still telling which one.
int xioctl(int fd, unsigned long request, void *argument) {
    int result;
    do {
        result = v4l2_ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// The sizes the camera offers in its own formats (not those libv4l2 makes by converting).
std::vector<CameraSizes> offeredSizes(int fd, std::string &formats) {
    // Sizes of all formats go into one list, so the same size can appear more than once. An empty
    // result means that the camera listed none; formats may still have been filled.
    std::vector<CameraSizes> out;
    // The driver ends the list by failing the request for the first index past its end. The bounds
    // here and on the sizes below keep the loops finite with a driver that never does.
    for (uint32_t index = 0; index < 64; ++index) {
        v4l2_fmtdesc description{};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd, VIDIOC_ENUM_FMT, &description) != 0) break;
        if (description.flags & V4L2_FMT_FLAG_EMULATED) continue;
        const uint32_t code = description.pixelformat;
        // A pixel format code holds four characters, lowest byte first: 0x56595559 gives 59, 55,
        // 59, 56, which reads "YUYV".
        formats += std::string(formats.empty() ? "" : ", ") + static_cast<char>(code & 0xFF) +
                   static_cast<char>((code >> 8) & 0xFF) + static_cast<char>((code >> 16) & 0xFF) +
                   static_cast<char>((code >> 24) & 0xFF);
        for (uint32_t sizeIndex = 0; sizeIndex < 256; ++sizeIndex) {
            v4l2_frmsizeenum size{};
            size.index = sizeIndex;
            size.pixel_format = code;
            if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0) break;
            CameraSizes sizes;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                sizes.width = static_cast<int>(size.discrete.width);
                sizes.height = static_cast<int>(size.discrete.height);
            } else {
                sizes.width = static_cast<int>(size.stepwise.min_width);
                sizes.height = static_cast<int>(size.stepwise.min_height);
                sizes.maxWidth = static_cast<int>(size.stepwise.max_width);
                sizes.maxHeight = static_cast<int>(size.stepwise.max_height);
                // A step of 0 is raised to 1 because nearestCameraSize divides by the step and
                // takes an entry as a range only when both steps are above 0.
                sizes.stepWidth = static_cast<int>(std::max<uint32_t>(1, size.stepwise.step_width));
                sizes.stepHeight = static_cast<int>(std::max<uint32_t>(1, size.stepwise.step_height));
            }
            out.push_back(sizes);
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break; // one range describes them all
        }
    }
    return out;
}

class CameraSource : public VideoSource {
public:
    explicit CameraSource(const std::string &path) : VideoSource("camera " + path) {}

    // The thread must end first, since run() uses the descriptor and the mapped buffers released
    // here, and these members are gone by the time the base destructor runs. This also cleans up
    // after an open() that failed halfway: mBuffers holds just the buffers mapped so far.
    ~CameraSource() override {
        stopThread();
        if (mFd >= 0) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(mFd, VIDIOC_STREAMOFF, &type);
            for (const auto &buffer : mBuffers)
                v4l2_munmap(buffer.start, buffer.length);
            v4l2_close(mFd);
        }
    }

    // Sets the device up in the order V4L2 needs: format, frame rate, buffers, streaming, then the
    // thread. On failure it fills error and returns false, leaving what it acquired to the
    // destructor.
    bool open(const std::string &path, int width, int height, int fps, std::string &error) {
        // Non-blocking, so that taking a buffer when none is ready gives EAGAIN; the waiting is
        // done in run() by poll, which a stop can interrupt.
        mFd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (mFd < 0) {
            error = "cannot open " + path + ": " + std::strerror(errno);
            return false;
        }
        v4l2_capability capability{};
        if (xioctl(mFd, VIDIOC_QUERYCAP, &capability) != 0) {
            error = path + " is not a V4L2 device";
            return false;
        }
        // With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and
        // device_caps just this node. A camera may have further nodes that deliver no video, and
        // the wider field would let them pass.
        const uint32_t caps =
                (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps : capability.capabilities;
        if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING)) {
            error = path + " cannot capture video";
            return false;
        }
        // The size the camera offers nearest the one asked for, in planar 4:2:0: libv4l2 takes the camera's own
        // format that gives that size and converts it (the driver may still adjust the size).
        std::string formats;
        int chosenWidth = width, chosenHeight = height;
        // When the camera lists no sizes, the chosen size stays the one asked for and the driver
        // decides.
        nearestCameraSize(offeredSizes(mFd, formats), width, height, chosenWidth, chosenHeight);
        v4l2_format format{};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = static_cast<uint32_t>(chosenWidth);
        format.fmt.pix.height = static_cast<uint32_t>(chosenHeight);
        format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUV420;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        // The request can succeed with another pixel format put in its place, so the format is
        // checked as well as the result. The size is likewise read back below, since frames come
        // in the size the driver settled on.
        if (xioctl(mFd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUV420) {
            error = path + " gives no picture format that can be converted";
            return false;
        }
        mWidth = static_cast<int>(format.fmt.pix.width);
        mHeight = static_cast<int>(format.fmt.pix.height);
        // Rows can be padded, so the stride may exceed the width; a driver that reports 0 is taken
        // to have unpadded rows.
        mStride = static_cast<int>(format.fmt.pix.bytesperline ? format.fmt.pix.bytesperline : format.fmt.pix.width);
        log::message("Camera " + path + ": " + std::to_string(mWidth) + "x" + std::to_string(mHeight) + " asked " +
                     std::to_string(width) + "x" + std::to_string(height) +
                     " (formats: " + (formats.empty() ? std::string("unknown") : formats) + ")");
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // The rate is given as the time per frame: 30 fps is 1/30 second.
        parameters.parm.capture.timeperframe = {1, static_cast<uint32_t>(fps)};
        xioctl(mFd, VIDIOC_S_PARM, &parameters); // a camera with a fixed rate keeps its own
        v4l2_requestbuffers request{};
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        // The driver may grant another count than the four asked for, and the loop below uses the
        // granted one. With a single buffer, the camera would have none to fill while run() copies
        // from it.
        if (xioctl(mFd, VIDIOC_REQBUFS, &request) != 0 || request.count < 2) {
            error = path + " gives no capture buffers";
            return false;
        }
        for (uint32_t i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (xioctl(mFd, VIDIOC_QUERYBUF, &buffer) != 0) {
                error = path + ": capture buffer not available";
                return false;
            }
            void *start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, mFd, buffer.m.offset);
            if (start == MAP_FAILED) {
                error = path + ": capture buffer cannot be mapped";
                return false;
            }
            // Added in index order, so that mBuffers[buffer.index] in run() is the buffer the
            // driver means, and before queueing, so that the destructor unmaps it if that fails.
            mBuffers.push_back({start, buffer.length});
            if (xioctl(mFd, VIDIOC_QBUF, &buffer) != 0) {
                error = path + ": capture buffer refused";
                return false;
            }
        }
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(mFd, VIDIOC_STREAMON, &type) != 0) {
            error = path + " does not start capturing: " + std::strerror(errno);
            return false;
        }
        // Started last: the thread reads the size, stride and buffers without a lock, which holds
        // because nothing changes them once it runs.
        startThread([this] { run(); });
        return true;
    }

private:
    // Each pass waits for a filled buffer, copies its picture into a new frame, delivers that and
    // hands the buffer back to the driver.
    void run() {
        while (!stopping()) {
            // The second descriptor wakes the wait when a stop is asked for, so stopping need not
            // sit out the two-second timeout.
            pollfd p[2] = {{mFd, POLLIN, 0}, {stopFd(), POLLIN, 0}};
            const int ready = ::poll(p, 2, 2000);
            if (stopping()) return;
            if (ready < 0 && errno != EINTR) return fail("the camera cannot be waited for");
            // A timeout or an interrupting signal is no failure; the wait starts again.
            if (ready <= 0) continue;
            if (p[0].revents & (POLLERR | POLLHUP)) return fail("the camera went away");
            if (!(p[0].revents & POLLIN)) continue;
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(mFd, VIDIOC_DQBUF, &buffer) != 0) {
                if (errno == EAGAIN) continue;
                return fail(std::string("the camera stopped: ") + std::strerror(errno));
            }
            if (buffer.index < mBuffers.size()) {
                // The planes lie one after the other: Y, then two chroma planes of half the stride
                // and half the rows, rounded up. A stride of 640 with 480 rows gives 307200 + 2 ×
                // 76800 = 460800 bytes; a buffer holding less is an incomplete picture and is
                // dropped.
                const size_t ySize = static_cast<size_t>(mStride) * mHeight;
                const size_t cStride = static_cast<size_t>((mStride + 1) / 2);
                const size_t cSize = cStride * ((mHeight + 1) / 2);
                if (buffer.bytesused >= ySize + 2 * cSize) {
                    auto frame = VideoFrame::create(VideoFrame::Format::I420, mWidth, mHeight);
                    const auto *base = static_cast<const uint8_t *>(mBuffers[buffer.index].start);
                    const uint8_t *planes[3] = {base, base + ySize, base + ySize + cSize};
                    const size_t strides[3] = {static_cast<size_t>(mStride), cStride, cStride};
                    // Copied row by row because the frame's stride may differ from the driver's.
                    for (int plane = 0; plane < 3 && frame; ++plane)
                        for (int row = 0; row < frame->rows(plane); ++row)
                            std::memcpy(frame->plane(plane) + static_cast<size_t>(row) * frame->stride(plane),
                                        planes[plane] + row * strides[plane],
                                        static_cast<size_t>(frame->stride(plane)));
                    if (frame) {
                        frame->setTimestampUs(monotonicMicros());
                        deliver(frame);
                    }
                }
            }
            // Given back even when its picture was dropped, or the driver would run out of buffers
            // to fill. The frame has its own copy of the pixels, so the driver may overwrite the
            // buffer at once.
            xioctl(mFd, VIDIOC_QBUF, &buffer);
        }
    }

    struct Mapped {
        void *start;
        size_t length;
    };
    int mFd = -1;
    int mWidth = 0, mHeight = 0, mStride = 0;
    std::vector<Mapped> mBuffers;
};

} // namespace

void nearestCameraSize(const std::vector<CameraSizes> &offered, int wantedWidth, int wantedHeight, int &width,
                       int &height) {
    // Stays the result when nothing usable is offered.
    width = wantedWidth;
    height = wantedHeight;
    long best = -1;
    const auto consider = [&](int w, int h) {
        if (w <= 0 || h <= 0) return;
        // Distance is the sum of both differences, and the larger area wins a tie. For 700x500,
        // both 640x480 (60 + 20) and 720x560 (20 + 60) are 80 away, so 720x560 is taken.
        const long distance =
                std::labs(static_cast<long>(w) - wantedWidth) + std::labs(static_cast<long>(h) - wantedHeight);
        if (best < 0 || distance < best ||
            (distance == best && static_cast<long>(w) * h > static_cast<long>(width) * height)) {
            best = distance;
            width = w;
            height = h;
        }
    };
    // Within a range: the wanted value on the range's steps, or the nearest end.
    const auto within = [](int wanted, int low, int high, int step) {
        if (wanted <= low) return low;
        if (wanted >= high) return high;
        // Steps count from the low end, not from zero. With low 160 and step 16, a wanted 250 lies
        // between 240 and 256 and gives 256, if that is not above the high end; 248 is halfway and
        // gives 240.
        const int below = low + (wanted - low) / step * step;
        return wanted - below <= step / 2 || below + step > high ? below : below + step;
    };
    for (const auto &sizes : offered) {
        if (sizes.stepWidth > 0 && sizes.stepHeight > 0 && sizes.maxWidth >= sizes.width &&
            sizes.maxHeight >= sizes.height)
            consider(within(wantedWidth, sizes.width, sizes.maxWidth, sizes.stepWidth),
                     within(wantedHeight, sizes.height, sizes.maxHeight, sizes.stepHeight));
        else
            consider(sizes.width, sizes.height);
    }
}

std::shared_ptr<VideoSource> createCameraSource(const std::string &devicePath, int width, int height, int fps,
                                                std::string &error) {
    auto source = std::make_shared<CameraSource>(devicePath);
    // On failure the only reference goes out of scope here, and the destructor closes the device.
    if (!source->open(devicePath, width, height, fps, error)) return nullptr;
    return source;
}

} // namespace talvio
