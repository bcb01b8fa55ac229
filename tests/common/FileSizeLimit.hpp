#pragma once
// A disk that fills up, for the files this process writes: their size limit (RLIMIT_FSIZE) lowered for as long as the
// object lives, so that a write beyond it fails (EFBIG, its signal ignored meanwhile) or is cut short where the limit
// falls. Keep its life short: every thread of the process writes under it.

#include <csignal>
#include <sys/resource.h>

namespace testfiles {
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (getrlimit(RLIMIT_FSIZE, &mBefore) != 0) return;
        mHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = mBefore;
        lowered.rlim_cur = bytes;
        mSet = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        if (mSet) setrlimit(RLIMIT_FSIZE, &mBefore);
        if (mHandler != SIG_ERR) std::signal(SIGXFSZ, mHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool isSet() const { return mSet; }

private:
    rlimit mBefore{};
    void (*mHandler)(int) = SIG_ERR;
    bool mSet = false;
};
} // namespace testfiles
