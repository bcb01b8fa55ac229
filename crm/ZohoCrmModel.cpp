#include "crm/ZohoCrmModel.hpp"

#include "app/App.hpp"

ZohoCrmModel::ZohoCrmModel(QObject *parent) : QObject(parent) {
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, &ZohoCrmModel::onCoreStartedChanged);
}

ZohoCrmModel::~ZohoCrmModel() = default;

bool ZohoCrmModel::isCoreStarted() const { return mCoreStarted; }

void ZohoCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
