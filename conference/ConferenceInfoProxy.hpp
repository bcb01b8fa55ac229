#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QPointer>
#include <QSharedPointer>

class ConferenceInfoCore;
class ConferenceInfoGui;
class ConferenceInfoList;

// Paged, sorted and filtered view of the application's meeting list: meetings by start, the current-date
// placeholder between the days before today and the days after it (hidden while a meeting of today exists or a
// search runs), meetings of 0 minutes never, and those of past days only while the setting shows them.
class ConferenceInfoProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(bool haveCurrentDate READ haveCurrentDate NOTIFY haveCurrentDateChanged)
    Q_PROPERTY(bool accountConnected READ getAccountConnected NOTIFY accountConnectedChanged)

public:
    enum ConferenceInfoFiltering { None = 0, Future = 1 };
    Q_ENUM(ConferenceInfoFiltering)

    // Sorting and filtering layer between the list and the paging proxy.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit ConferenceInfoProxy(QObject *parent = nullptr);
    ~ConferenceInfoProxy() override;

    QSharedPointer<ConferenceInfoList> getList() const;
    bool haveCurrentDate() const;
    bool getAccountConnected() const;

    Q_INVOKABLE void clear();
    Q_INVOKABLE void invalidate();
    Q_INVOKABLE ConferenceInfoGui *getCurrentDateConfInfo(bool enableCancelledConference = false);
    // The row of the meeting (today's, or the placeholder, without one) after showing enough rows; -1 when hidden.
    Q_INVOKABLE int loadUntil(ConferenceInfoGui *confInfo);
    int loadUntil(const QSharedPointer<ConferenceInfoCore> &confInfo);

Q_SIGNALS:
    void haveCurrentDateChanged();
    void conferenceInfoCreated(ConferenceInfoGui *confInfo);
    void conferenceInfoUpdated(ConferenceInfoGui *confInfo);
    void accountConnectedChanged(bool connected);

private:
    QSharedPointer<ConferenceInfoList> mList;
    // Child of the shared list; removed with this proxy so that the list does not collect them.
    QPointer<SortFilterList> mSortFilterList;

    DECLARE_ABSTRACT_OBJECT
};
