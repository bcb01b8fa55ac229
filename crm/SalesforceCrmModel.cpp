#include "crm/SalesforceCrmModel.hpp"

#include "app/App.hpp"

SalesforceCrmModel::SalesforceCrmModel(QObject *parent) : QObject(parent) {
    if (App *app = App::getInstance())
        connect(app, &App::coreStartedChanged, this, &SalesforceCrmModel::onCoreStartedChanged);
}

SalesforceCrmModel::~SalesforceCrmModel() = default;

bool SalesforceCrmModel::isCoreStarted() const { return mCoreStarted; }

void SalesforceCrmModel::onCoreStartedChanged(bool coreStarted) { mCoreStarted = coreStarted; }
