// The media engine's figures beside baresip's, on 127.0.0.1: call set-up time (INVITE to StreamsRunning), CPU per
// call while opus or G.711 flows, the memory of the process that answers one call, and CPU with 1, 10 and 50
// concurrent calls. Each side is a process of its own: this program started again as an "agent" (one core with a
// file capture device and the Null playback device), or baresip (aufile source, ALSA's null device to play).
// Each agent waits on the core's wake-up handle beside a 20 ms timer, as the program does.
//
// With --setup-runs R, only the set-up time is measured instead: R runs of --setup-calls N (20) calls placed one
// after another between two agents (each call hung up once its streams run, the next placed once it is released),
// with the median, the quartiles and the extremes of each run and of all runs together.
//
//   talvio_bench [--seconds N] [--calls 1,10,50] [--no-baresip]
//   talvio_bench --setup-runs R [--setup-calls N]
#include "media/audio_file.hh"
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
#include <sstream>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

std::string gWorkDir;

// ---------------------------------------------------------------------------------------------------------------
// The agent: one core answering every call, or calling a number of times.

struct Agent : talvio::CoreListener {
    std::map<talvio::Call *, Clock::time_point> started;
    std::vector<double> setupMs;
    int running = 0;
    bool sequential = false;
    std::shared_ptr<talvio::Call> current; // one after another: the call in progress
    bool hangUp = false;
    void onCallStateChanged(const std::shared_ptr<talvio::Core> &, const std::shared_ptr<talvio::Call> &call,
                            talvio::Call::State state, const std::string &) override {
        if (state == talvio::Call::State::IncomingReceived) call->accept();
        if (state == talvio::Call::State::StreamsRunning) {
            ++running;
            auto it = started.find(call.get());
            if (it != started.end()) {
                setupMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - it->second).count());
                started.erase(it);
                if (sequential) hangUp = true;
            }
        }
        if ((state == talvio::Call::State::Released || state == talvio::Call::State::Error) && call == current)
            current.reset();
    }
};

int runAgent(int port, const std::string &codec, const std::string &capture, const std::string &target, int calls,
             const std::string &dir, bool sequential) {
    mkdir(dir.c_str(), 0700);
    talvio::Factory::get()->setDataDir(dir);
    {
        std::ofstream rc(dir + "/rc");
        rc << "[sip]\nbind_address=127.0.0.1\nsip_port=" << port
           << "\nsip_tcp_port=0\n[sound]\nfile_capture_device=" << capture << "\n[storage]\nuri=" << dir << "/db\n";
    }
    auto core = talvio::Factory::get()->createCore(dir + "/rc", "", nullptr);
    auto agent = std::make_shared<Agent>();
    agent->sequential = sequential;
    core->addListener(agent);
    if (core->start() != 0) return 1;
    for (const auto &d : core->getExtendedAudioDevices()) {
        if (d->getId() == "File: " + capture) core->setInputAudioDevice(d);
        if (d->getId() == "Null: Null") core->setOutputAudioDevice(d);
    }
    for (const auto &pt : core->getAudioPayloadTypes())
        pt->enable(pt->getMimeType() == codec || pt->getMimeType() == "telephone-event");
    std::printf("READY\n");
    std::fflush(stdout);
    std::vector<std::shared_ptr<talvio::Call>> placed;
    auto address = target.empty() ? nullptr : talvio::Address::parse(target);
    bool reported = false;
    for (;;) {
        // Stops when the bench closes our input.
        pollfd p[2] = {{0, POLLIN, 0}, {core->getWakeupFd(), POLLIN, 0}};
        ::poll(p, 2, 20);
        if (p[0].revents & (POLLIN | POLLHUP)) break;
        core->iterate();
        if (sequential) {
            if (agent->hangUp && agent->current) agent->current->terminate();
            agent->hangUp = false;
            if (address && !agent->current && static_cast<int>(placed.size()) < calls) {
                auto call = core->inviteAddressWithParams(address, core->createCallParams(nullptr));
                if (call) {
                    agent->started[call.get()] = Clock::now();
                    agent->current = call;
                    placed.push_back(call);
                }
            }
            if (address && !reported && static_cast<int>(agent->setupMs.size()) >= calls) {
                reported = true;
                std::printf("SETUP");
                for (double ms : agent->setupMs)
                    std::printf(" %.3f", ms);
                std::printf("\n");
                std::fflush(stdout);
            }
            continue;
        }
        if (address && static_cast<int>(placed.size()) < calls) {
            auto call = core->inviteAddressWithParams(address, core->createCallParams(nullptr));
            if (call) {
                agent->started[call.get()] = Clock::now();
                placed.push_back(call);
            }
        }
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

// ---------------------------------------------------------------------------------------------------------------
// Processes

struct Child {
    pid_t pid = -1;
    int in = -1;  // its standard input (closed to stop an agent)
    int out = -1; // its standard output
    std::string buffer;
};

Child spawn(const std::vector<std::string> &arguments, const std::string &outputFile = {}) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        dup2(toChild[0], 0);
        if (outputFile.empty()) {
            dup2(fromChild[1], 1);
        } else {
            const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            dup2(fd, 2);
        }
        ::close(toChild[1]);
        ::close(fromChild[0]);
        std::vector<char *> argv;
        for (const auto &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    child.in = toChild[1];
    child.out = fromChild[0];
    return child;
}

// The next line the child prints that starts with the prefix, within the time; "" when none.
std::string waitLine(Child &child, const std::string &prefix, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t end;
        while ((end = child.buffer.find('\n')) != std::string::npos) {
            std::string line = child.buffer.substr(0, end);
            child.buffer.erase(0, end + 1);
            if (line.rfind(prefix, 0) == 0) return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return {};
        pollfd p{child.out, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char text[4096];
        const ssize_t n = ::read(child.out, text, sizeof text);
        if (n <= 0) return {};
        child.buffer.append(text, static_cast<size_t>(n));
    }
}

void finish(Child &child, bool terminate) {
    if (child.pid <= 0) return;
    if (child.in >= 0) ::close(child.in);
    if (terminate) kill(child.pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child.pid, nullptr, WNOHANG) == child.pid) {
            child.pid = -1;
            break;
        }
        usleep(50000);
    }
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
    }
    if (child.out >= 0) ::close(child.out);
}

