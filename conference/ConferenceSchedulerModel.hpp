#pragma once

#include "bridge/AbstractObject.hpp"
#include "sipcore/Listener.hpp"

#include "talvio/conference.hh"
#include "talvio/conference_info.hh"

#include <list>
#include <memory>

// One conference scheduler of the SIP core, on the SIP-core thread: the meeting it books, updates or cancels, and
// its two callbacks as signals. Silent until a meeting model registers it as the scheduler's listener.
class ConferenceSchedulerModel : public Listener<talvio::ConferenceScheduler, talvio::ConferenceSchedulerListener>,
                                 public talvio::ConferenceSchedulerListener,
                                 public AbstractObject {
    Q_OBJECT
public:
    explicit ConferenceSchedulerModel(const std::shared_ptr<talvio::ConferenceScheduler> &scheduler);
    ~ConferenceSchedulerModel() override;

    void setInfo(const std::shared_ptr<talvio::ConferenceInfo> &info);
    void cancelConference(const std::shared_ptr<talvio::ConferenceInfo> &info);
    QString getUri() const;
    std::shared_ptr<talvio::ConferenceInfo> getConferenceInfo() const;
    // The last state reported (Idle before the first report).
    talvio::ConferenceScheduler::State getState() const;
    // Makes this model the scheduler's listener (a listener registered before is removed first).
    void listen(const std::shared_ptr<ConferenceSchedulerModel> &self);

    void onStateChanged(const std::shared_ptr<talvio::ConferenceScheduler> &scheduler,
                        talvio::ConferenceScheduler::State state) override;
    void onInvitationsSent(const std::shared_ptr<talvio::ConferenceScheduler> &scheduler,
                           const std::list<std::shared_ptr<talvio::Address>> &failedInvitations) override;

Q_SIGNALS:
    void stateChanged(talvio::ConferenceScheduler::State state);
    void invitationsSent(const std::list<std::shared_ptr<talvio::Address>> &failedInvitations);

private:
    talvio::ConferenceScheduler::State mState = talvio::ConferenceScheduler::State::Idle;

    DECLARE_ABSTRACT_OBJECT
};
