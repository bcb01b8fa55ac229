#include "sip/request_pacing.hh"

namespace talvio {

std::atomic<RequestPacing::Clock::duration::rep> &RequestPacing::Clock::offset() {
    static std::atomic<duration::rep> shared{0};
    return shared;
}

void RequestPacing::sent(Clock::time_point now) {
    // Times come in order, but a test may move the clock; a request counted out of order keeps the window sorted.
    if (!mSent.empty() && now < mSent.back()) now = mSent.back();
    mSent.push_back(now);
}

int RequestPacing::recent(Clock::time_point now) {
    while (!mSent.empty() && mSent.front() <= now - Window)
        mSent.pop_front();
    return int(mSent.size());
}

bool RequestPacing::hasRoom(Kind kind, Clock::time_point now) {
    return recent(now) < (kind == Kind::Bulk ? BulkCeiling : BackgroundCeiling);
}

bool RequestPacing::take(Kind kind, Clock::time_point now) {
    if (!hasRoom(kind, now)) return false;
    sent(now);
    return true;
}

void RequestPacing::queue(std::function<bool()> send) {
    mQueue.push_back(std::move(send));
    pump();
}

void RequestPacing::queueCall(std::function<bool()> send) {
    mCalls.push_back(std::move(send));
    pump();
}

void RequestPacing::pump(Clock::time_point now) {
    // A request sent from the queue may queue another (its answer handled at once): that one waits for the next pump.
    if (mPumping) return;
    mPumping = true;
    while (!mCalls.empty() && recent(now) + CallCost <= CallCeiling) {
        auto send = std::move(mCalls.front());
        mCalls.pop_front();
        // The call counted its INVITE as it left; the requests of its first moments are counted with it.
        if (send && send())
            for (int i = 1; i < CallCost; ++i)
                sent(now);
    }
    while (!mQueue.empty() && hasRoom(Kind::Bulk, now)) {
        auto send = std::move(mQueue.front());
        mQueue.pop_front();
        if (send && send()) sent(now);
    }
    mPumping = false;
}

} // namespace talvio
