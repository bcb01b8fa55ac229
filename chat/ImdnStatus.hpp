/*
 * Declares the receipt record and the list and filter that show receipts in QML. A caller sets all
 * the receipts and one state on the proxy; the proxy hands the records to its own list and accepts
 * the rows in that state. Records travel by value, so a change to a copy reaches the view only
 * when the whole set is given again.
 */
#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/TalvioEnums.hpp"
#include "bridge/proxy/AbstractListProxy.hpp"
#include "bridge/proxy/LimitProxy.hpp"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

// One participant's receipt of a message: who, which delivery state, since when.
class ImdnStatus {
    Q_GADGET
    Q_PROPERTY(QString address READ getAddress WRITE setAddress)
    Q_PROPERTY(TalvioEnums::ChatMessageState state READ getState WRITE setState)
    Q_PROPERTY(QDateTime lastUpdatedTime READ getLastUpdatedTime WRITE setLastUpdatedTime)

public:
    // An empty address, StateIdle and an invalid time.
    ImdnStatus() = default;
    ImdnStatus(const QString &address, TalvioEnums::ChatMessageState state, const QDateTime &lastUpdatedTime)
        : mAddress(address), mState(state), mLastUpdatedTime(lastUpdatedTime) {}

    QString getAddress() const { return mAddress; }
    void setAddress(const QString &address) { mAddress = address; }
    TalvioEnums::ChatMessageState getState() const { return mState; }
    void setState(TalvioEnums::ChatMessageState state) { mState = state; }
    QDateTime getLastUpdatedTime() const { return mLastUpdatedTime; }
    void setLastUpdatedTime(const QDateTime &time) { mLastUpdatedTime = time; }

    // All three fields count: the same participant in the same state at 10:00 and at 10:05 makes
    // two different receipts.
    bool operator==(const ImdnStatus &other) const {
        return mState == other.mState && mAddress == other.mAddress && mLastUpdatedTime == other.mLastUpdatedTime;
    }
    bool operator!=(const ImdnStatus &other) const { return !(*this == other); }

private:
    QString mAddress;
    TalvioEnums::ChatMessageState mState = TalvioEnums::ChatMessageState::StateIdle;
    QDateTime mLastUpdatedTime;
};
// Lets a QVariant carry a receipt, which ImdnStatusList::data relies on; it has to follow the
// complete class.
Q_DECLARE_METATYPE(ImdnStatus)

// The receipts of a message, one row per record.
class ImdnStatusList : public AbstractListProxy<ImdnStatus>, public AbstractObject {
    Q_OBJECT
public:
    static QSharedPointer<ImdnStatusList> create();
    explicit ImdnStatusList(QObject *parent = nullptr);
    ~ImdnStatusList() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A copy: changing it leaves the rows as they are.
    QList<ImdnStatus> getList() const { return mList; }

    DECLARE_ABSTRACT_OBJECT
};

// The receipts of a message that reached one state (filter); QML creates it.
class ImdnStatusProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(QList<ImdnStatus> imdnStatusList READ getImdnStatusList WRITE setImdnStatusList NOTIFY
                       imdnStatusListChanged)
    Q_PROPERTY(TalvioEnums::ChatMessageState filter READ getFilter WRITE setFilter NOTIFY filterChanged)

public:
    explicit ImdnStatusProxy(QObject *parent = nullptr);
    ~ImdnStatusProxy() override;

    // The rows are flat, so the parent index plays no part.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

    QList<ImdnStatus> getImdnStatusList() const;
    void setImdnStatusList(const QList<ImdnStatus> &list);
    TalvioEnums::ChatMessageState getFilter() const { return mFilter; }
    void setFilter(TalvioEnums::ChatMessageState filter);

Q_SIGNALS:
    void imdnStatusListChanged();
    void filterChanged();

private:
    // Until a filter is set, only receipts in StateIdle are accepted.
    TalvioEnums::ChatMessageState mFilter = TalvioEnums::ChatMessageState::StateIdle;
    // Each proxy makes its own list and keeps it alive; the base class holds only a bare pointer
    // to it.
    QSharedPointer<ImdnStatusList> mList;

    DECLARE_ABSTRACT_OBJECT
};
