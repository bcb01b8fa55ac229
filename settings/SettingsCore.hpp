#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"
#include "settings/SettingsCoreTable.hpp"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SettingsModel;

// The user interface's copy of the application settings (GUI thread), seen by QML as the singleton SettingsCpp.
// Built on the SIP-core thread from the model's current values, linked to SettingsModel, then moved to the GUI
// thread. The repetitive part (members, accessors, signals, links, save/load/undo rows) comes from the one list in
// settings/SettingsCoreTable.hpp.
class SettingsCore : public QObject, public AbstractObject {
    Q_OBJECT

    // --- Properties -------------------------------------------------------------------------------------------
#define SC_RW(T, n, N) Q_PROPERTY(T n READ get##N WRITE set##N NOTIFY n##Changed)
#define SC_EDIT(T, n, N) SC_RW(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_RW(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_RW(T, n, N)
#define SC_ECHO(T, n, N) SC_RW(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_RW(T, n, N)
#define SC_DIRECT(T, n, N) SC_RW(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_RW(T, n, N)
#define SC_SWITCH(T, n, N) Q_PROPERTY(T n READ get##N WRITE lSet##N NOTIFY n##Changed)
#define SC_SWITCH_LIVE(T, n, N) SC_SWITCH(T, n, N)
#define SC_REPORTED(T, n, N) Q_PROPERTY(T n READ get##N NOTIFY n##Changed)
#define SC_REPORTED_ARG(T, n, N) SC_REPORTED(T, n, N)
#define SC_STATE(T, n, N) SC_REPORTED(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_REPORTED(T, n, N)
#define SC_PLAIN(T, n, N) Q_PROPERTY(T n READ get##N)
#define SC_CONSTANT(T, n, N) Q_PROPERTY(T n READ get##N CONSTANT)
    SETTINGS_CORE_TABLE
#undef SC_EDIT
#undef SC_EDIT_ARG
#undef SC_EDIT_OWN
#undef SC_ECHO
#undef SC_ECHO_ARG
#undef SC_SWITCH
#undef SC_SWITCH_LIVE
#undef SC_DIRECT
#undef SC_DIRECT_ARG
#undef SC_REPORTED
#undef SC_REPORTED_ARG
#undef SC_STATE
#undef SC_STATE_ARG
#undef SC_PLAIN
#undef SC_CONSTANT
#undef SC_RW
    Q_PROPERTY(QString ringtoneName READ getRingtoneName NOTIFY ringtoneChanged)
    Q_PROPERTY(QString ringtonePath READ getRingtonePath WRITE setRingtone NOTIFY ringtoneChanged)
    Q_PROPERTY(QString ringtoneFolder READ getRingtoneFolder WRITE setRingtoneFolder NOTIFY ringtoneChanged)
    Q_PROPERTY(int videoDeviceIndex READ getVideoDeviceIndex NOTIFY videoDeviceChanged)
    Q_PROPERTY(bool isSaved READ getIsSaved WRITE setIsSaved NOTIFY isSavedChanged)
    // The last echo canceller calibration's stage: -1 none yet, then a talvio::EcCalibratorStatus value (0 in
    // progress, 1 done with the delay in echoCancellationCalibration, 2 failed, 3 done without echo). It starts at 3
    // when the last calibration that measured, in an earlier run, heard no echo; at -1 otherwise (a delay measured
    // before is in echoCancellationCalibration).
    Q_PROPERTY(int echoCancellerCalibrationState READ getEchoCancellerCalibrationState NOTIFY
                       echoCancellerCalibrationStateChanged)
    // A call is up: the echo canceller calibration is not offered meanwhile.
    Q_PROPERTY(bool isInCall READ getIsInCall NOTIFY isInCallChanged)

public:
    // Creates the live instance on the calling thread (the SIP-core thread at start-up), inside a QSharedPointer
    // whose deleter calls deleteLater, links it to SettingsModel and moves it to the GUI thread.
    static QSharedPointer<SettingsCore> create();

