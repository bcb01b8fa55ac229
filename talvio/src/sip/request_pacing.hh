#pragma once
// The pace of the requests the core sends. A SIP proxy's stock anti-flood (the address banned for minutes once it sent
// more than 16 requests within 2 s, everything of it dropped meanwhile: its REGISTER, calls and messages included)
// must never see the core as a flood, whatever the size of the address book. Every request the core sends is counted
// here as it leaves, in one window of the last 2 s; the requests that may wait leave only while that window holds
// fewer than their kind's ceiling:
//
// - the requests of the user and of the account's own standing (REGISTER, PUBLISH, the message-summary SUBSCRIBE,
//   MESSAGE, INVITE and what a call sends) never wait: they are counted (sent()) and go at once;
// - the calls of a group call made here, to each of its participants, wait in a queue of their own, ahead of bulk:
//   each leaves while its requests of the first moments (CallCost: its INVITE, the acknowledgement of a proxy's
//   challenge and the INVITE again with credentials) fit within CallCeiling, and is counted as that many at once, so
//   that the calls placed before its challenges came back are counted too; the first CallsAtOnce go at once, as a call
//   the user places, the others as the window has room. The INVITE answering the challenge is counted again as it
//   leaves: a call never counts less than it sends;
// - bulk requests (messages' delivery and display notifications and is-composing indications, a meeting's
//   invitations, the application's subscriptions, un-SUBSCRIBEs and un-PUBLISHes) wait in a queue of their own (the
//   invitations until their turn comes at a later iterate), sent in order while the window holds fewer than
//   BulkCeiling;
// - background requests (the friends' presence SUBSCRIBEs and their refreshes) take what is left: they go while the
//   window holds fewer than BackgroundCeiling.
//
// So the paced kinds never fill the window past CallCeiling (BulkCeiling but for a group call's calls), and the
// requests that never wait always find at least ProxyLimit - CallCeiling free places, beside the retransmissions and
// acknowledgements the stack sends on its own.
// One window for all of the core's requests, whatever server they go to: a user's requests to a second server are
// few, and a window for each would only let the first one's presence go faster.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>

namespace talvio {

class RequestPacing {
public:
    /// The steady clock of the core's waits (the pace, the back-offs of the event channels, the stop's bound), which
    /// the SIP core's tests move forward with advance() instead of waiting for it.
    struct Clock {
        using duration = std::chrono::steady_clock::duration;
        using time_point = std::chrono::steady_clock::time_point;
        static time_point now() { return std::chrono::steady_clock::now() + duration(offset().load()); }
        static void advance(duration by) { offset() += by.count(); }

    private:
        static std::atomic<duration::rep> &offset(); // one for the process (request_pacing.cc)
    };
    enum class Kind { Bulk, Background };

    /// The span and the most requests in it that a proxy's stock anti-flood takes from one address.
    static constexpr Clock::duration Window = std::chrono::seconds(2);
    static constexpr int ProxyLimit = 16;
    /// Paced requests leave only while the window holds fewer requests than this (every kind counted).
    static constexpr int BulkCeiling = 8;
    static constexpr int BackgroundCeiling = 6;
    /// A group call's calls leave only while the window, with their CallCost, holds no more than this.
    static constexpr int CallCeiling = 12;
    static constexpr int CallCost = 3;
    static constexpr int CallsAtOnce = 2;

    /// A request left (one that never waits, or one the stack sent on its own and the core saw).
    void sent(Clock::time_point now = Clock::now());
    /// The requests counted in the window ending at now.
    int recent(Clock::time_point now = Clock::now());
    /// Whether a request of the kind may leave now; when it may, it is counted as sent.
    bool take(Kind kind, Clock::time_point now = Clock::now());
    /// Whether a request of the kind may leave now (nothing counted).
    bool hasRoom(Kind kind, Clock::time_point now = Clock::now());
    /// Queues a bulk request: send() is called, in order of the queue, once the window has room for it, and returns
    /// whether a request left (false when what it was for is gone: no room is taken).
    void queue(std::function<bool()> send);
    /// Queues a call of a group call: send() places it (its INVITE counted as it leaves, as every call's) once the
    /// window has room for CallCost requests, ahead of the bulk requests, and returns whether a call was placed.
    void queueCall(std::function<bool()> send);
    /// Sends what the queue holds, as far as the window has room (every iteration of the core).
    void pump(Clock::time_point now = Clock::now());
    size_t queued() const { return mQueue.size() + mCalls.size(); }
    /// Drops what waits in the queues (the stack goes).
    void clear() {
        mQueue.clear();
        mCalls.clear();
    }

private:
    std::deque<Clock::time_point> mSent; // the window's requests, oldest first
    std::deque<std::function<bool()>> mQueue;
    std::deque<std::function<bool()>> mCalls; // a group call's calls still to place
    bool mPumping = false;
};

} // namespace talvio
