/*
 * Keeps the device rows on the main thread while the devices themselves are read on the thread of
 * CoreModel. Each reload takes a number from mGeneration, hands the rows now shown to that thread,
 * and gets a complete new row order back through the application object. mergeRows then changes
 * only the rows that differ. Choosing another call, or the call changing its conference, leads
 * through followConference to setConferenceCore, which moves the signal connections and reloads.
 * The rows therefore arrive some time after the change that asked for them.
 */
#include "conference/ParticipantDeviceList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantDeviceCore.hpp"
#include "conference/ParticipantDeviceModel.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/call_params.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ParticipantDeviceList)

QSharedPointer<ParticipantDeviceList> ParticipantDeviceList::create() {
    QSharedPointer<ParticipantDeviceList> list(new ParticipantDeviceList(), &deleteLaterWhileRunning);
    // Queued work is delivered on the thread an object lives in, so a list created elsewhere is
    // moved to the application's thread. The move needs an object without a parent, and create
    // gives it none.
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ParticipantDeviceList::ParticipantDeviceList(QObject *parent) : ListProxy(parent) {
    // The QML engine must not garbage-collect the list: its lifetime belongs to the shared pointer
    // from create.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ParticipantDeviceList::~ParticipantDeviceList() = default;

QObject *ParticipantDeviceList::getCurrentCall() const { return mCurrentCall; }

void ParticipantDeviceList::setCurrentCall(QObject *call) {
    if (!ConferenceHolder::follow(this, call, mCurrentCall, mCallCore, SLOT(followConference()))) return;
    // The conference is switched before the signal, so whoever reacts to currentCallChanged
    // already gets the new one from getConferenceCore. The rows may still be the former ones then.
    followConference();
    emit currentCallChanged();
}

void ParticipantDeviceList::followConference() {
    // A call object destroyed meanwhile reads as null through the QPointer, and the cast of null
    // is null: the conference is dropped as if no call were set.
    auto holder = dynamic_cast<ConferenceHolder *>(mCurrentCall.data());
    setConferenceCore(holder ? holder->getConferenceCore() : nullptr);
}

void ParticipantDeviceList::setConferenceCore(const QSharedPointer<ConferenceCore> &conference) {
    Thread::mustBeInMainThread(sFunctionName);
    if (mConference == conference) return;
    // Without this the former conference, if something else keeps it alive, would go on triggering
    // reloads here.
    for (const auto &connection : mConferenceConnections)
        disconnect(connection);
    mConferenceConnections.clear();
    mConference = conference;
    if (auto core = mConference.get()) {
        mConferenceConnections
                << connect(core, &ConferenceCore::participantDeviceAdded, this, &ParticipantDeviceList::reload)
                << connect(core, &ConferenceCore::participantDeviceRemoved, this, &ParticipantDeviceList::reload)
                << connect(core, &ConferenceCore::participantDeviceCountChanged, this, &ParticipantDeviceList::reload)
                << connect(core, &ConferenceCore::conferenceStateChanged, this, &ParticipantDeviceList::reload)
                // The user's own row is on hold while the user is out of the mix.
                << connect(core, &ConferenceCore::ownDeviceStateChanged, this, &ParticipantDeviceList::reload);
    }
    // Also needed without a conference: reload is what empties the list then.
    reload();
}

void ParticipantDeviceList::reload() {
    // Counted up before the early return, so that clearing the list also outdates a read under
    // way. With read 4 on its way and the conference gone, this call becomes 5 and empties the
    // list; the rows of read 4 then find 4 != 5 and are dropped.
    const int generation = ++mGeneration;
    auto model = mConference ? mConference->getModel() : nullptr;
    auto coreModel = CoreModel::getInstance();
    if (!model || !coreModel) {
        if (!mList.isEmpty()) resetData();
        return;
    }
    // The rows shown now: a device still in the conference keeps its row (and the surfaces attached to it).
    const QList<QSharedPointer<ParticipantDeviceCore>> shown = itemsAs<ParticipantDeviceCore>();
    QPointer<ParticipantDeviceList> self(this);
    QMetaObject::invokeMethod(coreModel.get(), [self, model, generation, shown]() {
        // Finds the shown row of a device by object identity, not by address; a null result means
        // that the device needs a new row.
        auto known = [&shown](const std::shared_ptr<talvio::ParticipantDevice> &device) {
            for (const auto &core : shown) {
                auto deviceModel = core ? core->getModel() : nullptr;
                if (deviceModel && deviceModel->getMonitor() == device) return core;
            }
            return QSharedPointer<ParticipantDeviceCore>();
        };
        QList<QSharedPointer<QObject>> rows;
        if (auto conference = model->getMonitor()) {
            // The user's own device first (the views show it as the local preview), on hold while the user is out
            // of the conference; it sends the camera into the layouts of a conference with video while the user is
            // in and the core captures.
            if (auto me = conference->getMe(); me && me->getAddress()) {
                const bool in = conference->isIn();
                const auto state =
                        in ? talvio::ParticipantDevice::State::Present : talvio::ParticipantDevice::State::OnHold;
                auto core = CoreModel::getInstance() ? CoreModel::getInstance()->getCore() : nullptr;
                bool video = false;
                // One call of this conference with video is enough for SendRecv. With the user
                // out, capture off, or video only in calls outside this conference, the direction
                // stays Inactive.
                if (in && core && core->videoCaptureEnabled())
                    for (const auto &call : core->getCalls()) {
                        auto params = call->getConference() == conference ? call->getCurrentParams() : nullptr;
                        if (params && params->videoEnabled()) video = true;
                    }
                const auto direction = video ? talvio::MediaDirection::SendRecv : talvio::MediaDirection::Inactive;
                // The own row is kept while it says the same.
                QSharedPointer<ParticipantDeviceCore> own;
                // State, video direction and address must all match. When the user leaves the mix,
                // the row says Present while the state is now OnHold, so a new device and row are
                // made and mergeRows replaces the old row.
                for (const auto &row : shown) {
                    auto device = row && row->isMe() && row->getModel() ? row->getModel()->getMonitor() : nullptr;
                    if (device && device->getState() == state &&
                        device->getStreamCapability(talvio::StreamType::Video) == direction && device->getAddress() &&
                        device->getAddress()->weakEqual(me->getAddress()))
                        own = row;
                }
                if (!own) {
                    auto device = std::make_shared<talvio::ParticipantDevice>(me->getAddress(), state);
                    if (video) device->setStreamCapability(talvio::StreamType::Video, direction);
                    own = ParticipantDeviceCore::create(device, true);
                }
                rows << own.objectCast<QObject>();
            }
            for (const auto &device : conference->getParticipantDeviceList()) {
                if (ConferenceModel::isOwnDevice(conference, device)) continue;
                auto core = known(device);
                rows << (core ? core : ParticipantDeviceCore::create(device)).objectCast<QObject>();
            }
        }
        // mList and mGeneration are touched on the main thread only, so the result goes back
        // there. The list is also checked for existence there, where it lives.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, rows, generation]() {
            if (!self || generation != self->mGeneration) return; // gone, or a later build is on its way
            self->mergeRows(rows);
            qDebug().noquote() << self->log().arg(QStringLiteral("%1 devices").arg(rows.size()));
        });
    });
}