    SettingsCore(QObject *parent = nullptr);
    // Snapshot: every value, no link, isSaved true.
    SettingsCore(const SettingsCore &settingsCore);
    ~SettingsCore();

    // --- Accessors ----------------------------------------------------------------------------------------------
#define SC_GET(T, n, N)                                                                                                \
    T get##N() const { return m##N; }
#define SC_EDIT(T, n, N)                                                                                               \
    SC_GET(T, n, N)                                                                                                    \
    void set##N(T value);
#define SC_EDIT_ARG(T, n, N) SC_EDIT(T, n, N)
#define SC_EDIT_OWN(T, n, N)                                                                                           \
    T get##N() const;                                                                                                  \
    void set##N(T value);                                                                                              \
    void set##N##FromModel(T value);
#define SC_ECHO(T, n, N)                                                                                               \
    SC_GET(T, n, N)                                                                                                    \
    void set##N(T value, bool force = false);
#define SC_ECHO_ARG(T, n, N) SC_ECHO(T, n, N)
#define SC_DIRECT(T, n, N) SC_EDIT(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_EDIT(T, n, N)
#define SC_SWITCH(T, n, N) SC_GET(T, n, N)
#define SC_SWITCH_LIVE(T, n, N) SC_GET(T, n, N)
#define SC_REPORTED(T, n, N) SC_GET(T, n, N)
#define SC_REPORTED_ARG(T, n, N) SC_GET(T, n, N)
#define SC_STATE(T, n, N) SC_GET(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_GET(T, n, N)
#define SC_PLAIN(T, n, N) SC_GET(T, n, N)
#define SC_CONSTANT(T, n, N) SC_GET(T, n, N)
    SETTINGS_CORE_TABLE
#undef SC_EDIT
#undef SC_EDIT_ARG
#undef SC_EDIT_OWN
#undef SC_ECHO
#undef SC_ECHO_ARG
#undef SC_SWITCH
#undef SC_SWITCH_LIVE
#undef SC_DIRECT
#undef SC_DIRECT_ARG
#undef SC_REPORTED
#undef SC_REPORTED_ARG
#undef SC_STATE
#undef SC_STATE_ARG
#undef SC_PLAIN
#undef SC_CONSTANT
#undef SC_GET

    // The model's reports of devices and gains: a device follows the echo rule; a gain is stored and announced
    // without touching the echo flag or isSaved.
    void setCaptureDeviceFromModel(QVariantMap value);
    void setPlaybackDeviceFromModel(QVariantMap value);
    void setCaptureGainFromModel(float value);
    void setPlaybackGainFromModel(float value);
    // The model's measure of the microphone level: announced, not stored.
    void reportMicVolume(float value);
    void reportShowAccountDevices(bool value);

    QString getRingtoneName() const { return mRingtoneName; }
    QString getRingtonePath() const { return mRingtonePath; }
    QString getRingtoneFolder() const { return mRingtoneFolder; }
    // Stores the path and derives the name (the file name) and the folder from it.
    void setRingtone(QString path);
    void setRingtoneFolder(QString folder);
    // Position of videoDevice in videoDevices (case-sensitive), -1 when absent.
    int getVideoDeviceIndex() const { return mVideoDevices.indexOf(mVideoDevice); }
    bool getIsSaved() const { return mIsSaved; }
    int getEchoCancellerCalibrationState() const { return mEchoCancellerCalibrationState; }
    void setEchoCancellerCalibrationState(int state);
    bool getIsInCall() const { return mIsInCall; }
    void setIsInCall(bool inCall);
    void setIsSaved(bool saved);
    int getCardDAVMinCharForResearch() const { return mCardDAVMinCharForResearch; }
    void setCardDAVMinCharForResearch(int min);
    QString getDefaultDomain() const { return mDefaultDomain; }

    bool isCheckForUpdateAvailable() const { return mCheckForUpdateAvailable; }
    bool getAutoCheckForUpdateOnStart() const { return mAutoCheckForUpdateOnStart; }

