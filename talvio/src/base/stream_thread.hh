#pragma once

#include <functional>
#include <pthread.h>

namespace talvio {

/// A thread of a media stream whose end can be taken without waiting for it: tryJoin() joins it only once it has
/// exited. A stream's thread that was asked to stop may still be on its way out (a busy machine has not given it a
/// processor yet); the iterating thread asks again at its next iterate instead of blocking. Owned and used by one
/// thread; joined at destruction.
class StreamThread {
public:
    StreamThread() = default;
    ~StreamThread() { join(); }
    StreamThread(const StreamThread &) = delete;
    StreamThread &operator=(const StreamThread &) = delete;

    /// Runs body on a new thread (none may be running). False when the system gave no thread.
    bool start(std::function<void()> body);
    /// Whether a thread was started and not joined yet.
    bool joinable() const { return mStarted; }
    /// Waits for the thread's end.
    void join();
    /// True when no thread is left: none was started, or it has exited and is now joined. Never waits.
    bool tryJoin();

private:
    pthread_t mHandle{};
    bool mStarted = false;
};

} // namespace talvio
