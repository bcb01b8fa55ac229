#include "sip/request_pacing.hh"

#include <algorithm>

#include <sofia-sip/nua.h>

namespace talvio {

std::atomic<RequestPacing::Clock::duration::rep> &RequestPacing::Clock::offset() {
    static std::atomic<duration::rep> shared{0};
    return shared;
}

namespace {
RequestPacing::Clock::duration nextInterval(RequestPacing::Clock::duration interval) {
    return std::min(2 * interval, RequestPacing::LongestRetransmission);
}
} // namespace

int RequestPacing::ceilingOf(Kind kind) {
    switch (kind) {
        case Kind::Account:
            return AccountCeiling;
        case Kind::Call:
            return CallCeiling;
        case Kind::Bulk:
            return BulkCeiling;
        case Kind::Background:
            return BackgroundCeiling;
        case Kind::Refresh:
            return RefreshCeiling;
    }
    return BackgroundCeiling;
}

void RequestPacing::count(Clock::time_point at) {
    // In order of time: a retransmission counted when its time has passed may be older than a request sent since.
    mSent.insert(std::upper_bound(mSent.begin(), mSent.end(), at), at);
}

void RequestPacing::sent(nua_handle_s *nh, int answer, Clock::time_point now) {
    advance(now);
    count(now);
    if (nh && answer && answer != nua_r_invite)
        mUnanswered.push_back({nh, answer, now + FirstRetransmission, now + TransactionLifetime, FirstRetransmission});
}

void RequestPacing::answered(nua_handle_s *nh, int event, int status, Clock::time_point now) {
    if (!nh || status < 100) return;
    advance(now);
    const auto it = std::find_if(mUnanswered.begin(), mUnanswered.end(),
                                 [&](const Unanswered &u) { return u.nh == nh && u.answer == event; });
    if (it == mUnanswered.end()) return;
    if (status >= 200)
        mUnanswered.erase(it);
    else
        it->interval = LongestRetransmission; // proceeding: the stack goes on at its longest interval
}

void RequestPacing::released(nua_handle_s *nh) {
    if (!nh) return;
    for (auto &u : mUnanswered)
        if (u.nh == nh) u.nh = nullptr;
}

void RequestPacing::advance(Clock::time_point now) {
    for (auto it = mUnanswered.begin(); it != mUnanswered.end();) {
        while (it->next <= now && it->next < it->end) {
            count(it->next);
            it->interval = nextInterval(it->interval);
            it->next += it->interval;
        }
        if (it->next >= it->end)
            it = mUnanswered.erase(it); // the stack gave up (its time-out is the answer)
        else
            ++it;
    }
    while (!mSent.empty() && mSent.front() <= now - Window)
        mSent.pop_front();
}

int RequestPacing::recent(Clock::time_point now) {
    advance(now);
    return int(std::count_if(mSent.begin(), mSent.end(), [&](Clock::time_point t) { return t <= now; }));
}

bool RequestPacing::hasRoom(Kind kind, Clock::time_point now) {
    return fits(ceilingOf(kind), kind == Kind::Call ? CallCost : 0, now);
}

bool RequestPacing::hasRoomWithin(int ceiling, Clock::time_point now) { return fits(ceiling, 0, now); }

bool RequestPacing::fits(int ceiling, int cost, Clock::time_point now) {
    advance(now);
    // Every transmission of the window so far and to come: the retransmissions of what is unanswered as if no answer
    // came, and the request's own (a call's cost at once; any other request, cost 0, with its retransmissions).
    std::vector<Clock::time_point> at(mSent.begin(), mSent.end());
    auto retransmissions = [&at](Clock::time_point next, Clock::duration interval, Clock::time_point end) {
        for (; next < end; interval = nextInterval(interval), next += interval)
            at.push_back(next);
    };
    for (const auto &u : mUnanswered)
        retransmissions(u.next, u.interval, u.end);
    if (cost > 0) {
        at.insert(at.end(), cost, now);
    } else {
        at.push_back(now);
        retransmissions(now + FirstRetransmission, FirstRetransmission, now + TransactionLifetime);
    }
    if (int(at.size()) <= ceiling) return true;
    std::sort(at.begin(), at.end());
    // The most in any 2 s that ends from now on: (end - Window, end] for each transmission's time as the end.
    for (size_t i = 0, j = 0; i < at.size(); ++i) {
        while (at[j] <= at[i] - Window)
            ++j;
        if (at[i] >= now && int(i - j + 1) > ceiling) return false;
    }
    return true;
}

void RequestPacing::queue(Kind kind, std::function<bool()> send) {
    mQueues[size_t(kind)].push_back(std::move(send));
    pump();
}

size_t RequestPacing::queued() const {
    size_t n = 0;
    for (const auto &q : mQueues)
        n += q.size();
    return n;
}

void RequestPacing::clear() {
    for (auto &q : mQueues)
        q.clear();
    mUnanswered.clear();
}

void RequestPacing::pump(Clock::time_point now) {
    // A request sent from a queue may queue another (its answer handled at once): that one waits for the next pump.
    if (mPumping) return;
    mPumping = true;
    for (const Kind kind : {Kind::Account, Kind::Call, Kind::Bulk, Kind::Background}) {
        auto &queue = mQueues[size_t(kind)];
        while (!queue.empty() && hasRoom(kind, now)) {
            auto send = std::move(queue.front());
            queue.pop_front();
            // A call counted its INVITE as it left; the requests of its first moments are counted with it.
            if (send && send() && kind == Kind::Call)
                for (int i = 1; i < CallCost; ++i)
                    sent(nullptr, 0, now);
        }
    }
    mPumping = false;
}

void RequestPacing::pumpWithin(Kind kind, int ceiling, Clock::time_point now) {
    if (mPumping) return;
    mPumping = true;
    auto &queue = mQueues[size_t(kind)];
    while (!queue.empty() && fits(ceiling, 0, now)) {
        auto send = std::move(queue.front());
        queue.pop_front();
        if (send) send();
    }
    mPumping = false;
}

} // namespace talvio
