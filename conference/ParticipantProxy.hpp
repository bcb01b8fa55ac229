#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/proxy/LimitProxy.hpp"
#include "bridge/proxy/SortFilterProxy.hpp"

#include <QSharedPointer>
#include <QStringList>

class ParticipantCore;
class ParticipantList;

// The participants of the current call's conference as the call window's participant panel shows them: the
// newest first, the local user last, each row a ParticipantGui. It carries the panel's requests: inviting
// addresses, taking a participant out and giving or taking the administrator right.
class ParticipantProxy : public LimitProxy, public AbstractObject {
    Q_OBJECT
    // Any object that holds no conference (anything but a call handle) is taken as no call.
    Q_PROPERTY(QObject *currentCall READ getCurrentCall WRITE setCurrentCall NOTIFY currentCallChanged)
    Q_PROPERTY(bool showMe READ getShowMe WRITE setShowMe NOTIFY showMeChanged)
    // Whether the local user administers the conference (and so may change it), as the conference last said.
    Q_PROPERTY(bool isMeAdmin READ isMeAdmin NOTIFY isMeAdminChanged)

public:
    class SortFilterList : public SortFilterProxy {
    public:
        SortFilterList(QAbstractItemModel *list, Qt::SortOrder order);
        ~SortFilterList() override;
        bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
        bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
        bool mShowMe = true;
    };

    explicit ParticipantProxy(QObject *parent = nullptr);
    ~ParticipantProxy() override;

    QObject *getCurrentCall() const;
    void setCurrentCall(QObject *call);
    bool getShowMe() const;
    void setShowMe(bool show);
    bool isMeAdmin() const;
    ParticipantList *getParticipantList() const { return mList.get(); }

    Q_INVOKABLE void addAddress(const QString &address);
    // Invites each address that is not listed yet. Addresses that are no SIP address, and a call that is no
    // conference, are reported through addAddressesFailed.
    Q_INVOKABLE void addAddresses(const QStringList &addresses);
    Q_INVOKABLE void removeParticipant(ParticipantCore *participant);
    Q_INVOKABLE void setParticipantAdminStatus(ParticipantCore *participant, bool status);

Q_SIGNALS:
    void chatRoomModelChanged();
    void conferenceModelChanged();
    void participantListChanged();
    void countChanged();
    void showMeChanged();
    void addressAdded(const QString &sipAddress);
    void addressRemoved(const QString &sipAddress);
    void currentCallChanged();
    // Some addresses could not be added; the text says why.
    void addAddressesFailed(const QString &reason);
    void isMeAdminChanged();

private:
    void updateIsMeAdmin();

    QSharedPointer<ParticipantList> mList;
    bool mIsMeAdmin = false;
    SortFilterList *mSortFilterList = nullptr;

    DECLARE_ABSTRACT_OBJECT
};
