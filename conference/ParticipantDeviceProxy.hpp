#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>

class ParticipantDeviceList;

// The devices of the current call's conference as the call views show them, in the conference's order with the
// user's own device last; `me` is the user's own device.
class ParticipantDeviceProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    // Any object that holds no conference (anything but a call handle) is taken as no call.
    Q_PROPERTY(QObject *currentCall READ getCurrentCall WRITE setCurrentCallObject NOTIFY currentCallChanged)
    Q_PROPERTY(QObject *me READ getMe NOTIFY meChanged)
    Q_PROPERTY(QString qmlName READ getQmlName WRITE setQmlName NOTIFY qmlNameChanged)

public:
    // Every device is shown, the user's own last.
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    };

    explicit ParticipantDeviceProxy(QObject *parent = nullptr);
    ~ParticipantDeviceProxy() override;

    QString log() const override;

    QObject *getCurrentCall() const;
    void setCurrentCallObject(QObject *call);
    QObject *getMe() const;
    QString getQmlName() const;
    void setQmlName(const QString &name);

Q_SIGNALS:
    void qmlNameChanged();
    void lUpdate();
    void currentCallChanged();
    void meChanged();

private:
    QString mQmlName;
    QSharedPointer<ParticipantDeviceList> mList;
    SortFilterList *mSortFilterList = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