// Rows are compared by pointer, which is why reload must hand back the same objects for devices
// that stay. Removing from the end keeps the indexes still to be visited valid. From [me, a, b, c]
// to [me, c, d], b and a go first, me and c then match their places, and d is inserted at 2.
void ParticipantDeviceList::mergeRows(const QList<QSharedPointer<QObject>> &rows) {
    // Rows that went leave; then each row of the new order is kept where it stands or put in place.
    for (int i = int(mList.size()) - 1; i >= 0; --i)
        if (!rows.contains(mList.at(i))) removeRows(i, 1);
    for (int i = 0; i < rows.size(); ++i) {
        if (i < mList.size() && mList.at(i) == rows.at(i)) continue;
        // Gives -1 for a new row. As the places before i already match, a distinct row found here
        // can only stand further down: from [a, b, c] to [c, a, b], c is found at 2, removed and
        // inserted at 0, and a and b then match.
        const int at = int(mList.indexOf(rows.at(i)));
        if (at > i) removeRows(at, 1); // moved further up: it comes again at its place
        // mList is written directly, so the views learn of the new row only through this begin and
        // end pair.
        beginInsertRows(QModelIndex(), i, i);
        mList.insert(i, rows.at(i));
        endInsertRows();
    }
}

// Goes by the isMe flag rather than by position, so it doesn't depend on the own row being first.
QObject *ParticipantDeviceList::getMe() const {
    for (const auto &device : itemsAs<ParticipantDeviceCore>())
        if (device && device->isMe()) return new ParticipantDeviceGui(device);
    return nullptr;
}

QVariant ParticipantDeviceList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    // Role 0 is Qt::DisplayRole. The checks keep the access to mList below within its bounds; a
    // stale or invalid index gives an empty QVariant.
    if (role != 0 || row < 0 || index.column() < 0 || !index.model() || row >= mList.size()) return {};
    auto device = mList[row].objectCast<ParticipantDeviceCore>();
    // Each read makes another handle, so two reads of one row give different pointers to the same
    // device core.
    return QVariant::fromValue<QObject *>(device ? new ParticipantDeviceGui(device) : nullptr);
}
