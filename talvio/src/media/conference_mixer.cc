#include "media/conference_mixer.hh"
#include "base/text.hh"
#include "media/echo_canceller.hh"
#include "media/play_queue.hh"
#include "media/resampler.hh"
#include "talvio/logging.hh"

#include <algorithm>
#include <climits>
#include <tuple>

namespace talvio {

namespace {

using Clock = std::chrono::steady_clock;

// What a member's queue holds at most of what it says (3 s: more than a microphone of long latency gives at once),
// and of what it hears (its stream takes it at each of its frames; a stream held up longer loses the oldest).
constexpr size_t SaidMost = ConferenceMixer::Rate * 3;
constexpr size_t HeardMost = ConferenceMixer::Rate * 2 / 5;

std::mutex registryMutex;
std::map<int, std::weak_ptr<ConferenceMixer>> &mixerRegistry() {
    static std::map<int, std::weak_ptr<ConferenceMixer>> mixers;
    return mixers;
}
int nextMixerId = 1;

// A number of a conference device's name ("<conference>/<member>": the name may come from the configuration);
// -1 when it is not a number within the range of an int.
int namePart(std::string_view text) {
    long long n = 0;
    return decimalInRange(text, 0, INT_MAX, n) ? static_cast<int>(n) : -1;
}

// A member's side of the mixer as a sound device, at the stream's rate. Capture gives what the mix made for the
// member (as fast as the mix's clock makes it); playback takes all it is given (it waits in the member's queue).
class ConferenceStream : public SoundStream {
public:
    ConferenceStream(std::shared_ptr<ConferenceMixer> mixer, int member, bool playback, int rate, bool blocking)
        : mMixer(std::move(mixer)), mMember(member), mBlocking(blocking) {
        mRate = rate;
        mChannels = 1;
        mResampler.setRates(playback ? rate : ConferenceMixer::Rate, playback ? ConferenceMixer::Rate : rate);
    }

    long read(int16_t *samples, long frames) override {
        if (frames <= 0) return 0;
        // A blocking read waits for what it asks, within its own length and 200 ms more (a mix that stopped).
        const auto until = Clock::now() + (mBlocking ? std::chrono::microseconds(frames * 1000000LL / mRate) +
                                                               std::chrono::milliseconds(200)
                                                     : std::chrono::microseconds(0));
        while (mFifo.size() < static_cast<size_t>(frames)) {
            const size_t got =
                    mMixer->hear(mMember, mHeard.data(), mHeard.size(), mBlocking ? until : Clock::time_point{});
            if (got > 0)
                mResampler.process(mHeard.data(), got, mFifo);
            else if (!mBlocking || Clock::now() >= until)
                break;
        }
        const size_t count = std::min(mFifo.size(), static_cast<size_t>(frames));
        std::copy_n(mFifo.begin(), count, samples);
        mFifo.erase(mFifo.begin(), mFifo.begin() + static_cast<long>(count));
        return static_cast<long>(count);
    }

