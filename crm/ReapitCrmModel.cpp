#include "crm/ReapitCrmModel.hpp"

#include "bridge/AppContext.hpp"

ReapitCrmModel::ReapitCrmModel(QObject *parent) : QObject(parent) {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

ReapitCrmModel::~ReapitCrmModel() = default;

bool ReapitCrmModel::isCoreStarted() const { return mCoreStarted; }

void ReapitCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
