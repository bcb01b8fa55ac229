#pragma once

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QSharedPointer>

namespace contacts {

// Makes the new core of a directory handle (LdapGui, CarddavGui) on the SIP-core thread without the GUI thread
// waiting for it: make() runs there once the SIP core gets to it, and its core reaches gui->setCore on the GUI thread
// while the handle lives. Without a running SIP core nothing is made, and that is logged under the handle's class
// name with what it was to prepare.
template <class Core, class Gui, class Make>
void makeCoreOnSipThread(Gui *gui, const QString &className, const QString &what, Make make) {
    Thread::mustBeInMainThread(className);
    auto model = CoreModel::getInstance();
    if (!model) {
        qWarning().noquote()
                << QStringLiteral("[%1] %2 could not be prepared: the SIP core is not there").arg(className, what);
        return;
    }
    QPointer<Gui> self(gui);
    QMetaObject::invokeMethod(
            model.get(),
            [self, className, what, make]() {
                Thread::mustBeInTalvioThread(className + ": making a new core");
                auto coreModel = CoreModel::getInstance();
                if (!coreModel || !coreModel->getCore()) {
                    qWarning().noquote() << QStringLiteral("[%1] %2 could not be prepared: the SIP core is stopped")
                                                    .arg(className, what);
                    return;
                }
                QSharedPointer<Core> core = make();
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

} // namespace contacts
