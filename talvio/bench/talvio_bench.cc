// The media engine's figures beside baresip's, on 127.0.0.1: call set-up time (INVITE to StreamsRunning), CPU per
// call while opus or G.711 flows, the memory of the process that answers one call, and CPU with 1, 10 and 50
// concurrent calls. Each side is a process of its own: this program started again as an "agent" (one core with a
// file capture device and the Null playback device), or baresip (aufile source, ALSA's null device to play).
// Video: CPU and memory of one 640x480 call at 30 pictures a second both ways (the test pattern) with VP8 and with
// H.264 (G.711 sound beside), each beside baresip calling baresip with VP8 (fakevideo, 640x480 at 30); and the
// glass-to-glass delay of the test pattern between two cores of this process (capture time code read back from
// each decoded picture).
// Each agent waits on the core's wake-up handle beside a 20 ms timer, as the program does.
//
// With --setup-runs R, only the set-up time is measured instead: R runs of --setup-calls N (20) calls placed one
// after another between two agents (each call hung up once its streams run, the next placed once it is released),
// with the median, the quartiles and the extremes of each run and of all runs together.
//
// The memory of the answering process is given resident and proportional (its share of the pages it has in common
// with other processes, libraries above all).
//
// With --idle-agent, this program is one core registered at the registrar given (sip:host:port), iterating as the
// program does (the 20 ms timer beside the wake-up handle) and doing nothing else until its input closes: the bare
// core that scripts/bench-idle measures beside the program and baresip. It prints REGISTERED once registered.
//
//   talvio_bench [--seconds N] [--calls 1,10,50] [--no-baresip] [--video]
//   talvio_bench --setup-runs R [--setup-calls N]
//   talvio_bench --idle-agent <registrar> <folder>
#include "child_process.hh"
#include "media/audio_file.hh"
#include "media/video_image.hh"
#include "talvio/talvio.hh"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Runs each measured side as a child process, waits for a READY, RUNNING or SETUP line from an
// agent (or for baresip's control events), reads /proc while the calls are up and prints one row
// per run. main() picks the role first: a process started with --agent or --idle-agent goes
// straight into its own loop and never sets this folder, so its paths come to it as arguments. In
// the measuring process main() fills it once, before the first child is started, and the tones, rc
// files, databases and baresip configurations all go under it.
std::string gWorkDir;

// ---------------------------------------------------------------------------------------------------------------
// The agent: one core answering every call, or calling a number of times.

bool isVideo(const std::string &codec) { return codec == "VP8" || codec == "H264"; }

// Serves both ends of a call: the callee answers through it, the caller times its calls with it,
// and measureLatency() uses it for the core that answers. It only records; runAgent()'s loop reads
// the fields after iterate() and decides what to place, hang up or print.
struct Agent : talvio::CoreListener {
    // Holds only calls this process placed, so an answered call adds to running but gives no
    // set-up time. The raw pointers stay unique because runAgent() keeps every placed call alive
    // in its own list.
    std::map<talvio::Call *, Clock::time_point> started;
    std::vector<double> setupMs;
    int running = 0;
    bool video = false;
    bool sequential = false;
    std::shared_ptr<talvio::Call> current; // one after another: the call in progress
    // Set in the callback and acted on by runAgent()'s loop, so that a call is not terminated from
    // inside its own state change.
    bool hangUp = false;
    void onCallStateChanged(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Call> &call,
                            talvio::Call::State state, const std::string &) override {
        // The answer offers video by this agent's own codec argument, so both ends must be started
        // with the same codec to get a video call.
        if (state == talvio::Call::State::IncomingReceived) {
            auto params = core->createCallParams(nullptr);
            params->enableVideo(video);
            call->acceptWithParams(params);
        }
        if (state == talvio::Call::State::StreamsRunning) {
            ++running;
            auto it = started.find(call.get());
            if (it != started.end()) {
                setupMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - it->second).count());
                // Erased at the first StreamsRunning, so a call that reaches that state again adds
                // no second time.
                started.erase(it);
                if (sequential) hangUp = true;
            }
        }
        // An empty current is what lets the loop place the next call. Error frees the place too;
        // such a call still counts as placed but leaves no time, so the SETUP line is then not
        // printed and the parent gets no values for the run.
        if ((state == talvio::Call::State::Released || state == talvio::Call::State::Error) && call == current)
            current.reset();
    }
};

