#pragma once

#include <sofia-sip/su_tag.h>

struct nua_handle_s;
struct sip_s;

namespace talvio {

/// One event of the SIP stack for a handle.
struct SipEvent {
    int event = 0; // nua_event_t
    int status = 0;
    const char *phrase = nullptr;
    nua_handle_s *nh = nullptr;
    const sip_s *sip = nullptr;
    tagi_t *tags = nullptr;
};

/// The owner of a SIP stack handle. Every handle's magic pointer is its owner (made with nua_handle(nua, owner,
/// ...) or bound with nua_handle_bind): the core hands every event of the handle to it, whatever the event's kind
/// (a call's handle receiving the answer to a SUBSCRIBE or a NOTIFY reaches the call). An owner unbinds or destroys
/// its handle before it goes away.
class HandleOwner {
public:
    virtual ~HandleOwner() = default;
    virtual void onSipEvent(const SipEvent &event) = 0;
};

} // namespace talvio
