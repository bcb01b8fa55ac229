/*
 * Draws the headers the application object needs into one include and turns the presence of each
 * part into a macro defined as 1. Only code that includes this file can test those macros: the
 * preprocessor counts an undefined name in #if as 0, so a source that forgets the include loses
 * its guarded code without an error. Apart from the chat GUI header, each include is
 * unconditional, so a missing header stops the build instead of leaving its macro undefined.
 */
#pragma once

// The application object reaches nearly every other part of the program; each part is
// included here once, with a HAVE_ macro that the shell's code tests. A part that may be
// missing from a build (written by a later feature) is included only when present, and App
// then keeps the matching member null.

#include "sipcore/CoreModel.hpp"
#define HAVE_CORE_MODEL 1
#include "sipcore/CliModel.hpp"
#define HAVE_CLI_MODEL 1
#include "settings/SettingsModel.hpp"
#define HAVE_SETTINGS_MODEL 1
#include "settings/SettingsCore.hpp"
#define HAVE_SETTINGS_CORE 1
#include "utils/ToolModel.hpp"
#define HAVE_TOOL_MODEL 1
#include "bridge/SafeConnection.hpp"
#define HAVE_SAFE_CONNECTION 1
#include "bridge/logger/QtLogger.hpp"
#define HAVE_QT_LOGGER 1
#include "bridge/crash/CrashReporter.hpp"
#define HAVE_CRASH_REPORTER 1
#include "bridge/Paths.hpp"
#define HAVE_PATHS 1
#include "bridge/TalvioEnums.hpp"
#define HAVE_TALVIO_ENUMS 1
#include "utils/Utils.hpp"
#define HAVE_UTILS 1
#include "utils/AppAccess.hpp"
#define HAVE_APP_ACCESS 1
#include "utils/CallbackHelper.hpp"
#define HAVE_CALLBACK_HELPER 1
#include "utils/RequestDialog.hpp"
#define HAVE_REQUEST_DIALOG 1
#include "utils/FocusNavigator.hpp"
#define HAVE_FOCUS_NAVIGATOR 1
#include "utils/KeyboardShortcuts.hpp"
#define HAVE_KEYBOARD_SHORTCUTS 1
#include "utils/providers/AvatarProvider.hpp"
#include "utils/providers/EmojiProvider.hpp"
#include "utils/providers/ImageProvider.hpp"
#include "utils/providers/ScreenProvider.hpp"
#include "utils/providers/ThumbnailProvider.hpp"
#include "utils/providers/WindowIconProvider.hpp"
#include "utils/providers/WindowProvider.hpp"
// One macro answers for the seven provider headers above it, so code under it may use any of them.
// A provider made optional on its own would need a macro of its own.
#define HAVE_IMAGE_PROVIDERS 1

#include "accounts/AccountCore.hpp"
#include "accounts/AccountGui.hpp"
#include "accounts/AccountList.hpp"
#define HAVE_ACCOUNT_LIST 1
#include "calls/CallCore.hpp"
#include "calls/CallList.hpp"
#define HAVE_CALL_LIST 1
#include "calls/CallHistoryList.hpp"
#define HAVE_CALL_HISTORY_LIST 1
#include "chat/ChatList.hpp"
#define HAVE_CHAT_LIST 1
#if __has_include("chat/ChatGui.hpp")
#include "chat/ChatGui.hpp"
// Defined inside the __has_include test: without the header, ChatGui stays the incomplete type
// that App.hpp declares, so code that creates one or calls its methods has to sit under this
// macro.
#define HAVE_CHAT_GUI 1
#endif
#include "conference/ConferenceInfoList.hpp"
#define HAVE_CONFERENCE_INFO_LIST 1
#include "contacts/FriendsManager.hpp"
#define HAVE_FRIENDS_MANAGER 1
#include "contacts/RemotePhonebookSync.hpp"
#define HAVE_REMOTE_PHONEBOOK 1
#include "pbx/PbxCallHistoryModel.hpp"
#include "pbx/PbxChatSyncModel.hpp"
#include "pbx/PbxRecordingModel.hpp"
#include "pbx/PbxReportingModel.hpp"
#include "pbx/PbxVoicemailModel.hpp"
#define HAVE_PBX 1
#include "crm/CrmModel.hpp"
#include "crm/JupixCrmModel.hpp"
#include "crm/OpenCrmModel.hpp"
#include "crm/ReapitCrmModel.hpp"
#include "crm/SalesforceCrmModel.hpp"
#include "crm/ZohoCrmModel.hpp"
// Comes after the last of the six CRM headers; the include of a further connector belongs above
// it, to be covered by the same macro.
#define HAVE_CRM 1
#include "provisioning/UpdateManager.hpp"
#define HAVE_UPDATE_MANAGER 1
#include "provisioning/ProvisioningManager.hpp"
#define HAVE_PROVISIONING_MANAGER 1

#include "notifications/Notifier.hpp"
#define HAVE_NOTIFIER 1
#include "notifications/NotificationBackend.hpp"
#define HAVE_NOTIFICATION_BACKEND 1
#include "notifications/EventCountNotifier.hpp"
#define HAVE_EVENT_COUNT_NOTIFIER 1
#include "notifications/LockEventFilter.hpp"
#define HAVE_LOCK_EVENT_FILTER 1

#include "app/DefaultTranslatorCore.hpp"
#define HAVE_TRANSLATOR_CORE 1
#include "app/MainWindowPlacement.hpp"
#define HAVE_MAIN_WINDOW_PLACEMENT 1
