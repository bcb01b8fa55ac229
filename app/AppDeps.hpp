#pragma once

// The application object reaches nearly every other part of the program. Each part is
// included here once; a part that is not in this build leaves its HAVE_ macro unset and
// App keeps the matching member null.

#if __has_include("sipcore/CoreModel.hpp")
#include "sipcore/CoreModel.hpp"
#define HAVE_CORE_MODEL 1
#endif
#if __has_include("sipcore/CliModel.hpp")
#include "sipcore/CliModel.hpp"
#define HAVE_CLI_MODEL 1
#endif
#if __has_include("settings/SettingsModel.hpp")
#include "settings/SettingsModel.hpp"
#define HAVE_SETTINGS_MODEL 1
#endif
#if __has_include("settings/SettingsCore.hpp")
#include "settings/SettingsCore.hpp"
#define HAVE_SETTINGS_CORE 1
#endif
#if __has_include("utils/ToolModel.hpp")
#include "utils/ToolModel.hpp"
#define HAVE_TOOL_MODEL 1
#endif
#if __has_include("bridge/SafeConnection.hpp")
#include "bridge/SafeConnection.hpp"
#define HAVE_SAFE_CONNECTION 1
#endif
#if __has_include("bridge/logger/QtLogger.hpp")
#include "bridge/logger/QtLogger.hpp"
#define HAVE_QT_LOGGER 1
#elif __has_include("bridge/QtLogger.hpp")
#include "bridge/QtLogger.hpp"
#define HAVE_QT_LOGGER 1
#endif
#if __has_include("bridge/crash/CrashReporter.hpp")
#include "bridge/crash/CrashReporter.hpp"
#define HAVE_CRASH_REPORTER 1
#elif __has_include("bridge/CrashReporter.hpp")
#include "bridge/CrashReporter.hpp"
#define HAVE_CRASH_REPORTER 1
#endif
#if __has_include("bridge/Paths.hpp")
#include "bridge/Paths.hpp"
#define HAVE_PATHS 1
#elif __has_include("bridge/paths/Paths.hpp")
#include "bridge/paths/Paths.hpp"
#define HAVE_PATHS 1
#endif
#if __has_include("bridge/TalvioEnums.hpp")
#include "bridge/TalvioEnums.hpp"
#define HAVE_TALVIO_ENUMS 1
#endif
#if __has_include("utils/Utils.hpp")
#include "utils/Utils.hpp"
#define HAVE_UTILS 1
#endif
#if __has_include("utils/AppAccess.hpp")
#include "utils/AppAccess.hpp"
#define HAVE_APP_ACCESS 1
#endif
#if __has_include("utils/CallbackHelper.hpp")
#include "utils/CallbackHelper.hpp"
#define HAVE_CALLBACK_HELPER 1
#endif
#if __has_include("utils/RequestDialog.hpp")
#include "utils/RequestDialog.hpp"
#define HAVE_REQUEST_DIALOG 1
#endif
#if __has_include("utils/FocusNavigator.hpp")
#include "utils/FocusNavigator.hpp"
#define HAVE_FOCUS_NAVIGATOR 1
#endif
#if __has_include("utils/KeyboardShortcuts.hpp")
#include "utils/KeyboardShortcuts.hpp"
#define HAVE_KEYBOARD_SHORTCUTS 1
#endif
#if __has_include("utils/providers/ImageProvider.hpp")
#include "utils/providers/AvatarProvider.hpp"
#include "utils/providers/EmojiProvider.hpp"
#include "utils/providers/ImageProvider.hpp"
#include "utils/providers/ScreenProvider.hpp"
#include "utils/providers/ThumbnailProvider.hpp"
#include "utils/providers/WindowIconProvider.hpp"
#include "utils/providers/WindowProvider.hpp"
#define HAVE_IMAGE_PROVIDERS 1
#endif

#if __has_include("accounts/AccountList.hpp")
#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#define HAVE_ACCOUNT_LIST 1
#endif
#if __has_include("calls/CallList.hpp")
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#define HAVE_CALL_LIST 1
#endif
#if __has_include("calls/CallHistoryList.hpp")
#include "calls/CallHistoryList.hpp"
#define HAVE_CALL_HISTORY_LIST 1
#endif
#if __has_include("chat/ChatList.hpp")
#include "chat/ChatList.hpp"
#define HAVE_CHAT_LIST 1
#endif
#if __has_include("chat/ChatGui.hpp")
#include "chat/ChatGui.hpp"
#define HAVE_CHAT_GUI 1
#endif
#if __has_include("conference/ConferenceInfoList.hpp")
#include "conference/ConferenceInfoList.hpp"
#define HAVE_CONFERENCE_INFO_LIST 1
#endif
#if __has_include("contacts/FriendsManager.hpp")
#include "contacts/FriendsManager.hpp"
#define HAVE_FRIENDS_MANAGER 1
#endif
#if __has_include("contacts/RemotePhonebookSync.hpp")
#include "contacts/RemotePhonebookSync.hpp"
#define HAVE_REMOTE_PHONEBOOK 1
#elif __has_include("pbx/RemotePhonebookSync.hpp")
#include "pbx/RemotePhonebookSync.hpp"
#define HAVE_REMOTE_PHONEBOOK 1
#endif
#if __has_include("pbx/PbxCallHistoryModel.hpp")
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxChatSyncModel.hpp"
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxReportingModel.hpp"
#include "pbx/PbxVoicemailModel.hpp"
#define HAVE_PBX 1
#endif
#if __has_include("crm/CrmModel.hpp")
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
#define HAVE_CRM 1
#endif
#if __has_include("provisioning/UpdateManager.hpp")
#include "provisioning/UpdateManager.hpp"
#define HAVE_UPDATE_MANAGER 1
#endif
#if __has_include("provisioning/ProvisioningManager.hpp")
#include "provisioning/ProvisioningManager.hpp"
#define HAVE_PROVISIONING_MANAGER 1
#endif

#if __has_include("notifications/Notifier.hpp")
#include "notifications/Notifier.hpp"
#define HAVE_NOTIFIER 1
#endif
#if __has_include("notifications/NotificationBackend.hpp")
#include "notifications/NotificationBackend.hpp"
#define HAVE_NOTIFICATION_BACKEND 1
#endif
#if __has_include("notifications/EventCountNotifier.hpp")
#include "notifications/EventCountNotifier.hpp"
#define HAVE_EVENT_COUNT_NOTIFIER 1
#endif
#if __has_include("notifications/LockEventFilter.hpp")
#include "notifications/LockEventFilter.hpp"
#define HAVE_LOCK_EVENT_FILTER 1
#elif __has_include("platform/LockEventFilter.hpp")
#include "platform/LockEventFilter.hpp"
#define HAVE_LOCK_EVENT_FILTER 1
#endif

#if __has_include("app/DefaultTranslatorCore.hpp")
#include "app/DefaultTranslatorCore.hpp"
#define HAVE_TRANSLATOR_CORE 1
#endif
#if __has_include("app/MainWindowPlacement.hpp")
#include "app/MainWindowPlacement.hpp"
#define HAVE_MAIN_WINDOW_PLACEMENT 1
#endif
