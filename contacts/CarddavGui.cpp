#include "contacts/CarddavGui.hpp"

#include "bridge/Thread.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QPointer>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CarddavGui)

CarddavGui::CarddavGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(sFunctionName);
    // The new carddav core is made on the SIP-core thread without waiting for it: the page shows it once it is
    // there, however long the SIP core takes to get to it.
    auto model = CoreModel::getInstance();
    if (!model) {
        qWarning().noquote() << log().arg("The address book could not be prepared: the SIP core is not there");
        return;
    }
    QPointer<CarddavGui> self(this);
    QMetaObject::invokeMethod(
            model.get(),
            [self]() {
                Thread::mustBeInTalvioThread(QStringLiteral("CarddavGui: making a new core"));
                auto coreModel = CoreModel::getInstance();
                if (!coreModel || !coreModel->getCore()) {
                    qWarning().noquote()
                            << "[CarddavGui] The address book could not be prepared: the SIP core is stopped";
                    return;
                }
                QSharedPointer<CarddavCore> core = CarddavCore::create(nullptr);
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

void CarddavGui::setCore(QSharedPointer<CarddavCore> core) {
    if (mCore || !core) return;
    mCore = core;
    Q_EMIT coreChanged();
}

CarddavGui::CarddavGui(QSharedPointer<CarddavCore> core) : QObject(nullptr), mCore(core) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

CarddavGui::~CarddavGui() { Thread::mustBeInMainThread("~" + getClassName()); }
