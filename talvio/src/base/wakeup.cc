#include "base/wakeup.hh"

#include <cstdint>
#include <sys/epoll.h>
#include <sys/eventfd.h>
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

} // namespace talvio