// One agent process from start to end. An empty target makes it answer only, and calls is then
// unused. It returns 1 when the core does not start and 0 once its input closes; until then it
// keeps its calls up, which is what gives the parent time to measure.
int runAgent(int port, const std::string &codec, const std::string &capture, const std::string &target, int calls,
             const std::string &dir, bool sequential) {
    mkdir(dir.c_str(), 0700);
    talvio::Factory::get()->setDataDir(dir);
    {
        // The block closes the stream, so the whole file is written before createCore() reads it.
        std::ofstream rc(dir + "/rc");
        rc << "[sip]\nbind_address=127.0.0.1\nsip_port=" << port
           << "\nsip_tcp_port=0\n[sound]\nfile_capture_device=" << capture << "\n[storage]\nuri=" << dir << "/db\n"
           << "[video]\ndevice=TestPattern: Colour bars\n";
    }
    auto core = talvio::Factory::get()->createCore(dir + "/rc", "", nullptr);
    auto agent = std::make_shared<Agent>();
    agent->video = isVideo(codec);
    agent->sequential = sequential;
    core->addListener(agent);
    if (core->start() != 0) return 1;
    // Devices are matched by identifier once the core has started. Without a match the core's own
    // choice stays.
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId() == "File: " + capture) core->setInputAudioDevice(d);
        if (d->getId() == "Null: Null") core->setOutputAudioDevice(d);
    }
    // A video codec names the picture format only, so its sound falls back to PCMU: "VP8" enables
    // PCMU and VP8, while "opus" enables opus and, as no video type bears that name, no video at
    // all.
    const std::string audio = agent->video ? "PCMU" : codec;
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == audio || pt->getMimeType() == "telephone-event");
    for (const auto &pt : core->getVideoPayloadTypes())
        pt->enable(pt->getMimeType() == codec);
    // The parent starts the caller only after this line. The flush is needed because output to a
    // pipe is held back in a block buffer.
    std::printf("READY\n");
    std::fflush(stdout);
    // Keeps every call alive for the whole run and counts them against calls.
    std::vector<std::shared_ptr<talvio::Call>> placed;
    auto address = target.empty() ? nullptr : talvio::Address::parse(target);
    bool reported = false;
    for (;;) {
        // Stops when the bench closes our input.
        pollfd p[2] = {{0, POLLIN, 0}, {core->getWakeupFd(), POLLIN, 0}};
        ::poll(p, 2, 20);
        // POLLHUP is tested as well because a pipe whose writing end is closed may report only
        // that, with no data to read.
        if (p[0].revents & (POLLIN | POLLHUP)) break;
        core->iterate();
        // One call at a time: hang up first, then place the next only when current is empty. Since
        // current is emptied at Released and not at terminate(), two calls never overlap, and the
        // work of ending one stays out of the next one's time.
        if (sequential) {
            if (agent->hangUp && agent->current) agent->current->terminate();
            agent->hangUp = false;
            if (address && !agent->current && static_cast<int>(placed.size()) < calls) {
                auto call = core->inviteAddressWithParams(address, core->createCallParams(nullptr));
                // A null call is not counted, so the next turn of the loop tries again.
                if (call) {
                    agent->started[call.get()] = Clock::now();
                    agent->current = call;
                    placed.push_back(call);
                }
            }
            // Printed once, when every call has its time, as in "SETUP 8.120 7.954"; runSetups()
            // cuts off the first five characters and reads the rest as numbers.
            if (address && !reported && static_cast<int>(agent->setupMs.size()) >= calls) {
                reported = true;
                std::printf("SETUP");
                for (double ms : agent->setupMs)
                    std::printf(" %.3f", ms);
                std::printf("\n");
                std::fflush(stdout);
            }
            // Keeps the sequential mode away from the concurrent placing and the RUNNING line
            // below.
            continue;
        }
        // Places at most one call per turn without waiting for the earlier ones, so the core
        // iterates between two INVITEs and 50 calls take at least 50 turns.
        if (address && static_cast<int>(placed.size()) < calls) {
            auto params = core->createCallParams(nullptr);
            params->enableVideo(agent->video);
            auto call = core->inviteAddressWithParams(address, params);
            if (call) {
                // The clock starts once the invite call has returned, and the entry must be there
                // before the next iterate() for the listener to find it.
                agent->started[call.get()] = Clock::now();
                placed.push_back(call);
            }
        }
        // Waits for all calls, so a single failed one means no line and, in runOurs(), no figures.
        // "RUNNING 10 35.20" stands for ten calls with a mean set-up time of 35.20 ms.
        if (address && !reported && agent->running >= calls) {
            reported = true;
            double sum = 0;
            for (double ms : agent->setupMs)
                sum += ms;
            std::printf("RUNNING %d %.2f\n", agent->running,
                        agent->setupMs.empty() ? 0.0 : sum / agent->setupMs.size());
            std::fflush(stdout);
        }
    }
    core->terminateAllCalls();
    core->stop();
    return 0;
}

