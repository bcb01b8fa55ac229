#include "conference/ConferenceInfoProxy.hpp"

#include "bridge/AppContext.hpp"
#include "conference/ConferenceInfoList.hpp"

DEFINE_ABSTRACT_OBJECT(ConferenceInfoProxy)

ConferenceInfoProxy::ConferenceInfoProxy(QObject *parent) : LimitProxy(parent) {
    AppContext *app = AppContext::get();
    if (app) mList = app->getConferenceInfoList();
    if (!mList) {
        mList = ConferenceInfoList::create();
        if (app) app->setConferenceInfoList(mList);
    }
    mSortFilterList = new SortFilterList(mList.get(), Qt::AscendingOrder);
    setSourceModels(mSortFilterList);
}

ConferenceInfoProxy::~ConferenceInfoProxy() {
    setSourceModel(nullptr);
    delete mSortFilterList;
}

QSharedPointer<ConferenceInfoList> ConferenceInfoProxy::getList() const { return mList; }

ConferenceInfoProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list, order) {}

ConferenceInfoProxy::SortFilterList::~SortFilterList() = default;
