#include "conference/ParticipantList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "conference/ConferenceCore.hpp"
#include "conference/ConferenceModel.hpp"
#include "conference/ParticipantCore.hpp"
#include "sipcore/CoreModel.hpp"
#include "utils/ToolModel.hpp"
#include "utils/Utils.hpp"

#include "talvio/address.hh"
#include "talvio/call.hh"
#include "talvio/core.hh"
#include "talvio/participant.hh"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>
#include <algorithm>

DEFINE_ABSTRACT_OBJECT(ParticipantList)

namespace {
// Runs work on the SIP-core thread; false when there is no SIP core to run it.
bool onSipCore(std::function<void()> work) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return false;
    return QMetaObject::invokeMethod(coreModel.get(), std::move(work));
}

// Runs work on the GUI thread, while the list still exists.
void onGui(const QPointer<ParticipantList> &list, std::function<void(ParticipantList *)> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [list, work]() {
        if (list) work(list.data());
    });
}

// An address without its display name, scheme, parameters and brackets, its host in lower case, for a comparison on
// the GUI thread: its URI alone. The user part keeps its case: SIP compares it as it is written (RFC 3261, 19.1.4).
QString plainAddress(QString text) {
    text = text.trimmed();
    // A name-addr ("Bob" <sip:bob@host>): the URI between its angle brackets.
    const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
    const qsizetype close = text.lastIndexOf(QLatin1Char('>'));
    if (open >= 0 && close > open) text = text.mid(open + 1, close - open - 1).trimmed();
    for (const auto scheme : {QStringLiteral("sips:"), QStringLiteral("sip:")})
        if (text.startsWith(scheme, Qt::CaseInsensitive)) text = text.mid(scheme.size());
    const int parameters = text.indexOf(QLatin1Char(';'));
    if (parameters >= 0) text = text.left(parameters);
    const int at = text.lastIndexOf(QLatin1Char('@'));
    return text.left(at + 1) + text.mid(at + 1).toLower();
}

bool stillInviting(talvio::Call::State state) {
    switch (state) {
        case talvio::Call::State::OutgoingInit:
        case talvio::Call::State::OutgoingProgress:
        case talvio::Call::State::OutgoingRinging:
        case talvio::Call::State::OutgoingEarlyMedia:
            return true;
        default:
            return false;
    }
}
} // namespace

