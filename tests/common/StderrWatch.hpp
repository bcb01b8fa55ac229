#pragma once
// What the test's process writes to its standard error while a watch lives: it still goes there, and the test can read
// it too. Libraries that say things only on the console (speex's echo canceller, when it resets itself) are heard so.

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace coretest {

class StderrWatch {
public:
    StderrWatch() {
        std::fflush(stderr);
        int ends[2];
        if (::pipe(ends) != 0) return;
        mRead = ends[0];
        mSaved = ::dup(2);
        ::dup2(ends[1], 2);
        ::close(ends[1]);
        mThread = std::thread([this] {
            char buffer[4096];
            // Until the watch ends and what came meanwhile is read (a process started meanwhile may keep the pipe).
            for (bool last = false;;) {
                pollfd p{mRead, POLLIN, 0};
                if (::poll(&p, 1, last ? 0 : 50) <= 0) {
                    if (last) break;
                    last = mStopping;
                    continue;
                }
                const ssize_t n = ::read(mRead, buffer, sizeof buffer);
                if (n <= 0) break;
                [[maybe_unused]] const ssize_t written = ::write(mSaved, buffer, static_cast<size_t>(n));
                std::lock_guard lock(mMutex);
                mText.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    ~StderrWatch() {
        if (mRead < 0) return;
        std::fflush(stderr);
        ::dup2(mSaved, 2);
        mStopping = true;
        mThread.join();
        ::close(mSaved);
        ::close(mRead);
    }
    StderrWatch(const StderrWatch &) = delete;
    StderrWatch &operator=(const StderrWatch &) = delete;

    // How many times the text was written so far (once what was written is read).
    int count(const std::string &text) {
        std::fflush(stderr);
        for (int waited = 0; waited < 1000 && pending() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::lock_guard lock(mMutex);
        int n = 0;
        for (size_t at = mText.find(text); at != std::string::npos; at = mText.find(text, at + text.size()))
            ++n;
        return n;
    }

private:
    int pending() const {
        int bytes = 0;
        return mRead >= 0 && ::ioctl(mRead, FIONREAD, &bytes) == 0 ? bytes : 0;
    }

    int mRead = -1, mSaved = -1;
    std::atomic<bool> mStopping{false};
    std::mutex mMutex;
    std::string mText;
    std::thread mThread;
};

// What speex's echo canceller writes each time it resets its filter.
constexpr char EchoFilterReset[] = "echo canceller started acting funny";

} // namespace coretest
