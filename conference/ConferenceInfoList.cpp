#include "conference/ConferenceInfoList.hpp"
#include "bridge/DeleteLater.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ConferenceInfoList)

QSharedPointer<ConferenceInfoList> ConferenceInfoList::create() {
    auto list = QSharedPointer<ConferenceInfoList>(new ConferenceInfoList(), &deleteLaterWhileRunning);
    if (auto *app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ConferenceInfoList::ConferenceInfoList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ConferenceInfoList::~ConferenceInfoList() = default;

void ConferenceInfoList::resetData() { ListProxy::resetData(); }

bool ConferenceInfoList::getAccountConnected() const { return mAccountConnected; }

void ConferenceInfoList::setAccountConnected(bool connected) {
    if (mAccountConnected == connected) return;
    mAccountConnected = connected;
    emit accountConnectedChanged(connected);
}