    long write(const int16_t *samples, long frames) override {
        if (frames <= 0) return 0;
        mSaid.clear();
        mResampler.process(samples, static_cast<size_t>(frames), mSaid);
        mMixer->say(mMember, mSaid.data(), mSaid.size());
        return frames;
    }

private:
    std::shared_ptr<ConferenceMixer> mMixer;
    int mMember;
    bool mBlocking;
    Resampler mResampler;
    std::vector<int16_t> mFifo, mSaid;
    std::vector<int16_t> mHeard = std::vector<int16_t>(ConferenceMixer::Rate / 5);
};

} // namespace

// The local user's devices and what the turns need to serve them. The microphone's sound goes through an echo
// canceller as a call's does, against what the mix gives the loudspeaker (null with echo cancelling off, or with
// devices that do not make an echo).
struct ConferenceMixer::Local {
    std::unique_ptr<SoundStream> capture, playback;
    int member = 0;
    Resampler toMix, fromMix;
    PlayQueue played;                               // at the playback device's rate
    std::unique_ptr<StreamEchoCanceller> canceller; // at Rate
    std::vector<int16_t> raw, mono, said, cleaned;
    std::vector<int16_t> heard = std::vector<int16_t>(HeardMost);
};

ConferenceMixer::Member::Member() { said.setSizes(FrameSamples, SaidMost); }

std::shared_ptr<ConferenceMixer> ConferenceMixer::create() {
    auto mixer = std::make_shared<ConferenceMixer>();
    std::lock_guard lock(registryMutex);
    mixer->mId = nextMixerId++;
    mixerRegistry()[mixer->mId] = mixer;
    return mixer;
}

std::shared_ptr<ConferenceMixer> ConferenceMixer::find(int id) {
    std::lock_guard lock(registryMutex);
    auto it = mixerRegistry().find(id);
    return it == mixerRegistry().end() ? nullptr : it->second.lock();
}

ConferenceMixer::ConferenceMixer() : mSum(FrameSamples), mThread(&ConferenceMixer::run, this) {}

ConferenceMixer::~ConferenceMixer() {
    leaveLocal();
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    mThread.join();
    std::lock_guard lock(registryMutex);
    mixerRegistry().erase(mId);
}

int ConferenceMixer::addMemberId() {
    int member;
    {
        std::lock_guard lock(mMutex);
        member = mNextMember++;
        mMembers.try_emplace(member);
    }
    mWake.notify_all();
    return member;
}

void ConferenceMixer::removeMemberId(int member) {
    std::lock_guard lock(mMutex);
    mMembers.erase(member);
}

std::string ConferenceMixer::addMember() {
    return "Conference: " + std::to_string(mId) + "/" + std::to_string(addMemberId());
}

void ConferenceMixer::removeMember(const std::string &device) {
    const auto slash = device.rfind('/');
    if (slash != std::string::npos) removeMemberId(namePart(std::string_view(device).substr(slash + 1)));
}

void ConferenceMixer::say(int member, const int16_t *samples, size_t count) {
    std::lock_guard lock(mMutex);
    auto it = mMembers.find(member);
    if (it != mMembers.end()) it->second.said.push(samples, count);
}

size_t ConferenceMixer::hear(int member, int16_t *out, size_t most, Clock::time_point until) {
    std::unique_lock lock(mMutex);
    auto waiting = [&] {
        auto it = mMembers.find(member);
        return it == mMembers.end() ? nullptr : &it->second.heard;
    };
    if (waiting() && waiting()->empty() && Clock::now() < until)
        mMixed.wait_until(lock, until, [&] { return mStop || !waiting() || !waiting()->empty(); });
    auto *heard = waiting();
    if (!heard) return 0;
    const size_t count = std::min(most, heard->size());
    std::copy_n(heard->begin(), count, out);
    heard->erase(heard->begin(), heard->begin() + static_cast<long>(count));
    return count;
}

double ConferenceMixer::level(const std::string &device) {
    const auto slash = device.rfind('/');
    if (slash == std::string::npos) return 0;
    std::lock_guard lock(mMutex);
    auto it = mMembers.find(namePart(std::string_view(device).substr(slash + 1)));
    if (it == mMembers.end()) return 0;
    double sum = 0;
    for (double squares : it->second.squares)
        sum += squares;
    return sum / static_cast<double>(it->second.squares.size() * FrameSamples);
}

// The mix's clock: a turn at each 20 ms while there are members. A thread that fell far behind (the machine was
// busy) does not try to catch up beyond 200 ms.
void ConferenceMixer::run() {
    auto next = Clock::now();
    std::unique_lock lock(mMutex);
    while (!mStop) {
        if (mMembers.empty()) {
            mWake.wait(lock, [&] { return mStop || !mMembers.empty(); });
            next = Clock::now();
            continue;
        }
        lock.unlock();
        turn();
        next += std::chrono::milliseconds(20);
        if (Clock::now() - next > std::chrono::milliseconds(200)) next = Clock::now();
        lock.lock();
        mWake.wait_until(lock, next, [&] { return mStop; });
    }
}

void ConferenceMixer::turn() {
    std::lock_guard localLock(mLocalMutex);
    if (mLocal) captureLocal(*mLocal);
    // A frame of the local user may wait in its echo canceller for what the loudspeaker plays this turn (its
    // reference). What the user hears has no frame of theirs in it: it is mixed first and played, and the user's
    // frame, cleaned then, joins the others' mix of this same turn. Mixed before it came, the others heard silence
    // for it, and the user's queue ran a frame behind from then on (20 ms later, until it was trimmed of a frame).
    const int held = mLocal && mLocal->canceller && mLocal->canceller->waitsForPlayed() ? mLocal->member : -1;
    size_t slot = 0;
    {
        std::lock_guard lock(mMutex);
        slot = mixLocked(held);
        if (held < 0) hearLocked(held);
    }
    if (held < 0) {
        mMixed.notify_all();
        if (mLocal) playLocal(*mLocal);
        return;
    }
    playLocal(*mLocal);
    {
        std::lock_guard lock(mMutex);
        if (auto it = mMembers.find(held); it != mMembers.end()) takeLocked(it->second, slot);
        hearLocked(held);
    }
    mMixed.notify_all();
}

// A member's frame of the turn (silence where it gave none), added to the turn's sum.
void ConferenceMixer::takeLocked(Member &m, size_t slot) {
    if (!m.said.take(m.own.data())) std::fill(m.own.begin(), m.own.end(), 0);
    double squares = 0;
    for (size_t i = 0; i < FrameSamples; ++i) {
        mSum[i] += m.own[i];
        squares += static_cast<double>(m.own[i]) * m.own[i];
    }
    m.squares[slot] = squares;
}

// The turn's sum of every member's frame but the one held (-1: none); the member held hears it at once.
size_t ConferenceMixer::mixLocked(int held) {
    std::fill(mSum.begin(), mSum.end(), 0);
    const size_t slot = mTurns++ % std::tuple_size_v<decltype(Member::squares)>;
    for (auto &[id, m] : mMembers)
        if (id != held) takeLocked(m, slot);
    if (auto it = mMembers.find(held); it != mMembers.end()) {
        std::fill(it->second.own.begin(), it->second.own.end(), 0);
        hearOne(it->second);
    }
    return slot;
}

// Each member but the one heard already (-1: none) hears the sum less its own frame.
void ConferenceMixer::hearLocked(int heard) {
    for (auto &[id, m] : mMembers)
        if (id != heard) hearOne(m);
}

void ConferenceMixer::hearOne(Member &m) {
    for (size_t i = 0; i < FrameSamples; ++i)
        m.heard.push_back(static_cast<int16_t>(std::clamp(mSum[i] - m.own[i], -32768, 32767)));
    if (m.heard.size() > HeardMost) m.heard.erase(m.heard.begin(), m.heard.end() - HeardMost);
}

// Whatever the microphone gave since the last turn (nothing, a frame, or seconds of it) goes into the user's queue,
// through the echo canceller a few frames at each turn.
void ConferenceMixer::captureLocal(Local &local) {
    const int channels = local.capture ? local.capture->channels() : 1;
    const long chunk = local.capture ? local.capture->rate() / 5 : 0;
    local.raw.resize(static_cast<size_t>(chunk * channels));
    for (size_t read = 0; local.capture && read <= SaidMost;) {
        const long got = local.capture->read(local.raw.data(), chunk);
        if (got < 0) {
            log::warning("Conference: the microphone failed; the others hear silence from the local user");
            local.capture.reset();
            break;
        }
        if (got == 0) break;
        local.mono.resize(static_cast<size_t>(got));
        // Muted, the echo canceller still hears the microphone (it keeps following the echo's way) and gives silence
        // for it.
        const bool muted = mLocalMuted;
        for (long i = 0; i < got; ++i) {
            int sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += local.raw[static_cast<size_t>(i * channels + c)];
            local.mono[static_cast<size_t>(i)] = muted && !local.canceller ? 0 : static_cast<int16_t>(sum / channels);
        }
        local.said.clear();
        local.toMix.process(local.mono.data(), local.mono.size(), local.said);
        if (local.canceller)
            local.canceller->captured(local.said.data(), local.said.size(), Clock::now(), muted);
        else
            say(local.member, local.said.data(), local.said.size());
        read += local.said.size();
        if (got < chunk) break;
    }
    if (local.canceller) {
        local.cleaned.clear();
        local.canceller->clean(local.cleaned, StreamEchoCanceller::FramesAtOnce);
        say(local.member, local.cleaned.data(), local.cleaned.size());
    }
}

// The turn's frame for the user goes to the loudspeaker, which takes what it can (PlayQueue).
void ConferenceMixer::playLocal(Local &local) {
    const size_t got = hear(local.member, local.heard.data(), local.heard.size(), Clock::time_point{});
    local.fromMix.process(local.heard.data(), got, local.played.samples());
    if (local.playback && local.played.play(*local.playback) < 0) {
        log::warning("Conference: the loudspeaker failed; the local user hears nothing more of the conference");
        local.playback.reset();
    }
    // The echo canceller's reference: what the loudspeaker took, as it took it. A captured frame that waited for it
    // goes on, into this turn's mix for the others (turn).
    if (local.playback && local.canceller) {
        local.canceller->played(local.played, Clock::now());
        if (local.canceller->waitsForPlayed()) {
            local.cleaned.clear();
            local.canceller->clean(local.cleaned, StreamEchoCanceller::FramesAtOnce);
            say(local.member, local.cleaned.data(), local.cleaned.size());
        }
    }
    if (!local.playback) local.played.clear();
}

bool ConferenceMixer::enterLocal(const std::string &captureCard, const std::string &playbackCard, bool echoCancellation,
                                 int echoDelayMs) {
    if (localIn()) return true;
    std::string error;
    auto capture =
            openForCall(captureCard.empty() ? "Null: Null" : captureCard, SoundStream::Direction::Capture, Rate, error);
    if (!capture) return false;
    auto playback = openForCall(playbackCard.empty() ? "Null: Null" : playbackCard, SoundStream::Direction::Playback,
                                Rate, error);
    const bool echo = playback && echoCancellation && echoMayComeBack(captureCard, playbackCard);
    if (!playback) playback = SoundStream::open("Null: Null", SoundStream::Direction::Playback, Rate, 1, false, error);
    return enterLocal(std::move(capture), std::move(playback), echo, echoDelayMs);
}

bool ConferenceMixer::enterLocal(std::unique_ptr<SoundStream> capture, std::unique_ptr<SoundStream> playback,
                                 bool echoCancellation, int echoDelayMs) {
    if (localIn()) return true;
    if (!capture) return false;
    auto local = std::make_unique<Local>();
    local->capture = std::move(capture);
    local->playback = std::move(playback);
    if (local->playback && echoCancellation)
        local->canceller = std::make_unique<StreamEchoCanceller>(Rate, FrameSamples, echoTailMs(echoDelayMs),
                                                                 static_cast<int>(SaidMost * 1000 / Rate));
    local->toMix.setRates(local->capture->rate(), Rate);
    local->fromMix.setRates(Rate, local->playback ? local->playback->rate() : Rate);
    local->played.setRate(local->playback ? local->playback->rate() : Rate);
    local->member = addMemberId();
    {
        std::lock_guard lock(mLocalMutex);
        mLocal = std::move(local);
    }
    mLocalIn = true;
    return true;
}

void ConferenceMixer::leaveLocal() {
    std::unique_ptr<Local> gone;
    {
        std::lock_guard lock(mLocalMutex);
        gone = std::move(mLocal);
    }
    mLocalIn = false;
    if (gone) removeMemberId(gone->member);
    // Its devices close here, outside the locks.
}

std::unique_ptr<SoundStream> openConferenceStream(const std::string &name, bool playback, int rate, bool blocking,
                                                  std::string &error) {
    const auto slash = name.find('/');
    auto mixer = slash == std::string::npos ? nullptr : ConferenceMixer::find(namePart(name.substr(0, slash)));
    const int member = mixer ? namePart(std::string_view(name).substr(slash + 1)) : -1;
    if (!mixer || member < 0) {
        error = "no conference " + name;
        return nullptr;
    }
    return std::make_unique<ConferenceStream>(mixer, member, playback, rate, blocking);
}

} // namespace talvio
