/*
 * Holds a recorder core for QML through a shared pointer; the constructor that makes its own core
 * also forwards that core's signals.
 */
#include "media/RecorderGui.hpp"

#include "bridge/Thread.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(RecorderGui)

RecorderGui::RecorderGui(QObject *parent) : QObject(parent) {
    Thread::mustBeInMainThread(getClassName());
    mCore = RecorderCore::create();
    connect(mCore.get(), &RecorderCore::errorChanged, this, &RecorderGui::errorChanged);
    connect(mCore.get(), &RecorderCore::ready, this, &RecorderGui::ready);
    connect(mCore.get(), &RecorderCore::stateChanged, this, &RecorderGui::stateChanged);
}

RecorderGui::RecorderGui(QSharedPointer<RecorderCore> core) : mCore(std::move(core)) {
    QJSEngine::setObjectOwnership(this, QJSEngine::JavaScriptOwnership);
    // The destructor demands the main thread, so a handle built on the SIP-core thread is moved to
    // the application's thread.
    if (Thread::isInTalvioThread())
        if (auto app = QCoreApplication::instance()) moveToThread(app->thread());
}

RecorderGui::~RecorderGui() {
    Thread::mustBeInMainThread("~" + getClassName());
    mCore.reset();
}
