#include "crm/OpenCrmModel.hpp"

#include "bridge/AppContext.hpp"

OpenCrmModel::OpenCrmModel(QObject *parent) : QObject(parent) {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

OpenCrmModel::~OpenCrmModel() = default;

bool OpenCrmModel::isCoreStarted() const { return mCoreStarted; }

void OpenCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
