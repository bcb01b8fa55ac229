#include "conference/ParticipantDeviceList.hpp"

#include "conference/ConferenceCore.hpp"

#include <QCoreApplication>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceList)

QSharedPointer<ParticipantDeviceList> ParticipantDeviceList::create() {
    QSharedPointer<ParticipantDeviceList> list(new ParticipantDeviceList(), &QObject::deleteLater);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ParticipantDeviceList::ParticipantDeviceList(QObject *parent) : ListProxy(parent) {}

ParticipantDeviceList::~ParticipantDeviceList() = default;

QObject *ParticipantDeviceList::getCurrentCall() const { return mCurrentCall; }

void ParticipantDeviceList::setCurrentCall(QObject *call) {
    if (!dynamic_cast<ConferenceHolder *>(call)) call = nullptr;
    if (mCurrentCall == call) return;
    mCurrentCall = call;
    // The SIP core has no participant devices to list, in a conference or not.
    resetData();
    emit currentCallChanged();
}

QObject *ParticipantDeviceList::getMe() const { return mList.isEmpty() ? nullptr : mList.first().get(); }
