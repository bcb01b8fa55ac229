#include "crm/OpenCrmModel.hpp"

#include "app/App.hpp"

OpenCrmModel::OpenCrmModel(QObject *parent) : QObject(parent) {
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, &OpenCrmModel::onCoreStartedChanged);
}

OpenCrmModel::~OpenCrmModel() = default;

bool OpenCrmModel::isCoreStarted() const { return mCoreStarted; }

void OpenCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
