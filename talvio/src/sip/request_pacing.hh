#pragma once
// The pace of the requests the core sends. A SIP proxy's stock anti-flood (the address banned for minutes once it sent
// more than 16 requests within 2 s, everything of it dropped meanwhile: its REGISTER, calls and messages included)
// must never see the core as a flood, whatever the size of the address book and whatever its servers answer. The
// proxy counts datagrams: every request the core sends is counted here as it leaves, in one window of the last 2 s,
// and so is each retransmission the stack makes of it over UDP while no answer comes (the first 0.5 s after it, each
// next one twice as late, at most 4 s apart, for 32 s: 3 datagrams in its first 2 s, 11 in all). The requests that
// may wait leave only while the window, with what they would add if they went unanswered, and with the
// retransmissions still to come of the requests unanswered so far, stays within their kind's ceiling in every 2 s from
// now on:
//
// - the requests of the user (MESSAGE, INVITE and what a call sends, what the user asks of a conference server) never
//   wait: they are counted (sent()) and go at once;
// - the requests of the accounts' own standing (REGISTER, PUBLISH, the message-summary SUBSCRIBE and each one sent
//   again with credentials) wait in a queue of their own, ahead of every other, and leave while the window holds no
//   more than AccountCeiling: one account's start goes at once, several accounts' (or their registrations tried again
//   together after an outage) spread over the window;
// - the calls of a group call made here, to each of its participants, wait in a queue of their own, ahead of bulk:
//   each leaves while its requests of the first moments (CallCost: its INVITE, the acknowledgement of a proxy's
//   challenge and the INVITE again with credentials) fit within CallCeiling, and is counted as that many at once, so
//   that the calls placed before its challenges came back are counted too; the first CallsAtOnce go at once, as a call
//   the user places, the others as the window has room. The INVITE answering the challenge is counted again as it
//   leaves: a call never counts less than it sends;
// - bulk requests (messages' delivery and display notifications and is-composing indications, a meeting's
//   invitations, the application's subscriptions, un-SUBSCRIBEs and un-PUBLISHes) wait in a queue of their own (the
//   invitations until their turn comes at a later iterate), sent in order while the window holds no more than
//   BulkCeiling;
// - background requests (the friends' presence SUBSCRIBEs) take what is left: they go while the window holds no more
//   than BackgroundCeiling, a share split between the refreshes of the subscriptions kept and the new subscriptions
//   while some friend was never asked: while both wait, the new subscriptions keep BackgroundCeiling - RefreshCeiling
//   places of it and the refreshes the rest, each taking what the other leaves (a refresh whose time runs short lifts
//   the share to BulkCeiling, the split kept: features/events/friend_presence.cc). A refresh sent again with
//   credentials waits in the refreshes' queue, which the friends' presence serves within the refreshes' part.
//
// A request sent again with credentials after a challenge is of its request's kind and waits as that kind does. So the
// paced kinds never fill the window past CallCeiling, and the requests that never wait always find at least
// ProxyLimit - CallCeiling free places. So does a registration's refresh that the stack sends on its own at its time
// (the core does not see it leave): it is counted once its answer comes, as one request, its retransmissions (at most
// 3 datagrams in 2 s) within those free places; a refresh the core sends itself (tried again, or the stack's gone
// missing) is an account's request and counted as it leaves.
// One window for all of the core's requests, whatever server they go to: a user's requests to a second server are
// few, and a window for each would only let the first one's presence go faster.
// Over TCP and TLS the stack does not retransmit: the window then counts more than went out, never less. INVITEs are
// not counted again (a proxy answers them 100 Trying at once, which ends their retransmissions).

#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <vector>

