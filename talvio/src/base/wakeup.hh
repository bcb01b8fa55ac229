#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace talvio {

/// An event counter (eventfd): readable from the moment notify() is called until clear(). Thread-safe.
class EventSignal {
public:
    EventSignal();
    ~EventSignal();
    EventSignal(const EventSignal &) = delete;
    EventSignal &operator=(const EventSignal &) = delete;
    int fd() const { return mFd; }
    void notify();
    void clear();

private:
    int mFd = -1;
};

/// The wake-up handle of a core: one file descriptor (an epoll instance) that is readable when the thread that
/// iterates the core has something to do: the SIP stack's sockets (watch) or a signal from a worker or a media
/// thread (waker). Level-triggered: it stays readable until the work is taken (drain, then the stack's step).
class WakeupHandle {
public:
    WakeupHandle();
    ~WakeupHandle();
    WakeupHandle(const WakeupHandle &) = delete;
    WakeupHandle &operator=(const WakeupHandle &) = delete;

    /// -1 when the system gave none (the core is then iterated by its timer only).
    int fd() const { return mEpoll; }
    /// Also readable when fd is (a descriptor that stays open until unwatch).
    bool watch(int fd);
    void unwatch(int fd);
    /// Makes the handle readable; callable from any thread, also after the core has gone.
    std::function<void()> waker() const;
    void signal() { mSignal->notify(); }
    /// The start of an iteration: learns which descriptors are readable (one look at the handle) and clears the
    /// signal when it was given.
    void drain();
    /// Whether the descriptor was readable at the last drain, so that an iteration reads only those that have
    /// something (true for every one when the handle could not tell).
    bool ready(int fd) const;

private:
    int mEpoll = -1;
    std::shared_ptr<EventSignal> mSignal;
    std::vector<int> mReady;
    bool mAllReady = true;
};

/// Reads every event waiting on an inotify descriptor (non-blocking); whether one of them names a file whose name
/// starts with the prefix.
bool takeNamedEvents(int inotifyFd, std::string_view prefix);
/// How often a device folder that inotify cannot watch (no inotify instance, or the limit of watches reached) is
/// looked at again for devices that came or went.
inline constexpr std::chrono::seconds DeviceRescanInterval{3};

} // namespace talvio
