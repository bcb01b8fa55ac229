#include "crm/ZohoCrmModel.hpp"

#include "bridge/AppContext.hpp"

ZohoCrmModel::ZohoCrmModel(QObject *parent) : QObject(parent) {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

ZohoCrmModel::~ZohoCrmModel() = default;

bool ZohoCrmModel::isCoreStarted() const { return mCoreStarted; }

void ZohoCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
