#include "crm/JupixCrmModel.hpp"

#include "app/App.hpp"

JupixCrmModel::JupixCrmModel(QObject *parent) : QObject(parent) {
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, &JupixCrmModel::onCoreStartedChanged);
}

JupixCrmModel::~JupixCrmModel() = default;

bool JupixCrmModel::isCoreStarted() const { return mCoreStarted; }

void JupixCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
