#pragma once

#include "base/wakeup.hh"
#include "media/video_source.hh"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace talvio {

/// The pictures a local conference sends its members: on a thread of its own, a few times a second, each member
/// gets its layout of the others' newest pictures (what each member's call receives, and the host's own camera while
/// the host takes part): a grid of all of them, or the one who speaks (else the one who spoke last, else the host,
/// else a grid).
class VideoMixer {
public:
    enum class Layout { Grid, ActiveSpeaker };
    static constexpr int Host = 0; // the input of the host's own pictures

    VideoMixer(int width = 640, int height = 480, int fps = 15);
    ~VideoMixer();
    VideoMixer(const VideoMixer &) = delete;
    VideoMixer &operator=(const VideoMixer &) = delete;

    /// A new member (an id above 0): the source whose pictures are its layout, to be sent on its call.
    int addMember(std::shared_ptr<PushVideoSource> &output);
    void removeMember(int id);
    /// The newest picture of a member (what its call received) or of the host (Host); null: it shows nothing now.
    void setInput(int id, std::shared_ptr<const VideoFrame> frame);
    void setLayout(int id, Layout layout);
    /// The member who speaks (0: nobody).
    void setActiveSpeaker(int id);

    /// One member's picture now (what the thread sends it); null when there is nothing to show it.
    std::shared_ptr<VideoFrame> compose(int id);

private:
    void run(int fps);

    struct Member {
        std::shared_ptr<PushVideoSource> output;
        Layout layout = Layout::ActiveSpeaker;
    };
    const int mWidth, mHeight;
    std::mutex mMutex;
    std::map<int, Member> mMembers;
    std::map<int, std::shared_ptr<const VideoFrame>> mInputs;
    int mNextId = 1;
    int mSpeaker = 0, mLastSpeaker = 0;
    std::thread mThread;
    std::atomic<bool> mStop{false};
    EventSignal mStopSignal;
};

} // namespace talvio
