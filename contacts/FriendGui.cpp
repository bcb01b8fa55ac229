/*
 * Gives QML a handle on a contact core, either a fresh empty one or an existing one it shares, and
 * relays the core's isStoredChanged so that bindings on the handle are read again.
 */
#include "contacts/FriendGui.hpp"

#include "bridge/AppContext.hpp"
#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(FriendGui)

FriendGui::FriendGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(getClassName());
    mCore = FriendCore::create(nullptr, true, 0);
    connect(mCore.get(), &FriendCore::isStoredChanged, this, &FriendGui::isStoredChanged);
}

FriendGui::FriendGui(QSharedPointer<FriendCore> core) : QObject(nullptr) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    mCore = core;
    // Made on the SIP-core thread, the handle goes to the GUI thread before QML receives it.
    QObject *app = QCoreApplication::instance();
    if (!app) app = QCoreApplication::instance();
    // Qt lets an object be pushed away only by the thread it lives on, so the move is made here,
    // before the constructor returns.
    if (app && thread() != app->thread()) moveToThread(app->thread());
    if (mCore) connect(mCore.get(), &FriendCore::isStoredChanged, this, &FriendGui::isStoredChanged);
}

FriendGui::~FriendGui() {
    Thread::mustBeInMainThread("~" + getClassName());
    mCore.reset();
}
