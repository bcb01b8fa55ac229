#include "media/conference_mixer.hh"
#include "base/text.hh"
#include "media/resampler.hh"

#include <algorithm>
#include <chrono>
#include <climits>
#include <deque>

namespace talvio {

namespace {

constexpr int FrameSamples = ConferenceMixer::Rate / 50; // 20 ms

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

// A member's side of the mixer as a sound device, at the stream's rate and real time.
class ConferenceStream : public SoundStream {
public:
    ConferenceStream(std::shared_ptr<ConferenceMixer> mixer, int member, bool playback, int rate)
        : mMixer(std::move(mixer)), mMember(member) {
        mRate = rate;
        mChannels = 1;
        mResampler.setRates(playback ? rate : ConferenceMixer::Rate, playback ? ConferenceMixer::Rate : rate);
    }

    long read(int16_t *samples, long frames) override {
        const long count = due(frames);
        if (count <= 0) return 0;
        while (mFifo.size() < static_cast<size_t>(count)) {
            int16_t mixed[FrameSamples];
            mMixer->mixFor(mMember, mixed, FrameSamples);
            std::vector<int16_t> out;
            mResampler.process(mixed, FrameSamples, out);
            mFifo.insert(mFifo.end(), out.begin(), out.end());
        }
        std::copy_n(mFifo.begin(), count, samples);
        mFifo.erase(mFifo.begin(), mFifo.begin() + count);
        mDelivered += count;
        return count;
    }

    long write(const int16_t *samples, long frames) override {
        const long count = due(frames);
        if (count <= 0) return 0;
        std::vector<int16_t> out;
        mResampler.process(samples, static_cast<size_t>(count), out);
        mMixer->push(mMember, out.data(), out.size());
        mDelivered += count;
        return count;
    }

private:
    // The frames the elapsed time allows (at most asked), as a device at real time moves them.
    long due(long asked) {
        const auto now = std::chrono::steady_clock::now();
        if (!mStarted) {
            mStarted = true;
            mStart = now;
        }
        const long elapsed = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(now - mStart).count() * mRate / 1000000);
        return std::min(asked, elapsed - mDelivered);
    }

    std::shared_ptr<ConferenceMixer> mMixer;
    int mMember;
    Resampler mResampler;
    std::deque<int16_t> mFifo;
    bool mStarted = false;
    std::chrono::steady_clock::time_point mStart;
    long mDelivered = 0;
};

} // namespace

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

ConferenceMixer::ConferenceMixer() = default;

ConferenceMixer::~ConferenceMixer() {
    leaveLocal();
    std::lock_guard lock(registryMutex);
    mixerRegistry().erase(mId);
}

int ConferenceMixer::addMemberId() {
    std::lock_guard lock(mMutex);
    const int member = mNextMember++;
    mMembers[member];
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

void ConferenceMixer::push(int member, const int16_t *samples, size_t count) {
    std::lock_guard lock(mMutex);
    auto it = mMembers.find(member);
    if (it == mMembers.end()) return;
    Member &m = it->second;
    for (size_t i = 0; i < count; ++i)
        m.ring[(m.written + i) % m.ring.size()] = samples[i];
    m.written += count;
}

double ConferenceMixer::level(const std::string &device) {
    const auto slash = device.rfind('/');
    if (slash == std::string::npos) return 0;
    std::lock_guard lock(mMutex);
    auto it = mMembers.find(namePart(std::string_view(device).substr(slash + 1)));
    if (it == mMembers.end()) return 0;
    const Member &m = it->second;
    const size_t heard = static_cast<size_t>(std::min<uint64_t>(m.written, m.ring.size()));
    if (heard == 0) return 0;
    double sum = 0;
    for (size_t i = 0; i < heard; ++i) {
        const double v = m.ring[(m.written - 1 - i) % m.ring.size()];
        sum += v * v;
    }
    return sum / static_cast<double>(m.ring.size());
}

void ConferenceMixer::mixFor(int member, int16_t *out, size_t count) {
    std::vector<int> sum(count, 0);
    {
        std::lock_guard lock(mMutex);
        for (auto &[id, m] : mMembers) {
            if (id == member) continue;
            // A listener stays 100 ms behind a talker: the pace of their streams may differ by that much.
            const uint64_t lead = static_cast<uint64_t>(Rate / 10);
            auto pos = m.readBy.try_emplace(member, m.written > lead ? m.written - lead : 0).first;
            uint64_t &at = pos->second;
            // A listener that fell 400 ms behind (a talker that ran ahead) catches up.
            if (m.written - at > static_cast<uint64_t>(Rate * 2 / 5)) at = m.written - lead;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(count, m.written - at));
            for (size_t i = 0; i < take; ++i)
                sum[i] += m.ring[(at + i) % m.ring.size()];
            at += take;
        }
    }
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
}

bool ConferenceMixer::enterLocal(const std::string &captureCard, const std::string &playbackCard) {
    if (localIn()) return true;
    std::string error;
    auto capture = SoundStream::open(captureCard.empty() ? "Null: Null" : captureCard, SoundStream::Direction::Capture,
                                     Rate, 1, true, error);
    if (!capture) return false;
    auto playback = SoundStream::open(playbackCard.empty() ? "Null: Null" : playbackCard,
                                      SoundStream::Direction::Playback, Rate, 1, false, error);
    if (!playback) playback = SoundStream::open("Null: Null", SoundStream::Direction::Playback, Rate, 1, false, error);
    mLocalMember = addMemberId();
    mLocalStop = false;
    mLocalThread = std::thread(&ConferenceMixer::runLocal, this, std::move(capture), std::move(playback), mLocalMember);
    return true;
}

void ConferenceMixer::leaveLocal() {
    if (!mLocalThread.joinable()) return;
    mLocalStop = true;
    mLocalThread.join();
    removeMemberId(mLocalMember);
    mLocalMember = 0;
}

void ConferenceMixer::runLocal(std::unique_ptr<SoundStream> capture, std::unique_ptr<SoundStream> playback,
                               int member) {
    // The capture device keeps the pace (it waits for each frame), at its own rate and channel count.
    const int channels = capture->channels();
    const long frames = capture->rate() / 50;
    Resampler toMixer;
    toMixer.setRates(capture->rate(), Rate);
    std::vector<int16_t> raw(static_cast<size_t>(frames * channels)), mono(static_cast<size_t>(frames));
    std::vector<int16_t> said, heard;
    while (!mLocalStop) {
        const long got = capture->read(raw.data(), frames);
        if (got <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (long i = 0; i < frames; ++i)
            mono[static_cast<size_t>(i)] = got > 0 && !mLocalMuted ? raw[static_cast<size_t>(i * channels)] : 0;
        said.clear();
        toMixer.process(mono.data(), mono.size(), said);
        push(member, said.data(), said.size());
        heard.resize(said.size());
        mixFor(member, heard.data(), heard.size());
        playback->write(heard.data(), static_cast<long>(heard.size()));
    }
}

std::unique_ptr<SoundStream> openConferenceStream(const std::string &name, bool playback, int rate,
                                                  std::string &error) {
    const auto slash = name.find('/');
    auto mixer = slash == std::string::npos ? nullptr : ConferenceMixer::find(namePart(name.substr(0, slash)));
    const int member = mixer ? namePart(std::string_view(name).substr(slash + 1)) : -1;
    if (!mixer || member < 0) {
        error = "no conference " + name;
        return nullptr;
    }
    return std::make_unique<ConferenceStream>(mixer, member, playback, rate);
}

} // namespace talvio
