#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/call.hh"

#include <QObject>
#include <memory>

namespace talvio {
class Address;
class Conference;
} // namespace talvio

// SIP-core-thread side of one call: holds the talvio::Call (the Listener base's monitored object) and the
// conference the call belongs to.
class CallModel : public Listener<talvio::Call, talvio::CallListener>,
                  public talvio::CallListener,
                  public AbstractObject {
    Q_OBJECT
public:
    explicit CallModel(const std::shared_ptr<talvio::Call> &call, QObject *parent = nullptr);
    ~CallModel() override;

    // The call's conference as last stored, empty when the call is not part of one.
    std::shared_ptr<talvio::Conference> getConference() const;
    void setConference(const std::shared_ptr<talvio::Conference> &conference);
    // The call's remote address; empty without a call.
    std::shared_ptr<const talvio::Address> getRemoteAddress() const;

private:
    std::shared_ptr<talvio::Conference> mConference;

    DECLARE_ABSTRACT_OBJECT
};
