#include "pbx/PbxCallHistoryModel.hpp"

#include "bridge/AppContext.hpp"

PbxCallHistoryModel::PbxCallHistoryModel(QObject *parent) : QAbstractListModel(parent), refreshTimer(this) {
    refreshTimer.setInterval(300000);
    refreshTimer.setSingleShot(false);
    connect(&refreshTimer, &QTimer::timeout, this, &PbxCallHistoryModel::refresh);
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        app->onDefaultAccountChanged(this, [this]() { onDefaultAccountChanged(); });
    }
}

PbxCallHistoryModel::~PbxCallHistoryModel() = default;

int PbxCallHistoryModel::rowCount(const QModelIndex &) const { return 0; }

QVariant PbxCallHistoryModel::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> PbxCallHistoryModel::roleNames() const { return {}; }

bool PbxCallHistoryModel::isAvailable() const { return mAvailable; }

bool PbxCallHistoryModel::isLoading() const { return mLoading; }

QString PbxCallHistoryModel::getErrorMessage() const { return mErrorMessage; }

void PbxCallHistoryModel::refresh() {
    // Nothing to ask for until a connection to the PBX has been configured.
    if (!mAvailable || mLoading) return;
}

void PbxCallHistoryModel::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (started)
        onDefaultAccountChanged();
    else
        reset();
}

void PbxCallHistoryModel::onDefaultAccountChanged() { reset(); }

void PbxCallHistoryModel::reset() {
    ++mGeneration;
    refreshTimer.stop();
    if (mAvailable) {
        mAvailable = false;
        emit availableChanged();
    }
    if (mLoading) {
        mLoading = false;
        emit loadingChanged();
    }
}
