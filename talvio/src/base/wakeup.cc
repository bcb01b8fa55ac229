#include "base/wakeup.hh"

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
