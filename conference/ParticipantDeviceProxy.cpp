/*
 * Puts two stages over a ParticipantDeviceList for the views: SortFilterList orders the rows, and
 * this proxy shows the ordered result. The call and the own device are not stored here but asked
 * of the list, whose signals are passed on.
 */
#include "conference/ParticipantDeviceProxy.hpp"

#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceList.hpp"

#include <QDebug>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceProxy)

ParticipantDeviceProxy::ParticipantDeviceProxy(QObject *parent) : LimitProxy(parent) {
    mList = ParticipantDeviceList::create();
    // mergeRows can remove the old own row before it inserts the new one. Queued, meChanged
    // arrives after the whole merge, so its receivers don't read me in between.
    connect(mList.get(), &Proxy::countChanged, this, &ParticipantDeviceProxy::meChanged, Qt::QueuedConnection);
    connect(mList.get(), &ParticipantDeviceList::currentCallChanged, this, &ParticipantDeviceProxy::currentCallChanged);
    mSortFilterList = new SortFilterList(mList.get(), Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
}

ParticipantDeviceProxy::~ParticipantDeviceProxy() {
    // Detached first, so that this proxy doesn't refer to the sorting model while it is deleted.
    // mList is released only after this body, so the source outlives the sorting model.
    setSourceModel(nullptr);
    delete mSortFilterList;
}

QString ParticipantDeviceProxy::log() const {
    // Leaves a placeholder for the caller's text: with the name grid, the inner string becomes
    // "grid %1", and the caller's own arg fills that %1.
    return AbstractObject::log().arg(QStringLiteral("%1 %2").arg(mQmlName, QStringLiteral("%1")));
}

QObject *ParticipantDeviceProxy::getCurrentCall() const { return mList ? mList->getCurrentCall() : nullptr; }

void ParticipantDeviceProxy::setCurrentCallObject(QObject *call) {
    qDebug().noquote() << log().arg(QStringLiteral("Set current call")) << this << " => " << call;
    if (mList) mList->setCurrentCall(call);
}

QObject *ParticipantDeviceProxy::getMe() const { return mList ? mList->getMe() : nullptr; }

QString ParticipantDeviceProxy::getQmlName() const { return mQmlName; }

void ParticipantDeviceProxy::setQmlName(const QString &name) {
    if (mQmlName == name) return;
    mQmlName = name;
    emit qmlNameChanged();
}

ParticipantDeviceProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // Without a call to sort, a QSortFilterProxyModel keeps the source order and lessThan has no
    // effect.
    sort(0, order);
}

ParticipantDeviceProxy::SortFilterList::~SortFilterList() = default;

bool ParticipantDeviceProxy::SortFilterList::filterAcceptsRow(int, const QModelIndex &) const { return true; }

// The user's own device after the others; otherwise the list's order.
bool ParticipantDeviceProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto list = qobject_cast<ParticipantDeviceList *>(sourceModel());
    auto l = list ? list->getAt(left.row()).objectCast<ParticipantDeviceCore>() : nullptr;
    auto r = list ? list->getAt(right.row()).objectCast<ParticipantDeviceCore>() : nullptr;
    const bool leftMe = l && l->isMe(), rightMe = r && r->isMe();
    // For the source rows own, a, b: a against own gives true, own against a gives false, and a
    // against b falls through to the row numbers, so the order is a, b, own.
    if (leftMe != rightMe) return rightMe;
    return left.row() < right.row();
}