    // Application state kept in the program's own settings store (top level keys).
    Q_INVOKABLE void setFirstLaunch(bool first);
    Q_INVOKABLE bool getFirstLaunch() const;
    Q_INVOKABLE void setDisplayDeviceCheckConfirmation(bool display);
    Q_INVOKABLE bool getDisplayDeviceCheckConfirmation() const;
    Q_INVOKABLE int getLastActiveTabIndex() const;
    Q_INVOKABLE void setLastActiveTabIndex(int index);

    // Forwarded to the model on the SIP-core thread (echo canceller calibration, the call-settings page's capture
    // graph, the microphone level, log files).
    Q_INVOKABLE void startEchoCancellerCalibration();
    Q_INVOKABLE void accessCallSettings();
    Q_INVOKABLE void closeCallSettings();
    Q_INVOKABLE void updateMicVolume() const;
    Q_INVOKABLE void cleanLogs() const;
    Q_INVOKABLE void sendLogs() const;

    // Writes the values kept until save into the model; savedChanged... reports the outcome through saveFinished.
    Q_INVOKABLE void save();
    // Writes the session's autostart entry for a value (the application installs it, GUI thread): false when the
    // entry could not be written or removed. A save applies autoStart through it first; an entry that cannot follow
    // the switch leaves the setting as it was and the save reports "autoStart" as not taken.
    static void setAutoStartApplier(std::function<bool(bool)> applier);
    // Shows again the values the model holds (those of the last save) and ends saved.
    Q_INVOKABLE void undo();

    // SIP-core thread: reads every mirrored value from SettingsModel and applies it on the GUI thread.
    void reloadFromModel();
    // SIP-core thread, on snapshots. writeIntoModel returns the names of the settings the model did not take (a
    // read-only entry, a refused value); every other value is written.
    QStringList writeIntoModel(std::shared_ptr<SettingsModel> model) const;
    void writeFromModel(const std::shared_ptr<SettingsModel> &model);
    // GUI thread: applies a snapshot's values to this object.
    void reset(const SettingsCore &settingsCore);

    // Number of value changes that marked the settings unsaved since construction (save compares it).
    quint64 getEditCount() const { return mEditCount; }

Q_SIGNALS:
    // --- Notify signals and requests ----------------------------------------------------------------------------
#define SC_NOTIFY(T, n, N) void n##Changed();
#define SC_NOTIFY_ARG(T, n, N) void n##Changed(T value);
#define SC_EDIT(T, n, N) SC_NOTIFY(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_NOTIFY_ARG(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_NOTIFY(T, n, N)
#define SC_ECHO(T, n, N)                                                                                               \
    SC_NOTIFY(T, n, N)                                                                                                 \
    void lSet##N(T value);
#define SC_ECHO_ARG(T, n, N)                                                                                           \
    SC_NOTIFY_ARG(T, n, N)                                                                                             \
    void lSet##N(T value);
#define SC_DIRECT(T, n, N) SC_NOTIFY(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_NOTIFY_ARG(T, n, N)
#define SC_SWITCH(T, n, N)                                                                                             \
    SC_NOTIFY(T, n, N)                                                                                                 \
    void set##N(T data);
#define SC_SWITCH_LIVE(T, n, N) SC_SWITCH(T, n, N)
#define SC_REPORTED(T, n, N) SC_NOTIFY(T, n, N)
#define SC_REPORTED_ARG(T, n, N) SC_NOTIFY_ARG(T, n, N)
#define SC_STATE(T, n, N) SC_NOTIFY(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_NOTIFY_ARG(T, n, N)
#define SC_PLAIN(T, n, N)
#define SC_CONSTANT(T, n, N)
    SETTINGS_CORE_TABLE
#undef SC_EDIT
#undef SC_EDIT_ARG
#undef SC_EDIT_OWN
#undef SC_ECHO
#undef SC_ECHO_ARG
#undef SC_SWITCH
#undef SC_SWITCH_LIVE
#undef SC_DIRECT
#undef SC_DIRECT_ARG
#undef SC_REPORTED
#undef SC_REPORTED_ARG
#undef SC_STATE
#undef SC_STATE_ARG
#undef SC_PLAIN
#undef SC_CONSTANT
#undef SC_NOTIFY
#undef SC_NOTIFY_ARG

