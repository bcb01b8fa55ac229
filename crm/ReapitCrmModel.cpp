#include "crm/ReapitCrmModel.hpp"

#include "app/App.hpp"

ReapitCrmModel::ReapitCrmModel(QObject *parent) : QObject(parent) {
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, &ReapitCrmModel::onCoreStartedChanged);
}

ReapitCrmModel::~ReapitCrmModel() = default;

bool ReapitCrmModel::isCoreStarted() const { return mCoreStarted; }

void ReapitCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