// CPU time (user + system) of the process in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of the process in MiB.
double residentMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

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

bool writeTone(const std::string &path, int rate, int channels, double seconds) {
    talvio::SoundFileWriter writer;
    if (!writer.open(path, talvio::SoundFileWriter::Format::Wav, rate, channels)) return false;
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<int16_t> samples(frames * channels);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] =
                static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440.0 * static_cast<double>(i / channels) / rate));
    const bool ok = writer.write(samples.data(), static_cast<long>(frames));
    writer.close();
    return ok;
}

struct Figures {
    double setupMs = -1;
    double cpuPercent = -1; // both ends together
    double calleeMiB = -1;
    int established = 0;
};

// Both processes' CPU over the window, in percent of one core.
double measureCpu(const std::vector<pid_t> &pids, int seconds) {
    double before = 0, after = 0;
    for (pid_t pid : pids)
        before += cpuSeconds(pid);
    const auto start = Clock::now();
    sleep(static_cast<unsigned>(seconds));
    for (pid_t pid : pids)
        after += cpuSeconds(pid);
    return 100.0 * (after - before) / std::chrono::duration<double>(Clock::now() - start).count();
}

Figures runOurs(const std::string &self, const std::string &codec, int calls, int seconds) {
    Figures out;
    const std::string capture = gWorkDir + "/tone16k.wav";
    const int calleePort = freePort();
    const std::string n = std::to_string(calls);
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
        std::istringstream in(running.substr(8));
        in >> out.established >> out.setupMs;
        sleep(1);
        out.calleeMiB = residentMiB(callee.pid);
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
    std::istringstream in(line.size() > 5 ? line.substr(5) : std::string());
    for (double ms; in >> ms;)
        out.push_back(ms);
    finish(caller, false);
    finish(callee, false);
    return out;
}