    void ringtoneChanged();
    void isSavedChanged(bool saved);
    void echoCancellerCalibrationStateChanged();
    void isInCallChanged();
    void lEnableDnd(bool value);
    void cardDAVMinCharForResearchChanged(int min);
    void logsFolderChanged(QString folder);
    void cardDAVAddressBookSynchronized();
    void logsUploadTerminated(bool status, QString url);
    void firstLaunchChanged(bool firstLaunch);
    void showVerifyDeviceConfirmationChanged(bool showVerifyDeviceConfirmation);
    void lastActiveTabIndexChanged();
    void ldapConfigChanged();
    // End of a save: success when the model took every value; otherwise the names of the refused settings (the
    // other values are written and the settings stay unsaved).
    void saveFinished(bool success, QStringList refusedSettings);
    // A save of edits is complete: every value taken and the configuration file written. An undo, which marks the
    // settings saved too, never says so.
    void saved();
    // An undo has put back the values the model holds.
    void undone();

private:
    using ModelConnection = SafeConnection<SettingsCore, SettingsModel>;

    void setSelf(QSharedPointer<SettingsCore> me);
    template <class M> void linkRows(const QSharedPointer<ModelConnection> &connection, M *model);
    template <class M> void linkOwnRows(const QSharedPointer<ModelConnection> &connection, M *model);
    // Reads every value the model offers; live switches too when withLive is true.
    template <class M> void readRows(M *model, bool withLive);
    template <class M> QStringList writeRows(M *model) const;
    // Applies a snapshot's values: kept-until-save rows through their setters; switches by requests (undo) or as
    // the model's reports are applied (reload).
    void applyValues(const SettingsCore &values, bool asReported);
    static void setRingtoneValues(SettingsCore *core, const QString &path);
    // The user changed the row's value: marks the settings unsaved and the row to be written by the next save, or
    // consumes the echo of an immediate request. A value the model reports (applyReport) is saved already: it marks
    // nothing, and the row is no longer the user's edit.
    void markChanged(const char *row, bool echoAware);
    void updateIsSaved();
    QVariant editedRowValue(const char *row) const;
    void rememberSavedValues();
    void rememberWrittenValues(const SettingsCore &written, const QStringList &refused);
    static const std::vector<const char *> &editedRows();
    template <class F> void applyReport(F &&apply) {
        const bool reading = std::exchange(mReadingModel, true);
        apply();
        mReadingModel = reading;
    }

#define SC_SWITCH(T, n, N)                                                                                             \
    void lSet##N(T value) { Q_EMIT set##N(value); }                                                                    \
    void apply##N(T value) {                                                                                           \
        if (m##N == value) return;                                                                                     \
        m##N = value;                                                                                                  \
        Q_EMIT n##Changed();                                                                                           \
    }
#define SC_SWITCH_LIVE(T, n, N) SC_SWITCH(T, n, N)
#define SC_REPORTED(T, n, N)                                                                                           \
    void apply##N(T value) {                                                                                           \
        if (m##N == value) return;                                                                                     \
        m##N = value;                                                                                                  \
        Q_EMIT n##Changed();                                                                                           \
    }
#define SC_REPORTED_ARG(T, n, N)                                                                                       \
    void apply##N(T value) {                                                                                           \
        if (m##N == value) return;                                                                                     \
        m##N = value;                                                                                                  \
        Q_EMIT n##Changed(value);                                                                                      \
    }
#define SC_STATE(T, n, N) SC_REPORTED(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_REPORTED_ARG(T, n, N)
#define SC_EDIT(T, n, N)
#define SC_EDIT_ARG(T, n, N)
#define SC_EDIT_OWN(T, n, N)
#define SC_ECHO(T, n, N)
#define SC_ECHO_ARG(T, n, N)
#define SC_DIRECT(T, n, N)
#define SC_DIRECT_ARG(T, n, N)
#define SC_PLAIN(T, n, N)
#define SC_CONSTANT(T, n, N)
    SETTINGS_CORE_TABLE
#undef SC_EDIT
#undef SC_EDIT_ARG
#undef SC_EDIT_OWN
#undef SC_ECHO
#undef SC_ECHO_ARG
#undef SC_SWITCH
#undef SC_SWITCH_LIVE
#undef SC_DIRECT
#undef SC_DIRECT_ARG
#undef SC_REPORTED
#undef SC_REPORTED_ARG
#undef SC_STATE
#undef SC_STATE_ARG
#undef SC_PLAIN
#undef SC_CONSTANT

