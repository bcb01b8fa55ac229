#include "contacts/RemotePhonebookSync.hpp"

#include "bridge/AppContext.hpp"
#include "sipcore/CoreModel.hpp"

RemotePhonebookSync::RemotePhonebookSync(QObject *parent)
    : QAbstractListModel(parent), phonebookTimer(this), blfTimer(this) {
    phonebookTimer.setSingleShot(false);
    connect(&phonebookTimer, &QTimer::timeout, this, [this]() { fetchPhonebook(false); });
    blfTimer.setSingleShot(false);
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

RemotePhonebookSync::~RemotePhonebookSync() = default;

int RemotePhonebookSync::rowCount(const QModelIndex &) const { return 0; }

QVariant RemotePhonebookSync::data(const QModelIndex &, int) const { return {}; }

QHash<int, QByteArray> RemotePhonebookSync::roleNames() const { return {}; }

void RemotePhonebookSync::fetchPhonebook(bool userRequested) {
    Q_UNUSED(userRequested)
    // Nothing to fetch before the core has started with a configured address.
    if (!mCoreStarted || mPhonebookUrl.isEmpty()) return;
}

void RemotePhonebookSync::refreshPhonebookView() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel || !coreModel->getCore()) return;
    // The contact views are told to reload once the SIP core keeps friend lists
    // ("remote_phonebook") and CoreModel announces friend resets.
}

void RemotePhonebookSync::postRefreshPhonebookView() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QMetaObject::invokeMethod(
            coreModel.get(), []() { refreshPhonebookView(); }, Qt::QueuedConnection);
}

void RemotePhonebookSync::onCoreStartedChanged(bool started) {
    mCoreStarted = started;
    if (!started) {
        phonebookTimer.stop();
        blfTimer.stop();
    }
}