// The value below which the given share of the sorted values lies (nearest rank).
double quantile(const std::vector<double> &sorted, double share) {
    if (sorted.empty()) return -1;
    const size_t rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank > 0 ? rank - 1 : 0)];
}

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
    mkdir(dir.c_str(), 0700);
    const bool opus = codec == "opus";
    std::ofstream config(dir + "/config");
    config << "poll_method epoll\nsip_listen 127.0.0.1:" << sipPort << "\ncall_max_calls 100\n"
           << "audio_player aubridge,bench\naudio_alert aubridge,bench\n"
           << "audio_source aufile," << gWorkDir << (opus ? "/tone48k-stereo.wav" : "/tone8k.wav") << "\n"
           << "module_path /usr/lib/baresip/modules\n"
           << "module g711.so\nmodule opus.so\nmodule aufile.so\nmodule aubridge.so\n"
           << "module_app account.so\nmodule_app menu.so\n";
    if (ctrlPort) config << "module_app ctrl_tcp.so\nctrl_tcp_listen 127.0.0.1:" << ctrlPort << "\n";
    std::ofstream accounts(dir + "/accounts");
    accounts << "<sip:bench@127.0.0.1>;regint=0;answermode=auto;audio_codecs=" << (opus ? "opus/48000/2" : "PCMU")
             << "\n";
    return static_cast<bool>(config) && static_cast<bool>(accounts);
}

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
    Child callee = spawn({"baresip", "-f", calleeDir}, calleeDir + "/output.txt");
    Child caller = spawn({"baresip", "-f", callerDir}, callerDir + "/output.txt");
    const int control = connectTcp(ctrlPort);
    if (control < 0) {
        finish(caller, true);
        finish(callee, true);
        return out;
    }
    std::vector<Clock::time_point> dialled;
    std::vector<double> setup;
    std::string received;
    auto readEvents = [&](int waitMs) {
        pollfd p{control, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        char text[8192];
        const ssize_t got = ::read(control, text, sizeof text);
        if (got <= 0) return;
        received.append(text, static_cast<size_t>(got));
        size_t at;
        while ((at = received.find("CALL_ESTABLISHED")) != std::string::npos) {
            received.erase(0, at + 16);
            if (setup.size() < dialled.size())
                setup.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - dialled[setup.size()]).count());
        }
    };
    const std::string target = "sip:bench@127.0.0.1:" + std::to_string(calleePort);
    for (int i = 0; i < calls; ++i) {
        const std::string json =
                R"({"command":"dial","params":")" + target + R"(","token":")" + std::to_string(i) + R"("})";
        const std::string netstring = std::to_string(json.size()) + ":" + json + ",";
        dialled.push_back(Clock::now());
        if (::write(control, netstring.data(), netstring.size()) < 0) break;
        readEvents(20);
    }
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
        out.cpuPercent = measureCpu({callee.pid, caller.pid}, seconds);
    }
    ::close(control);
    finish(caller, true);
    finish(callee, true);
    return out;
}

void print(const char *what, const std::string &codec, int calls, const Figures &f) {
    std::printf("%-8s %-5s %3d calls: %3d established, set-up %7.1f ms, CPU %6.1f %% (%5.2f %% per call), "
                "answering process %6.1f MiB\n",
                what, codec.c_str(), calls, f.established, f.setupMs, f.cpuPercent,
                f.established > 0 ? f.cpuPercent / f.established : -1.0, f.calleeMiB);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    signal(SIGPIPE, SIG_IGN);
    if (argc >= 9 && std::string(argv[1]) == "--agent")
        return runAgent(std::atoi(argv[2]), argv[3], argv[4], argv[5], std::atoi(argv[6]), argv[7],
                        std::string(argv[8]) == "sequential");
    int seconds = 5;
    int setupRuns = 0, setupCalls = 20;
    std::vector<int> counts = {1, 10, 50};
    bool baresip = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == "--no-baresip")
            baresip = false;
        else if (a == "--setup-runs" && i + 1 < argc)
            setupRuns = std::atoi(argv[++i]);
        else if (a == "--setup-calls" && i + 1 < argc)
            setupCalls = std::atoi(argv[++i]);
        else if (a == "--calls" && i + 1 < argc) {
            counts.clear();
            std::istringstream list(argv[++i]);
            std::string item;
            while (std::getline(list, item, ','))
                counts.push_back(std::atoi(item.c_str()));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--seconds N] [--calls 1,10,50] [--no-baresip]\n"
                         "       %s --setup-runs R [--setup-calls N]\n",
                         argv[0], argv[0]);
            return 2;
        }
    }
    char dir[] = "/tmp/talvio-bench-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    gWorkDir = dir;
    // The sound sent: 16 kHz for the library (resampled to each codec), the codec's own format for baresip's aufile.
    if (!writeTone(gWorkDir + "/tone16k.wav", 16000, 1, 5) || !writeTone(gWorkDir + "/tone8k.wav", 8000, 1, 120) ||
        !writeTone(gWorkDir + "/tone48k-stereo.wav", 48000, 2, 120))
        return 1;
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
    for (const std::string codec : {"opus", "PCMU"})
        for (int calls : counts) {
            print("talvio", codec, calls, runOurs(self, codec, calls, seconds));
            if (baresip) print("baresip", codec, calls, runBaresip(codec, calls, seconds));
        }
    std::string cleanup = "rm -rf '" + gWorkDir + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 0;
}
