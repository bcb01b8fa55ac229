#pragma once
// The states a call went through, as its listener heard them: what a test waits for is a state the call reported,
// not the state it is in when the test looks, which the other side may have taken further meanwhile (a call answered
// or declined at once rang all the same, though a look after the answer finds it running or ended).

#include "common/TestWaits.hpp"

#include "talvio/talvio.hh"

#include <QTest>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace coretest {

class CallStates : public talvio::CallListener {
public:
    using State = talvio::Call::State;

    // Listens to the call from now on. On the thread that iterates the call's core, before it iterates again (right
    // after the call is placed), so that no state goes unheard.
    static std::shared_ptr<CallStates> follow(const std::shared_ptr<talvio::Call> &call) {
        auto states = std::make_shared<CallStates>();
        call->addListener(states);
        return states;
    }

    void onStateChanged(const std::shared_ptr<talvio::Call> &, State state, const std::string &) override {
        std::lock_guard lock(mMutex);
        mStates.push_back(state);
    }

    // Every state reported so far, in order; any thread.
    std::vector<State> states() const {
        std::lock_guard lock(mMutex);
        return mStates;
    }
    bool saw(State state) const {
        std::lock_guard lock(mMutex);
        return std::find(mStates.begin(), mStates.end(), state) != mStates.end();
    }
    // The call is over (it reported its end, an error or its release).
    bool ended() const { return saw(State::End) || saw(State::Error) || saw(State::Released); }

    // Waits until the call reports the state, or ends without it; whether it reported it.
    bool waitFor(State state, int ceilingMs = brevane::test::WaitCeilingMs) const {
        return QTest::qWaitFor([&]() { return saw(state) || ended(); }, ceilingMs) && saw(state);
    }

private:
    mutable std::mutex mMutex;
    std::vector<State> mStates;
};

// Calls the address from a core that this thread iterates (parameters of the core's own when none are given); the
// call once it has rung at the callee, by the states it reports, else null.
inline std::shared_ptr<talvio::Call> ringFrom(const std::shared_ptr<talvio::Core> &core,
                                              const std::shared_ptr<const talvio::Address> &address,
                                              std::shared_ptr<talvio::CallParams> params = nullptr) {
    if (!params) params = core->createCallParams(nullptr);
    auto call = core->inviteAddressWithParams(address, params);
    if (!call) return nullptr;
    return CallStates::follow(call)->waitFor(talvio::Call::State::OutgoingRinging) ? call : nullptr;
}

} // namespace coretest
