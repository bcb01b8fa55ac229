#include "crm/JupixCrmModel.hpp"

#include "bridge/AppContext.hpp"

JupixCrmModel::JupixCrmModel(QObject *parent) : QObject(parent) {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

JupixCrmModel::~JupixCrmModel() = default;

bool JupixCrmModel::isCoreStarted() const { return mCoreStarted; }

void JupixCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
