#pragma once
// A key exchange of the media tests that holds the stream's thread up now and then, as a busy machine does.

#include "media/key_exchange.hh"

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

namespace talvio_test {

// Hands both directions one SDES-like key at once; its poll, which the stream calls at each frame's time before its
// audio, holds the stream's thread up for `holdMs` at every `every`th call, `times` times at most (what a busy machine
// does to it); no hold-up when holdMs is 0.
class HoldingExchange : public talvio::KeyExchange {
public:
    explicit HoldingExchange(int holdMs = 0, int every = 50, int times = std::numeric_limits<int>::max())
        : mHoldMs(holdMs), mEvery(every), mTimes(times) {}
    void begin(uint32_t, Sender, std::function<void()>) override {}
    bool claims(Component, const uint8_t *, size_t) const override { return false; }
    void receive(Component, const uint8_t *, size_t) override {}
    void poll() override {
        if (mHoldMs > 0 && holdUps < mTimes && ++mPolls % mEvery == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(mHoldMs));
            heldUntil = std::chrono::steady_clock::now().time_since_epoch().count();
            ++holdUps;
        }
    }
    bool takeKeys(Component &component, talvio::SrtpKeys &keys) override {
        if (mGiven >= 2) return false;
        component = mGiven++ == 0 ? Component::Rtp : Component::Rtcp;
        keys.suite = "AES_CM_128_HMAC_SHA1_80";
        keys.sendKey = keys.receiveKey = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwd";
        return true;
    }
    bool mediaMaySend() const override { return true; }
    std::atomic<int> holdUps{0};
    std::atomic<std::chrono::steady_clock::rep> heldUntil{0}; // when the last hold-up ended

private:
    int mHoldMs, mEvery, mTimes;
    int mPolls = 0;
    int mGiven = 0;
};

} // namespace talvio_test
