#include "pbx/PbxVoicemailModel.hpp"

#include "bridge/AppContext.hpp"

PbxVoicemailModel::PbxVoicemailModel(QObject *parent) : QAbstractListModel(parent), refreshTimer(this) {
    refreshTimer.setInterval(300000);
    refreshTimer.setSingleShot(false);
    connect(&refreshTimer, &QTimer::timeout, this, &PbxVoicemailModel::refresh);
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        app->onDefaultAccountChanged(this, [this]() { reloadConfiguration(); });
    }
}

PbxVoicemailModel::~PbxVoicemailModel() = default;

int PbxVoicemailModel::rowCount(const QModelIndex &) const { return 0; }

QVariant PbxVoicemailModel::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> PbxVoicemailModel::roleNames() const { return {}; }

bool PbxVoicemailModel::isAvailable() const { return mAvailable; }

bool PbxVoicemailModel::isLoading() const { return mLoading; }

QString PbxVoicemailModel::getErrorMessage() const { return mErrorMessage; }

void PbxVoicemailModel::refresh() {
    // Nothing to ask for until a connection to the PBX has been configured.
    if (!mAvailable || mLoading) return;
}

void PbxVoicemailModel::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (started)
        reloadConfiguration();
    else
        reset();
}

void PbxVoicemailModel::reloadConfiguration() { reset(); }

void PbxVoicemailModel::reset() {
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
