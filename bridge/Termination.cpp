/*
 * Ends the process within a bounded time. The detached thread in guard() sleeps on a semaphore
 * until requested() posts it, polls gFinished while the grace lasts, then runs the registered
 * savers and leaves through _exit. endAtOnce() takes the same last steps without the grace, and
 * gEnding lets whichever path comes first through while the other is parked. install() has to come
 * before requested(), which otherwise posts nothing.
 */
#include "bridge/Termination.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace termination {
namespace {

sem_t gRequested;
std::atomic<bool> gInstalled{false};
std::atomic<bool> gFinished{false};
int gGraceMs = GraceMs;

std::mutex gSaversMutex;
std::map<int, std::function<void()>> gSavers;
int gNextSaver = 0;

struct SaveRun {
    std::mutex mutex;
    std::condition_variable done;
    bool over = false;
};

std::atomic<bool> gEnding{false};

// A second end asked while the first is under way (another thread, the guard) waits for it.
[[noreturn]] void waitForTheEnd() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Runs the savers, given SaveMs together; says so when they did not end in that time.
void runSavers() {
    // The list is copied under the lock and run without it, so a saver may itself call addSaver or
    // removeSaver without deadlocking. A saver removed after the copy still runs.
    std::vector<std::function<void()>> savers;
    {
        std::lock_guard lock(gSaversMutex);
        for (const auto &[id, save] : gSavers)
            savers.push_back(save);
    }
    // The savers on a thread of their own: one that waits for a lock a stuck thread holds does not hold the end up.
    auto run = std::make_shared<SaveRun>();
    // The thread holds run by value: when the wait below times out, this function returns while
    // the thread may still be using the mutex and the condition variable.
    std::thread([run, savers]() {
        for (const auto &save : savers) {
            try {
                save();
            } catch (...) {
            }
        }
        std::lock_guard lock(run->mutex);
        run->over = true;
        run->done.notify_all();
    }).detach();
    std::unique_lock lock(run->mutex);
    if (!run->done.wait_for(lock, std::chrono::milliseconds(SaveMs), [&run]() { return run->over; }))
        say("BrevanePBX: saving did not end in time\n");
}

void guard() {
    while (sem_wait(&gRequested) != 0)
        if (errno != EINTR) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gGraceMs);
    while (!gFinished.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (gFinished.load()) return;
    if (gEnding.exchange(true)) waitForTheEnd();
    say("BrevanePBX: warning: the program did not end in time after the request to end: what must be saved is saved, "
        "the rest is abandoned, and it ends with a failure status\n");
    runSavers();
    // Looked at again because the orderly end may have completed while the savers ran; the process
    // then keeps its own status.
    if (gFinished.load()) return;
    ::_exit(ForcedEndStatus);
}

} // namespace

void install(int graceMs) {
    if (gInstalled.load() || sem_init(&gRequested, 0, 0) != 0) return;
    gGraceMs = graceMs;
    std::thread(guard).detach();
    // Set last, so that requested() never posts a semaphore that is not yet initialised.
    gInstalled.store(true);
}

void requested() noexcept {
    if (gInstalled.load()) sem_post(&gRequested);
}

void finished() noexcept { gFinished.store(true); }

void say(const char *text) noexcept {
    size_t left = 0;
    while (text[left])
        ++left;
    while (left > 0) {
        const ssize_t done = ::write(STDERR_FILENO, text, left);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        // write may take only a part: of 40 bytes with 25 taken, text moves on by 25 and 15 are
        // left.
        text += done;
        left -= size_t(done);
    }
}

void endAtOnce(int status) noexcept {
    if (gEnding.exchange(true)) waitForTheEnd();
    runSavers();
    ::_exit(status);
}

int addSaver(std::function<void()> save) {
    std::lock_guard lock(gSaversMutex);
    // Ids grow from 1 and the map is ordered by them, so savers run in the order they were added.
    const int id = ++gNextSaver;
    gSavers.emplace(id, std::move(save));
    return id;
}

void removeSaver(int id) {
    std::lock_guard lock(gSaversMutex);
    gSavers.erase(id);
}

} // namespace termination
