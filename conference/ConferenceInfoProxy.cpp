/*
 * Gives the pages a sorted, filtered and length-limited view of the meeting list. Rows go from the
 * list through the inner SortFilterList, which decides visibility and order, and then through this
 * proxy, which caps how many are shown. The list is shared through the application context, so
 * proxies created there see the same meetings and the same resets. List changes arrive mostly as
 * queued signals that refilter the rows and can extend the cap to reach today.
 */
#include "conference/ConferenceInfoProxy.hpp"

#include "bridge/AppContext.hpp"
#include "conference/ConferenceInfoCore.hpp"
#include "conference/ConferenceInfoGui.hpp"
#include "conference/ConferenceInfoList.hpp"

#include <QMetaMethod>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoProxy)

namespace {
// Null stands both for the current-date row and for a model of another type; callers that must
// tell them apart check the model first.
QSharedPointer<ConferenceInfoCore> recordAt(const QAbstractItemModel *model, int row) {
    auto *list = qobject_cast<const ConferenceInfoList *>(model);
    return list ? list->getAt(row).objectCast<ConferenceInfoCore>() : nullptr;
}
} // namespace

ConferenceInfoProxy::ConferenceInfoProxy(QObject *parent) : LimitProxy(parent) {
    AppContext *app = AppContext::get();
    if (app) mList = app->getConferenceInfoList();
    if (!mList) {
        mList = ConferenceInfoList::create();
        // The first proxy stores the new list in the context, where later ones find it; without a
        // context the list belongs to this proxy alone.
        if (app) app->setConferenceInfoList(mList);
    }
    mSortFilterList = new SortFilterList(mList.get(), Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
    auto *list = mList.get();
    connect(
            list, &ConferenceInfoList::haveCurrentDateChanged, this,
            [this]() {
                // Refiltering comes before loadUntil, which works with filtered positions: the
                // current-date row appears or disappears with this flag.
                invalidate();
                loadUntil(QSharedPointer<ConferenceInfoCore>());
                Q_EMIT haveCurrentDateChanged();
            },
            Qt::QueuedConnection);
    connect(
            list, &ConferenceInfoList::rowsRemoved, this, [this]() { invalidate(); }, Qt::QueuedConnection);
    connect(
            list, &ConferenceInfoList::showPastMeetingsChanged, this, [this]() { invalidate(); }, Qt::QueuedConnection);
    connect(
            list, &ConferenceInfoList::confInfoInserted, this,
            [this](QSharedPointer<ConferenceInfoCore> data) {
                invalidate();
                // The wrapper object is created only when somebody listens, since otherwise no
                // receiver would take it over.
                if (isSignalConnected(QMetaMethod::fromSignal(&ConferenceInfoProxy::conferenceInfoCreated)))
                    Q_EMIT conferenceInfoCreated(new ConferenceInfoGui(data));
            },
            Qt::QueuedConnection);
    connect(
            list, &ConferenceInfoList::confInfoUpdated, this,
            [this](QSharedPointer<ConferenceInfoCore> data) {
                if (isSignalConnected(QMetaMethod::fromSignal(&ConferenceInfoProxy::conferenceInfoUpdated)))
                    Q_EMIT conferenceInfoUpdated(new ConferenceInfoGui(data));
            },
            Qt::QueuedConnection);
    connect(list, &ConferenceInfoList::accountConnectedChanged, this, &ConferenceInfoProxy::accountConnectedChanged);
}

ConferenceInfoProxy::~ConferenceInfoProxy() {
    // Detached before the deletion, so that this proxy does not point at a destroyed source.
    setSourceModel(nullptr);
    delete mSortFilterList;
}

QSharedPointer<ConferenceInfoList> ConferenceInfoProxy::getList() const { return mList; }

bool ConferenceInfoProxy::haveCurrentDate() const { return mList && mList->haveCurrentDate(); }

bool ConferenceInfoProxy::getAccountConnected() const { return mList && mList->getAccountConnected(); }

void ConferenceInfoProxy::clear() {
    // This empties the shared list itself, so other proxies on it lose their rows too.
    if (mList) mList->resetData();
}

void ConferenceInfoProxy::invalidate() {
    if (mSortFilterList && sourceModel() == mSortFilterList) mSortFilterList->invalidate();
}

ConferenceInfoGui *ConferenceInfoProxy::getCurrentDateConfInfo(bool enableCancelledConference) {
    if (!mList) return nullptr;
    auto record = mList->getCurrentDateConfInfo(enableCancelledConference);
    // Each call makes a new wrapper, even for the same meeting.
    return record ? new ConferenceInfoGui(record) : nullptr;
}

int ConferenceInfoProxy::loadUntil(ConferenceInfoGui *confInfo) {
    return loadUntil(confInfo ? confInfo->getSharedCore() : QSharedPointer<ConferenceInfoCore>());
}

// Raises the display limit just far enough to include the meeting, or today's row when given null,
// and returns its row in this proxy. The result is -1 when the meeting is not in the list or the
// filter hides it.
int ConferenceInfoProxy::loadUntil(const QSharedPointer<ConferenceInfoCore> &confInfo) {
    auto *sortFilter = qobject_cast<SortFilterProxy *>(sourceModel());
    auto *list = sortFilter ? qobject_cast<ConferenceInfoList *>(sortFilter->sourceModel()) : nullptr;
    if (!list) return -1;
    int row = -1;
    if (confInfo)
        list->get(confInfo.get(), &row);
    else
        row = list->getCurrentDateIndex();
    if (row < 0) return -1;
    const QModelIndex listIndex = list->index(row, 0);
    const int position = sortFilter->mapFromSource(listIndex).row();
    if (position < 0) return -1;
    // With a limit of 20 and a step of 10, position 25 raises the limit to 35, while position 19
    // already fits. A negative limit means no limit and is left alone.
    if (getMaxDisplayItems() >= 0 && getMaxDisplayItems() <= position)
        setMaxDisplayItems(position + getDisplayItemsStep());
    return mapFromSource(sortFilter->mapFromSource(listIndex)).row();
}

ConferenceInfoProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    sort(0, order);
}

