#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"
#include "calls/CallCore.hpp"

#include "talvio/conference.hh"

#include <QSharedPointer>
#include <QVariantMap>
#include <list>
#include <memory>

class QQuickWindow;

class CallGui;
class CoreModel;
namespace talvio {
class Address;
class Call;
} // namespace talvio

// The calls that the SIP core currently holds, one CallCore per call, with the current call (the one the call panels
// show), whether a call is going on, and the call session: a second call made while the first caller waits, to
// transfer the first caller to it, to join both into a three-way call or simply beside it.
class CallList : public ListProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(QVariantMap callSession READ getCallSession NOTIFY callSessionChanged)

public:
    static QSharedPointer<CallList> create();
    explicit CallList(QObject *parent = nullptr);
    ~CallList() override;
    void setSelf(QSharedPointer<CallList> me);

    QSharedPointer<CallCore> getCurrentCallCore() const;
    CallGui *getCurrentCall() const;
    void setCurrentCall(QSharedPointer<CallCore> call);
    void setCurrentCall(CallGui *call);
    QVariantMap getCallSession() const { return mCallSession; }

    bool getHaveCall() const;
    void setHaveCall(bool haveCall);
    bool getHaveNonAdminMeeting() const;
    void setHaveNonAdminMeeting(bool have);

    // Whether the call rings while do-not-disturb was in force as it came: it changes no window (it is missed,
    // unless answered all the same with the answer shortcut).
    bool isQuiet(const CallCore *call) const;
    // The first ringing call of the list (IncomingReceived or IncomingEarlyMedia); null when none rings.
    QSharedPointer<CallCore> findIncomingCall() const;
    // The call to make current after the current one: a ringing call first, else the first live call.
    QSharedPointer<CallCore> findNextCurrentCall() const;
    // Replaces a current call that is no longer live, resuming it when asked and allowed, and recomputes haveCall.
    void refreshCurrentCall(bool resumePaused);
    void updateHaveNonAdminMeeting();
    // SIP-core thread: the core of a call, followed by the list.
    QSharedPointer<CallCore> createCallCore(const std::shared_ptr<talvio::Call> &call);
    // GUI thread: the result of a reload: the rows, the current call and whether a meeting is run by somebody else.
    void applyReload(const QList<QSharedPointer<QObject>> &calls, const QSharedPointer<CallCore> &current,
                     bool nonAdminMeeting);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The rows replaced or dropped here no longer reach the list (a core a page still holds keeps its state changes
    // to itself).
    void resetData() override;
    void resetData(QList<QSharedPointer<QObject>> items) override;

    // Session texts shown in the session panel and in its error popups.
    static QString sessionText(const char *text);

signals:
    void callSessionChanged();
    void lStartSecondCall(QString destination, bool conference);
    void lAddCall(QString destination);
    void lFinishSecondCall();
    void lCancelSecondCall();
    void lConferenceHold(bool hold);
    void lConferenceMute(bool mute);
    void lEndConference();
    void lUpdate();
    void lMergeAll();
    void haveCallChanged();
    void haveNonAdminMeetingChanged();
    void currentCallChanged();

private:
    void onCallCoreStateChanged();
    bool isLive(const QSharedPointer<CallCore> &call) const;
    // Whether the call is an incoming one that rings.
    static bool isRinging(const QSharedPointer<CallCore> &call);
    bool haveLiveCall() const;
    // The calls that rang while do-not-disturb was in force, by their Call-ID: never the current call while they
    // ring, never a row of the pages' lists.
    QSet<QString> mQuietCalls;
    void disconnectRows();

    // Call session (SIP-core thread).
    static bool isLiveCall(const std::shared_ptr<talvio::Call> &call);
    static QString getRemoteDisplayName(const std::shared_ptr<talvio::Call> &call);
    void startSecondCall(const QString &destination, bool conference, bool separate);
    void placeSecondCall();
    // The address a second call to what the user typed goes to (SIP-core thread); null when it is none.
    static std::shared_ptr<talvio::Address> secondCallAddress(const std::shared_ptr<talvio::Call> &original,
                                                              const QString &destination);
    void cancelSecondCall();
    void finishSecondCall();
    // Conference mode of completing: a local three-way conference of the original and the second call.
    void startThreeWayConference(const std::shared_ptr<talvio::Core> &core);
    void mergeAll();
    // After a merge: the user in the mix of the conference, which becomes the call session's.
    void takeMergedConference(const std::shared_ptr<talvio::Conference> &conference);
    // The live calls of the session's conference.
    std::list<std::shared_ptr<talvio::Call>> conferenceCalls() const;
    // Conference controls of the session's conference; nothing without one.
    void setConferenceHeld(bool hold);
    void endConference();
    void publishCallSession();
    void updateCallSession();
    void resetCallSession(bool resumeOriginal);
    void showCallControlError(const QString &message);
    // Tells a notice of the call session in the window where the user asked (SIP-core thread), or in the main window
    // once that calls window gave way to it; a calls window whose call has ended meanwhile is kept for it.
    void tellSessionNotice(const QString &title, const QString &message);
    // The attended transfer failed at the other side: told, with why, in the window where it was completed.
    void showAttendedTransferFailure(const std::shared_ptr<talvio::Call> &call);
    void onCallStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state);
    // The session's conference ended (Terminated or Deleted): the session returns to idle.
    void onConferenceStateChanged(const std::shared_ptr<talvio::Conference> &conference,
                                  talvio::Conference::State state);
    // Outcome of the attended transfer under way: Connected ends the session and both calls, Error keeps them.
    void onTransferStateChanged(const std::shared_ptr<talvio::Call> &call, talvio::Call::State state);

    std::shared_ptr<talvio::Call> mOriginalCall;
    std::shared_ptr<talvio::Call> mSecondCall;
    std::shared_ptr<talvio::Call> mCallToResume;
    std::shared_ptr<talvio::Conference> mConference;
    QString mSecondDestination;
    bool mConferenceMode = false;
    bool mSeparateCall = false;
    bool mTransferring = false;
    bool mSessionBusy = false;
    QVariantMap mCallSession;
    // The window where the user last asked something of the call session (GUI thread): the refusal, or the outcome
    // of the attended transfer completed there, is told there.
    QPointer<QQuickWindow> mNoticeWindow;
    QString mHeldCallId;
    bool mHaveCall = false;
    bool mHaveNonAdminMeeting = false;
    QSharedPointer<CallCore> mCurrentCall;
    QSharedPointer<SafeConnection<CallList, CoreModel>> mModelConnection;
    // The shared handles of the calls handed to the pages (the rows, the current call), held while the call is
    // listed or current: a page reads the same handle at each read, and it is not collected under it.
    mutable QHash<const CallCore *, QSharedPointer<CallGui>> mHandles;
    CallGui *handleOf(const QSharedPointer<CallCore> &call) const;
    void dropHandlesOfGoneCalls();

    DECLARE_ABSTRACT_OBJECT
};
