#pragma once

#include "talvio/call.hh"
#include "talvio/types.hh"

#include <ctime>
#include <memory>
#include <string>

namespace talvio {

/// Record of a call, kept in the core's database (table "call_logs") from the call's start: its row is written as the
/// call starts and connects, then at a steady pace while it goes on, and whole once it has ended. A call whose end the
/// program never wrote (its process killed, a crash) is read back cut off.
class CallLog {
public:
    CallLog(std::string callId, Call::Dir dir, std::shared_ptr<Address> from, std::shared_ptr<Address> to,
            time_t startDate);

    std::string getCallId() const { return mCallId; }
    Call::Dir getDir() const { return mDir; }
    Call::Status getStatus() const { return mStatus; }
    std::shared_ptr<const Address> getFromAddress() const { return mFrom; }
    std::shared_ptr<const Address> getToAddress() const { return mTo; }
    /// The other party: the callee of an outgoing call, the caller of an incoming one.
    std::shared_ptr<const Address> getRemoteAddress() const;
    /// Our own address in the call.
    std::shared_ptr<const Address> getLocalAddress() const;
    /// When the call was placed or received (seconds since the epoch).
    time_t getStartDate() const { return mStartDate; }
    /// Seconds the call was connected (for a call cut off: until it was last known going on).
    int getDuration() const { return mDuration; }
    /// When the call ended (seconds since the epoch); for a call cut off, the last moment the program knew it going on
    /// (at least its start, its connection if it connected); 0 when not known (a log of an earlier version).
    time_t getEndDate() const { return mEndDate; }
    /// The program stopped without ending the call (its process killed, a crash): the log holds what was known when
    /// the call was last written, and its status what the call would have ended with then (Success once connected;
    /// else Missed for an incoming call, Aborted for an outgoing one).
    bool wasCutOff() const { return mCutOff; }
    /// Quality estimate from 0 to 5, -1 when the call never carried media.
    float getQuality() const { return mQuality; }
    /// SIP status of the failure ("" on success), for instance "603 Decline".
    std::string getErrorInfo() const { return mErrorInfo; }
    /// The call took part in a conference at some time: a local one of this core (mixed here), or one a server
    /// hosts (the call reached its focus).
    bool wasConference() const { return mWasConference; }
    /// The conversation of the call's party that the core already has (never made here): for a conference a
    /// server hosts, the conference's chat room; else the room between the two addresses. Null when there is none.
    std::shared_ptr<ChatRoom> getChatRoom() const;
    /// The meeting whose conference address this call reached (Core::findConferenceInformationFromUri of the remote
    /// address); null for other calls.
    std::shared_ptr<ConferenceInfo> getConferenceInfo() const;
    /// The core whose database holds the meetings (set by the core).
    void setCore(const std::weak_ptr<Core> &core) { mCore = core; }
    bool hasCore() const { return !mCore.expired(); }

    // Filled by the call as it goes.
    void setStatus(Call::Status status) { mStatus = status; }
    void setDuration(int seconds) { mDuration = seconds; }
    void setQuality(float quality) { mQuality = quality; }
    void setErrorInfo(const std::string &info) { mErrorInfo = info; }
    void setCallId(const std::string &callId) { mCallId = callId; }
    void setWasConference(bool was) { mWasConference = was; }
    void setEndDate(time_t date) { mEndDate = date; }
    void setCutOff(bool cutOff) { mCutOff = cutOff; }
    /// Row of the database, 0 while not stored.
    long long storageId() const { return mStorageId; }
    void setStorageId(long long id) { mStorageId = id; }

private:
    std::string mCallId;
    Call::Dir mDir;
    Call::Status mStatus = Call::Status::Success;
    std::shared_ptr<Address> mFrom;
    std::shared_ptr<Address> mTo;
    time_t mStartDate;
    int mDuration = 0;
    time_t mEndDate = 0;
    bool mCutOff = false;
    float mQuality = -1;
    std::string mErrorInfo;
    bool mWasConference = false;
    long long mStorageId = 0;
    std::weak_ptr<Core> mCore;
};

} // namespace talvio
