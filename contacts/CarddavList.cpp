#include "contacts/CarddavList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/CarddavCore.hpp"
#include "contacts/CarddavGui.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"
#include "talvio/friend_list.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CarddavList)

QSharedPointer<CarddavList> CarddavList::create() {
    QSharedPointer<CarddavList> list(new CarddavList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

CarddavList::CarddavList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CarddavList::~CarddavList() {
    Thread::mustBeInMainThread("~" + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection.reset();
}

void CarddavList::setSelf(QSharedPointer<CarddavList> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mModelConnection = SafeConnection<CarddavList, CoreModel>::create(me, coreModel);
    // Both run where the signal is emitted, the second on the SIP-core thread; the connection lets neither start
    // once the list is being destroyed.
    mModelConnection->makeConnectToCore(&CarddavList::lUpdate, [this]() {
        mModelConnection->invokeToModel([this]() {
            Thread::mustBeInTalvioThread(getClassName());
            // Without a SIP core (the program quits, or it restarts) the rows stay as they are.
            auto coreModel = CoreModel::getInstance();
            auto core = coreModel ? coreModel->getCore() : nullptr;
            if (!core) return;
            QList<QSharedPointer<QObject>> rows;
            for (const auto &list : core->getFriendsLists())
                if (list->getType() == talvio::FriendList::Type::CardDAV) rows.append(CarddavCore::create(list));
            // The rows go with the post should the list be gone before it runs.
            mModelConnection->invokeToCore([this, rows]() {
                Thread::mustBeInMainThread(getClassName());
                resetData(rows);
            });
        });
    });
    mModelConnection->makeConnectToModel(&CoreModel::friendListRemoved, [this]() {
        Thread::mustBeInTalvioThread(sFunctionName);
        Q_EMIT lUpdate();
    });
    Q_EMIT lUpdate();
}

void CarddavList::removeAllEntries() {
    beginResetModel();
    const auto books = itemsAs<CarddavCore>();
    for (int i = books.size() - 1; i >= 0; --i)
        if (books[i]) books[i]->remove();
    mList.clear();
    endResetModel();
}

QVariant CarddavList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= mList.size() || role != Qt::DisplayRole) return QVariant();
    auto core = mList[row].objectCast<CarddavCore>();
    return core ? QVariant::fromValue(new CarddavGui(core)) : QVariant();
}