QSharedPointer<ParticipantList> ParticipantList::create() {
    QSharedPointer<ParticipantList> list(new ParticipantList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    connect(list.get(), &ParticipantList::lUpdateParticipants, list.get(), &ParticipantList::rebuild);
    connect(list.get(), &ParticipantList::lSetParticipantAdminStatus, list.get(), &ParticipantList::setAdminStatus);
    return list;
}

ParticipantList::ParticipantList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ParticipantList::~ParticipantList() = default;

void ParticipantList::setCurrentCall(QObject *call) {
    if (!ConferenceHolder::follow(this, call, mCurrentCall, mCallCore, SLOT(followConference()))) return;
    followConference();
    emit currentCallChanged();
}

void ParticipantList::followConference() {
    auto holder = dynamic_cast<ConferenceHolder *>(mCurrentCall.data());
    auto conference = holder ? holder->getConferenceCore() : nullptr;
    qDebug().noquote() << "[ParticipantList] set conference" << this << " => " << conference.get();
    setConferenceCore(conference);
}

void ParticipantList::setConferenceCore(const QSharedPointer<ConferenceCore> &conference) {
    Thread::mustBeInMainThread(log().arg(Q_FUNC_INFO));
    if (mConferenceCore == conference) return;
    for (const auto &connection : mConferenceConnections)
        disconnect(connection);
    mConferenceConnections.clear();
    mConferenceCore = conference;
    qDebug().noquote() << "[ParticipantList] : set Conference " << conference.get();
    ++mGeneration; // a rebuild of the former conference on its way is dropped
    mInvitations.clear();
    mListedInvitees.clear();
    resetData();
    if (!mConferenceCore) return;
    auto core = mConferenceCore.get();
    mConferenceConnections << connect(core, &ConferenceCore::participantAdminStatusChanged, this,
                                      &ParticipantList::lUpdateParticipants)
                           << connect(core, &ConferenceCore::participantAdded, this,
                                      &ParticipantList::lUpdateParticipants)
                           << connect(core, &ConferenceCore::participantRemoved, this,
                                      &ParticipantList::lUpdateParticipants);
    emit lUpdateParticipants();
}

void ParticipantList::rebuild() {
    auto model = mConferenceCore ? mConferenceCore->getModel() : nullptr;
    if (!model) return;
    const int generation = ++mGeneration;
    QPointer<ParticipantList> self(this);
    onSipCore([self, model, generation]() {
        Thread::mustBeInTalvioThread(QStringLiteral("ParticipantList"));
        QList<QSharedPointer<QObject>> rows;
        if (auto conference = model->getMonitor()) {
            for (const auto &participant : conference->getParticipantList())
                rows << ParticipantCore::create(participant);
            if (auto me = conference->getMe()) rows << ParticipantCore::create(me, true);
        }
        onGui(self, [rows, generation](ParticipantList *list) {
            Thread::mustBeInMainThread(QStringLiteral("ParticipantList"));
            if (generation != list->mGeneration) return; // a later rebuild or another conference since
            // An invitation still ringing keeps its row until the conference lists the invitee (a server lists
            // whom it calls before the call is answered) and runs until its time is up; once the conference has
            // listed the invitee and lists them no more (taken out, gone), the invitation is over.
            QList<QSharedPointer<QObject>> shown = rows;
            for (auto it = list->mInvitations.begin(); it != list->mInvitations.end();) {
                const QString address = plainAddress((*it)->getSipAddress());
                const bool listed = std::any_of(rows.begin(), rows.end(), [&](const QSharedPointer<QObject> &row) {
                    auto participant = row.objectCast<ParticipantCore>();
                    return participant && plainAddress(participant->getSipAddress()) == address;
                });
                if (listed) {
                    list->mListedInvitees.insert(address);
                } else if (list->mListedInvitees.contains(address)) {
                    list->mListedInvitees.remove(address);
                    it = list->mInvitations.erase(it);
                    continue;
                } else {
                    shown << it->objectCast<QObject>();
                }
                ++it;
            }
            list->resetData(shown);
        });
    });
}

bool ParticipantList::contains(const QString &address) const {
    const QString wanted = plainAddress(address);
    if (wanted.isEmpty()) return false;
    for (const auto &row : itemsAs<ParticipantCore>())
        if (row && plainAddress(row->getSipAddress()) == wanted) return true;
    return false;
}

bool ParticipantList::addAddress(const QString &text) {
    const QString address = text.trimmed();
    if (address.isEmpty() || contains(address)) return true;
    auto model = mConferenceCore ? mConferenceCore->getModel() : nullptr;
    if (!model) return false;
    auto pending = ParticipantCore::create(nullptr);
    connect(pending.get(), &ParticipantCore::invitationTimeout, this, &ParticipantList::onInvitationTimeout);
    pending->setSipAddress(address);
    add(pending.objectCast<QObject>());
    QPointer<ParticipantList> self(this);
    QPointer<ParticipantCore> invitation(pending.get());
    onSipCore([self, model, address, invitation]() {
        auto interpreted = ToolModel::interpretUrl(address);
        if (!interpreted) {
            qWarning().noquote() << "[ParticipantList] Not a SIP address:" << address;
            // Nothing was invited: the invitation goes with its row, and no later rebuild shows it again.
            onGui(self, [address, invitation](ParticipantList *list) {
                list->dropInvitation(invitation);
                emit list->invitationFailed(address);
            });
            return;
        }
        // Somebody a call already reaches is not called a second time: nothing is invited, so nothing is withdrawn
        // later either (the time-out would end that other call while it rings).
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (core)
            for (const auto &call : core->getCalls())
                if (call->getRemoteAddress() && call->getRemoteAddress()->weakEqual(interpreted)) {
                    qInfo().noquote() << "[ParticipantList] A call already reaches" << address << ": not invited";
                    onGui(self, [invitation](ParticipantList *list) { list->dropInvitation(invitation); });
                    return;
                }
        if (!model->addParticipant(interpreted))
            onGui(self, [address, invitation](ParticipantList *list) {
                list->dropInvitation(invitation);
                emit list->invitationRefused(address);
            });
    });
    // The invitation outlives its row: a rebuild lists an invitee whom a server calls before it answers.
    mListedInvitees.remove(plainAddress(address));
    mInvitations << pending;
    emit pending->lStartInvitation(mInvitationTimeout);
    emit countChanged();
    return true;
}

void ParticipantList::dropInvitation(ParticipantCore *participant) {
    if (!participant) return;
    const auto before = mInvitations.size();
    mInvitations.erase(std::remove_if(mInvitations.begin(), mInvitations.end(),
                                      [participant](const QSharedPointer<ParticipantCore> &pending) {
                                          return pending.get() == participant;
                                      }),
                       mInvitations.end());
    if (mInvitations.size() == before) return; // the list has moved on to another conference
    mListedInvitees.remove(plainAddress(participant->getSipAddress()));
    for (const auto &row : itemsAs<ParticipantCore>())
        if (row.get() == participant) {
            ListProxy::remove(qobject_cast<QObject *>(participant));
            break;
        }
}

void ParticipantList::onInvitationTimeout(ParticipantCore *participant) {
    if (!participant) return;
    QSharedPointer<ParticipantCore> invitation;
    for (const auto &pending : std::as_const(mInvitations))
        if (pending.get() == participant) invitation = pending;
    if (!invitation) return; // the list has moved on to another conference
    mInvitations.removeAll(invitation);
    mListedInvitees.remove(plainAddress(participant->getSipAddress()));
    auto model = mConferenceCore ? mConferenceCore->getModel() : nullptr;
    const QString address = participant->getSipAddress();
    qInfo().noquote() << log().arg(QStringLiteral("No answer from %1: the invitation is withdrawn").arg(address));
    // The pending row goes while it is listed; a participant that joined meanwhile stays (the conference lists it
    // and the rebuild shows it).
    for (const auto &row : itemsAs<ParticipantCore>())
        if (row.get() == participant) {
            ListProxy::remove(qobject_cast<QObject *>(participant));
            break;
        }
    onSipCore([model, address]() {
        auto interpreted = ToolModel::interpretUrl(address);
        auto coreModel = CoreModel::getInstance();
        auto core = coreModel ? coreModel->getCore() : nullptr;
        if (!interpreted || !core) return;
        auto conference = model ? model->getMonitor() : nullptr;
        if (conference && conference->getCall()) {
            // A server hosts the conference and calls the invitee itself: the invitation is withdrawn there, as a
            // participant's removal, unless the invitee has joined with a device meanwhile.
            auto invitee = conference->findParticipant(interpreted);
            if (invitee && (invitee == conference->getMe() || !invitee->getDevices().empty())) return;
            model->removeParticipant(invitee ? invitee : std::make_shared<talvio::Participant>(interpreted));
            return;
        }
        // This core calls the invitee: the call still ringing ends.
        for (const auto &call : core->getCalls())
            if (!call->getConference() && stillInviting(call->getState()) && call->getRemoteAddress() &&
                call->getRemoteAddress()->weakEqual(interpreted))
                call->terminate();
    });
}

void ParticipantList::remove(ParticipantCore *participant) {
    if (!participant) return;
    const QString address = participant->getSipAddress();
    bool found = false;
    for (const auto &row : itemsAs<ParticipantCore>())
        if (row && row->getSipAddress() == address) found = true;
    auto model = mConferenceCore ? mConferenceCore->getModel() : nullptr;
    if (!found || !model || address.isEmpty()) return;
    onSipCore([model, address]() {
        if (auto interpreted = ToolModel::interpretUrl(address)) model->removeParticipant(interpreted);
    });
}

void ParticipantList::setAdminStatus(ParticipantCore *participant, bool status) {
    auto model = mConferenceCore ? mConferenceCore->getModel() : nullptr;
    if (!participant || !model) return;
    const QString address = participant->getSipAddress();
    onSipCore([model, address, status]() {
        auto conference = model->getMonitor();
        if (!conference) return;
        for (const auto &p : conference->getParticipantList())
            if (p->getAddress() && Utils::fromCoreString(p->getAddress()->asStringUriOnly()) == address) {
                model->setParticipantAdminStatus(p, status);
                return;
            }
    });
}

QVariant ParticipantList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (role != Qt::DisplayRole || row < 0 || index.column() < 0 || !index.model() || row >= mList.size()) return {};
    return QVariant::fromValue<QObject *>(new ParticipantGui(mList[row].objectCast<ParticipantCore>()));
}
