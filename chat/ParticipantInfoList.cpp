/*
 * Keeps the rows equal to a conversation's participants and shows them in reverse. Setting a chat
 * on the proxy binds its list to the ChatCore; from then on each participantsChanged empties the
 * list and fills it again from getParticipants. The rows pass from the list through
 * SortFilterList, which turns the order round, to the proxy that QML reads.
 */
#include "chat/ParticipantInfoList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "chat/ChatCore.hpp"
#include "chat/ChatGui.hpp"
#include "conference/ParticipantCore.hpp"

#include <QCoreApplication>
#include <QDebug>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(ParticipantInfoList)
DEFINE_ABSTRACT_OBJECT(ParticipantInfoProxy)

QSharedPointer<ParticipantInfoList> ParticipantInfoList::create() {
    QSharedPointer<ParticipantInfoList> list(new ParticipantInfoList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    return list;
}

ParticipantInfoList::ParticipantInfoList(QObject *parent) : ListProxy(parent) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

ParticipantInfoList::~ParticipantInfoList() {
    disconnect(mParticipantsConnection);
    mList.clear();
    mChatCore.reset();
}

void ParticipantInfoList::setChatCore(const QSharedPointer<ChatCore> &chatCore) {
    Thread::mustBeInMainThread(log().arg(QString::fromUtf8(Q_FUNC_INFO)));
    // Cut before switching, or a former conversation that lives on elsewhere would still trigger
    // rebuild. On the first call there is no connection yet and this does nothing.
    disconnect(mParticipantsConnection);
    mChatCore = chatCore;
    qDebug().noquote() << "[ParticipantInfoList] : set Chat " << chatCore.get();
    // Emptied here because rebuild does not run without a conversation.
    clearData();
    if (!mChatCore) return;
    mParticipantsConnection =
            connect(mChatCore.get(), &ChatCore::participantsChanged, this, &ParticipantInfoList::rebuild);
    rebuild();
}

void ParticipantInfoList::rebuild() {
    if (!mChatCore) return;
    const auto participants = mChatCore->getParticipants();
    resetData();
    for (const auto &participant : participants)
        add(QSharedPointer<QObject>(participant));
}

QVariant ParticipantInfoList::data(const QModelIndex &index, int role) const {
    if (!index.model() || !isValidRow(index) || role != Qt::DisplayRole) return QVariant();
    auto participant = mList.at(index.row()).objectCast<ParticipantCore>();
    return QVariant::fromValue(new ParticipantGui(participant));
}

ParticipantInfoProxy::ParticipantInfoProxy(QObject *parent) : LimitProxy(parent), mList(ParticipantInfoList::create()) {
    setSourceModels(new SortFilterList(mList.get(), Qt::AscendingOrder));
}

// The body runs before mList is released, so the source is detached while the list still exists.
ParticipantInfoProxy::~ParticipantInfoProxy() { setSourceModel(nullptr); }

ChatGui *ParticipantInfoProxy::getChat() const { return mChat.data(); }

void ParticipantInfoProxy::setChat(ChatGui *chat) {
    qDebug().noquote() << "[ParticipantInfoProxy] set current chat " << chat
                       << (chat && chat->mCore ? chat->mCore->getTitle() : QStringLiteral("NULL"));
    // Compares wrappers, not conversations: another wrapper of the same conversation binds the
    // list afresh.
    if (mChat.data() == chat) return;
    mChat = chat;
    mList->setChatCore(chat ? chat->mCore : QSharedPointer<ChatCore>());
    Q_EMIT chatChanged();
}

ParticipantInfoProxy::SortFilterList::SortFilterList(QAbstractItemModel *list, Qt::SortOrder order)
    : SortFilterProxy(list) {
    // Without a sort column the base model keeps the source order and never calls lessThan.
    sort(0, order);
}

bool ParticipantInfoProxy::SortFilterList::filterAcceptsRow(int, const QModelIndex &) const { return true; }

bool ParticipantInfoProxy::SortFilterList::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    // In ascending order the lesser row comes first, so calling the higher row lesser turns 0, 1,
    // 2 into 2, 1, 0.
    return left.row() > right.row();
}
