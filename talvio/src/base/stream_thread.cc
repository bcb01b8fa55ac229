/*
 * Runs a function on a POSIX thread and tracks with mStarted whether that thread still has to be
 * joined, which both join functions clear.
 */
#include "base/stream_thread.hh"

#include <cerrno>
#include <memory>

namespace talvio {

namespace {
void *runBody(void *arg) {
    // Takes over the function allocated by start(), which deletes it itself only when no thread
    // was created.
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()> *>(arg));
    (*body)();
    return nullptr;
}
} // namespace

bool StreamThread::start(std::function<void()> body) {
    if (mStarted) return false;
    auto *arg = new std::function<void()>(std::move(body));
    if (pthread_create(&mHandle, nullptr, runBody, arg) != 0) {
        delete arg;
        return false;
    }
    mStarted = true;
    return true;
}

void StreamThread::join() {
    if (!mStarted) return;
    pthread_join(mHandle, nullptr);
    mStarted = false;
}

bool StreamThread::tryJoin() {
    if (!mStarted) return true;
    if (pthread_tryjoin_np(mHandle, nullptr) != 0) return false; // EBUSY: still on its way out
    mStarted = false;
    return true;
}

} // namespace talvio
