#include "conference/ParticipantProxy.hpp"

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

DEFINE_ABSTRACT_OBJECT(ParticipantProxy)

namespace {
// Runs work on the SIP-core thread; false when there is no SIP core to run it.
bool onSipCore(std::function<void()> work) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return false;
    return QMetaObject::invokeMethod(coreModel.get(), std::move(work));
}

// Runs work on the GUI thread, while the list still exists.
void onGui(const QPointer<ParticipantProxy> &list, std::function<void(ParticipantProxy *)> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), [list, work]() {
        if (list) work(list.data());
    });
}

std::shared_ptr<talvio::Conference> conferenceOf(const QSharedPointer<ConferenceCore> &core) {
    auto model = core ? core->getModel() : nullptr;
    return model ? model->getMonitor() : nullptr;
}

// SIP-core thread: both texts read as addresses and compared as such.
bool sameAddress(const QString &a, const QString &b) {
    auto left = ToolModel::interpretUrl(a);
    auto right = ToolModel::interpretUrl(b);
    if (left && right) return left->weakEqual(right);
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// GUI thread: an address without its scheme, parameters and case, for a plain comparison.
QString plainAddress(QString text) {
    text = text.trimmed().toLower();
    if (text.startsWith(QStringLiteral("<")) && text.endsWith(QStringLiteral(">"))) text = text.mid(1, text.size() - 2);
    for (const auto scheme : {QStringLiteral("sips:"), QStringLiteral("sip:")})
        if (text.startsWith(scheme)) text = text.mid(scheme.size());
    const int parameters = text.indexOf(QLatin1Char(';'));
    return parameters >= 0 ? text.left(parameters) : text;
}
} // namespace

ParticipantProxy::ParticipantProxy(QObject *parent) : ListProxy(parent) {}

ParticipantProxy::~ParticipantProxy() = default;

void ParticipantProxy::setCall(QObject *call) {
    auto holder = dynamic_cast<ConferenceHolder *>(call);
    if (!holder) call = nullptr;
    auto conference = holder ? holder->getConferenceCore() : nullptr;
    if (mCall == call && mConference == conference) return;
    mCall = call;
    for (const auto &connection : mConferenceConnections)
        disconnect(connection);
    mConferenceConnections.clear();
    mConference = conference;
    if (mConference) {
        auto core = mConference.get();
        mConferenceConnections << connect(core, &ConferenceCore::participantAdded, this, &ParticipantProxy::reload)
                               << connect(core, &ConferenceCore::participantRemoved, this, &ParticipantProxy::reload)
                               << connect(core, &ConferenceCore::participantAdminStatusChanged, this,
                                          &ParticipantProxy::reload);
    }
    reload();
    emit callChanged();
}

bool ParticipantProxy::isMeAdmin() const {
    auto me = mConference ? mConference->getMeCore() : nullptr;
    return me && me->isAdmin();
}

void ParticipantProxy::reload() {
    const int generation = ++mGeneration;
    if (!mConference) {
        if (!mList.isEmpty()) resetData();
        return;
    }
    QPointer<ParticipantProxy> self(this);
    auto conferenceCore = mConference;
    onSipCore([self, conferenceCore, generation]() {
        QList<QSharedPointer<QObject>> rows;
        if (auto conference = conferenceOf(conferenceCore))
            for (const auto &participant : conference->getParticipantList())
                rows << ParticipantCore::create(participant);
        onGui(self, [rows, generation](ParticipantProxy *list) {
            if (generation != list->mGeneration) return; // a later reload is on its way
            list->beginResetModel();
            list->mList = rows;
            list->endResetModel();
        });
    });
}

bool ParticipantProxy::contains(const QString &address) const {
    const QString wanted = plainAddress(address);
    for (const auto &row : itemsAs<ParticipantCore>())
        if (row && plainAddress(row->getSipAddress()) == wanted) return true;
    return false;
}

void ParticipantProxy::addAddresses(const QStringList &addresses) {
    QStringList wanted;
    for (const auto &address : addresses) {
        const QString text = address.trimmed();
        if (text.isEmpty() || contains(text) || wanted.contains(text)) continue; // already there
        wanted << text;
    }
    if (wanted.isEmpty()) return;
    if (!mConference) {
        emit addAddressesFailed(tr("This call is not a conference: nobody can be added to it."));
        return;
    }
    qInfo().noquote() << log().arg(
            QStringLiteral("Adding %1 to the conference").arg(wanted.join(QStringLiteral(", "))));
    QPointer<ParticipantProxy> self(this);
    auto conferenceCore = mConference;
    onSipCore([self, conferenceCore, wanted]() {
        auto conference = conferenceOf(conferenceCore);
        std::list<std::shared_ptr<talvio::Address>> targets;
        QStringList unknown;
        for (const auto &text : wanted) {
            if (auto address = ToolModel::interpretUrl(text))
                targets.push_back(address);
            else
                unknown << text;
        }
        QString reason;
        if (!unknown.isEmpty()) reason = tr("Not a SIP address: %1").arg(unknown.join(QStringLiteral(", ")));
        if (!targets.empty()) {
            auto core = CoreModel::getInstance()->getCore();
            auto params = core ? core->createCallParams(nullptr) : nullptr;
            if (!conference || conference->inviteParticipants(targets, params) != 0) {
                const QString refused = tr("The conference could not invite new participants.");
                reason = reason.isEmpty() ? refused : reason + QStringLiteral("\n") + refused;
            }
        }
        if (reason.isEmpty()) return;
        qWarning().noquote() << QStringLiteral("[ParticipantProxy] ") + reason;
        onGui(self, [reason](ParticipantProxy *list) { emit list->addAddressesFailed(reason); });
    });
}

void ParticipantProxy::setParticipantAdmin(QObject *row, bool admin) {
    auto participant = qobject_cast<ParticipantCore *>(row);
    if (!participant || !mConference) return;
    const QString address = participant->getSipAddress();
    auto conferenceCore = mConference;
    onSipCore([conferenceCore, address, admin]() {
        auto conference = conferenceOf(conferenceCore);
        if (!conference) return;
        for (const auto &p : conference->getParticipantList())
            if (p->getAddress() && sameAddress(Utils::fromCoreString(p->getAddress()->asStringUriOnly()), address)) {
                conference->setParticipantAdminStatus(p, admin);
                return;
            }
    });
}

void ParticipantProxy::removeParticipant(QObject *row) {
    auto participant = qobject_cast<ParticipantCore *>(row);
    if (!participant || !mConference) return;
    const QString address = participant->getSipAddress();
    auto conferenceCore = mConference;
    onSipCore([conferenceCore, address]() {
        auto conference = conferenceOf(conferenceCore);
        auto core = CoreModel::getInstance()->getCore();
        if (!conference || !core) return;
        for (const auto &call : core->getCalls())
            if (call->getConference() == conference && call->getRemoteAddress() &&
                sameAddress(Utils::fromCoreString(call->getRemoteAddress()->asStringUriOnly()), address)) {
                call->terminate();
                return;
            }
    });
}
