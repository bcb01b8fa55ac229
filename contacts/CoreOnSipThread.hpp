#pragma once

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QSharedPointer>
#include <memory>

namespace contacts {

namespace detail {
// SIP-core thread: makes the core once the SIP core runs (at once when it does), and hands it to the handle.
template <class Core, class Gui, class Make>
void makeCoreWhenStarted(QPointer<Gui> self, const QString &className, const QString &what, Make make) {
    Thread::mustBeInTalvioThread(className + ": making a new core");
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    if (!coreModel->getCore()) {
        // Stopped (a provisioning refresh restarts it): the handle waits for the next start.
        qInfo().noquote()
                << QStringLiteral("[%1] %2 is prepared once the SIP core has started again").arg(className, what);
        auto connection = std::make_shared<QMetaObject::Connection>();
        auto onState = [self, className, what, make, connection](const std::shared_ptr<talvio::Core> &,
                                                                 talvio::GlobalState state, const std::string &) {
            if (!self) {
                QObject::disconnect(*connection); // the handle went meanwhile
                return;
            }
            if (state != talvio::GlobalState::On) return;
            QObject::disconnect(*connection);
            // Once the start has finished, not within it.
            auto retry = [self, className, what, make]() {
                makeCoreWhenStarted<Core, Gui>(self, className, what, make);
            };
            QMetaObject::invokeMethod(CoreModel::getInstance().get(), retry, Qt::QueuedConnection);
        };
        *connection = QObject::connect(coreModel.get(), &CoreModel::globalStateChanged, coreModel.get(), onState);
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
}
} // namespace detail

// Makes the new core of a directory handle (LdapGui, CarddavGui) on the SIP-core thread without the GUI thread
// waiting for it: make() runs there once the SIP core gets to it, and its core reaches gui->setCore on the GUI thread
// while the handle lives. While the SIP core is stopped it is made at the SIP core's next start. Without a SIP core
// model nothing is made, and that is logged under the handle's class name with what it was to prepare.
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
            [self, className, what, make]() { detail::makeCoreWhenStarted<Core, Gui>(self, className, what, make); },
            Qt::QueuedConnection);
}

} // namespace contacts
