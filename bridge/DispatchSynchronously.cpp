/*
 * Runs a function on another object's thread by posting a task there and blocking the caller until
 * the task reports back. Both sides share one State, whose mutex settles whether the start or the
 * caller's timeout came first. An exception travels back through the same State.
 */
#include "bridge/DispatchSynchronously.hpp"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {
// Shared by the waiting caller and the posted task, so it outlives whichever side finishes first.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool cancelled = false;
    bool done = false;
    std::exception_ptr exception;
};
} // namespace

bool Brevane::dispatchSynchronously(QObject *target, std::function<void()> function, int timeoutMs) {
    QThread *thread = target ? target->thread() : nullptr;
    if (!thread || !thread->isRunning()) return false;
    // A queued task could not run while its own thread waits here, so the call is direct.
    if (thread == QThread::currentThread()) {
        function();
        return true;
    }
    auto state = std::make_shared<State>();
    const bool posted = QMetaObject::invokeMethod(
            target,
            [state, function]() {
                {
                    std::lock_guard lock(state->mutex);
                    if (state->cancelled) return;
                    state->started = true;
                }
                try {
                    function();
                } catch (...) {
                    // Needs no lock: the caller reads it only after seeing done, set later under
                    // the mutex.
                    state->exception = std::current_exception();
                }
                std::lock_guard lock(state->mutex);
                state->done = true;
                state->changed.notify_all();
            },
            Qt::QueuedConnection);
    if (!posted) return false;
    std::unique_lock lock(state->mutex);
    const auto now = std::chrono::steady_clock::now();
    // A negative timeout counts as 0: -5 gives up at once unless the task has started.
    const auto limit = std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    const auto deadline = limit > std::chrono::steady_clock::time_point::max() - now
                                  ? std::chrono::steady_clock::time_point::max()
                                  : now + limit;
    if (!state->changed.wait_until(lock, deadline, [&] { return state->done; })) {
        // The mutex is held again, so a task not yet started will find cancelled set and return.
        if (!state->started) {
            state->cancelled = true;
            return false;
        }
        state->changed.wait(lock, [&] { return state->done; });
    }
    if (state->exception) std::rethrow_exception(state->exception);
    return true;
}
