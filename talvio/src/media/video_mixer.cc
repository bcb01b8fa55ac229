/*
 * Builds, on one thread, a picture for each member out of the others' newest pictures and pushes
 * it into that member's source. setInput only replaces a stored pointer, so an input that sends no
 * new picture is shown again each round. The mutex guards the maps and the speaker ids; it is let
 * go before pictures are scaled or pushed, so callers are not held up by drawing.
 */
#include "media/video_mixer.hh"
#include "media/video_image.hh"

#include <poll.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace talvio {

namespace {

// Puts the picture in the rectangle, as large as its proportions allow, centred (the rest stays as it is).
void fit(const VideoFrame &from, VideoFrame &to, int x, int y, int width, int height) {
    // The smaller ratio lets both sides fit: 1280x720 into a 320x240 cell gives 0.25, so 320x180,
    // placed 30 rows down.
    const double scale =
            std::min(static_cast<double>(width) / from.width(), static_cast<double>(height) / from.height());
    // Even sizes of at least 2, since I420 keeps one colour sample for each 2x2 pixels.
    const int w = std::max(2, static_cast<int>(from.width() * scale)) & ~1;
    const int h = std::max(2, static_cast<int>(from.height() * scale)) & ~1;
    blitFrame(from, to, x + (width - w) / 2, y + (height - h) / 2, w, h);
}

} // namespace

VideoMixer::VideoMixer(int width, int height, int fps) : mWidth(width), mHeight(height) {
    // Started in the body, not in the initializer list: mStop and mStopSignal are declared after
    // mThread, and run() uses both.
    mThread = std::thread([this, fps] { run(fps); });
}

VideoMixer::~VideoMixer() {
    mStop = true;
    mStopSignal.notify();
    if (mThread.joinable()) mThread.join();
}

int VideoMixer::addMember(std::shared_ptr<PushVideoSource> &output) {
    std::lock_guard lock(mMutex);
    const int id = mNextId++;
    output = std::make_shared<PushVideoSource>("conference layout " + std::to_string(id));
    mMembers[id].output = output;
    return id;
}

void VideoMixer::removeMember(int id) {
    std::lock_guard lock(mMutex);
    mMembers.erase(id);
    mInputs.erase(id);
    if (mSpeaker == id) mSpeaker = 0;
    if (mLastSpeaker == id) mLastSpeaker = 0;
}

void VideoMixer::setInput(int id, std::shared_ptr<const VideoFrame> frame) {
    std::lock_guard lock(mMutex);
    // A picture that comes after removeMember is dropped; stored, it would stay in the others'
    // grids.
    if (id != Host && !mMembers.count(id)) return;
    if (frame)
        mInputs[id] = std::move(frame);
    else
        mInputs.erase(id);
}

void VideoMixer::setLayout(int id, Layout layout) {
    std::lock_guard lock(mMutex);
    if (auto it = mMembers.find(id); it != mMembers.end()) it->second.layout = layout;
}

void VideoMixer::setActiveSpeaker(int id) {
    std::lock_guard lock(mMutex);
    mSpeaker = id;
    // 0 leaves mLastSpeaker as it is, so the layout stays on the last speaker through a silence.
    if (id) mLastSpeaker = id;
}

std::shared_ptr<VideoFrame> VideoMixer::compose(int id) {
    std::vector<std::shared_ptr<const VideoFrame>> others; // every input but the member's own, host first
    std::shared_ptr<const VideoFrame> speaker;
    Layout layout;
    {
        std::lock_guard lock(mMutex);
        auto member = mMembers.find(id);
        if (member == mMembers.end()) return nullptr;
        layout = member->second.layout;
        for (const auto &[input, frame] : mInputs)
            if (input != id) others.push_back(frame);
        // The one who speaks; else the one who spoke last; else the host.
        for (const int candidate : {mSpeaker, mLastSpeaker, static_cast<int>(Host)}) {
            // Members do not see themselves: while member 2 speaks, its own layout falls to the
            // last speaker or the host.
            if (candidate == id) continue;
            if (auto it = mInputs.find(candidate); it != mInputs.end()) {
                speaker = it->second;
                break;
            }
        }
    }
    if (others.empty()) return nullptr;
    auto out = VideoFrame::create(VideoFrame::Format::I420, mWidth, mHeight);
    fillFrame(*out, 16, 128, 128);
    if (layout == Layout::ActiveSpeaker && speaker) {
        fit(*speaker, *out, 0, 0, mWidth, mHeight);
    } else {
        // A grid of equal cells, row by row.
        const int count = static_cast<int>(others.size());
        // Five inputs give 3 columns (the root 2.24 rounded up) and 2 rows; at 640x480 a cell is
        // 213x240.
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const int rows = (count + columns - 1) / columns;
        const int cellWidth = mWidth / columns, cellHeight = mHeight / rows;
        for (int i = 0; i < count; ++i)
            fit(*others[static_cast<size_t>(i)], *out, (i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth,
                cellHeight);
    }
    out->setTimestampUs(monotonicMicros());
    return out;
}

void VideoMixer::run(int fps) {
    const auto period = std::chrono::microseconds(1000000 / std::max(1, fps));
    auto next = std::chrono::steady_clock::now();
    while (!mStop) {
        std::map<int, std::shared_ptr<PushVideoSource>> outputs;
        {
            std::lock_guard lock(mMutex);
            for (const auto &[id, member] : mMembers)
                outputs[id] = member.output;
        }
        for (const auto &[id, output] : outputs)
            if (auto frame = compose(id)) output->push(frame);
        next += period;
        // More than 200 ms behind, the schedule starts again from now instead of sending a burst
        // to catch up.
        if (std::chrono::steady_clock::now() - next > std::chrono::milliseconds(200))
            next = std::chrono::steady_clock::now();
        const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
        // Waiting on the signal instead of sleeping lets the destructor end the thread at once.
        pollfd p{mStopSignal.fd(), POLLIN, 0};
        if (wait.count() > 0) ::poll(&p, 1, static_cast<int>(wait.count()));
    }
}

} // namespace talvio