ConferenceInfoProxy::SortFilterList::~SortFilterList() = default;

bool ConferenceInfoProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    auto *list = qobject_cast<const ConferenceInfoList *>(sourceModel());
    if (!list) return false;
    auto record = recordAt(list, sourceRow);
    const QString text = getFilterText();
    // The current-date row is shown only while no meeting stands for today and no search is
    // active.
    if (!record) return !list->haveCurrentDate() && text.isEmpty();
    if (record->getDuration() == 0) return false;
    // Days are the user's local days, as the list's current-date row counts them.
    if (!list->getShowPastMeetings() && record->getDateTime().date() < QDate::currentDate()) return false;
    // The text may match the subject or any participant's address, ignoring case; the participants
    // are searched only until one matches.
    if (!text.isEmpty()) {
        bool found = record->getSubject().contains(text, Qt::CaseInsensitive);
        for (int i = 0; !found && i < record->getParticipantCount(); ++i)
            found = record->getParticipantAddressAt(i).contains(text, Qt::CaseInsensitive);
        if (!found) return false;
    }
    switch (getFilterType()) {
        case -1:
        case ConferenceInfoProxy::None:
            return true;
        case ConferenceInfoProxy::Future:
            // The end time is compared, so a meeting from 10:00 to 11:00 still counts as future at
            // 10:30.
            return record->getEndDateTimeUtc() >= QDateTime::currentDateTimeUtc();
        default:
            return false;
    }
}

bool ConferenceInfoProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto l = recordAt(sourceModel(), left.row());
    auto r = recordAt(sourceModel(), right.row());
    const QDate today = QDate::currentDate();
    // Meetings are ordered by their UTC start. The current-date row has no time and is compared by
    // local day: if today is the 10th, a meeting on the 9th goes before it and one on the 11th
    // after it.
    if (l && r) return l->getDateTimeUtc() < r->getDateTimeUtc();
    if (l) return l->getDateTime().date() < today;
    if (r) return today < r->getDateTime().date();
    return false;
}