struct nua_handle_s;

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
    /// The kinds of the requests that may wait, in the order their queues are served.
    enum class Kind { Account, Call, Bulk, Background, Refresh };

    /// The span and the most requests in it that a proxy's stock anti-flood takes from one address.
    static constexpr Clock::duration Window = std::chrono::seconds(2);
    static constexpr int ProxyLimit = 16;
    /// Paced requests leave only while every 2 s from now on holds no more than this (every kind counted, the
    /// request's own transmissions with them).
    static constexpr int AccountCeiling = 10;
    static constexpr int BulkCeiling = 8;
    static constexpr int BackgroundCeiling = 6;
    static constexpr int RefreshCeiling = 4;
    /// A group call's calls leave only while the window, with their CallCost, holds no more than this.
    static constexpr int CallCeiling = 12;
    static constexpr int CallCost = 3;
    static constexpr int CallsAtOnce = 2;
    /// The stack's retransmissions of a request over UDP (its timers T1, T2 and 64*T1).
    static constexpr Clock::duration FirstRetransmission = std::chrono::milliseconds(500);
    static constexpr Clock::duration LongestRetransmission = std::chrono::seconds(4);
    static constexpr Clock::duration TransactionLifetime = std::chrono::seconds(32);

    /// A request left (one that never waits, one a queue sent, or one the stack sent on its own and the core saw).
    /// With its handle and the event its answer comes as (nua_r_...), a request that is no INVITE is counted again at
    /// each retransmission the stack makes while it waits for that answer (answered()).
    void sent(nua_handle_s *nh = nullptr, int answer = 0, Clock::time_point now = Clock::now());
    /// An answer came on the handle, as the event given (every answer event of the stack goes through here before its
    /// owner sees it): the first request of the handle waiting for that event is answered. A final answer ends its
    /// retransmissions; a provisional one leaves them LongestRetransmission apart.
    void answered(nua_handle_s *nh, int event, int status, Clock::time_point now = Clock::now());
    /// The handle goes: its requests still unanswered are retransmitted all the same until the stack gives up, but no
    /// answer of a later handle at the same address is taken for theirs.
    void released(nua_handle_s *nh);
    /// The transmissions counted in the window ending at now.
    int recent(Clock::time_point now = Clock::now());
    /// Whether a request of the kind, sent now, keeps every 2 s from now on within the kind's ceiling (what waits in
    /// the queues aside).
    bool hasRoom(Kind kind, Clock::time_point now = Clock::now());
    /// Whether a request that is no call, sent now, keeps every 2 s from now on within the ceiling given (a share the
    /// caller splits between requests of one kind: the friends' presence).
    bool hasRoomWithin(int ceiling, Clock::time_point now = Clock::now());
    /// Queues a request of the kind: send() is called, in order of the kind's queue, once the window has room for it;
    /// it sends the request, counts it (sent()) and returns whether one left (false when what it was for is gone: no
    /// room is taken). Sent at once when the window has room and nothing of the kind waits.
    void queue(Kind kind, std::function<bool()> send);
    /// Queues a bulk request.
    void queue(std::function<bool()> send) { queue(Kind::Bulk, std::move(send)); }
    /// Queues a call of a group call: send() places it (its INVITE counted as it leaves, as every call's) once the
    /// window has room for CallCost requests, ahead of the bulk requests, and returns whether a call was placed.
    void queueCall(std::function<bool()> send) { queue(Kind::Call, std::move(send)); }
    /// Sends what the queues hold, as far as the window has room (every iteration of the core). The queue of the
    /// refreshes is served by its owner alone, within the part of the background share it has (pumpWithin).
    void pump(Clock::time_point now = Clock::now());
    /// Sends what the kind's queue holds while the window has room within the ceiling given.
    void pumpWithin(Kind kind, int ceiling, Clock::time_point now = Clock::now());
    size_t queued() const;
    size_t queued(Kind kind) const { return mQueues[size_t(kind)].size(); }
    /// The requests counted that have no answer yet (their retransmissions still counted).
    size_t unanswered() const { return mUnanswered.size(); }
    /// Drops what waits in the queues and forgets the requests unanswered (the stack goes).
    void clear();

private:
    struct Unanswered {
        nua_handle_s *nh = nullptr;
        int answer = 0;
        Clock::time_point next, end; // its next retransmission, and when the stack gives up
        Clock::duration interval{};  // before that next one
    };
    static int ceilingOf(Kind kind);
    bool fits(int ceiling, int cost, Clock::time_point now);
    // Counts the retransmissions due by now and forgets what left the window.
    void advance(Clock::time_point now);
    void count(Clock::time_point at);

    std::deque<Clock::time_point> mSent; // the window's transmissions, oldest first
    std::vector<Unanswered> mUnanswered;
    std::array<std::deque<std::function<bool()>>, 5> mQueues;
    bool mPumping = false;
};

} // namespace talvio
