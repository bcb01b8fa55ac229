#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <atomic>

class SettingsModel;

// The user interface's copy of the application settings (GUI thread). Built on the SIP-core thread from the
// model's current values, linked to SettingsModel, then moved to the GUI thread.
class SettingsCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(bool exitOnClose READ getExitOnClose WRITE lSetExitOnClose NOTIFY exitOnCloseChanged)
    Q_PROPERTY(bool autoStart READ getAutoStart WRITE setAutoStart NOTIFY autoStartChanged)
    Q_PROPERTY(QString configLocale READ getConfigLocale WRITE lSetConfigLocale NOTIFY configLocaleChanged)
    Q_PROPERTY(QString downloadFolder READ getDownloadFolder WRITE setDownloadFolder NOTIFY downloadFolderChanged)
    Q_PROPERTY(bool disableChatFeature READ getDisableChatFeature WRITE lSetDisableChatFeature NOTIFY
                       disableChatFeatureChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved WRITE setIsSaved NOTIFY isSavedChanged)

public:
    // Creates the live instance on the calling thread (the SIP-core thread at start-up), inside a QSharedPointer
    // whose deleter calls deleteLater, links it to SettingsModel and moves it to the GUI thread.
    static QSharedPointer<SettingsCore> create();

    SettingsCore(QObject *parent = nullptr);
    SettingsCore(const SettingsCore &settingsCore);
    ~SettingsCore();

    // SIP-core thread: reads every mirrored value from SettingsModel and applies it on the GUI thread.
    void reloadFromModel();

    bool getExitOnClose() const { return mExitOnClose; }
    bool getAutoStart() const { return mAutoStart; }
    // Stores the value without notifying (the App reacts to autoStartChanged, emitted by save and the model link).
    void setAutoStart(bool autoStart);
    QString getConfigLocale() const { return mConfigLocale; }
    QString getDownloadFolder() const { return mDownloadFolder; }
    void setDownloadFolder(QString folder);
    bool getDisableChatFeature() const { return mDisableChatFeature; }
    bool getIsSaved() const { return mIsSaved; }
    void setIsSaved(bool saved);

    bool isCheckForUpdateAvailable() const { return mCheckForUpdateAvailable; }
    bool getAutoCheckForUpdateOnStart() const { return mAutoCheckForUpdateOnStart; }

    // Application state kept in the program's own settings store (top level keys).
    Q_INVOKABLE int getLastActiveTabIndex() const;
    Q_INVOKABLE void setLastActiveTabIndex(int index);

    // Writes the values kept until save into the model.
    Q_INVOKABLE void save();

Q_SIGNALS:
    // Requests: the model applies the value and reports it back.
    void setExitOnClose(bool data);
    void setConfigLocale(QString data);
    void setDisableChatFeature(bool data);

    void exitOnCloseChanged();
    void autoStartChanged();
    void configLocaleChanged();
    void downloadFolderChanged(QString folder);
    void disableChatFeatureChanged();
    void isSavedChanged(bool saved);
    void lastActiveTabIndexChanged();

private:
    void setSelf(QSharedPointer<SettingsCore> me);
    void lSetExitOnClose(bool value) { Q_EMIT setExitOnClose(value); }
    void lSetConfigLocale(QString value) { Q_EMIT setConfigLocale(value); }
    void lSetDisableChatFeature(bool value) { Q_EMIT setDisableChatFeature(value); }
    // Applies a value reported by the model: equal values change nothing, others are stored and announced.
    void applyExitOnClose(bool value);
    void applyConfigLocale(const QString &value);
    void applyDisableChatFeature(bool value);

    bool mExitOnClose = false;
    bool mAutoStart = true;
    QString mConfigLocale;
    QString mDownloadFolder;
    bool mDisableChatFeature = false;
    bool mIsSaved = true;
    bool mCheckForUpdateAvailable = false;
    bool mAutoCheckForUpdateOnStart = false;
    QSharedPointer<SafeConnection<SettingsCore, SettingsModel>> mSettingsModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
