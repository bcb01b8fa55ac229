// Call quality of the SIP core beside baresip (run by hand as root, not a test): two agents of each product in a call
// through a sound server and a network path this program makes, a known signal each way, the sound received compared
// with the sound sent frame by frame.
//
// The path: two network namespaces, tcq<pid>a (198.18.0.1) and tcq<pid>b (198.18.0.2), joined by a vde hub and a vde
// wirefilter (delay and jitter both ways); nftables drops a share of the RTP each side sends (SIP is spared; the same
// packets of each call, spread evenly) and counts the packets. The sound: a PulseAudio server of this program's own
// with six null sinks, micA, micB, micC (what each agent hears, through the sources micA_in, micB_in, micC_in) and
// spkA, spkB, spkC (what each agent plays; C takes part in the conference only). The agents reach them by ALSA devices
// (the pulse plug-in: the same for both products), or the SIP core by its own PulseAudio driver. This program plays the
// signals into micA and micB and records spkA and spkB and the sinks' own monitors (the reference of the time each
// signal went in).
//
// The signals, at 48 kHz:
// - A to B, multi-tone: each 20 ms frame holds 3 of 8 steady tones (430 to 3,090 Hz, 380 Hz apart; 1 ms ramps where a
//   tone starts or stops). A received frame is close when its 3 tones are within 6 dB of the level sent and the 5
//   others at least 15 dB below it (each frame's middle 15 ms, Hann window). Figures: the share of frames close, the
//   90th percentile of the tones' level deviation, the 10th percentile of how far below the absent tones stay, and the
//   longest run of frames not close.
// - B to A, speech (espeak-ng): the log-spectral distance of each 20 ms frame where speech is (18 bands, 100 to
//   3,800 Hz, so that narrowband codecs are judged on their own band), its mean in dB.
// The received sound is aligned with the sent one by cross-correlation, block by block (0.5 s), so that a jitter
// buffer that grows or shrinks is followed; mouth-to-ear is the median delay of the blocks less the delay of the
// sink's own monitor. The path "echo" has no loss or delay, but what A's loudspeaker plays comes back into A's
// microphone (0.3 of it and a reflection 25 ms later), as from a loudspeaker beside the microphone, and B speaks
// alone for 4 s before A's tones start (both speak from then on): B's speech heard back at B, against what B said, is
// how much of the echo A's echo cancelling leaves, while B speaks alone (all B hears in the last 2 s of it) and while
// both speak (what B hears between the tones' frequencies; on the other paths, what the codec leaves there). Packets
// per second are counted while the microphones are silent (the 3 s before the signals) and while the signals play,
// with the bandwidth (IP) while they play, and A's processor time while they play (all its threads). On the path
// "conference" (conf3), A hosts a conference of three: it calls B and C (agents of this build, by ALSA) and mixes both
// calls with its user in; the signals play into the three microphones, and A's processor time, packets and bandwidth
// are measured over them (an earlier build whose agent hosts no conference shows none).
//
//   talvio_call_quality [--cpus 6-9] [--seconds 15] [--codecs opus,PCMU] [--conditions 0,5,15,jitter,echo,conference]
//                       [--products talvio,talvio-pulse,talvio-no-ec,baresip]
//                       [--before [NAME=]OTHER_BUILD/talvio_call_quality]... [--keep] [--verbose]
// Each product runs with its shipped settings: the SIP core by ALSA devices (talvio), by its PulseAudio driver
// (talvio-pulse), or by ALSA with its echo cancelling off (talvio-no-ec: baresip ships without one); baresip by ALSA.
// --before runs the agents of another build of this program as the product "before", or NAME (a change measured side
// by side with what it changes, in one run), by ALSA and, when talvio-pulse is among the products, by the PulseAudio
// driver as NAME-pulse; given more than once, each build is a product, in that order. Every
// process of the run is pinned to the CPUs of --cpus. --keep leaves the work folder (the recordings, the agents'
// output); --verbose prints each call's block delays and speech figures.
#include "child_process.hh"
#include "media/audio_file.hh"
#include "media/pulse_audio.hh"
#include "media/resampler.hh"
#include "media/sound_stream.hh"
#include "multitone.hh"
#include "talvio/talvio.hh"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

constexpr int Rate = multitone::Rate;
constexpr int FrameSamples = multitone::FrameSamples;
constexpr double LeadSeconds = 3.0; // silent microphones before the signals
constexpr double TailSeconds = 1.5;
constexpr double EchoLearningSeconds = 4.0; // on the path with an echo, B speaks alone for this long first
constexpr const char *AddressA = "198.18.0.1";
constexpr const char *AddressB = "198.18.0.2";
constexpr const char *MacA = "02:00:c6:12:00:01";
constexpr const char *MacB = "02:00:c6:12:00:02";

std::string gDir;
std::string gSelf; // this program, whose agents answer a conference's calls
bool gKeep = false, gVerbose = false;

// ---------------------------------------------------------------------------------------------------------------
// Processes

using bench::Child;
using bench::finish;
using bench::spawn;
using bench::waitLine;

// Runs a command and gives its output; the exit status in status.
std::string run(const std::string &command, int *status = nullptr) {
    std::string out;
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        out += line;
    const int rc = ::pclose(pipe);
    if (status) *status = rc;
    return out;
}

bool must(const std::string &command) {
    int status = 0;
    const std::string out = run(command, &status);
    if (status != 0) std::fprintf(stderr, "failed: %s\n%s", command.c_str(), out.c_str());
    return status == 0;
}

// ---------------------------------------------------------------------------------------------------------------
// The path: namespaces, the hub and the wire filter, the losses.

struct Network {
    std::string a, b, tapA, tapB;
    Child hub, filter;
    bool made = false;

    bool make() {
        const std::string tag = std::to_string(getpid());
        a = "tcq" + tag + "a";
        b = "tcq" + tag + "b";
        tapA = "tq" + tag + "a";
        tapB = "tq" + tag + "b";
        if (!must("ip netns add " + a) || !must("ip netns add " + b)) return false;
        made = true;
        if (!must("ip netns exec " + a + " ip link set lo up") || !must("ip netns exec " + b + " ip link set lo up"))
            return false;
        // The hub runs as a child of ours (ended by its process id), its console on the pipe we hold.
        hub = spawn({"ip", "netns", "exec", a, "vde_switch", "--hub", "--tap", tapA, "--sock", gDir + "/hub"},
                    gDir + "/hub.txt", false);
        if (!waitForLink(a, tapA)) return false;
        // Fixed hardware addresses and neighbours: the wire filter's tap is made again for each condition.
        return must("ip netns exec " + a + " ip link set " + tapA + " address " + MacA) &&
               must("ip netns exec " + a + " ip addr add " + AddressA + "/24 dev " + tapA) &&
               must("ip netns exec " + a + " ip link set " + tapA + " up") &&
               must("ip netns exec " + a + " ip neigh replace " + AddressB + " lladdr " + MacB + " dev " + tapA);
    }

    // The wire filter, started again for each condition (its tap goes with it): delay and jitter in ms, both ways.
    bool setDelay(int delayMs, int jitterMs) {
        finish(filter, true);
        std::vector<std::string> command = {"ip", "netns", "exec", b, "wirefilter", "-v", gDir + "/hub:tap://" + tapB};
        if (delayMs > 0) {
            command.push_back("-d");
            command.push_back(std::to_string(delayMs) + (jitterMs > 0 ? "+" + std::to_string(jitterMs) : ""));
        }
        filter = spawn(command, gDir + "/wirefilter.txt", false);
        return waitForLink(b, tapB) && must("ip netns exec " + b + " ip link set " + tapB + " address " + MacB) &&
               must("ip netns exec " + b + " ip addr add " + AddressB + "/24 dev " + tapB) &&
               must("ip netns exec " + b + " ip link set " + tapB + " up") &&
               must("ip netns exec " + b + " ip neigh replace " + AddressA + " lladdr " + MacA + " dev " + tapB);
    }

