#include "contacts/RemotePhonebookSync.hpp"

#include "bridge/AppContext.hpp"
#include "sipcore/CoreModel.hpp"

#include <QCollator>
#include <algorithm>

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

void RemotePhonebookSync::setBlfRows(QList<BlfEntry> rows) {
    QCollator collator;
    std::stable_sort(rows.begin(), rows.end(), [&collator](const BlfEntry &a, const BlfEntry &b) {
        return collator.compare(a.name, b.name) < 0;
    });
    mBlfRows = std::move(rows);
}

QVariantList RemotePhonebookSync::searchTeam(const QString &text) const {
    static constexpr int MaxResults = 20;
    QVariantList results;
    const QString needle = text.trimmed();
    if (needle.isEmpty()) return results;
    for (const BlfEntry &entry : mBlfRows) {
        if (!entry.name.contains(needle, Qt::CaseInsensitive) && !entry.extension.contains(needle, Qt::CaseSensitive))
            continue;
        const qsizetype at = entry.blfAddress.lastIndexOf(QLatin1Char('@'));
        if (at < 0) continue;
        const QString extension = entry.extension.trimmed();
        results.append(QVariantMap{
                {QStringLiteral("name"), entry.name},
                {QStringLiteral("extension"), extension},
                {QStringLiteral("address"), QStringLiteral("sip:") + extension + entry.blfAddress.mid(at)}});
        if (results.size() == MaxResults) break;
    }
    return results;
}
