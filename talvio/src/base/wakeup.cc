#include "base/wakeup.hh"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace talvio {

EventSignal::EventSignal() : mFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

EventSignal::~EventSignal() {
    if (mFd >= 0) ::close(mFd);
}

void EventSignal::notify() {
    const uint64_t one = 1;
    if (mFd >= 0) (void)!::write(mFd, &one, sizeof one);
}

void EventSignal::clear() {
    uint64_t count = 0;
    if (mFd >= 0) (void)!::read(mFd, &count, sizeof count);
}

WakeupHandle::WakeupHandle() : mEpoll(::epoll_create1(EPOLL_CLOEXEC)), mSignal(std::make_shared<EventSignal>()) {
    watch(mSignal->fd());
}

WakeupHandle::~WakeupHandle() {
    if (mEpoll >= 0) ::close(mEpoll);
}

bool WakeupHandle::watch(int fd) {
    if (mEpoll < 0 || fd < 0) return false;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return ::epoll_ctl(mEpoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

void WakeupHandle::unwatch(int fd) {
    if (mEpoll >= 0 && fd >= 0) ::epoll_ctl(mEpoll, EPOLL_CTL_DEL, fd, nullptr);
}

void WakeupHandle::drain() {
    mReady.clear();
    mAllReady = true;
    if (mEpoll >= 0) {
        epoll_event events[32];
        const int n = ::epoll_wait(mEpoll, events, 32, 0);
        // A full answer may leave some out: then every descriptor counts as ready.
        if (n >= 0 && n < 32) {
            mAllReady = false;
            for (int i = 0; i < n; ++i)
                mReady.push_back(events[i].data.fd);
        }
    }
    if (ready(mSignal->fd())) mSignal->clear();
}

bool WakeupHandle::ready(int fd) const {
    return mAllReady || std::find(mReady.begin(), mReady.end(), fd) != mReady.end();
}

std::function<void()> WakeupHandle::waker() const {
    return [signal = mSignal] { signal->notify(); };
}

bool takeNamedEvents(int inotifyFd, std::string_view prefix) {
    bool named = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t n = ::read(inotifyFd, events, sizeof events);
        if (n <= 0) break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0 && std::string_view(event->name).substr(0, prefix.size()) == prefix) named = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return named;
}

} // namespace talvio
