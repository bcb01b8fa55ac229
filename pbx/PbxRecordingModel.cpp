#include "pbx/PbxRecordingModel.hpp"

#include "bridge/AppContext.hpp"

PbxRecordingModel::PbxRecordingModel(QObject *parent)
    : QAbstractListModel(parent), refreshTimer(this), autoAiTimer(this) {
    refreshTimer.setInterval(300000);
    refreshTimer.setSingleShot(false);
    connect(&refreshTimer, &QTimer::timeout, this, &PbxRecordingModel::refresh);
    autoAiTimer.setInterval(1500);
    autoAiTimer.setSingleShot(true);
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        app->onDefaultAccountChanged(this, [this]() { reloadConfiguration(); });
    }
}

PbxRecordingModel::~PbxRecordingModel() = default;

int PbxRecordingModel::rowCount(const QModelIndex &) const { return 0; }

QVariant PbxRecordingModel::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> PbxRecordingModel::roleNames() const { return {}; }

bool PbxRecordingModel::isAvailable() const { return mAvailable; }

bool PbxRecordingModel::isLoading() const { return mLoading; }

QString PbxRecordingModel::getErrorMessage() const { return mErrorMessage; }

void PbxRecordingModel::refresh() {
    // Nothing to ask for until a connection to the PBX has been configured.
    if (!mAvailable || mLoading) return;
}

void PbxRecordingModel::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (started)
        reloadConfiguration();
    else
        reset();
}

void PbxRecordingModel::reloadConfiguration() { reset(); }

void PbxRecordingModel::reset() {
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
