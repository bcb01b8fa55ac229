#include "provisioning/ProvisioningManager.hpp"

#include "bridge/AppContext.hpp"
#include "sipcore/CoreModel.hpp"
#include "talvio/config.hh"
#include "talvio/core.hh"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace {
constexpr int MinRefreshSeconds = 300;
constexpr int MaxRefreshSeconds = 86400;
} // namespace

ProvisioningManager::ProvisioningManager(QObject *parent)
    : QObject(parent), networkManager(this), refreshTimer(this), applyRetryTimer(this) {
    refreshTimer.setSingleShot(false);
    refreshTimer.setInterval(3600000);
    applyRetryTimer.setSingleShot(false);
    applyRetryTimer.setInterval(2000);
    connect(&refreshTimer, &QTimer::timeout, this, [this]() { refresh(); });
    connect(&applyRetryTimer, &QTimer::timeout, this, &ProvisioningManager::tryApplyPending);
    if (AppContext *app = AppContext::get())
        app->onCoreStartedChanged(this, [this](bool started) { onCoreStartedChanged(started); });
}

ProvisioningManager::~ProvisioningManager() = default;

QString ProvisioningManager::getUrl() const { return url; }

QString ProvisioningManager::getStatus() const { return status; }

bool ProvisioningManager::isBusy() const { return busy; }

void ProvisioningManager::refresh(const QString &newUrl) {
    Q_UNUSED(newUrl)
    // Downloading and applying the document come with the provisioning feature.
}

void ProvisioningManager::onCoreStartedChanged(bool started) {
    // Timers and a running download are kept while the core is stopped.
    if (started) loadConfiguration();
}

void ProvisioningManager::loadConfiguration() {
    auto coreModel = CoreModel::getInstance();
    if (!coreModel) return;
    QPointer<ProvisioningManager> guard(this);
    QMetaObject::invokeMethod(
            coreModel.get(),
            [guard]() {
                auto coreModel = CoreModel::getInstance();
                auto core = coreModel ? coreModel->getCore() : nullptr;
                if (!core) return;
                const QString provisioningUrl = QString::fromStdString(core->getProvisioningUri());
                int period = 3600;
                if (auto config = core->getConfig())
                    period = config->getInt("app", "provisioning_refresh_seconds", 3600);
                QObject *target = QCoreApplication::instance();
                if (!target) target = QCoreApplication::instance();
                QMetaObject::invokeMethod(
                        target,
                        [guard, provisioningUrl, period]() {
                            if (guard) guard->applyConfiguration(provisioningUrl, period);
                        },
                        Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
}

void ProvisioningManager::applyConfiguration(const QString &newUrl, int periodSeconds) {
    url = newUrl;
    refreshTimer.setInterval(std::clamp(periodSeconds, MinRefreshSeconds, MaxRefreshSeconds) * 1000);
    if (url.isEmpty())
        refreshTimer.stop();
    else
        refreshTimer.start();
    emit changed();
}

void ProvisioningManager::tryApplyPending() {}
