#include "contacts/CarddavGui.hpp"

#include "bridge/Thread.hpp"
#include "contacts/CoreOnSipThread.hpp"

#include <QCoreApplication>
#include <QJSEngine>
#include <QThread>

DEFINE_ABSTRACT_OBJECT(CarddavGui)

CarddavGui::CarddavGui(QObject *parent) : QObject(parent) {
    // The page shows the new directory once its core is there, however long the SIP core takes to get to it.
    contacts::makeCoreOnSipThread<CarddavCore>(this, getClassName(), QStringLiteral("The address book"),
                                               []() { return CarddavCore::create(nullptr); });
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
