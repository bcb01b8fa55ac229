#include "contacts/LdapGui.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(LdapGui)

LdapGui::LdapGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(sFunctionName);
    // The new ldap core is made on the SIP-core thread without waiting for it: the page shows it once it is
    // there, however long the SIP core takes to get to it.
    auto model = CoreModel::getInstance();
    if (!model) {
        qWarning().noquote() << log().arg("The LDAP directory could not be prepared: the SIP core is not there");
        return;
    }
    QPointer<LdapGui> self(this);
    QMetaObject::invokeMethod(
            model.get(),
            [self]() {
                Thread::mustBeInTalvioThread(QStringLiteral("LdapGui: making a new core"));
                auto coreModel = CoreModel::getInstance();
                if (!coreModel || !coreModel->getCore()) {
                    qWarning().noquote()
                            << "[LdapGui] The LDAP directory could not be prepared: the SIP core is stopped";
                    return;
                }
                QSharedPointer<LdapCore> core = LdapCore::create(nullptr);
                QObject *app = QCoreApplication::instance();
                if (!app) return;
                QMetaObject::invokeMethod(
                        app,
                        [self, core]() {
                            if (self) self->setCore(core);
                        },
                        Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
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