    // --- Members ------------------------------------------------------------------------------------------------
#define SC_MEMBER(T, n, N) T m##N{};
#define SC_EDIT(T, n, N) SC_MEMBER(T, n, N)
#define SC_EDIT_ARG(T, n, N) SC_MEMBER(T, n, N)
#define SC_EDIT_OWN(T, n, N) SC_MEMBER(T, n, N)
#define SC_ECHO(T, n, N) SC_MEMBER(T, n, N)
#define SC_ECHO_ARG(T, n, N) SC_MEMBER(T, n, N)
#define SC_DIRECT(T, n, N) SC_MEMBER(T, n, N)
#define SC_DIRECT_ARG(T, n, N) SC_MEMBER(T, n, N)
#define SC_SWITCH(T, n, N) SC_MEMBER(T, n, N)
#define SC_SWITCH_LIVE(T, n, N) SC_MEMBER(T, n, N)
#define SC_REPORTED(T, n, N) SC_MEMBER(T, n, N)
#define SC_REPORTED_ARG(T, n, N) SC_MEMBER(T, n, N)
#define SC_STATE(T, n, N) SC_MEMBER(T, n, N)
#define SC_STATE_ARG(T, n, N) SC_MEMBER(T, n, N)
#define SC_PLAIN(T, n, N) SC_MEMBER(T, n, N)
#define SC_CONSTANT(T, n, N) SC_MEMBER(T, n, N)
    SETTINGS_CORE_TABLE
#undef SC_EDIT
#undef SC_EDIT_ARG
#undef SC_EDIT_OWN
#undef SC_ECHO
#undef SC_ECHO_ARG
#undef SC_SWITCH
#undef SC_SWITCH_LIVE
#undef SC_DIRECT
#undef SC_DIRECT_ARG
#undef SC_REPORTED
#undef SC_REPORTED_ARG
#undef SC_STATE
#undef SC_STATE_ARG
#undef SC_PLAIN
#undef SC_CONSTANT
#undef SC_MEMBER

    QString mRingtoneName;
    QString mRingtonePath;
    QString mRingtoneFolder;
    bool mIsSaved = true;
    // Unsaved as a page said (what it keeps beside the settings: the codec switches), whatever the rows.
    bool mMarkedUnsaved = false;
    // The edited rows' values as saved (read from the model, or written by Save).
    QHash<QString, QVariant> mSavedRowValues;
    int mEchoCancellerCalibrationState = -1;
    bool mIsInCall = false;
    quint64 mEditCount = 0;
    // The rows the user changed since the last save or undo: what a save writes.
    QSet<QString> mEditedRows;
    // Echo of an immediate request: set on the SIP-core thread just before the model applies the request; the
    // echo-aware setter that receives the model's answer consumes it instead of marking the settings unsaved. The
    // request's own trailing step clears it, so a request the model does not answer leaves nothing behind.
    std::atomic<bool> mModelEchoPending{false};
    // True while values read again from the model are applied (GUI thread): they are what is saved, not edits.
    bool mReadingModel = false;
    QString mDefaultDomain;
    int mCardDAVMinCharForResearch = 0;
    bool mCheckForUpdateAvailable = false;
    bool mAutoCheckForUpdateOnStart = false;
    QSharedPointer<ModelConnection> mSettingsModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
