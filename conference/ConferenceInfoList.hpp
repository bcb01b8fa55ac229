#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "bridge/proxy/ListProxy.hpp"

#include <QDate>
#include <QSharedPointer>
#include <QTimer>

#include <memory>

class AccountCore;
class ConferenceInfoCore;
class CoreModel;
class SettingsModel;

namespace talvio {
class ConferenceInfo;
}

// The scheduled meetings of the default account (GUI thread), reloaded whole from the SIP core whenever the set of
// meetings may have changed. A loaded list starts with a null row, the current-date placeholder that stands for
// today; the proxies sort, filter and page it.
class ConferenceInfoList : public ListProxy, public AbstractObject {
    Q_OBJECT

public:
    static QSharedPointer<ConferenceInfoList> create();
    explicit ConferenceInfoList(QObject *parent = nullptr);
    ~ConferenceInfoList() override;
    void setSelf(QSharedPointer<ConferenceInfoList> me);

    // SIP-core thread: a record of the meeting when the default account organises it or takes part; else null.
    static QSharedPointer<ConferenceInfoCore> build(const std::shared_ptr<talvio::ConferenceInfo> &conferenceInfo);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    using ListProxy::resetData;
    // Empties the list (while the SIP core is stopped or restarted).
    void resetData() override;

    void updateHaveCurrentDate();
    bool haveCurrentDate() const;
    void setHaveCurrentDate(bool haveCurrentDate);
    QSharedPointer<ConferenceInfoCore> getCurrentDateConfInfo(bool enableCancelledConference = false) const;
    int getCurrentDateIndex() const;
    void connectItem(const QSharedPointer<ConferenceInfoCore> &item);

    bool getAccountConnected() const;
    void setAccountConnected(bool connected);
    // The setting that shows the meetings of past days (as of the last load or change).
    bool getShowPastMeetings() const;

    // The labels of the sections: the month ("MMMM", with the year when not this year's) and the week cut at the
    // month's boundaries ("1-5 Apr").
    static QString monthSection(const QDateTime &dateTime);
    static QString weekSection(const QDate &date);

Q_SIGNALS:
    void lUpdate();
    void addCurrentDateChanged();
    void haveCurrentDateChanged();
    void currentDateIndexChanged(int index);
    void confInfoInserted(QSharedPointer<ConferenceInfoCore> data);
    void confInfoUpdated(QSharedPointer<ConferenceInfoCore> data);
    void accountConnectedChanged(bool connected);
    void showPastMeetingsChanged();

private:
    void followAccount(QSharedPointer<AccountCore> account, bool reload);
    void setShowPastMeetings(bool show);
    void onCurrentDateChanged();
    // The load in progress is over (applied, or dropped unrun): a load asked for meanwhile starts.
    void finishUpdating();

    QSharedPointer<SafeConnection<ConferenceInfoList, CoreModel>> mCoreModelConnection;
    QSharedPointer<SafeConnection<ConferenceInfoList, SettingsModel>> mSettingsModelConnection;
    QSharedPointer<AccountCore> mCurrentAccountCore;
    bool mHaveCurrentDate = false;
    bool mAccountConnected = false;
    bool mShowPastMeetings = false;
    bool mReloadPending = false;
    bool mLoaded = false; // a load of a registered account was applied
    QDate mCurrentDate;
    QTimer mDateTimer;

    DECLARE_ABSTRACT_OBJECT
};
