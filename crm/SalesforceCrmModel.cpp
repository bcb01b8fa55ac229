#include "crm/SalesforceCrmModel.hpp"

#include "bridge/AppContext.hpp"

SalesforceCrmModel::SalesforceCrmModel(QObject *parent) : QObject(parent) {
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

SalesforceCrmModel::~SalesforceCrmModel() = default;

bool SalesforceCrmModel::isCoreStarted() const { return mCoreStarted; }

void SalesforceCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
