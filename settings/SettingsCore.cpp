#include "settings/SettingsCore.hpp"

#include "app/Thread.hpp"
#include "settings/SettingsModel.hpp"

#include <QCoreApplication>
#include <QSettings>

DEFINE_ABSTRACT_OBJECT(SettingsCore)

QSharedPointer<SettingsCore> SettingsCore::create() {
    auto sharedPointer = QSharedPointer<SettingsCore>(new SettingsCore(), &QObject::deleteLater);
    sharedPointer->setSelf(sharedPointer);
    if (auto app = QCoreApplication::instance()) sharedPointer->moveToThread(app->thread());
    return sharedPointer;
}

SettingsCore::SettingsCore(QObject *parent) : QObject(parent) {
    auto model = SettingsModel::getInstance();
    mCheckForUpdateAvailable = SettingsModel::isCheckForUpdateAvailable();
    if (!model) return;
    mExitOnClose = model->getExitOnClose();
    mAutoStart = model->getAutoStart();
    mConfigLocale = model->getConfigLocale();
    mDownloadFolder = model->getDownloadFolder();
    mDisableChatFeature = model->getDisableChatFeature();
    mAutoCheckForUpdateOnStart = model->getAutoCheckForUpdateOnStart();
}

SettingsCore::SettingsCore(const SettingsCore &settingsCore) : QObject(nullptr) {
    mExitOnClose = settingsCore.mExitOnClose;
    mAutoStart = settingsCore.mAutoStart;
    mConfigLocale = settingsCore.mConfigLocale;
    mDownloadFolder = settingsCore.mDownloadFolder;
    mDisableChatFeature = settingsCore.mDisableChatFeature;
    mCheckForUpdateAvailable = settingsCore.mCheckForUpdateAvailable;
    mAutoCheckForUpdateOnStart = settingsCore.mAutoCheckForUpdateOnStart;
}

SettingsCore::~SettingsCore() {}

void SettingsCore::setSelf(QSharedPointer<SettingsCore> me) {
    Thread::mustBeInTalvioThread(log().arg("SettingsCore"));
    auto model = SettingsModel::getInstance();
    if (!model) return;
    mSettingsModelConnection = SafeConnection<SettingsCore, SettingsModel>::create(me, model);
    auto connection = mSettingsModelConnection;
    QWeakPointer<SafeConnection<SettingsCore, SettingsModel>> weak = connection;

    // Model -> core.
    connection->makeConnectToModel(&SettingsModel::autoStartChanged, [weak](bool autoStart) {
        if (auto c = weak.toStrongRef())
            c->invokeToCore([c, autoStart]() {
                auto core = c->getCoreObject();
                if (core->mAutoStart == autoStart) return;
                core->setAutoStart(autoStart);
                Q_EMIT core->autoStartChanged();
            });
    });
    connection->makeConnectToModel(&SettingsModel::downloadFolderChanged, [weak](QString folder) {
        if (auto c = weak.toStrongRef())
            c->invokeToCore([c, folder]() { c->getCoreObject()->setDownloadFolder(folder); });
    });
    connection->makeConnectToModel(&SettingsModel::exitOnCloseChanged, [weak](bool value) {
        if (auto c = weak.toStrongRef()) c->invokeToCore([c, value]() { c->getCoreObject()->applyExitOnClose(value); });
    });
    connection->makeConnectToModel(&SettingsModel::configLocaleChanged, [weak](QString value) {
        if (auto c = weak.toStrongRef())
            c->invokeToCore([c, value]() { c->getCoreObject()->applyConfigLocale(value); });
    });
    connection->makeConnectToModel(&SettingsModel::disableChatFeatureChanged, [weak](bool value) {
        if (auto c = weak.toStrongRef())
            c->invokeToCore([c, value]() { c->getCoreObject()->applyDisableChatFeature(value); });
    });

    // Core -> model (requests).
    connection->makeConnectToCore(&SettingsCore::setExitOnClose, [weak](bool value) {
        if (auto c = weak.toStrongRef()) c->invokeToModel([c, value]() { c->getModelObject()->setExitOnClose(value); });
    });
    connection->makeConnectToCore(&SettingsCore::setConfigLocale, [weak](QString value) {
        if (auto c = weak.toStrongRef())
            c->invokeToModel([c, value]() { c->getModelObject()->setConfigLocale(value); });
    });
    connection->makeConnectToCore(&SettingsCore::setDisableChatFeature, [weak](bool value) {
        if (auto c = weak.toStrongRef())
            c->invokeToModel([c, value]() { c->getModelObject()->setDisableChatFeature(value); });
    });
}

