#include "calls/CallHistoryProxy.hpp"

#include "bridge/AppContext.hpp"
#include "calls/CallHistoryList.hpp"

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
}

CallHistoryProxy::~CallHistoryProxy() {
    setSourceModel(nullptr);
    delete mSortFilterList;
}

void CallHistoryProxy::reload() { emit mHistoryList->lUpdate(true); }

QSharedPointer<CallHistoryList> CallHistoryProxy::getList() const { return mHistoryList; }

CallHistoryProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list, order) {}

CallHistoryProxy::SortFilterList::~SortFilterList() = default;
