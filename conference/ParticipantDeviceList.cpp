#include "conference/ParticipantDeviceList.hpp"

#include "calls/CallGui.hpp"

#include <QCoreApplication>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceList)

QSharedPointer<ParticipantDeviceList> ParticipantDeviceList::create() {
    QSharedPointer<ParticipantDeviceList> list(new ParticipantDeviceList(), &QObject::deleteLater);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ParticipantDeviceList::ParticipantDeviceList(QObject *parent) : ListProxy(parent) {}

ParticipantDeviceList::~ParticipantDeviceList() = default;

CallGui *ParticipantDeviceList::getCurrentCall() const { return mCurrentCall; }

void ParticipantDeviceList::setCurrentCall(CallGui *call) {
    if (mCurrentCall == call) return;
    mCurrentCall = call;
    // No conference reaches a call core yet: nothing to list for any call.
    resetData();
    emit currentCallChanged();
}

QObject *ParticipantDeviceList::getMe() const { return mList.isEmpty() ? nullptr : mList.first().get(); }
