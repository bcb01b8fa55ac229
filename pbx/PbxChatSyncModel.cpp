#include "pbx/PbxChatSyncModel.hpp"

#include "bridge/AppContext.hpp"

PbxChatSyncModel::PbxChatSyncModel(QObject *parent) : QObject(parent), mTimer(this) {
    mTimer.setInterval(300000);
    mTimer.setSingleShot(false);
    connect(&mTimer, &QTimer::timeout, this, &PbxChatSyncModel::refresh);
    if (AppContext *app = AppContext::get()) {
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
        app->onDefaultAccountChanged(this, [this]() { onDefaultAccountChanged(); });
    }
}

PbxChatSyncModel::~PbxChatSyncModel() = default;

bool PbxChatSyncModel::isAvailable() const { return mAvailable; }

bool PbxChatSyncModel::isLoading() const { return mLoading; }

QString PbxChatSyncModel::getErrorMessage() const { return mErrorMessage; }

void PbxChatSyncModel::refresh() {
    // Nothing to ask for until a connection to the PBX has been configured.
    if (!mAvailable || mLoading) return;
}

void PbxChatSyncModel::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (started)
        onDefaultAccountChanged();
    else
        reset();
}

void PbxChatSyncModel::onDefaultAccountChanged() { reset(); }

void PbxChatSyncModel::reset() {
    ++mGeneration;
    mTimer.stop();
    if (mAvailable) {
        mAvailable = false;
        emit availableChanged();
    }
    if (mLoading) {
        mLoading = false;
        emit loadingChanged();
    }
}
