/*
 * Shows a ParticipantList, created here, through a sorting and filtering model that serves as this
 * proxy's source. Calls and requests from the panel go down to the list, while the list's signals
 * come back up as changes of call and count, as failure texts and as a new reading of the user's
 * administrator right. The list has to exist before the sort model, which reads its rows from it.
 */
#include "conference/ParticipantProxy.hpp"

#include "conference/ConferenceCore.hpp"
#include "conference/ParticipantCore.hpp"
#include "conference/ParticipantList.hpp"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ParticipantProxy)

ParticipantProxy::ParticipantProxy(QObject *parent) : LimitProxy(parent) {
    mList = ParticipantList::create();
    connect(this, &ParticipantProxy::chatRoomModelChanged, this, &ParticipantProxy::countChanged);
    connect(this, &ParticipantProxy::currentCallChanged, this, &ParticipantProxy::countChanged);
    connect(mList.get(), &ParticipantList::currentCallChanged, this, &ParticipantProxy::countChanged);
    // setCurrentCall emits nothing itself: the change is announced from here, once the list
    // reports it.
    connect(mList.get(), &ParticipantList::currentCallChanged, this, &ParticipantProxy::currentCallChanged);
    connect(mList.get(), &ParticipantList::invitationFailed, this,
            [this](const QString &address) { emit addAddressesFailed(tr("Not a SIP address: %1").arg(address)); });
    connect(mList.get(), &ParticipantList::invitationRefused, this, [this](const QString &address) {
        emit addAddressesFailed(
                tr("%1 could not be invited: the conference has ended or cannot call them.").arg(address));
    });
    // The user's right is read again with every participant list the conference gives (a server sends it after
    // the call is answered) and with every call followed.
    connect(mList.get(), &QAbstractItemModel::modelReset, this, &ParticipantProxy::updateIsMeAdmin);
    connect(mList.get(), &QAbstractItemModel::rowsInserted, this, &ParticipantProxy::updateIsMeAdmin);
    connect(mList.get(), &QAbstractItemModel::rowsRemoved, this, &ParticipantProxy::updateIsMeAdmin);
    connect(mList.get(), &ParticipantList::currentCallChanged, this, &ParticipantProxy::updateIsMeAdmin);
    mSortFilterList = new SortFilterList(mList.get(), Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
}

ParticipantProxy::~ParticipantProxy() {
    // The proxy lets go of the sort model before it is deleted. The list is a member and is
    // released after this body, so the sort model still has its source while it is destroyed.
    setSourceModel(nullptr);
    delete mSortFilterList;
}

QObject *ParticipantProxy::getCurrentCall() const { return mList ? mList->getCurrentCall() : nullptr; }

void ParticipantProxy::setCurrentCall(QObject *call) {
    qDebug().noquote() << "[ParticipantProxy] set current call " << this << " => " << call;
    if (mList) mList->setCurrentCall(call);
}

bool ParticipantProxy::getShowMe() const { return mSortFilterList && mSortFilterList->mShowMe; }

void ParticipantProxy::setShowMe(bool show) {
    if (!mSortFilterList || mSortFilterList->mShowMe == show) return;
    mSortFilterList->mShowMe = show;
    emit showMeChanged();
    // The filter reads a plain field that the base class cannot watch, so the rows are filtered
    // again by hand, after the field has its new value.
    mSortFilterList->invalidate();
}

bool ParticipantProxy::isMeAdmin() const { return mIsMeAdmin; }

void ParticipantProxy::updateIsMeAdmin() {
    // The user's own row of the last list the conference gave, else the conference's own record of the user.
    QSharedPointer<ParticipantCore> me;
    for (const auto &row : mList->itemsAs<ParticipantCore>())
        if (row && row->isMe()) me = row;
    if (!me) {
        auto conference = mList->getConferenceCore();
        me = conference ? conference->getMeCore() : nullptr;
    }
    // With neither a row nor a record of the user, as when no conference is followed, the right is
    // false.
    const bool admin = me && me->isAdmin();
    // One update of the list can lead here several times; QML hears only of a real change.
    if (admin == mIsMeAdmin) return;
    mIsMeAdmin = admin;
    emit isMeAdminChanged();
}

void ParticipantProxy::addAddress(const QString &address) { addAddresses({address}); }

void ParticipantProxy::addAddresses(const QStringList &addresses) {
    bool refused = false;
    // Blank entries are skipped without a report. False from the list means that it follows no
    // conference, so three addresses then give one message after the loop, not three; an
    // unreadable address is reported on its own through invitationFailed.
    for (const auto &address : addresses)
        if (!address.trimmed().isEmpty() && !mList->addAddress(address)) refused = true;
    if (refused) emit addAddressesFailed(tr("This call is not a conference: nobody can be added to it."));
}

void ParticipantProxy::removeParticipant(ParticipantCore *participant) {
    if (participant && mList) mList->remove(participant);
}

void ParticipantProxy::setParticipantAdminStatus(ParticipantCore *participant, bool status) {
    // Passed on as a signal of the list, whose own setAdminStatus is private.
    if (mList) emit mList->lSetParticipantAdminStatus(participant, status);
}

ParticipantProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // A sort filter model keeps its source's order until sort is called. lessThan is written for
    // ascending order: descending would put the local user first.
    sort(0, order);
}

ParticipantProxy::SortFilterList::~SortFilterList() = default;

bool ParticipantProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    if (mShowMe) return true;
    auto list = qobject_cast<ParticipantList *>(sourceModel());
    // Once the user is hidden, a row that holds no participant is dropped as well.
    auto participant = list ? list->getAt(sourceRow).objectCast<ParticipantCore>() : nullptr;
    return participant && !participant->isMe();
}

// The local user last; the others newest first, then by address, then in the list's order.
bool ParticipantProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<ParticipantList *>(sourceModel());
    auto l = list ? list->getAt(left.row()).objectCast<ParticipantCore>() : nullptr;
    auto r = list ? list->getAt(right.row()).objectCast<ParticipantCore>() : nullptr;
    // Rows without a participant go to the end. Two of them compare false both ways, as a sort
    // needs for equal rows.
    if (!l) return false;
    if (!r) return true;
    // When just one of the two is the user, left comes first exactly if right is the user.
    if (l->isMe() != r->isMe()) return r->isMe();
    // The later time sorts first: someone created at 10:05 stands above someone created at 10:00.
    if (l->getCreationTime() != r->getCreationTime()) return l->getCreationTime() > r->getCreationTime();
    if (l->getSipAddress() != r->getSipAddress()) return l->getSipAddress() < r->getSipAddress();
    return left.row() < right.row();
}