    // Drops the share (per thousand, to the nearest percent) of the UDP each side sends (RTP and RTCP), SIP's port
    // 5060 spared; counts what is sent and what is dropped. The losses are the same for every call: in each run of
    // 100 packets a side sends (from the call's first), the same share of them at places drawn once (the same seed
    // each run), so that every product meets as many losses in any second, at nearly the same packets, and a call's
    // figures do not depend on how many packets chance took from it (at random, 5 % came to 4 % in one call and 6 %
    // in the next).
    bool setLoss(int perThousand) {
        int side = 0;
        for (const auto &ns : {a, b}) {
            run("ip netns exec " + ns + " nft delete table inet tcq");
            const std::string rtp = "udp sport != 5060 udp dport != 5060";
            std::string rules =
                    "table inet tcq {\n chain out {\n  type filter hook output priority 0;\n  " + rtp + " counter\n";
            const int perRun = (perThousand + 5) / 10;
            if (perRun > 0) {
                std::mt19937 random(1000u + static_cast<unsigned>(side));
                std::string places;
                for (int run = 0; run < 10; ++run) {
                    std::vector<int> slots(100);
                    std::iota(slots.begin(), slots.end(), run * 100);
                    std::shuffle(slots.begin(), slots.end(), random);
                    for (int i = 0; i < perRun; ++i)
                        places += (places.empty() ? "" : ", ") + std::to_string(slots[static_cast<size_t>(i)]);
                }
                rules += "  " + rtp + " numgen inc mod 1000 { " + places + " } counter drop\n";
            } else {
                rules += "  " + rtp + " numgen inc mod 1000 > 999 counter drop\n"; // the counter alone
            }
            rules += " }\n}";
            std::ofstream(gDir + "/rules.nft") << rules << "\n";
            if (!must("ip netns exec " + ns + " nft -f " + gDir + "/rules.nft")) return false;
            ++side;
        }
        return true;
    }

    struct Sent {
        long packets = -1, bytes = -1, dropped = -1;
    };
    // UDP packets (RTP and RTCP) and their bytes (IP headers included) sent so far by the side's namespace, and how
    // many of them the path dropped.
    Sent sent(const std::string &ns) {
        const std::string text = run("ip netns exec " + ns + " nft list chain inet tcq out");
        const auto at = text.find("packets "), bytes = text.find("bytes ");
        const auto drop = text.find("packets ", at == std::string::npos ? at : at + 8);
        if (at == std::string::npos || bytes == std::string::npos || drop == std::string::npos) return {};
        return {std::atol(text.c_str() + at + 8), std::atol(text.c_str() + bytes + 6),
                std::atol(text.c_str() + drop + 8)};
    }

