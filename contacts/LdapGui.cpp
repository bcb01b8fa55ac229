#include "contacts/LdapGui.hpp"

#include "bridge/Thread.hpp"
#include "contacts/CoreOnSipThread.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(LdapGui)

LdapGui::LdapGui(QObject *parent) : QObject(parent) {
    // The page shows the new directory once its core is there, however long the SIP core takes to get to it.
    contacts::makeCoreOnSipThread<LdapCore>(this, getClassName(), QStringLiteral("The LDAP directory"),
                                            []() { return LdapCore::create(nullptr); });
}

void LdapGui::setCore(QSharedPointer<LdapCore> core) {
    if (mCore || !core) return;
    mCore = core;
    Q_EMIT coreChanged();
}

LdapGui::LdapGui(QSharedPointer<LdapCore> core) : QObject(nullptr), mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

LdapGui::~LdapGui() { Thread::mustBeInMainThread("~" + getClassName()); }
