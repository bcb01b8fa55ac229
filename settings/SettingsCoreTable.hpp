#pragma once

// The settings the user interface sees through SettingsCpp, in the order QML lists them. One row per setting;
// the row's macro gives how a write from QML behaves and how the model's value reaches the core:
//   SC_EDIT(T, name, Name)          kept until save: setName compares, stores, emits nameChanged(), marks unsaved;
//                                   the model's report goes through setName; saved, loaded and undone.
//   SC_EDIT_ARG(T, name, Name)      as SC_EDIT, nameChanged carries the new value.
//   SC_EDIT_OWN(T, name, Name)      as SC_EDIT with a hand-written getName, setName and setNameFromModel (model
//                                   report).
//   SC_ECHO_ARG(T, name, Name)      as SC_EDIT_ARG, echo-aware: an answer to the immediate request lSetName does not
//                                   mark the settings unsaved.
//   SC_ECHO(T, name, Name)          as SC_ECHO_ARG without the value in nameChanged().
//   SC_SWITCH(T, name, Name)        applied at once: a write emits setName(data); the model's report is compared and
//                                   stored; saved, loaded, undone by a request.
//   SC_SWITCH_LIVE(T, name, Name)   as SC_SWITCH, never written by save nor read by load.
//   SC_DIRECT(T, name, Name)        written directly (compare, store, emit, isSaved untouched).
//   SC_DIRECT_ARG(T, name, Name)    as SC_DIRECT, nameChanged carries the new value.
//   SC_REPORTED(T, name, Name)      read-only, reported by the model.
//   SC_REPORTED_ARG(T, name, Name)  as SC_REPORTED, nameChanged carries the new value.
//   SC_STATE(T, name, Name)         as SC_REPORTED, live state: neither copied by load nor applied by undo.
//   SC_STATE_ARG(T, name, Name)     as SC_STATE, nameChanged carries the new value.
//   SC_PLAIN(T, name, Name)         read-only, without notify signal (refreshed by load and undo).
//   SC_CONSTANT(T, name, Name)      read once, never notified.
// The model side follows one naming rule: SettingsModel::getName, SettingsModel::setName and the change signal
// SettingsModel::nameChanged. A row links to the model as soon as the model offers these three.
// Each expansion site defines every row macro, expands SETTINGS_CORE_TABLE and undefines them again.
#define SETTINGS_CORE_TABLE                                                                                            \
    SC_EDIT(bool, vfsEnabled, VfsEnabled)                                                                              \
    SC_DIRECT(bool, disableMeetingsFeature, DisableMeetingsFeature)                                                    \
    SC_EDIT(bool, videoEnabled, VideoEnabled)                                                                          \
    SC_EDIT(bool, echoCancellationEnabled, EchoCancellationEnabled)                                                    \
    SC_EDIT(bool, showPastMeetings, ShowPastMeetings)                                                                  \
    SC_EDIT(bool, autoDownloadReceivedFiles, AutoDownloadReceivedFiles)                                                \
    SC_EDIT_OWN(QString, downloadFolder, DownloadFolder)                                                               \
    SC_EDIT(bool, displayNotificationContent, DisplayNotificationContent)                                              \
    SC_STATE(int, echoCancellationCalibration, EchoCancellationCalibration)                                            \
    SC_EDIT(bool, automaticallyRecordCallsEnabled, AutomaticallyRecordCallsEnabled)                                    \
    SC_EDIT(bool, callToneIndicationsEnabled, CallToneIndicationsEnabled)                                              \
    SC_STATE_ARG(bool, captureGraphRunning, CaptureGraphRunning)                                                       \
    SC_REPORTED_ARG(QVariantList, captureDevices, CaptureDevices)                                                      \
    SC_REPORTED_ARG(QVariantList, playbackDevices, PlaybackDevices)                                                    \
    SC_REPORTED_ARG(QVariantList, ringerDevices, RingerDevices)                                                        \
    SC_REPORTED_ARG(QVariantList, conferenceLayouts, ConferenceLayouts)                                                \
    SC_REPORTED_ARG(QVariantList, mediaEncryptions, MediaEncryptions)                                                  \
    SC_ECHO_ARG(float, playbackGain, PlaybackGain)                                                                     \
    SC_ECHO_ARG(float, captureGain, CaptureGain)                                                                       \
    SC_ECHO_ARG(QVariantMap, captureDevice, CaptureDevice)                                                             \
    SC_ECHO_ARG(QVariantMap, playbackDevice, PlaybackDevice)                                                           \
    SC_EDIT_ARG(QVariantMap, ringerDevice, RingerDevice)                                                               \
    SC_EDIT(QString, callForwardToAddress, CallForwardToAddress)                                                       \
    SC_EDIT(bool, ipv6Enabled, Ipv6Enabled)                                                                            \
    SC_EDIT(bool, hideFps, HideFps)                                                                                    \
    SC_EDIT_OWN(bool, autoStart, AutoStart)                                                                            \
    SC_ECHO(QVariantMap, conferenceLayout, ConferenceLayout)                                                           \
    SC_EDIT(QVariantMap, mediaEncryption, MediaEncryption)                                                             \
    SC_EDIT_ARG(bool, mediaEncryptionMandatory, MediaEncryptionMandatory)                                              \
    SC_EDIT_ARG(bool, createEndToEndEncryptedMeetingsAndGroupCalls, CreateEndToEndEncryptedMeetingsAndGroupCalls)      \
    SC_REPORTED(QStringList, videoDevices, VideoDevices)                                                               \
    SC_ECHO(QString, videoDevice, VideoDevice)                                                                         \
    SC_DIRECT_ARG(float, micVolume, MicVolume)                                                                         \
    SC_EDIT(bool, logsEnabled, LogsEnabled)                                                                            \
    SC_EDIT(bool, fullLogsEnabled, FullLogsEnabled)                                                                    \
    SC_EDIT(bool, crashReporterEnabled, CrashReporterEnabled)                                                          \
    SC_PLAIN(QString, logsEmail, LogsEmail)                                                                            \
    SC_PLAIN(QString, logsFolder, LogsFolder)                                                                          \
    SC_SWITCH(bool, dnd, Dnd)                                                                                          \
    SC_DIRECT_ARG(bool, showAccountDevices, ShowAccountDevices)                                                        \
    SC_SWITCH(bool, disableChatFeature, DisableChatFeature)                                                            \
    SC_SWITCH(bool, disableBroadcastFeature, DisableBroadcastFeature)                                                  \
    SC_SWITCH(bool, disableCallForward, DisableCallForward)                                                            \
    SC_SWITCH(bool, hideSettings, HideSettings)                                                                        \
    SC_SWITCH(bool, hideAccountSettings, HideAccountSettings)                                                          \
    SC_SWITCH(bool, disableCallRecordings, DisableCallRecordings)                                                      \
    SC_SWITCH(bool, assistantHideCreateAccount, AssistantHideCreateAccount)                                            \
    SC_SWITCH(bool, assistantDisableQrCode, AssistantDisableQrCode)                                                    \
    SC_SWITCH(bool, assistantHideThirdPartyAccount, AssistantHideThirdPartyAccount)                                    \
    SC_SWITCH(bool, hideSipAddresses, HideSipAddresses)                                                                \
    SC_SWITCH(bool, darkModeAllowed, DarkModeAllowed)                                                                  \
    SC_SWITCH(int, maxAccount, MaxAccount)                                                                             \
    SC_SWITCH(bool, assistantGoDirectlyToThirdPartySipAccountLogin, AssistantGoDirectlyToThirdPartySipAccountLogin)    \
    SC_SWITCH(QString, assistantThirdPartySipAccountDomain, AssistantThirdPartySipAccountDomain)                       \
    SC_SWITCH(QString, assistantThirdPartySipAccountTransport, AssistantThirdPartySipAccountTransport)                 \
    SC_SWITCH(bool, exitOnClose, ExitOnClose)                                                                          \
    SC_SWITCH(bool, syncLdapContacts, SyncLdapContacts)                                                                \
    SC_SWITCH(QString, configLocale, ConfigLocale)                                                                     \
    SC_DIRECT(int, shortcutCount, ShortcutCount)                                                                       \
    SC_DIRECT(QVariantList, shortcuts, Shortcuts)                                                                      \
    SC_SWITCH_LIVE(bool, disableCommandLine, DisableCommandLine)                                                       \
    SC_SWITCH_LIVE(bool, ctiEnabled, CtiEnabled)                                                                       \
    SC_SWITCH(bool, callControlEnabled, CallControlEnabled)                                                            \
    SC_SWITCH(bool, incomingCallUrlEnabled, IncomingCallUrlEnabled)                                                    \
    SC_SWITCH(QString, incomingCallUrl, IncomingCallUrl)                                                               \
    SC_SWITCH(bool, incomingAnsweredUrlEnabled, IncomingAnsweredUrlEnabled)                                            \
    SC_SWITCH(QString, incomingAnsweredUrl, IncomingAnsweredUrl)                                                       \
    SC_SWITCH(bool, outgoingAnsweredUrlEnabled, OutgoingAnsweredUrlEnabled)                                            \
    SC_SWITCH(QString, outgoingAnsweredUrl, OutgoingAnsweredUrl)                                                       \
    SC_SWITCH_LIVE(QString, commandLine, CommandLine)                                                                  \
    SC_CONSTANT(QFont, emojiFont, EmojiFont)                                                                           \
    SC_CONSTANT(QFont, textMessageFont, TextMessageFont)                                                               \
    SC_SWITCH_LIVE(QString, themeMainColor, ThemeMainColor)                                                            \
    SC_SWITCH_LIVE(QString, themeAboutPictureUrl, ThemeAboutPictureUrl)
