#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QVariantMap>

class CallGui;
class CallList;

// The application's calls for a QML page (its source is AppCpp.calls): filtered literally on the remote address,
// optionally without the current call, with the list's current call, flags and call session, and the session
// requests passed on to the list.
class CallProxy : public SortFilterProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(CallGui *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(bool haveCall READ getHaveCall NOTIFY haveCallChanged)
    Q_PROPERTY(bool haveNonAdminMeeting READ getHaveNonAdminMeeting NOTIFY haveNonAdminMeetingChanged)
    Q_PROPERTY(bool showCurrentCall READ getShowCurrentCall WRITE setShowCurrentCall NOTIFY showCurrentCallChanged)
    Q_PROPERTY(QVariantMap callSession READ getCallSession NOTIFY callSessionChanged)

public:
    CallProxy();
    ~CallProxy() override;

    CallGui *getCurrentCall();
    void setCurrentCall(CallGui *call);
    bool getHaveCall() const;
    bool getHaveNonAdminMeeting() const;
    bool getShowCurrentCall() const { return mShowCurrentCall; }
    void setShowCurrentCall(bool show);
    QVariantMap getCallSession() const;

    void setSourceModel(QAbstractItemModel *model) override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

signals:
    void callSessionChanged();
    void lStartSecondCall(QString destination, bool conference);
    void lAddCall(QString destination);
    void lFinishSecondCall();
    void lCancelSecondCall();
    void lConferenceHold(bool hold);
    void lConferenceMute(bool mute);
    void lEndConference();
    void lMergeAll();
    void currentCallChanged();
    void haveCallChanged();
    void haveNonAdminMeetingChanged();
    void showCurrentCallChanged();

private:
    CallList *list() const;

    bool mShowCurrentCall = true;

    DECLARE_ABSTRACT_OBJECT
};
