#pragma once
// A SIP peer for the tests written with the sofia-sip user agent library: it listens on a free UDP port of
// 127.0.0.1 and runs on the test thread (the test steps its loop), or for a while on a thread of its own.

#include "common/LoopbackPorts.hpp"

#include <QThread>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <sofia-sip/nua.h>
#include <sofia-sip/nua_tag.h>
#include <sofia-sip/su.h>

namespace sofiapeer {

// A UDP port on 127.0.0.1 that is free right now.
inline int freeUdpPort() { return loopback::unusedPort(SOCK_DGRAM); }

// The loop and user agent of a peer. The owner's callback sets shutDown on nua_r_shutdown (status >= 200).
struct Peer {
    su_root_t *root = nullptr;
    nua_t *nua = nullptr;
    int port = 0;
    bool shutDown = false;

    // Starts the user agent on a free UDP port of 127.0.0.1 with the given tags (tag/value pairs, as the NUTAG_ and
    // SIPTAG_ macros give them); false when it cannot be made.
    template <typename... Tags> bool startPeer(nua_callback_f callback, void *magic, Tags... tags) {
        root = su_root_create(magic);
        port = freeUdpPort();
        const std::string url = "sip:127.0.0.1:" + std::to_string(port) + ";transport=udp";
        nua = nua_create(root, callback, reinterpret_cast<nua_magic_t *>(magic), NUTAG_URL(url.c_str()), tags...,
                         TAG_END());
        return nua != nullptr;
    }
    // Shuts the user agent down (waiting up to a second for the stack to finish) and frees the loop.
    void stop() {
        if (!nua) return;
        nua_shutdown(nua);
        for (int i = 0; i < 100 && !shutDown; ++i)
            su_root_step(root, 10);
        nua_destroy(nua);
        su_root_destroy(root);
        nua = nullptr;
    }
    // Runs work (a core's stop, say) on the calling thread while step() drives the peer from a thread of its own, so
    // the peer answers what the work sends; the loop is back on the calling thread afterwards.
    void answerWhile(const std::function<void()> &step, const std::function<void()> &work) {
        std::atomic<bool> done{false};
        su_root_release(root);
        std::thread peerThread([&] {
            su_root_obtain(root);
            while (!done) {
                step();
                QThread::msleep(2);
            }
            su_root_release(root);
        });
        work();
        done = true;
        peerThread.join();
        su_root_obtain(root);
    }
};

} // namespace sofiapeer
