#include "calls/CallHistoryProxy.hpp"

#include "bridge/AppContext.hpp"
#include "calls/CallHistoryCore.hpp"
#include "calls/CallHistoryList.hpp"

#include <QRegularExpression>

DEFINE_ABSTRACT_OBJECT(CallHistoryProxy)

CallHistoryProxy::CallHistoryProxy(QObject *parent) : LimitProxy(parent) {
    AppContext *app = AppContext::get();
    if (app) mHistoryList = app->getCallHistoryList();
    if (!mHistoryList) {
        mHistoryList = CallHistoryList::create();
        if (app) app->setCallHistoryList(mHistoryList);
    }
    connect(mHistoryList.get(), &CallHistoryList::listAboutToBeReset, this, &CallHistoryProxy::listAboutToBeReset);
    mSortFilterList = new SortFilterList(mHistoryList.get(), Qt::DescendingOrder);
    setSourceModels(mSortFilterList);
    // A new day changes how the dates read: every proxy asks for a reload.
    if (app) {
        QPointer<CallHistoryList> list(mHistoryList.get());
        app->onCurrentDateChanged(this, [list]() {
            if (list) emit list->lUpdate(true);
        });
    }
}

CallHistoryProxy::~CallHistoryProxy() {
    setSourceModel(nullptr);
    delete mSortFilterList;
}

void CallHistoryProxy::reload() { emit mHistoryList->lUpdate(true); }

void CallHistoryProxy::removeAllEntries() { mHistoryList->removeAllEntries(); }

void CallHistoryProxy::removeEntriesWithFilter(const QString &filter) { mHistoryList->removeEntriesWithFilter(filter); }

QSharedPointer<CallHistoryList> CallHistoryProxy::getList() const { return mHistoryList; }

CallHistoryProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list, order) {}

CallHistoryProxy::SortFilterList::~SortFilterList() = default;

QSharedPointer<CallHistoryCore> CallHistoryProxy::SortFilterList::entryAt(int sourceRow) const {
    auto list = dynamic_cast<CallHistoryList *>(sourceModel());
    if (!list || sourceRow < 0 || sourceRow >= list->getCount()) return nullptr;
    return list->getAt(sourceRow).objectCast<CallHistoryCore>();
}

bool CallHistoryProxy::SortFilterList::filterAcceptsRow(int sourceRow, const QModelIndex &) const {
    const QString text = getFilterText();
    if (text.isEmpty() || text == QStringLiteral("*")) return true;
    auto entry = entryAt(sourceRow);
    if (!entry) return false;
    const QRegularExpression search(QRegularExpression::escape(text),
                                    QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::UseUnicodePropertiesOption);
    return entry->getDisplayName().contains(search) || entry->getRemoteAddress().contains(search);
}

bool CallHistoryProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    auto a = entryAt(left.row());
    auto b = entryAt(right.row());
    if (!a) return b != nullptr;
    if (!b) return false;
    if (a->getDate() != b->getDate()) return a->getDate() < b->getDate();
    if (a->getCallId() == b->getCallId()) return left.row() < right.row();
    return a->getCallId().compare(b->getCallId(), Qt::CaseSensitive) < 0;
}
