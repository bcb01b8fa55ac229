#include "calls/CallCore.hpp"

#include "calls/CallModel.hpp"
#include "utils/Utils.hpp"

#include <QCoreApplication>
#include <QJSEngine>

DEFINE_ABSTRACT_OBJECT(CallCore)

CallCore::CallCore(TalvioEnums::CallDir dir, QObject *parent) : QObject(parent), mDir(dir) {
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

CallCore::~CallCore() {
    // The call holds the model as its listener until the model removes itself, on its own thread.
    if (mCallModel) Q_EMIT mCallModel->removeListener();
}

TalvioEnums::CallDir CallCore::getDir() const { return mDir; }

QSharedPointer<CallCore> CallCore::create(const std::shared_ptr<talvio::Call> &call) {
    if (!call) return nullptr;
    QSharedPointer<CallCore> core(new CallCore(TalvioEnums::fromTalvio(call->getDir())), &QObject::deleteLater);
    core->mCallModel = Utils::makeQObject_ptr<CallModel>(call);
    core->mCallModel->setListener(std::shared_ptr<talvio::CallListener>(core->mCallModel, core->mCallModel.get()));
    if (auto app = QCoreApplication::instance()) core->moveToThread(app->thread());
    return core;
}

std::shared_ptr<CallModel> CallCore::getModel() const { return mCallModel; }
