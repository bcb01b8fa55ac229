#include "contacts/LdapList.hpp"

#include "bridge/DeleteLater.hpp"
#include "bridge/Thread.hpp"
#include "contacts/LdapCore.hpp"
#include "contacts/LdapGui.hpp"
#include "sipcore/CoreModel.hpp"

#include "talvio/core.hh"
#include "talvio/remote_contact_directory.hh"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(LdapList)

QSharedPointer<LdapList> LdapList::create() {
    QSharedPointer<LdapList> list(new LdapList(), &deleteLaterWhileRunning);
    if (auto app = QCoreApplication::instance()) list->moveToThread(app->thread());
    list->setSelf(list);
    return list;
}

LdapList::LdapList(QObject *parent) : ListProxy(parent) {
    Thread::mustBeInMainThread(getClassName());
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

LdapList::~LdapList() {
    Thread::mustBeInMainThread("~" + getClassName());
    if (mModelConnection) mModelConnection->cut();
    mModelConnection.reset();
}

void LdapList::setSelf(QSharedPointer<LdapList> me) {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    mModelConnection = SafeConnection<LdapList, CoreModel>::create(me, coreModel);
    // Both run where the signal is emitted, the second on the SIP-core thread; the connection lets neither start
    // once the list is being destroyed.
    mModelConnection->makeConnectToCore(&LdapList::lUpdate, [this]() {
        mModelConnection->invokeToModel([this]() {
            Thread::mustBeInTalvioThread(getClassName());
            // Without a SIP core (the program quits, or it restarts) the rows stay as they are.
            auto coreModel = CoreModel::getInstance();
            auto core = coreModel ? coreModel->getCore() : nullptr;
            if (!core) return;
            QList<QSharedPointer<QObject>> rows;
            for (const auto &directory : core->getRemoteContactDirectories())
                if (directory->getType() == talvio::RemoteContactDirectory::Type::Ldap)
                    rows.append(LdapCore::create(directory));
            // The rows go with the post should the list be gone before it runs.
            mModelConnection->invokeToCore([this, rows]() {
                Thread::mustBeInMainThread(getClassName());
                resetData(rows);
            });
        });
    });
    Q_EMIT lUpdate();
}

void LdapList::removeAllEntries() {
    beginResetModel();
    const auto books = itemsAs<LdapCore>();
    for (int i = books.size() - 1; i >= 0; --i)
        if (books[i]) books[i]->remove();
    mList.clear();
    endResetModel();
}

QVariant LdapList::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= mList.size() || role != Qt::DisplayRole) return QVariant();
    auto core = mList[row].objectCast<LdapCore>();
    return core ? QVariant::fromValue(new LdapGui(core)) : QVariant();
}
