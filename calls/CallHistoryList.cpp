#include "calls/CallHistoryList.hpp"

#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallHistoryList)

QSharedPointer<CallHistoryList> CallHistoryList::create() {
    return QSharedPointer<CallHistoryList>(new CallHistoryList(), &QObject::deleteLater);
}

CallHistoryList::CallHistoryList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallHistoryList::~CallHistoryList() = default;
