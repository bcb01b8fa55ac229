#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"

#include <QDateTime>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <functional>
#include <memory>

class CallHistoryContacts;
class CallHistoryModel;
class ConferenceInfoCore;
class ConferenceInfoGui;
namespace talvio {
class CallLog;
class Friend;
} // namespace talvio

// One call history entry as the user interface sees it: the log's values, read once on the SIP-core thread when
// the entry is made; afterwards it lives on the GUI thread. Its model reaches the call log on the SIP-core thread.
// The entry of a meeting's call shows the meeting: its subject, its conference address and its details. The
// contact an entry is named after is only touched on the SIP-core thread; its changes reach the entry through the one
// follower of every entry's contacts, so that an entry holds no model of its own for it (twenty thousand entries held
// as many contact models, each hearing every contact change of the SIP core).
class CallHistoryCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QString displayName READ getDisplayName WRITE setDisplayName NOTIFY displayNameChanged)
    Q_PROPERTY(QString remoteAddress READ getRemoteAddress CONSTANT)
    Q_PROPERTY(bool isOutgoing READ isOutgoing CONSTANT)
    Q_PROPERTY(bool isConference READ isConference CONSTANT)
    Q_PROPERTY(bool hasChat READ hasChat CONSTANT)
    Q_PROPERTY(ConferenceInfoGui *conferenceInfo READ getConferenceInfo CONSTANT)
    Q_PROPERTY(QDateTime date READ getDate CONSTANT)
    Q_PROPERTY(TalvioEnums::CallStatus status READ getStatus CONSTANT)
    Q_PROPERTY(int duration READ getDuration NOTIFY durationChanged)
    // The program stopped without ending the call (killed, a crash): its duration is what was known then.
    Q_PROPERTY(bool cutOff READ isCutOff CONSTANT)

public:
    // SIP-core thread: the entry of a call log, wired to its model and handed to the GUI thread.
    static QSharedPointer<CallHistoryCore> create(const std::shared_ptr<talvio::CallLog> &callLog);
    explicit CallHistoryCore(const std::shared_ptr<talvio::CallLog> &callLog);
    ~CallHistoryCore() override;
    void setSelf(QSharedPointer<CallHistoryCore> me);

    QString getDisplayName() const { return mDisplayName; }
    void setDisplayName(const QString &name);
    QString getRemoteAddress() const { return mRemoteAddress; }
    bool isOutgoing() const { return mIsOutgoing; }
    bool isConference() const { return mIsConference; }
    bool hasChat() const { return mHasChat; }
    // A new handle on the meeting's details on each read (the QML engine owns it); null for other calls.
    ConferenceInfoGui *getConferenceInfo() const;
    QSharedPointer<ConferenceInfoCore> getConferenceInfoCore() const { return mConferenceInfo; }
    QDateTime getDate() const { return mDate; }
    // The start, in ms since the epoch: the history's order (a QDateTime in local time is dear to compare).
    qint64 getDateMs() const { return mDateMs; }
    const QString &callId() const { return mCallId; }
    // What the history's filters compare, made once and not for each filter of each row (GUI thread, once handed
    // over): the party of the address (user, host, port; empty when it names none), the address and the name in
    // case-folded form (the name's kept as it changes).
    const QString &partyKey() const { return mPartyKey; }
    const QString &foldedAddress() const { return mFoldedAddress; }
    const QString &foldedName() const { return mFoldedName; }
    QDateTime getStartDate() const;
    TalvioEnums::CallStatus getStatus() const { return mStatus; }
    QString getCallId() const { return mCallId; }
    int getDuration() const { return mDuration; }
    bool isCutOff() const { return mCutOff; }
    std::shared_ptr<CallHistoryModel> getModel() const { return mCallHistoryModel; }
    // The call log's identity (its object's address, which the entry keeps alive): two entries of one log share it.
    // Compared on any thread, never followed.
    const void *getLogKey() const { return mLogKey; }
    // Removes the call from the SIP core's history, then announces it with removed (SIP-core thread).
    Q_INVOKABLE void remove();
    // A contact went: an entry named after it takes the name its address gives again (SIP-core thread).
    void onRemoved(const std::shared_ptr<talvio::Friend> &contact);
    // A contact made or changed: it names the entry when it has the entry's address, or the phone number the
    // address's user is and no contact of the address names it (SIP-core thread).
    void onContactChanged(const std::shared_ptr<talvio::Friend> &contact);

Q_SIGNALS:
    void durationChanged(int duration);
    void durationStringChanged(QString duration);
    void displayNameChanged();
    void friendUpdated();
    void removed();

private:
    void prepareKeys();
    // Runs the function on the entry's thread, unless the entry is gone by then (from any thread).
    void post(std::function<void()> function);

    QString mRemoteAddress;
    QString mAddressName; // the display name of the log's remote address
    QString mDisplayName;
    QString mPartyKey, mFoldedAddress, mFoldedName;
    QDateTime mDate;
    qint64 mDateMs = 0;
    bool mIsOutgoing = false;
    bool mIsConference = false;
    TalvioEnums::CallStatus mStatus = TalvioEnums::CallStatus::Success;
    QString mCallId;
    const void *mLogKey = nullptr;
    int mDuration = 0;
    bool mCutOff = false;
    bool mHasChat = false;
    QSharedPointer<ConferenceInfoCore> mConferenceInfo;
    std::shared_ptr<CallHistoryModel> mCallHistoryModel;
    // The contact the entry is named after, or none (SIP-core thread only), and whether it was found by the phone
    // number of the entry's address (a contact of the address itself comes first).
    std::weak_ptr<talvio::Friend> mContact;
    bool mNamedByNumber = false;
    QWeakPointer<CallHistoryCore> mSelf;
    // The follower of the contacts that told the entry of its contact's changes.
    std::weak_ptr<CallHistoryContacts> mContacts;

    DECLARE_ABSTRACT_OBJECT
};

Q_DECLARE_METATYPE(CallHistoryCore *)