    // Whether the tap device appeared in the namespace within 5 s.
    bool waitForLink(const std::string &ns, const std::string &tap) {
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            run("ip netns exec " + ns + " ip link show " + tap, &status);
            if (status == 0) return true;
            usleep(50000);
        }
        std::fprintf(stderr, "no device %s in %s (see %s)\n", tap.c_str(), ns.c_str(), gDir.c_str());
        return false;
    }

    void remove() {
        finish(filter, true);
        finish(hub, true);
        if (made) {
            run("ip netns delete " + a);
            run("ip netns delete " + b);
        }
        made = false;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The sound server

struct SoundServer {
    Child server;
    std::string socket;
    std::vector<std::thread> keepers;
    std::atomic<bool> stopping{false};

    bool start() {
        const std::string folder = gDir + "/pulse";
        mkdir(folder.c_str(), 0700);
        socket = folder + "/native";
        setenv("HOME", gDir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        std::vector<std::string> command = {"pulseaudio",
                                            "-n",
                                            "--daemonize=no",
                                            "--exit-idle-time=-1",
                                            "--disable-shm=true",
                                            "--use-pid-file=false",
                                            "--system=false",
                                            "-L",
                                            "module-native-protocol-unix auth-anonymous=1 socket=" + socket};
        for (const char *side : {"A", "B", "C"}) {
            for (const char *sink : {"mic", "spk"}) {
                command.push_back("-L");
                command.push_back(std::string("module-null-sink rate=48000 channels=1 sink_name=") + sink + side);
            }
            command.push_back("-L");
            command.push_back(std::string("module-remap-source source_name=mic") + side + "_in master=mic" + side +
                              ".monitor");
        }
        server = spawn(command, gDir + "/pulse.txt", false);
        for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i)
            usleep(50000);
        if (access(socket.c_str(), F_OK) != 0) return false;
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        // The ALSA devices of both products: the pulse plug-in on the same sinks and sources.
        std::ofstream asound(gDir + "/.asoundrc");
        for (const char *side : {"A", "B", "C"})
            asound << "pcm.benchmic" << side << " { type pulse device \"mic" << side << "_in\" hint { show on "
                   << "description \"bench microphone " << side << "\" } }\n"
                   << "pcm.benchspk" << side << " { type pulse device \"spk" << side << "\" hint { show on "
                   << "description \"bench speaker " << side << "\" } }\n";
        if (!asound) return false;
        // A null sink renders as far ahead as its streams allow, 2 s when nothing plays to it: its monitor would
        // then show sound early, in bursts, and a microphone opened on it would hear nothing for its first second or
        // two. Silence is played to every sink from the start, which holds them at a low latency (a sound card's).
        for (const char *sink : {"micA", "micB", "micC", "spkA", "spkB", "spkC"})
            keepers.emplace_back([this, sink] {
                std::string error;
                auto stream = talvio::openPulseStream(sink, true, Rate, 1, true, error);
                std::vector<int16_t> silence(FrameSamples, 0);
                while (stream && !stopping && stream->write(silence.data(), FrameSamples) > 0) {
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return true;
    }
    void stop() {
        stopping = true;
        for (auto &keeper : keepers)
            keeper.join();
        keepers.clear();
        finish(server, true);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// The SIP core's agent: one core in its namespace, its devices by the beginning of their identifiers; the caller
// calls once, both print RUNNING when the call's streams run and STOPPED when their input closes. With a second
// target (conference=<address>), the caller calls it too once the first call runs, then hosts both calls in a
// conference mixed here with its user in, and prints MERGED once both calls run in it.

struct AgentListener : talvio::CoreListener {
    std::shared_ptr<talvio::Call> call;
    bool running = false;
    void onCallStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &c,
                            talvio::Call::State state, const std::string &) override {
        if (state == talvio::Call::State::IncomingReceived) {
            call = c;
            c->acceptWithParams(core->createCallParams(c));
        }
        if (state == talvio::Call::State::StreamsRunning && !running) {
            running = true;
            std::printf("RUNNING\n");
            std::fflush(stdout);
        }
    }
};

// The core's messages, on the agent's error output (the call's log in the work folder).
struct AgentLog : talvio::LoggingServiceListener {
    void onLogMessageWritten(const std::shared_ptr<talvio::LoggingService> &, const std::string &,
                             talvio::LogLevel level, const std::string &message) override {
        if (level != talvio::LogLevel::Debug && level != talvio::LogLevel::Trace)
            std::fprintf(stderr, "agent: %s\n", message.c_str());
    }
};

int runAgent(const std::string &address, const std::string &codec, const std::string &capture,
             const std::string &playback, const std::string &target, const std::string &dir, bool echoCancelling,
             int port, const std::string &second) {
    mkdir(dir.c_str(), 0700);
    talvio::LoggingService::get()->addListener(std::make_shared<AgentLog>());
    talvio::Factory::get()->setDataDir(dir);
    {
        std::ofstream rc(dir + "/rc");
        rc << "[sip]\nbind_address=" << address << "\nsip_port=" << port << "\nsip_tcp_port=0\n[storage]\nuri=" << dir
           << "/db\n";
    }
    auto core = talvio::Factory::get()->createCore(dir + "/rc", "", nullptr);
    auto listener = std::make_shared<AgentListener>();
    core->addListener(listener);
    if (core->start() != 0) return 1;
    if (!echoCancelling) core->enableEchoCancellation(false);
    bool haveCapture = false, havePlayback = false;
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (!haveCapture && d->getId().rfind(capture, 0) == 0 &&
            d->hasCapability(talvio::AudioDevice::Capabilities::CapabilityRecord)) {
            core->setInputAudioDevice(d);
            haveCapture = true;
        }
        if (!havePlayback && d->getId().rfind(playback, 0) == 0 &&
            d->hasCapability(talvio::AudioDevice::Capabilities::CapabilityPlay)) {
            core->setOutputAudioDevice(d);
            havePlayback = true;
        }
    }
    if (!haveCapture || !havePlayback) {
        std::fprintf(stderr, "agent: no device %s or %s\n", capture.c_str(), playback.c_str());
        return 3;
    }
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == codec || pt->getMimeType() == "telephone-event");
    for (const auto &pt : core->getVideoPayloadTypes())
        pt->enable(false);
    if (!target.empty())
        listener->call = core->inviteAddressWithParams(talvio::Address::parse(target), core->createCallParams(nullptr));
    std::printf("READY\n");
    std::fflush(stdout);
    std::shared_ptr<talvio::Call> other;
    std::shared_ptr<talvio::Conference> conference;
    bool merged = false;
    auto runs = [](const std::shared_ptr<talvio::Call> &c) {
        return c && c->getState() == talvio::Call::State::StreamsRunning;
    };
    for (;;) {
        pollfd p[2] = {{0, POLLIN, 0}, {core->getWakeupFd(), POLLIN, 0}};
        ::poll(p, 2, 20);
        if (p[0].revents & (POLLIN | POLLHUP)) break;
        core->iterate();
        if (second.empty() || merged) continue;
        if (!other && runs(listener->call))
            other = core->inviteAddressWithParams(talvio::Address::parse(second), core->createCallParams(nullptr));
        if (!conference && runs(listener->call) && runs(other)) {
            conference = core->createConferenceWithParams(core->createConferenceParams(nullptr));
            conference->addParticipants({listener->call, other});
            if (!conference->isIn()) conference->enter();
        }
        if (conference && conference->isIn() && runs(listener->call) && runs(other) &&
            listener->call->getConference() == conference && other->getConference() == conference) {
            merged = true;
            std::printf("MERGED\n");
            std::fflush(stdout);
        }
    }
    if (listener->call) {
        const auto stats = listener->call->getAudioStats();
        if (stats)
            std::fprintf(stderr, "agent %s: jitter buffer %.0f ms, late %lu\n", target.empty() ? "B" : "A",
                         stats->getJitterBufferSizeMs(),
                         static_cast<unsigned long>(stats->getLatePacketsCumulativeNumber()));
    }
    if (conference) conference->terminate();
    core->terminateAllCalls();
    core->stop();
    return 0;
}

// The processor time the process has taken so far, in seconds (all its threads); -1 when it cannot be read.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::atof(field.c_str()); // utime and stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// ---------------------------------------------------------------------------------------------------------------
// Signals

struct Signals {
    multitone::Signal tones;
    std::vector<int16_t> speech;
};

Signals makeSignals(double seconds) {
    Signals s;
    s.tones = multitone::make(static_cast<int>(seconds * 50));
    // Speech: espeak-ng's voice, at 48 kHz, as long as the tones, at about -20 dBFS.
    const std::string text = "The quick brown fox jumps over the lazy dog. A call is good when the voice that comes "
                             "out sounds like the voice that went in. Please leave a message after the tone, and "
                             "we will call you back as soon as we can. Seven, eight, nine, zero.";
    const std::string wav = gDir + "/speech.wav";
    talvio::PcmData data;
    std::string error;
    if (!must("espeak-ng -w " + wav + " \"" + text + "\"") || !talvio::readSoundFile(wav, data, error)) {
        std::fprintf(stderr, "no speech: %s\n", error.c_str());
        return s;
    }
    std::vector<int16_t> mono(static_cast<size_t>(data.frames()));
    for (long i = 0; i < data.frames(); ++i)
        mono[static_cast<size_t>(i)] = data.samples[static_cast<size_t>(i * data.channels)];
    talvio::Resampler resampler;
    resampler.setRates(data.rate, Rate);
    std::vector<int16_t> speech;
    resampler.process(mono.data(), mono.size(), speech);
    double peak = 1;
    for (auto v : speech)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    while (s.speech.size() < s.tones.samples.size())
        for (auto v : speech)
            s.speech.push_back(static_cast<int16_t>(std::lround(v * 0.5 * 32767.0 / peak)));
    s.speech.resize(s.tones.samples.size());
    return s;
}

// ---------------------------------------------------------------------------------------------------------------
// Measures

// Decimated to 8 kHz by averaging (enough for finding the delay).
std::vector<float> decimate(const std::vector<int16_t> &in, size_t from, size_t count) {
    std::vector<float> out;
    out.reserve(count / 6 + 1);
    for (size_t i = from; i + 6 <= from + count && i + 6 <= in.size(); i += 6) {
        float sum = 0;
        for (size_t j = 0; j < 6; ++j)
            sum += in[i + j];
        out.push_back(sum / 6);
    }
    return out;
}

// The lag (in 8 kHz samples, from lagLow to lagHigh) at which y matches x best, and the normalised correlation.
std::pair<long, double> bestLag(const std::vector<float> &x, const std::vector<float> &y, long xAt, long count,
                                long lagLow, long lagHigh) {
    double xx = 0;
    for (long i = 0; i < count; ++i)
        xx += static_cast<double>(x[static_cast<size_t>(xAt + i)]) * x[static_cast<size_t>(xAt + i)];
    long best = lagLow;
    double bestScore = -2;
    for (long lag = lagLow; lag <= lagHigh; ++lag) {
        const long yAt = xAt + lag;
        if (yAt < 0 || yAt + count > static_cast<long>(y.size())) continue;
        double xy = 0, yy = 0;
        const float *px = x.data() + xAt, *py = y.data() + yAt;
        for (long i = 0; i < count; ++i) {
            xy += static_cast<double>(px[i]) * py[i];
            yy += static_cast<double>(py[i]) * py[i];
        }
        const double score = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return {best, bestScore};
}

// The delay of each 0.5 s block of the sent signal (placed at sentAt in a timeline of the recording), in 48 kHz
// samples; blocks without a clear match keep the delay of the block before.
std::vector<long> blockDelays(const std::vector<int16_t> &sent, const std::vector<int16_t> &recorded, long sentAt) {
    std::vector<int16_t> placed(static_cast<size_t>(sentAt), 0);
    placed.insert(placed.end(), sent.begin(), sent.end());
    const auto x = decimate(placed, 0, placed.size());
    const auto y = decimate(recorded, 0, recorded.size());
    const long block = 4000;
    const long first = sentAt / 6;
    // The whole delay first: the median of the best lags of the first 4 s's blocks, each from -0.2 s (a sink's
    // monitor shows what it plays a little early) to 1.5 s. One lag over the whole 4 s was thrown by a second of
    // sound much louder than the rest (a decoder's burst at full scale): the lags that left it out of the window
    // matched better, over a second late, and every block after kept looking near there.
    std::vector<long> firstLags;
    for (long at = first; at + block <= std::min<long>(first + 32000, static_cast<long>(x.size())); at += block) {
        auto [lag, blockScore] = bestLag(x, y, at, block, -1600, 12000);
        if (blockScore > 0.3) firstLags.push_back(lag);
    }
    if (firstLags.empty()) firstLags.push_back(bestLag(x, y, first, block, -1600, 12000).first);
    std::nth_element(firstLags.begin(), firstLags.begin() + static_cast<long>(firstLags.size() / 2), firstLags.end());
    const long whole = firstLags[firstLags.size() / 2];
    std::vector<long> out;
    long last = whole;
    for (long at = first; at + block <= static_cast<long>(x.size()); at += block) {
        auto [lag, blockScore] = bestLag(x, y, at, block, last - 800, last + 800);
        if (blockScore > 0.3) last = lag;
        out.push_back(last * 6);
    }
    return out;
}

// Where each of the tones' frames begins in the recording: at its block's delay, or at the delay of the block before
// or after where that fits the frame better (a jitter buffer that grows or shrinks within a block moves the frames
// before or after that point; judged all at the block's delay, they were "not close", 10 frames in a row at times).
// Fits better: its tones stand further above the absent ones.
std::vector<long> frameStarts(const Signals &signals, const std::vector<int16_t> &recorded, long sentAt,
                              const std::vector<long> &delays) {
    const int frames = static_cast<int>(signals.tones.tones.size());
    std::vector<long> out;
    for (int f = 0; f < frames; ++f) {
        const size_t block = std::min(delays.size() - 1, static_cast<size_t>(f / 25));
        const long base = sentAt + static_cast<long>(f) * FrameSamples;
        long best = base + delays[block];
        double bestFit = -1e300;
        for (size_t other : {block, block > 0 ? block - 1 : block, std::min(delays.size() - 1, block + 1)}) {
            const long at = base + delays[other] + FrameSamples / 8;
            if (at < 0 || at + FrameSamples * 3 / 4 > static_cast<long>(recorded.size())) continue;
            double fit = 0;
            for (int k = 0; k < multitone::ToneCount; ++k) {
                const double level = multitone::dB(
                        multitone::level(recorded.data() + at, FrameSamples * 3 / 4, multitone::frequency(k)));
                fit += signals.tones.tones[static_cast<size_t>(f)][k] ? level : -level * 3 / 5;
            }
            if (fit > bestFit + 1e-9) {
                bestFit = fit;
                best = base + delays[other];
            }
        }
        out.push_back(best);
    }
    return out;
}

multitone::Figures judgeTones(const Signals &signals, const std::vector<int16_t> &recorded,
                              const std::vector<long> &starts) {
    const int frames = static_cast<int>(signals.tones.tones.size());
    return multitone::judge(signals.tones, recorded, 0, frames, [&](int f) { return starts[static_cast<size_t>(f)]; });
}

// Band powers of a 20 ms frame (18 bands from 100 to 3,800 Hz, spaced evenly on a logarithmic scale).
std::array<double, 18> bandPowers(const int16_t *samples) {
    std::array<double, 18> bands{};
    const double low = 100, high = 3800;
    for (int bin = 2; bin <= 76; ++bin) { // 50 Hz bins
        const double frequency = bin * 50.0;
        double re = 0, im = 0;
        for (int i = 0; i < FrameSamples; ++i) {
            const double h = 0.5 - 0.5 * std::cos(2 * M_PI * (i + 0.5) / FrameSamples);
            const double v = samples[i] * h;
            re += v * std::cos(2 * M_PI * bin * i / FrameSamples);
            im -= v * std::sin(2 * M_PI * bin * i / FrameSamples);
        }
        const int band = std::clamp(static_cast<int>(std::log(frequency / low) / std::log(high / low) * 18.0), 0, 17);
        bands[static_cast<size_t>(band)] += re * re + im * im;
    }
    return bands;
}

// The mean log-spectral distance in dB over the frames where speech is (within 35 dB of the loudest frame).
double judgeSpeech(const std::vector<int16_t> &sent, const std::vector<int16_t> &recorded, long sentAt,
                   const std::vector<long> &delays) {
    const int frames = static_cast<int>(sent.size() / FrameSamples);
    std::vector<std::array<double, 18>> sentBands(static_cast<size_t>(frames));
    std::vector<double> energy(static_cast<size_t>(frames));
    double loudest = 0, loudestBand = 0;
    for (int f = 0; f < frames; ++f) {
        sentBands[static_cast<size_t>(f)] = bandPowers(sent.data() + static_cast<long>(f) * FrameSamples);
        for (double p : sentBands[static_cast<size_t>(f)]) {
            energy[static_cast<size_t>(f)] += p;
            loudestBand = std::max(loudestBand, p);
        }
        loudest = std::max(loudest, energy[static_cast<size_t>(f)]);
    }
    const double floor = loudestBand * 1e-5; // 50 dB below the loudest band
    double sum = 0;
    int counted = 0;
    std::vector<double> distances;
    for (int f = 0; f < frames; ++f) {
        if (energy[static_cast<size_t>(f)] < loudest * std::pow(10.0, -3.5)) continue;
        const size_t blockIndex = std::min(delays.size() - 1, static_cast<size_t>(f / 25));
        const long at = sentAt + static_cast<long>(f) * FrameSamples + delays[blockIndex];
        if (at < 0 || at + FrameSamples > static_cast<long>(recorded.size())) continue;
        const auto got = bandPowers(recorded.data() + at);
        double squares = 0;
        for (size_t b = 0; b < 18; ++b) {
            const double d = 10 * std::log10((got[b] + floor) / (sentBands[static_cast<size_t>(f)][b] + floor));
            squares += d * d;
        }
        sum += std::sqrt(squares / 18);
        distances.push_back(std::sqrt(squares / 18));
        ++counted;
    }
    if (gVerbose)
        std::fprintf(stderr, "speech: %d frames, distance median %.2f, p90 %.2f, p99 %.2f dB\n", counted,
                     multitone::percentile(distances, 0.5), multitone::percentile(distances, 0.9),
                     multitone::percentile(distances, 0.99));
    return counted > 0 ? sum / counted : NAN;
}

double median(std::vector<long> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    return static_cast<double>(values[values.size() / 2]);
}

// ---------------------------------------------------------------------------------------------------------------
// One call

struct Product {
    std::string name;
    std::string program; // this program (or another build of it) for the SIP core; empty for baresip
    bool pulse = false;  // the SIP core's own PulseAudio driver instead of ALSA
    bool echoCancelling = true;
};

struct Condition {
    std::string name;
    int lossPerThousand = 0, delayMs = 0, jitterMs = 0;
    bool echo = false;       // A's loudspeaker comes back into A's microphone
    bool conference = false; // A hosts a three-party conference (runConference)
};

struct CallFigures {
    bool ok = false;
    multitone::Figures tones;
    double speechDistance = NAN;
    double mouthToEarMs = NAN;
    double silentPps = NAN, soundPps = NAN;             // packets a second one side sent (A)
    double kbps = NAN;                                  // what A sent while sound played, IP headers included
    double lostPercent = NAN;                           // the share of it the path dropped
    double echoAloneDb = NAN, echoBothDb = NAN;         // B's speech heard back at B, against what B sent (dB)
    double echoAlonePeakDb = NAN, echoBothPeakDb = NAN; // and in its loudest block of 100 ms
    double jitterBufferMs = NAN, latePackets = NAN;     // B's jitter buffer when the call ended, the packets late at B
    double cpuPercent = NAN;                            // A's processor time while sound played (100: one processor)
};

// What the SIP core's agent B said of its jitter buffer at the end of the call (in the call's log).
void readJitterBuffer(const std::string &log, CallFigures &out) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "agent B: jitter buffer ";
        if (line.rfind(key, 0) != 0) continue;
        out.jitterBufferMs = std::atof(line.c_str() + key.size());
        const auto late = line.find("late ");
        if (late != std::string::npos) out.latePackets = std::atof(line.c_str() + late + 5);
    }
}

// A recording of a sink's monitor, from the moment the run starts, for the seconds given.
struct Recording {
    std::string source;
    std::vector<int16_t> samples;
    Clock::time_point started;
    std::string error;
};

void record(Recording &r, std::atomic<bool> &go, long frames) {
    auto stream = talvio::openPulseStream(r.source, false, Rate, 1, false, r.error);
    if (!stream) return;
    r.samples.resize(static_cast<size_t>(frames));
    auto drain = [&] {
        while (stream->read(r.samples.data(), FrameSamples) > 0) {
        }
    };
    while (!go) {
        drain();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // What the stream queued while it waited goes: the recording starts now.
    drain();
    r.started = Clock::now();
    long done = 0;
    while (done < frames) {
        const long n = stream->read(r.samples.data() + done, std::min<long>(FrameSamples, frames - done));
        if (n < 0) break;
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        done += n;
    }
    r.samples.resize(static_cast<size_t>(done));
}

void play(const std::string &sink, const std::vector<int16_t> &samples, std::atomic<bool> &go,
          Clock::time_point &started, std::string &error) {
    auto stream = talvio::openPulseStream(sink, true, Rate, 1, true, error);
    if (!stream) return;
    while (!go)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    started = Clock::now();
    for (size_t at = 0; at < samples.size(); at += FrameSamples) {
        const long n = static_cast<long>(std::min<size_t>(FrameSamples, samples.size() - at));
        if (stream->write(samples.data() + at, n) <= 0) break;
    }
}

// The echo of the path "echo": what A's loudspeaker plays comes back into A's microphone, 0.3 of it, with a
// reflection of 0.12 of it 25 ms later, until stop.
void echoBack(const std::atomic<bool> &stop, std::string &error) {
    auto heard = talvio::openPulseStream("spkA.monitor", false, Rate, 1, false, error);
    auto into = talvio::openPulseStream("micA", true, Rate, 1, true, error);
    if (!heard || !into) return;
    const size_t reflection = Rate * 25 / 1000;
    std::vector<int16_t> history(reflection, 0), in(FrameSamples), out(FrameSamples);
    while (!stop) {
        const long n = heard->read(in.data(), FrameSamples);
        if (n < 0) break;
        if (n == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        for (long i = 0; i < n; ++i) {
            history.push_back(in[static_cast<size_t>(i)]);
            out[static_cast<size_t>(i)] =
                    static_cast<int16_t>(0.3 * in[static_cast<size_t>(i)] + 0.12 * history.front());
            history.erase(history.begin());
        }
        if (into->write(out.data(), n) <= 0) break;
    }
}

// How much of B's speech comes back to B, against what B sent (dB). While B speaks alone (the last 2 s of it on the
// path with an echo, when an echo canceller had 2 s to find the echo): the power of all B heard. While both speak:
// the power midway between the tones' frequencies (and below and above them), over the middle of each of the tones'
// 20 ms frames where B heard it (so that the tones' own starts and stops stay out of it). With no echo, what is left
// there is the codec's noise. Each also over its loudest block of 100 ms, against what B sent on average: a canceller
// that lets the echo back for a moment, or adds it once more, shows there.
double speechPower(const std::vector<int16_t> &samples, size_t from, size_t to) {
    double sum = 0;
    size_t count = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i, ++count)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count ? sum / static_cast<double>(count) : 0;
}

double betweenTones(const int16_t *frame) {
    double sum = 0;
    for (int k = -1; k < multitone::ToneCount; ++k) {
        const double between = (multitone::frequency(k) + multitone::frequency(k + 1)) / 2;
        const double v = multitone::level(frame + FrameSamples / 8, FrameSamples * 3 / 4, between);
        sum += v * v;
    }
    return sum;
}

double ratioDb(double got, double gave) { return got > 0 && gave > 0 ? 10 * std::log10(got / gave) : NAN; }

// The mean over the span, and over its loudest block of 100 ms (peak).
double heardBackAlone(const std::vector<int16_t> &sent, const std::vector<int16_t> &heard, long sentAt, long tonesAt,
                      double *peak) {
    const long from = sentAt + static_cast<long>((EchoLearningSeconds - 2) * Rate);
    if (tonesAt - from < Rate) return NAN;
    const double gave = speechPower(sent, 0, static_cast<size_t>(tonesAt - sentAt));
    double loudest = 0;
    for (long at = from; at + Rate / 10 <= tonesAt; at += Rate / 10)
        loudest = std::max(loudest, speechPower(heard, static_cast<size_t>(at), static_cast<size_t>(at + Rate / 10)));
    *peak = ratioDb(loudest, gave);
    return ratioDb(speechPower(heard, static_cast<size_t>(from), static_cast<size_t>(tonesAt)), gave);
}

double heardBackBoth(const Signals &signals, const std::vector<int16_t> &heard, long sentAt, long tonesAt,
                     const std::vector<long> &starts, double *peak) {
    double got = 0, gave = 0, loudest = 0, block = 0;
    int counted = 0, inBlock = 0;
    const int frames = static_cast<int>(signals.tones.tones.size()), perBlock = Rate / 10 / FrameSamples;
    for (int f = 0; f < frames; ++f) {
        if (f % perBlock == 0) {
            if (inBlock == perBlock) loudest = std::max(loudest, block / inBlock);
            block = 0;
            inBlock = 0;
        }
        const long at = starts[static_cast<size_t>(f)];
        const long spoken = tonesAt - sentAt + static_cast<long>(f) * FrameSamples;
        if (at < 0 || at + FrameSamples > static_cast<long>(heard.size()) ||
            spoken + FrameSamples > static_cast<long>(signals.speech.size()))
            continue;
        const double back = betweenTones(heard.data() + at);
        got += back;
        block += back;
        ++inBlock;
        gave += betweenTones(signals.speech.data() + spoken);
        ++counted;
    }
    if (inBlock == perBlock) loudest = std::max(loudest, block / inBlock);
    *peak = counted > 0 ? ratioDb(loudest, gave / counted) : NAN;
    return ratioDb(got, gave);
}

std::vector<std::string> baresipAgent(const std::string &dir, const std::string &address, const std::string &side,
                                      const std::string &codec, const std::string &target) {
    mkdir(dir.c_str(), 0700);
    std::ofstream config(dir + "/config");
    config << "poll_method epoll\nsip_listen " << address << ":5060\n"
           << "audio_player alsa,benchspk" << side << "\naudio_source alsa,benchmic" << side << "\n"
           << "module_path /usr/lib/baresip/modules\n"
           << "module g711.so\nmodule opus.so\nmodule alsa.so\nmodule_app account.so\nmodule_app menu.so\n";
    std::ofstream accounts(dir + "/accounts");
    accounts << "<sip:bench@" << address
             << ">;regint=0;answermode=auto;audio_codecs=" << (codec == "opus" ? "opus/48000/2" : "PCMU") << "\n";
    std::vector<std::string> command = {"baresip", "-f", dir};
    if (!target.empty()) {
        command.push_back("-e");
        command.push_back("/dial " + target);
    }
    return command;
}

CallFigures runCall(const Product &product, const std::string &codec, const Signals &signals, Network &net, bool echo,
                    int index) {
    CallFigures out;
    const std::string tag = std::to_string(index);
    const std::string target = std::string("sip:bench@") + AddressB + ":5060";
    std::vector<std::string> callee, caller;
    const bool ours = !product.program.empty();
    if (ours) {
        const std::string echo = product.echoCancelling ? "echo-cancelling" : "no-echo-cancelling";
        const std::string mic = product.pulse ? "PulseAudio: mic" : "ALSA: benchmic";
        const std::string spk = product.pulse ? "PulseAudio: spk" : "ALSA: benchspk";
        callee = {"ip",  "netns",   "exec",    net.b, product.program,         "--agent", AddressB,
                  codec, mic + "B", spk + "B", "",    gDir + "/agent-b" + tag, echo};
        caller = {"ip",  "netns",   "exec",    net.a,  product.program,         "--agent", AddressA,
                  codec, mic + "A", spk + "A", target, gDir + "/agent-a" + tag, echo};
    } else {
        auto b = baresipAgent(gDir + "/baresip-b" + tag, AddressB, "B", codec, "");
        auto a = baresipAgent(gDir + "/baresip-a" + tag, AddressA, "A", codec, target);
        callee = {"ip", "netns", "exec", net.b};
        callee.insert(callee.end(), b.begin(), b.end());
        caller = {"ip", "netns", "exec", net.a};
        caller.insert(caller.end(), a.begin(), a.end());
    }
    const std::string log = gDir + "/call" + tag + ".txt";
    Child b = spawn(callee, log, true);
    if (ours && waitLine(b, "READY", 15000).empty()) {
        finish(b, true);
        std::fprintf(stderr, "the callee did not start (see %s)\n", log.c_str());
        return out;
    }
    if (!ours) usleep(500000);
    Child a = spawn(caller, log, true);
    const bool running = !waitLine(a, ours ? "RUNNING" : "established", 15000, !ours).empty();
    if (!running) {
        std::fprintf(stderr, "no call (see %s)\n", log.c_str());
        finish(a, !ours);
        finish(b, !ours);
        return out;
    }
    std::atomic<bool> echoStop{false};
    std::string echoError;
    std::thread echoThread;
    if (echo) echoThread = std::thread([&] { echoBack(echoStop, echoError); });
    usleep(300000);
    // The signals, after the silent lead (A's tones later still on the path with an echo, so that B speaks alone
    // first, as the far end of a call does at times: an echo canceller learns the echo's way then); the recordings
    // from the start of the lead to the end of the tail.
    const long lead = static_cast<long>(LeadSeconds * Rate);
    const long toneLead = lead + (echo ? static_cast<long>(EchoLearningSeconds * Rate) : 0);
    const long total =
            toneLead + static_cast<long>(signals.tones.samples.size()) + static_cast<long>(TailSeconds * Rate);
    std::vector<int16_t> toA(static_cast<size_t>(toneLead), 0), toB(static_cast<size_t>(lead), 0);
    toA.insert(toA.end(), signals.tones.samples.begin(), signals.tones.samples.end());
    toB.insert(toB.end(), signals.speech.begin(), signals.speech.end());
    // Silence after the signals, so that their last frames leave the sound server's buffer before the stream closes
    // (without it, the last 40 ms were never played).
    toA.resize(toA.size() + Rate / 5, 0);
    toB.resize(toB.size() + Rate / 5, 0);
    std::atomic<bool> go{false};
    Recording heardB{"spkB.monitor"}, heardA{"spkA.monitor"}, wentA{"micA.monitor"}, wentB{"micB.monitor"};
    Clock::time_point playedA, playedB;
    std::string errorA, errorB;
    std::vector<std::thread> threads;
    for (Recording *r : {&heardB, &heardA, &wentA, &wentB})
        threads.emplace_back([r, &go, total] { record(*r, go, total); });
    threads.emplace_back([&] { play("micA", toA, go, playedA, errorA); });
    threads.emplace_back([&] { play("micB", toB, go, playedB, errorB); });
    usleep(500000);
    const long sentBefore = net.sent(net.a).packets;
    go = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(LeadSeconds * 1000) - 500));
    const long sentSilent = net.sent(net.a).packets;
    const auto silentSpan = LeadSeconds - 0.5;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto soundFrom = net.sent(net.a);
    const auto soundStart = Clock::now();
    const double cpuFrom = cpuSeconds(a.pid);
    for (auto &t : threads)
        t.join();
    const double cpuTo = cpuSeconds(a.pid);
    const double cpuSpan = std::chrono::duration<double>(Clock::now() - soundStart).count();
    echoStop = true;
    if (echoThread.joinable()) echoThread.join();
    if (!echoError.empty()) std::fprintf(stderr, "the echo did not run: %s\n", echoError.c_str());
    const auto soundTo = net.sent(net.a);
    const double soundSpan = std::chrono::duration<double>(Clock::now() - soundStart).count();
    finish(a, !ours);
    finish(b, !ours);
    if (ours) readJitterBuffer(log, out);
    for (const Recording *r : {&heardB, &heardA, &wentA, &wentB})
        if (!r->error.empty() || r->samples.size() < static_cast<size_t>(total / 2)) {
            std::fprintf(stderr, "recording %s failed: %s\n", r->source.c_str(), r->error.c_str());
            return out;
        }
    out.ok = true;
    if (cpuFrom >= 0 && cpuTo >= 0) out.cpuPercent = 100 * (cpuTo - cpuFrom) / std::max(0.1, cpuSpan);
    out.silentPps = (sentSilent - sentBefore) / silentSpan;
    out.soundPps = (soundTo.packets - soundFrom.packets) / std::max(0.1, soundSpan);
    out.kbps = (soundTo.bytes - soundFrom.bytes) * 8.0 / 1000.0 / std::max(0.1, soundSpan);
    if (soundTo.packets > soundFrom.packets)
        out.lostPercent = 100.0 * (soundTo.dropped - soundFrom.dropped) / (soundTo.packets - soundFrom.packets);
    // Each recording on the time line of its own start: the sink's monitor tells when each signal went in.
    auto shift = [](const Recording &r, const Recording &reference) {
        return static_cast<long>(std::chrono::duration<double>(r.started - reference.started).count() * Rate);
    };
    const auto toneDelays = blockDelays(signals.tones.samples, heardB.samples, toneLead);
    const auto toneReference = blockDelays(signals.tones.samples, wentA.samples, toneLead);
    const auto speechDelays = blockDelays(signals.speech, heardA.samples, lead);
    if (toneDelays.empty() || speechDelays.empty() || toneReference.empty()) return out;
    if (gKeep)
        for (const Recording *r : {&heardB, &heardA, &wentA, &wentB}) {
            talvio::SoundFileWriter writer;
            if (writer.open(gDir + "/call" + tag + "-" + r->source + ".wav", talvio::SoundFileWriter::Format::Wav, Rate,
                            1))
                writer.write(r->samples.data(), static_cast<long>(r->samples.size()));
        }
    if (gVerbose) {
        std::fprintf(stderr, "call %d: delays of the tones' blocks (ms):", index);
        for (long d : toneDelays)
            std::fprintf(stderr, " %ld", d * 1000 / Rate);
        std::fprintf(stderr, "\ncall %d: reference %ld ms, recordings apart %ld ms; speech's blocks (ms):", index,
                     static_cast<long>(median(toneReference)) * 1000 / Rate, shift(heardB, wentA) * 1000 / Rate);
        for (long d : speechDelays)
            std::fprintf(stderr, " %ld", d * 1000 / Rate);
        std::fprintf(stderr, "\n");
    }
    const auto starts = frameStarts(signals, heardB.samples, toneLead, toneDelays);
    out.tones = judgeTones(signals, heardB.samples, starts);
    if (gVerbose) {
        std::string marks;
        for (int f = 0; f < static_cast<int>(signals.tones.tones.size()); ++f) {
            const double close = multitone::judge(signals.tones, heardB.samples, f, f + 1, [&](int g) {
                                     return starts[static_cast<size_t>(g)];
                                 }).closePercent;
            marks += std::isnan(close) ? '?' : close > 50 ? '.' : 'x'; // ?: outside the recording
        }
        std::fprintf(stderr, "call %d: tone frames close (.) and not (x): %s\n", index, marks.c_str());
    }
    out.speechDistance = judgeSpeech(signals.speech, heardA.samples, lead, speechDelays);
    out.echoAloneDb = heardBackAlone(signals.speech, heardB.samples, lead, toneLead, &out.echoAlonePeakDb);
    out.echoBothDb = heardBackBoth(signals, heardB.samples, lead, toneLead, starts, &out.echoBothPeakDb);
    out.mouthToEarMs = (median(toneDelays) + shift(heardB, wentA) - median(toneReference)) * 1000.0 / Rate;
    return out;
}

// A three-party conference hosted by the product's agent A: A calls B, then C (agents of this build in B's namespace,
// on the ports 5060 and 5062, by ALSA), hosts both calls in a conference mixed here with its user in, and the signals
// play into the three microphones (the tones into A's, the speech into B's and C's). Measured while they play: A's
// processor time and the packets A sends (to B and C). An earlier build whose agent hosts no conference gives none
// (noConference).
CallFigures runConference(const Product &product, const std::string &codec, const Signals &signals, Network &net,
                          int index, bool &noConference) {
    CallFigures out;
    noConference = product.program.empty(); // baresip hosts none here
    if (noConference) return out;
    const std::string tag = std::to_string(index);
    const std::string toB = std::string("sip:bench@") + AddressB + ":5060";
    const std::string toC = std::string("sip:bench@") + AddressB + ":5062";
    const std::string mic = product.pulse ? "PulseAudio: mic" : "ALSA: benchmic";
    const std::string spk = product.pulse ? "PulseAudio: spk" : "ALSA: benchspk";
    const std::string log = gDir + "/conference" + tag + ".txt";
    auto callee = [&](const char *side, const char *port) {
        return std::vector<std::string>{"ip",
                                        "netns",
                                        "exec",
                                        net.b,
                                        gSelf,
                                        "--agent",
                                        AddressB,
                                        codec,
                                        std::string("ALSA: benchmic") + side,
                                        std::string("ALSA: benchspk") + side,
                                        "",
                                        gDir + "/conference-" + side + tag,
                                        "echo-cancelling",
                                        std::string("port=") + port};
    };
    Child b = spawn(callee("B", "5060"), log, true);
    Child c = spawn(callee("C", "5062"), log, true);
    Child a;
    auto end = [&] {
        finish(a, false);
        finish(b, false);
        finish(c, false);
    };
    if (waitLine(b, "READY", 15000).empty() || waitLine(c, "READY", 15000).empty()) {
        std::fprintf(stderr, "the conference's parties did not start (see %s)\n", log.c_str());
        end();
        return out;
    }
    a = spawn({"ip", "netns", "exec", net.a, product.program, "--agent", AddressA, codec, mic + "A", spk + "A", toB,
               gDir + "/conference-A" + tag, product.echoCancelling ? "echo-cancelling" : "no-echo-cancelling",
               "port=5060", "conference=" + toC},
              log, true);
    const bool called = !waitLine(a, "RUNNING", 15000).empty();
    if (!called || waitLine(a, "MERGED", 30000).empty()) {
        // An earlier build's agent calls B and hosts nothing.
        noConference = called;
        if (!called) std::fprintf(stderr, "no conference (see %s)\n", log.c_str());
        end();
        return out;
    }
    std::atomic<bool> go{false};
    Clock::time_point played[3];
    std::string errors[3];
    std::vector<std::thread> threads;
    threads.emplace_back([&] { play("micA", signals.tones.samples, go, played[0], errors[0]); });
    threads.emplace_back([&] { play("micB", signals.speech, go, played[1], errors[1]); });
    threads.emplace_back([&] { play("micC", signals.speech, go, played[2], errors[2]); });
    usleep(500000);
    go = true;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto from = net.sent(net.a);
    const auto start = Clock::now();
    const double cpuFrom = cpuSeconds(a.pid);
    for (auto &t : threads)
        t.join();
    const double cpuTo = cpuSeconds(a.pid);
    const auto to = net.sent(net.a);
    const double span = std::chrono::duration<double>(Clock::now() - start).count();
    end();
    for (const auto &error : errors)
        if (!error.empty()) {
            std::fprintf(stderr, "a signal did not play: %s\n", error.c_str());
            return out;
        }
    out.ok = cpuFrom >= 0 && cpuTo >= 0;
    out.cpuPercent = 100 * (cpuTo - cpuFrom) / std::max(0.1, span);
    out.soundPps = (to.packets - from.packets) / std::max(0.1, span);
    out.kbps = (to.bytes - from.bytes) * 8.0 / 1000.0 / std::max(0.1, span);
    return out;
}

// ---------------------------------------------------------------------------------------------------------------

std::vector<std::string> split(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

bool pinTo(const std::string &cpus) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const auto &part : split(cpus)) {
        const auto dash = part.find('-');
        const int from = std::atoi(part.c_str());
        const int to = dash == std::string::npos ? from : std::atoi(part.c_str() + dash + 1);
        for (int c = from; c <= to; ++c)
            CPU_SET(c, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

std::string figure(double v, const char *format) {
    if (std::isnan(v)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

void printRow(const std::string &product, const std::string &codec, const std::string &condition,
              const CallFigures &f) {
    std::printf("%-15s %-5s %-7s %7s %7s %7s %7s %8s %7s %6s %6s %6s %6s %6s %6s %6s %5s %5s %5s %5s\n",
                product.c_str(), codec.c_str(), condition.c_str(), figure(f.tones.closePercent, "%.1f").c_str(),
                figure(f.tones.deviationP90, "%.1f").c_str(), figure(f.tones.leakageP10, "%.1f").c_str(),
                figure(f.tones.longestGapMs, "%.0f").c_str(), figure(f.speechDistance, "%.2f").c_str(),
                figure(f.mouthToEarMs, "%.0f").c_str(), figure(f.echoAloneDb, "%.0f").c_str(),
                figure(f.echoBothDb, "%.0f").c_str(), figure(f.echoAlonePeakDb, "%.0f").c_str(),
                figure(f.echoBothPeakDb, "%.0f").c_str(), figure(f.silentPps, "%.0f").c_str(),
                figure(f.soundPps, "%.0f").c_str(), figure(f.kbps, "%.0f").c_str(),
                figure(f.lostPercent, "%.1f").c_str(), figure(f.jitterBufferMs, "%.0f").c_str(),
                figure(f.latePackets, "%.0f").c_str(), figure(f.cpuPercent, "%.1f").c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    if (argc >= 8 && std::string(argv[1]) == "--agent") {
        int port = 5060;
        std::string second;
        for (int i = 9; i < argc; ++i) {
            const std::string a = argv[i];
            if (a.rfind("port=", 0) == 0) port = std::atoi(a.c_str() + 5);
            if (a.rfind("conference=", 0) == 0) second = a.substr(11);
        }
        return runAgent(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7],
                        argc < 9 || std::string(argv[8]) != "no-echo-cancelling", port, second);
    }
    std::string cpus = "6-9";
    std::vector<std::string> before;
    double seconds = 15;
    std::vector<std::string> codecs = {"opus", "PCMU"},
                             conditionNames = {"0", "5", "15", "jitter", "echo", "conference"},
                             productNames = {"talvio", "talvio-pulse", "baresip"};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--cpus" && value)
            cpus = argv[++i];
        else if (a == "--seconds" && value)
            seconds = std::atof(argv[++i]);
        else if (a == "--codecs" && value)
            codecs = split(argv[++i]);
        else if (a == "--conditions" && value)
            conditionNames = split(argv[++i]);
        else if (a == "--products" && value)
            productNames = split(argv[++i]);
        else if (a == "--before" && value)
            before.push_back(argv[++i]);
        else if (a == "--keep")
            gKeep = true;
        else if (a == "--verbose")
            gVerbose = true;
        else {
            std::fprintf(stderr,
                         "usage: %s [--cpus 6-9] [--seconds 15] [--codecs opus,PCMU]\n"
                         "          [--conditions 0,5,15,jitter,echo,conference]\n"
                         "          [--products talvio,talvio-pulse,talvio-no-ec,baresip]\n"
                         "          [--before [NAME=]OTHER_BUILD_PROGRAM]... [--keep] [--verbose]\n",
                         argv[0]);
            return 2;
        }
    }
    if (geteuid() != 0) {
        std::fprintf(stderr, "talvio_call_quality makes network namespaces: run it as root\n");
        return 2;
    }
    for (const char *tool : {"pulseaudio", "vde_switch", "wirefilter", "nft", "espeak-ng", "baresip"})
        if (run(std::string("command -v ") + tool).empty()) {
            std::fprintf(stderr, "%s is not installed (scripts/setup installs it)\n", tool);
            return 2;
        }
    if (!pinTo(cpus)) {
        std::fprintf(stderr, "cannot pin to CPUs %s\n", cpus.c_str());
        return 2;
    }
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    gSelf = self;
    char dir[] = "/tmp/talvio-quality-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    gDir = dir;
    chmod(gDir.c_str(), 0755);
    std::vector<Product> products;
    for (const auto &name : productNames) {
        if (name == "talvio") products.push_back({name, self, false});
        if (name == "talvio-no-ec") products.push_back({name, self, false, false});
        if (name == "talvio-pulse") products.push_back({name, self, true});
        if (name == "baresip") products.push_back({name, "", false});
    }
    // Each earlier build on both routes of a user's call: ALSA and the PulseAudio driver.
    const bool bothRoutes = std::find(productNames.begin(), productNames.end(), "talvio-pulse") != productNames.end();
    for (auto at = before.rbegin(); at != before.rend(); ++at) {
        const size_t equals = at->find('=');
        const bool named = equals != std::string::npos && at->find('/') > equals;
        const std::string name = named ? at->substr(0, equals) : "before";
        const std::string program = named ? at->substr(equals + 1) : *at;
        if (bothRoutes) products.insert(products.begin(), {name + "-pulse", program, true});
        products.insert(products.begin(), {name, program, false});
    }
    std::vector<Condition> conditions;
    for (const auto &name : conditionNames) {
        if (name == "jitter")
            conditions.push_back({"40+-20", 0, 40, 20});
        else if (name == "conference")
            conditions.push_back({"conf3", 0, 0, 0, false, true});
        else if (name == "echo")
            conditions.push_back({"echo", 0, 0, 0, true});
        else
            conditions.push_back({name + "%", std::atoi(name.c_str()) * 10, 0, 0});
    }
    const Signals signals = makeSignals(seconds);
    if (signals.speech.empty()) return 1;
    SoundServer sound;
    Network net;
    int rc = 0;
    if (!sound.start()) {
        std::fprintf(stderr, "the sound server does not start (see %s/pulse.txt)\n", gDir.c_str());
        rc = 1;
    } else if (!net.make()) {
        rc = 1;
    } else {
        std::printf("Call quality: %d s of each signal per call, pinned to CPUs %s; work folder %s\n",
                    static_cast<int>(seconds), cpus.c_str(), gDir.c_str());
        std::printf("tones A to B: close %%, level deviation p90 dB, leakage p10 dB below, longest run not close ms; "
                    "speech B to A: spectral distance dB; mouth to ear ms; B's speech heard back at B dB, B speaking "
                    "alone / both speaking, and in the loudest block of 100 ms of each (aloneP, bothP); A's packets a "
                    "second silent / sound, kbit/s (IP) with sound and the share "
                    "of them the path dropped (%%); the SIP core's jitter buffer at B when the call ended (ms) and "
                    "the packets that came late there; A's processor time while sound played (%% of one processor). On "
                    "the path "
                    "conf3, A hosts a conference of three (calls to B and C, mixed here with A's user in): A's "
                    "processor time, the packets a second and kbit/s it sends to both\n");
        std::printf("%-15s %-5s %-7s %7s %7s %7s %7s %8s %7s %6s %6s %6s %6s %6s %6s %6s %5s %5s %5s %5s\n", "product",
                    "codec", "path", "close", "dev90", "leak10", "gap", "speech", "delay", "alone", "both", "aloneP",
                    "bothP", "silent", "sound", "kbit/s", "lost", "jb", "late", "cpu");
        std::map<std::string, CallFigures> results;
        int index = 0;
        for (const auto &condition : conditions) {
            if (rc != 0 || !net.setDelay(condition.delayMs, condition.jitterMs)) {
                rc = 1;
                break;
            }
            for (const auto &codec : codecs)
                for (const auto &product : products) {
                    // Each call from the first packet of the pattern; without its losses, no call.
                    if (rc != 0 || !net.setLoss(condition.lossPerThousand)) {
                        rc = 1;
                        break;
                    }
                    bool noConference = false;
                    const CallFigures f = condition.conference
                                                  ? runConference(product, codec, signals, net, ++index, noConference)
                                                  : runCall(product, codec, signals, net, condition.echo, ++index);
                    if (!f.ok && !noConference) rc = 1;
                    results[product.name + "/" + codec + "/" + condition.name] = f;
                    printRow(product.name, codec, condition.name, f);
                }
        }
        // The SIP core's figures over baresip's, row by row.
        std::printf("ratios to baresip (close, speech distance, mouth to ear):\n");
        for (const auto &condition : conditions)
            for (const auto &codec : codecs)
                for (const auto &product : products) {
                    if (product.name == "baresip") continue;
                    const auto it = results.find("baresip/" + codec + "/" + condition.name);
                    const auto mine = results.find(product.name + "/" + codec + "/" + condition.name);
                    if (it == results.end() || mine == results.end()) continue;
                    const auto &p = it->second;
                    const auto &m = mine->second;
                    std::printf("%-15s %-5s %-7s %6sx %6sx %6sx\n", product.name.c_str(), codec.c_str(),
                                condition.name.c_str(),
                                figure(m.tones.closePercent / p.tones.closePercent, "%.2f").c_str(),
                                figure(m.speechDistance / p.speechDistance, "%.2f").c_str(),
                                figure(m.mouthToEarMs / p.mouthToEarMs, "%.2f").c_str());
                }
    }
    net.remove();
    sound.stop();
    if (!gKeep) run("rm -rf '" + gDir + "'");
    return rc;
}
