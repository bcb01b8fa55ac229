#include "contacts/LdapGui.hpp"

#include "bridge/DispatchSynchronously.hpp"
#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(LdapGui)

LdapGui::LdapGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(sFunctionName);
    auto model = CoreModel::getInstance();
    const bool made = Brevane::dispatchSynchronously(
            model.get(),
            [this]() {
                Thread::mustBeInTalvioThread(sFunctionName);
                mCore = LdapCore::create(nullptr);
            },
            5000);
    if (!made)
        qWarning().noquote() << log().arg("The LDAP directory could not be prepared: the SIP core is busy or stopped");
}

LdapGui::LdapGui(QSharedPointer<LdapCore> core) : QObject(nullptr), mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

LdapGui::~LdapGui() { Thread::mustBeInMainThread("~" + getClassName()); }
