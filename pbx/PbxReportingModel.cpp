#include "pbx/PbxReportingModel.hpp"

#include "bridge/AppContext.hpp"

PbxReportingModel::PbxReportingModel(QObject *parent) : QAbstractListModel(parent) {
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        app->onDefaultAccountChanged(this, [this]() { reloadConfiguration(); });
    }
}

PbxReportingModel::~PbxReportingModel() = default;

int PbxReportingModel::rowCount(const QModelIndex &) const { return 0; }

QVariant PbxReportingModel::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> PbxReportingModel::roleNames() const { return {}; }

bool PbxReportingModel::isAvailable() const { return mAvailable; }

bool PbxReportingModel::isLoading() const { return mLoading; }

QString PbxReportingModel::getErrorMessage() const { return mErrorMessage; }

void PbxReportingModel::refresh() {
    // Nothing to ask for until a connection to the PBX has been configured.
    if (!mAvailable || mLoading) return;
}

void PbxReportingModel::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (started)
        reloadConfiguration();
    else
        reset();
}

void PbxReportingModel::reloadConfiguration() { reset(); }

void PbxReportingModel::reset() {
    ++mGeneration;
    if (mAvailable) {
        mAvailable = false;
        emit availableChanged();
    }
    if (mLoading) {
        mLoading = false;
        emit loadingChanged();
    }
}
