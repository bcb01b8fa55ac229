#pragma once

// An object alone on memory pages of its own, which a test can seal: while it is sealed, every read or write of
// those pages, from any thread, is counted and then let through, instead of going unnoticed. A test shows with it that
// work which must leave an object alone does so: work that runs on after the object was destroyed (destroy(), the
// memory kept), or work of another thread that must not read an object of this one. Such a fault rarely crashes a
// plain build, and a sanitizer build is not needed to see it here.
//
// One object is sealed at a time. The object is destroyed in place: it must not be deleted (nor deleteLater'd) by
// anybody else.

#include <atomic>
#include <csignal>
#include <cstddef>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace sealtest {

struct SealedPages {
    std::atomic<char *> base{nullptr};
    std::atomic<std::size_t> size{0};
    std::atomic<int> touches{0};
    struct sigaction previous {};
};

inline SealedPages &sealedPages() {
    static SealedPages pages;
    return pages;
}

// The fault handler: a touch of the sealed pages opens them and is counted; any other fault goes to the handler
// that was there before (or to the default action, which ends the program).
inline void onSealedFault(int signal, siginfo_t *info, void *context) {
    SealedPages &pages = sealedPages();
    char *base = pages.base.load();
    const std::size_t size = pages.size.load();
    char *address = static_cast<char *>(info->si_addr);
    if (base && address >= base && address < base + size) {
        pages.touches.fetch_add(1);
        mprotect(base, size, PROT_READ | PROT_WRITE);
        return;
    }
    const struct sigaction &previous = pages.previous;
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    std::signal(signal, SIG_DFL); // the fault comes again and ends the program
}

template <class T> class SealedObject {
public:
    template <class... Args> explicit SealedObject(Args &&...args) {
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        mSize = (sizeof(T) + page - 1) / page * page;
        void *memory = mmap(nullptr, mSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) throw std::bad_alloc();
        mMemory = static_cast<char *>(memory);
        mObject = new (mMemory) T(std::forward<Args>(args)...);
    }
    ~SealedObject() {
        unseal();
        destroy();
        munmap(mMemory, mSize);
    }
    SealedObject(const SealedObject &) = delete;
    SealedObject &operator=(const SealedObject &) = delete;

    T *get() const { return mObject; }
    T *operator->() const { return mObject; }

    // Destroys the object as delete would, but keeps its memory: a later touch of it is a use after free.
    void destroy() {
        if (!mObject) return;
        mObject->~T();
        mObject = nullptr;
    }

    // From now on, every touch of the object's memory is counted.
    void seal() {
        SealedPages &pages = sealedPages();
        pages.touches = 0;
        pages.size = mSize;
        pages.base = mMemory;
        struct sigaction action {};
        action.sa_sigaction = &onSealedFault;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGSEGV, &action, &pages.previous);
        mSealed = true;
        mprotect(mMemory, mSize, PROT_NONE);
    }

    // Ends the seal; how many times the memory was touched meanwhile (0 when it was left alone).
    int unseal() {
        if (!mSealed) return 0;
        mSealed = false;
        mprotect(mMemory, mSize, PROT_READ | PROT_WRITE);
        SealedPages &pages = sealedPages();
        pages.base = nullptr;
        sigaction(SIGSEGV, &pages.previous, nullptr);
        return pages.touches.load();
    }

private:
    char *mMemory = nullptr;
    std::size_t mSize = 0;
    T *mObject = nullptr;
    bool mSealed = false;
};

} // namespace sealtest