int freePort();

// A core registered at the registrar that does nothing else, iterated as the program iterates its core.
struct IdleAgent : talvio::CoreListener {
    // Makes REGISTERED appear once, however often the registration reaches Ok again.
    bool registered = false;
    void onAccountRegistrationStateChanged(const std::shared_ptr<talvio::Core> &,
                                           const std::shared_ptr<talvio::Account> &, talvio::RegistrationState state,
                                           const std::string &) override {
        if (state == talvio::RegistrationState::Ok && !registered) {
            registered = true;
            std::printf("REGISTERED\n");
            std::fflush(stdout);
        }
    }
};

// Returns 1 when the core does not start, 2 when the registrar's address cannot be parsed, and 0
// when the input closes. Its loop is the same poll and iterate as runAgent()'s, without the calls.
int runIdleAgent(const std::string &registrar, const std::string &dir) {
    mkdir(dir.c_str(), 0700);
    talvio::Factory::get()->setDataDir(dir);
    {
        std::ofstream rc(dir + "/rc");
        rc << "[sip]\nbind_address=127.0.0.1\nsip_port=" << freePort() << "\nsip_tcp_port=0\n[storage]\nuri=" << dir
           << "/db\n";
    }
    auto core = talvio::Factory::get()->createCore(dir + "/rc", "", nullptr);
    auto agent = std::make_shared<IdleAgent>();
    core->addListener(agent);
    if (core->start() != 0) return 1;
    auto server = talvio::Address::parse(registrar);
    if (!server) return 2;
    auto params = core->createAccountParams();
    params->setIdentityAddress(
            talvio::Address::parse("sip:idle@" + server->getDomain() + ":" + std::to_string(server->getPort())));
    params->setServerAddress(server);
    params->enableRegister(true);
    core->addAccount(core->createAccount(params));
    for (;;) {
        pollfd p[2] = {{0, POLLIN, 0}, {core->getWakeupFd(), POLLIN, 0}};
        ::poll(p, 2, 20);
        if (p[0].revents & (POLLIN | POLLHUP)) break;
        core->iterate();
    }
    core->stop();
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Processes

using bench::Child;
using bench::finish;
using bench::spawn;
using bench::waitLine;

// CPU time (user + system) of the process in seconds.
double cpuSeconds(pid_t pid) {
    // A process that is gone gives an empty text and so 0, not an error.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in brackets, which may itself hold spaces or
    // brackets. Only the last ')' surely ends it, so the counting of fields starts after it.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // The text now begins at field 3, hence the start of the count; fields 14 and 15 are the user
    // and system time in clock ticks.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // With 100 ticks a second, 230 user and 20 system ticks give 2.5 s.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of the process in MiB.
double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The kernel gives the value in kB, so "VmRSS: 20480 kB" becomes 20.0. A process that has
    // ended gives 0.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Proportional memory of the process in MiB: each page it shares counted for the part of it that is its own.
double proportionalMiB(pid_t pid) {
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    // The colon belongs to the match: it keeps out the other lines that begin with Pss, such as
    // Pss_Anon.
    while (std::getline(rollup, line))
        if (line.rfind("Pss:", 0) == 0) return std::atof(line.c_str() + 4) / 1024.0;
    return 0;
}

// Binding to port 0 lets the kernel pick a free UDP port on the loopback address, and
// getsockname() tells which one. The socket is closed before the return, as the process given the
// number must bind it itself.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Writes a 440 Hz sine with a peak of 12000, well inside the 16-bit range. The whole file is built
// in memory first: 120 s of stereo at 48 kHz is 11,520,000 samples, about 23 MB.
bool writeTone(const std::string &path, int rate, int channels, double seconds) {
    talvio::SoundFileWriter writer;
    if (!writer.open(path, talvio::SoundFileWriter::Format::Wav, rate, channels)) return false;
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<int16_t> samples(frames * channels);
    // Samples are interleaved, so the index divided by the channels is the frame: in stereo,
    // samples 6 and 7 both belong to frame 3 and get the same value.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i / channels) / rate));
    const bool ok = writer.write(samples.data(), static_cast<long>(frames));
    writer.close();
    return ok;
}

// A figure of -1 was not measured. A run that fails returns the struct as it stands, and print()
// shows it that way.
struct Figures {
    double setupMs = -1;
    double cpuPercent = -1; // both ends together
    double calleeMiB = -1;
    double calleePssMiB = -1;
    int established = 0;
};

// Both processes' CPU over the window, in percent of one core.
double measureCpu(const std::vector<pid_t> &pids, int seconds) {
    // Sums the CPU time of all processes before and after the window. Going from 2.0 s to 2.5 s
    // over 5 s gives 10 %. The result may pass 100, since the processes can use several cores at
    // once.
    double before = 0, after = 0;
    for (pid_t pid : pids)
        before += cpuSeconds(pid);
    const auto start = Clock::now();
    sleep(static_cast<unsigned>(seconds));
    for (pid_t pid : pids)
        after += cpuSeconds(pid);
    // Divided by the time that really passed, as the sleep and the reading of /proc may take
    // longer than the seconds asked for.
    return 100.0 * (after - before) / std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts the callee, waits until it is ready to answer, then starts the caller and measures both
// while all calls are up. When either agent does not report in time, the figures keep their
// defaults.
Figures runOurs(const std::string &self, const std::string &codec, int calls, int seconds) {
    Figures out;
    const std::string capture = gWorkDir + "/tone16k.wav";
    const int calleePort = freePort();
    const std::string n = std::to_string(calls);
    // The order of these arguments must match what main() reads after --agent: port, codec,
    // capture file, target, number of calls, folder, mode. The callee gets an empty target and 0
    // calls.
    Child callee = spawn({self, "--agent", std::to_string(calleePort), codec, capture, "", "0",
                          gWorkDir + "/callee-" + codec + n, "concurrent"});
    if (waitLine(callee, "READY", 10000).empty()) {
        finish(callee, true);
        return out;
    }
    Child caller = spawn({self, "--agent", "-1", codec, capture, "sip:bench@127.0.0.1:" + std::to_string(calleePort), n,
                          gWorkDir + "/caller-" + codec + n, "concurrent"});
    const std::string running = waitLine(caller, "RUNNING", 30000);
    if (!running.empty()) {
        // Skips the eight characters of "RUNNING " to reach the count and the mean.
        std::istringstream in(running.substr(8));
        in >> out.established >> out.setupMs;
        // The second's pause keeps the burst of work at set-up out of the CPU window. Memory is
        // read before that window, with every call still running.
        sleep(1);
        out.calleeMiB = residentMiB(callee.pid);
        out.calleePssMiB = proportionalMiB(callee.pid);
        out.cpuPercent = measureCpu({callee.pid, caller.pid}, seconds);
    }
    finish(caller, false);
    finish(callee, false);
    return out;
}

// The set-up times of calls placed one after another (opus), or none when the agents failed.
std::vector<double> runSetups(const std::string &self, int calls, int run) {
    const std::string capture = gWorkDir + "/tone16k.wav";
    const int calleePort = freePort();
    // The run's number gives each run folders of its own, so no run starts from the database of
    // the one before.
    const std::string tag = "setup" + std::to_string(run);
    Child callee = spawn({self, "--agent", std::to_string(calleePort), "opus", capture, "", "0",
                          gWorkDir + "/callee-" + tag, "sequential"});
    std::vector<double> out;
    if (waitLine(callee, "READY", 10000).empty()) {
        finish(callee, true);
        return out;
    }
    Child caller = spawn({self, "--agent", "-1", "opus", capture, "sip:bench@127.0.0.1:" + std::to_string(calleePort),
                          std::to_string(calls), gWorkDir + "/caller-" + tag, "sequential"});
    const std::string line = waitLine(caller, "SETUP", 60000);
    // A wait that timed out gives an empty line, on which substr(5) would throw; the size is
    // checked for that reason, and the result is then an empty list.
    std::istringstream in(line.size() > 5 ? line.substr(5) : std::string());
    for (double ms; in >> ms;)
        out.push_back(ms);
    finish(caller, false);
    finish(callee, false);
    return out;
}

// The value below which the given share of the sorted values lies (nearest rank).
double quantile(const std::vector<double> &sorted, double share) {
    // The values must be sorted in ascending order. Of 20 values, a share of 0.25 gives rank 5 and
    // so index 4, and 0.5 gives index 9, the lower of the two in the middle. The bounds keep a
    // share of 0 at the first value. An empty list gives -1.
    if (sorted.empty()) return -1;
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

// Sorts a copy, so the caller's list keeps the order in which the calls were placed. With no
// values the row is still printed, with -1 for each time.
void printSetups(const std::string &what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const auto slow = std::count_if(values.begin(), values.end(), [](double ms) { return ms >= 10.0; });
    std::printf("%-10s %3zu calls: median %6.1f ms, quartiles %6.1f %6.1f ms, min %6.1f ms, max %6.1f ms, "
                "%3ld of them 10 ms or more\n",
                what.c_str(), values.size(), quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75),
                values.empty() ? -1.0 : values.front(), values.empty() ? -1.0 : values.back(), static_cast<long>(slow));
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------------------------------------------
// baresip, driven through its ctrl_tcp module (netstrings of JSON).

bool writeBaresipConfig(const std::string &dir, int sipPort, int ctrlPort, const std::string &codec) {
    // Writes the configuration and account for one baresip. Only "opus" selects opus and the 48
    // kHz stereo tone; every other codec, the video ones included, gets PCMU with the 8 kHz tone.
    // The account answers by itself, so the callee needs no control connection.
    mkdir(dir.c_str(), 0700);
    const bool opus = codec == "opus";
    const bool video = isVideo(codec);
    std::ofstream config(dir + "/config");
    config << "poll_method epoll\nsip_listen 127.0.0.1:" << sipPort << "\ncall_max_calls 100\n"
           << "audio_player aubridge,bench\naudio_alert aubridge,bench\n"
           << "audio_source aufile," << gWorkDir << (opus ? "/tone48k-stereo.wav" : "/tone8k.wav") << "\n"
           << "module_path /usr/lib/baresip/modules\n"
           << "module g711.so\nmodule opus.so\nmodule aufile.so\nmodule aubridge.so\n"
           << "module_app account.so\nmodule_app menu.so\n";
    if (video)
        config << "module vp8.so\nmodule fakevideo.so\nvideo_source fakevideo,nil\nvideo_display fakevideo,nil\n"
               << "video_size 640x480\nvideo_fps 30\nvideo_bitrate 600000\n";
    // Port 0 means no control module: only the caller, which must be told to dial, gets one.
    if (ctrlPort) config << "module_app ctrl_tcp.so\nctrl_tcp_listen 127.0.0.1:" << ctrlPort << "\n";
    std::ofstream accounts(dir + "/accounts");
    accounts << "<sip:bench@127.0.0.1>;regint=0;answermode=auto;audio_codecs=" << (opus ? "opus/48000/2" : "PCMU")
             << (video ? ";video_codecs=vp8" : "") << "\n";
    return static_cast<bool>(config) && static_cast<bool>(accounts);
}

// Returns a connected socket that the caller must close, or -1. It tries up to 100 times, 50 ms
// apart, because baresip needs some time after its start before it listens.
int connectTcp(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    for (int i = 0; i < 100; ++i) {
        if (::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) return s;
        usleep(50000);
    }
    ::close(s);
    return -1;
}

Figures runBaresip(const std::string &codec, int calls, int seconds) {
    Figures out;
    const std::string n = std::to_string(calls);
    const int calleePort = freePort(), callerPort = freePort(), ctrlPort = freePort();
    const std::string calleeDir = gWorkDir + "/baresip-callee-" + codec + n;
    const std::string callerDir = gWorkDir + "/baresip-caller-" + codec + n;
    writeBaresipConfig(calleeDir, calleePort, 0, codec);
    writeBaresipConfig(callerDir, callerPort, ctrlPort, codec);
    Child callee = spawn({"baresip", "-f", calleeDir}, calleeDir + "/output.txt", false);
    Child caller = spawn({"baresip", "-f", callerDir}, callerDir + "/output.txt", false);
    const int control = connectTcp(ctrlPort);
    // No connection within about 5 s is taken as a failed start, and the run ends with the default
    // figures.
    if (control < 0) {
        finish(caller, true);
        finish(callee, true);
        return out;
    }
    std::vector<Clock::time_point> dialled;
    std::vector<double> setup;
    std::string received;
    // Waits up to waitMs for control output, reads once and takes a time for each establishment
    // found. The text is searched for the event's name alone, without parsing the JSON around it.
    auto readEvents = [&](int waitMs) {
        pollfd p{control, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        char text[8192];
        const ssize_t got = ::read(control, text, sizeof text);
        if (got <= 0) return;
        // Text is kept between reads, so a name cut in two by a read is still found when the rest
        // arrives.
        received.append(text, static_cast<size_t>(got));
        size_t at;
        while ((at = received.find("CALL_ESTABLISHED")) != std::string::npos) {
            // Removes everything through the 16 characters of the name, so that no event is
            // counted twice.
            received.erase(0, at + 16);
            // The n-th establishment is paired with the n-th dial, whichever call it belongs to.
            // Once all calls are up, the mean is the same for any pairing, as it depends only on
            // the sums of both lists; the single values are not used elsewhere. The test also
            // stops an extra event from reading past the dials.
            if (setup.size() < dialled.size())
                setup.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - dialled[setup.size()]).count());
        }
    };
    const std::string target = "sip:bench@127.0.0.1:" + std::to_string(calleePort);
    for (int i = 0; i < calls; ++i) {
        const std::string json =
                R"({"command":"dial","params":")" + target + R"(","token":")" + std::to_string(i) + R"("})";
        // A netstring is the length in bytes, a colon, the text and a comma: "hello" becomes
        // "5:hello,".
        const std::string netstring = std::to_string(json.size()) + ":" + json + ",";
        dialled.push_back(Clock::now());
        if (::write(control, netstring.data(), netstring.size()) < 0) break;
        // Reads between dials, so that calls answered early are timed close to when they come up
        // and not after the last dial.
        readEvents(20);
    }
    // After 30 s the run goes on with the calls that did come up. Established then shows fewer
    // than asked for, and the CPU per call is worked out from that smaller number.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (static_cast<int>(setup.size()) < calls && Clock::now() < deadline)
        readEvents(100);
    out.established = static_cast<int>(setup.size());
    if (!setup.empty()) {
        double sum = 0;
        for (double ms : setup)
            sum += ms;
        out.setupMs = sum / setup.size();
        sleep(1);
        out.calleeMiB = residentMiB(callee.pid);
        out.calleePssMiB = proportionalMiB(callee.pid);
        out.cpuPercent = measureCpu({callee.pid, caller.pid}, seconds);
    }
    ::close(control);
    finish(caller, true);
    finish(callee, true);
    return out;
}

// Glass to glass: two cores of this process in a VP8 or H.264 call, each sending the test pattern; the delay from
// the capture of each picture (its time code) to its decoding on the other side, in ms: median and 95th percentile.
struct Latency {
    // Both stay -1 when no picture could be read, with pictures at 0.
    double median = -1, p95 = -1;
    size_t pictures = 0;
};

// Both cores live in one process and are iterated on this one thread. A core that does not start
// ends the measurement with an empty result.
Latency measureLatency(const std::string &codec, int seconds) {
    Latency out;
    std::vector<std::shared_ptr<talvio::Core>> cores;
    for (const char *name : {"a", "b"}) {
        const std::string dir = gWorkDir + "/latency-" + codec + name;
        mkdir(dir.c_str(), 0700);
        std::ofstream rc(dir + "/rc");
        rc << "[sip]\nbind_address=127.0.0.1\nsip_port=-1\nsip_tcp_port=0\n[storage]\nuri=" << dir
           << "/db\n[sound]\ncapture_dev_id=Null: Null\nplayback_dev_id=Null: Null\n"
           << "[video]\ndevice=TestPattern: Colour bars\n";
        // Closed by hand because the stream is still in scope when createCore() reads the file.
        rc.close();
        auto core = talvio::Factory::get()->createCore(dir + "/rc", "", nullptr);
        if (!core || core->start() != 0) return out;
        for (const auto &pt : core->getVideoPayloadTypes())
            pt->enable(pt->getMimeType() == codec);
        cores.push_back(core);
    }
    auto agent = std::make_shared<Agent>();
    agent->video = true;
    cores[1]->addListener(agent);
    auto params = cores[0]->createCallParams(nullptr);
    params->enableVideo(true);
    // The rc file gives no fixed port, so the one in use is asked of the second core after its
    // start.
    auto call = cores[0]->inviteAddressWithParams(
            talvio::Address::parse("sip:b@127.0.0.1:" +
                                   std::to_string(cores[1]->getListeningPort(talvio::TransportType::Udp))),
            params);
    auto sink = talvio::VideoSink::create();
    std::mutex mutex;
    std::vector<double> delays;
    // The lambda holds references to this function's local variables, so it must be taken off the
    // sink before they go. The lock guards the list in case pictures arrive on another thread than
    // the one iterating the cores.
    sink->setListener([&](bool) {
        auto frame = sink->frame();
        const auto reading = talvio::readTestPattern(*frame);
        if (!reading.barsFound) return;
        // Only the low 32 bits of the millisecond clock are compared, and the signed result stays
        // right when they wrap: a clock of 5 and a time code of 4294967290 give 11 ms.
        const auto late =
                static_cast<int32_t>(static_cast<uint32_t>(talvio::monotonicMicros() / 1000) - reading.timeMs);
        std::lock_guard lock(mutex);
        // A misread time code mostly lands far outside this range, or below zero, and is dropped
        // here.
        if (late >= 0 && late < 10000) delays.push_back(late);
    });
    // The three extra seconds leave room for the call to be set up, since pictures count only from
    // the moment the sink is attached.
    const auto until = Clock::now() + std::chrono::seconds(seconds + 3);
    bool attached = false;
    while (Clock::now() < until) {
        for (const auto &core : cores)
            core->iterate();
        // Attached once, when the streams run; a call that never gets there leaves the list empty.
        if (!attached && call && call->getState() == talvio::Call::State::StreamsRunning) {
            call->setNativeVideoWindowId(sink->windowId());
            attached = true;
        }
        usleep(5000);
    }
    // The listener goes first and the cores stop next, so the list can then be sorted without the
    // lock.
    sink->setListener(nullptr);
    for (const auto &core : cores)
        core->stop();
    std::sort(delays.begin(), delays.end());
    out.pictures = delays.size();
    if (!delays.empty()) {
        // Of 100 pictures these are the values at index 50 and index 95. The second index stays
        // below the size for any list that is not empty.
        out.median = delays[delays.size() / 2];
        out.p95 = delays[delays.size() * 95 / 100];
    }
    return out;
}

// CPU per call is divided by the calls established, not by those asked for: 60 % over 48 calls
// gives 1.25 %. With none established it shows -1.
void print(const char *what, const std::string &codec, int calls, const Figures &f) {
    std::printf("%-8s %-5s %3d calls: %3d established, set-up %7.1f ms, CPU %6.1f %% (%5.2f %% per call), "
                "answering process %6.1f MiB resident, %5.1f MiB proportional\n",
                what, codec.c_str(), calls, f.established, f.setupMs, f.cpuPercent,
                f.established > 0 ? f.cpuPercent / f.established : -1.0, f.calleeMiB, f.calleePssMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    // A write to a child or control connection that has closed then returns an error instead of
    // ending the bench.
    signal(SIGPIPE, SIG_IGN);
    // The agent roles are tested before the options, as their arguments are positional and would
    // otherwise end in the usage text.
    if (argc >= 4 && std::string(argv[1]) == "--idle-agent") return runIdleAgent(argv[2], argv[3]);
    if (argc >= 9 && std::string(argv[1]) == "--agent")
        return runAgent(std::atoi(argv[2]), argv[3], argv[4], argv[5], std::atoi(argv[6]), argv[7],
                        std::string(argv[8]) == "sequential");
    int seconds = 5;
    int setupRuns = 0, setupCalls = 20;
    std::vector<int> counts = {1, 10, 50};
    bool baresip = true, videoOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value fails this test and falls through to the usage text, with
        // exit status 2.
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == "--no-baresip")
            baresip = false;
        else if (a == "--video")
            videoOnly = true;
        else if (a == "--setup-runs" && i + 1 < argc)
            setupRuns = std::atoi(argv[++i]);
        else if (a == "--setup-calls" && i + 1 < argc)
            setupCalls = std::atoi(argv[++i]);
        else if (a == "--calls" && i + 1 < argc) {
            // The list given replaces the default counts; it does not add to them.
            counts.clear();
            std::istringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                counts.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--calls 1,10,50] [--no-baresip] [--video]\n"
                         "       %s --setup-runs R [--setup-calls N]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    // An array and not a pointer to a literal, because mkdtemp() writes the folder's real name
    // over the X's.
    char dir[] = "/tmp/talvio-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    gWorkDir = dir;
    // The sound sent: 16 kHz for the library (resampled to each codec), the codec's own format for baresip's aufile.
    if (!writeTone(gWorkDir + "/tone16k.wav", 16000, 1, 5) || !writeTone(gWorkDir + "/tone8k.wav", 8000, 1, 120) ||
        !writeTone(gWorkDir + "/tone48k-stereo.wav", 48000, 2, 120))
        return 1;
    // The agents are started from this path, so it does not matter how the bench itself was
    // called. readlink() adds no end mark; the zeroed buffer and the byte held back supply it.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    if (setupRuns > 0) {
        std::printf("Set-up time (INVITE to StreamsRunning on the caller) of %d opus calls placed one after another "
                    "between two processes on 127.0.0.1, in each of %d runs:\n",
                    setupCalls, setupRuns);
        std::vector<double> all;
        int failed = 0;
        for (int run = 1; run <= setupRuns; ++run) {
            const auto values = runSetups(self, setupCalls, run);
            // A run with fewer times than calls counts as failed and makes the exit status 1, but
            // the values it has still enter the total.
            if (static_cast<int>(values.size()) < setupCalls) ++failed;
            printSetups("run " + std::to_string(run), values);
            all.insert(all.end(), values.begin(), values.end());
        }
        printSetups("all runs", all);
        std::string cleanup = "rm -rf '" + gWorkDir + "'";
        (void)std::system(cleanup.c_str());
        return failed == 0 ? 0 : 1;
    }
    std::printf("Each line: both ends of the calls on 127.0.0.1, each end a process of its own; CPU in %% of one "
                "core over %d s, both processes together.\n",
                seconds);
    // --video leaves out only these sound rows; the video rows and the delays below are measured
    // in either case.
    if (!videoOnly)
        for (const std::string codec : {"opus", "PCMU"})
            for (int calls : counts) {
                print("talvio", codec, calls, runOurs(self, codec, calls, seconds));
                if (baresip) print("baresip", codec, calls, runBaresip(codec, calls, seconds));
            }
    std::printf("Video: one call, 640x480 at 30 pictures a second both ways, G.711 sound beside.\n");
    for (const std::string codec : {"VP8", "H264"}) {
        print("talvio", codec, 1, runOurs(self, codec, 1, seconds));
        // baresip is measured with VP8 in both rounds, so each of the two codecs has a baresip row
        // taken right after it.
        if (baresip) print("baresip", "VP8", 1, runBaresip("VP8", 1, seconds));
    }
    for (const std::string codec : {"VP8", "H264"}) {
        const Latency latency = measureLatency(codec, seconds);
        std::printf("talvio   %-5s glass to glass (capture to decoded picture, two cores): median %.0f ms, 95th "
                    "percentile %.0f ms over %zu pictures\n",
                    codec.c_str(), latency.median, latency.p95, latency.pictures);
    }
    std::string cleanup = "rm -rf '" + gWorkDir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 0;
}