void SettingsCore::reloadFromModel() {
    Thread::mustBeInTalvioThread(sFunctionName);
    auto model = SettingsModel::getInstance();
    auto connection = mSettingsModelConnection;
    if (!model || !connection) return;
    const bool autoStart = model->getAutoStart();
    const bool exitOnClose = model->getExitOnClose();
    const QString configLocale = model->getConfigLocale();
    const QString downloadFolder = model->getDownloadFolder();
    const bool disableChatFeature = model->getDisableChatFeature();
    const bool checkForUpdateAvailable = SettingsModel::isCheckForUpdateAvailable();
    const bool autoCheckForUpdateOnStart = model->getAutoCheckForUpdateOnStart();
    connection->invokeToCore([connection, autoStart, exitOnClose, configLocale, downloadFolder, disableChatFeature,
                              checkForUpdateAvailable, autoCheckForUpdateOnStart]() {
        auto core = connection->getCoreObject();
        core->setAutoStart(autoStart);
        core->mCheckForUpdateAvailable = checkForUpdateAvailable;
        core->mAutoCheckForUpdateOnStart = autoCheckForUpdateOnStart;
        core->applyDisableChatFeature(disableChatFeature);
        core->applyExitOnClose(exitOnClose);
        core->applyConfigLocale(configLocale);
        core->setDownloadFolder(downloadFolder);
    });
}

void SettingsCore::setAutoStart(bool autoStart) {
    if (mAutoStart == autoStart) return;
    mAutoStart = autoStart;
    setIsSaved(false);
}

void SettingsCore::setDownloadFolder(QString folder) {
    if (mDownloadFolder == folder) return;
    mDownloadFolder = folder;
    Q_EMIT downloadFolderChanged(folder);
    setIsSaved(false);
}

void SettingsCore::setIsSaved(bool saved) {
    if (mIsSaved == saved) return;
    mIsSaved = saved;
    Q_EMIT isSavedChanged(saved);
}

void SettingsCore::applyExitOnClose(bool value) {
    if (mExitOnClose == value) return;
    mExitOnClose = value;
    Q_EMIT exitOnCloseChanged();
}

void SettingsCore::applyConfigLocale(const QString &value) {
    if (mConfigLocale == value) return;
    mConfigLocale = value;
    Q_EMIT configLocaleChanged();
}

void SettingsCore::applyDisableChatFeature(bool value) {
    if (mDisableChatFeature == value) return;
    mDisableChatFeature = value;
    Q_EMIT disableChatFeatureChanged();
}

int SettingsCore::getLastActiveTabIndex() const {
    QSettings settings;
    return settings.value("lastActiveTabIndex", 1).toInt();
}

void SettingsCore::setLastActiveTabIndex(int index) {
    if (getLastActiveTabIndex() == index) return;
    QSettings settings;
    settings.setValue("lastActiveTabIndex", index);
    settings.sync();
    Q_EMIT lastActiveTabIndexChanged();
}

void SettingsCore::save() {
    Thread::mustBeInMainThread(sFunctionName);
    Q_EMIT autoStartChanged();
    auto connection = mSettingsModelConnection;
    if (!SettingsModel::getInstance() || !connection) return;
    auto snapshot = QSharedPointer<SettingsCore>(new SettingsCore(*this), &QObject::deleteLater);
    connection->invokeToModel([connection, snapshot]() {
        auto model = connection->getModelObject();
        model->setAutoStart(snapshot->mAutoStart);
        model->setDownloadFolder(snapshot->mDownloadFolder);
        connection->invokeToCore([connection]() { connection->getCoreObject()->setIsSaved(true); });
    });
}
