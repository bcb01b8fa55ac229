#pragma once

// QML types registered by App::initCppInterfaces, in their registration order. Each type's
// header is looked for where its feature keeps it; a type not in this build is left out.

#if __has_include("utils/DashRectangle.hpp")
#include "utils/DashRectangle.hpp"
#define HAVE_QML_DashRectangle 1
#endif
#if __has_include("contacts/PhoneNumberProxy.hpp")
#include "contacts/PhoneNumberProxy.hpp"
#define HAVE_QML_PhoneNumberProxy 1
#endif
#if __has_include("bridge/VariantObject.hpp")
#include "bridge/VariantObject.hpp"
#define HAVE_QML_VariantObject 1
#endif
#if __has_include("bridge/proxy/VariantList.hpp")
#include "bridge/proxy/VariantList.hpp"
#define HAVE_QML_VariantList 1
#endif
#if __has_include("conference/ParticipantInfoProxy.hpp")
#include "conference/ParticipantInfoProxy.hpp"
#define HAVE_QML_ParticipantInfoProxy 1
#endif
#if __has_include("conference/ParticipantProxy.hpp")
#include "conference/ParticipantProxy.hpp"
#define HAVE_QML_ParticipantProxy 1
#endif
#if __has_include("conference/ParticipantGui.hpp")
#include "conference/ParticipantGui.hpp"
#define HAVE_QML_ParticipantGui 1
#endif
#if __has_include("conference/ConferenceInfoProxy.hpp")
#include "conference/ConferenceInfoProxy.hpp"
#define HAVE_QML_ConferenceInfoProxy 1
#endif
#if __has_include("conference/ConferenceInfoGui.hpp")
#include "conference/ConferenceInfoGui.hpp"
#define HAVE_QML_ConferenceInfoGui 1
#endif
#if __has_include("contacts/PhoneNumber.hpp")
#include "contacts/PhoneNumber.hpp"
#define HAVE_QML_PhoneNumber 1
#endif
#if __has_include("accounts/AccountGui.hpp")
#include "accounts/AccountGui.hpp"
#define HAVE_QML_AccountGui 1
#endif
#if __has_include("accounts/AccountProxy.hpp")
#include "accounts/AccountProxy.hpp"
#define HAVE_QML_AccountProxy 1
#endif
#if __has_include("accounts/AccountDeviceProxy.hpp")
#include "accounts/AccountDeviceProxy.hpp"
#define HAVE_QML_AccountDeviceProxy 1
#endif
#if __has_include("accounts/AccountDeviceGui.hpp")
#include "accounts/AccountDeviceGui.hpp"
#define HAVE_QML_AccountDeviceGui 1
#endif
#if __has_include("accounts/AccountCore.hpp")
#include "accounts/AccountCore.hpp"
#define HAVE_QML_AccountCore 1
#endif
#if __has_include("calls/CallCore.hpp")
#include "calls/CallCore.hpp"
#define HAVE_QML_CallCore 1
#endif
#if __has_include("calls/CallHistoryProxy.hpp")
#include "calls/CallHistoryProxy.hpp"
#define HAVE_QML_CallHistoryProxy 1
#endif
#if __has_include("calls/CallGui.hpp")
#include "calls/CallGui.hpp"
#define HAVE_QML_CallGui 1
#endif
#if __has_include("calls/CallProxy.hpp")
#include "calls/CallProxy.hpp"
#define HAVE_QML_CallProxy 1
#endif
#if __has_include("chat/ChatProxy.hpp")
#include "chat/ChatProxy.hpp"
#define HAVE_QML_ChatProxy 1
#endif
#if __has_include("chat/ChatGui.hpp")
#include "chat/ChatGui.hpp"
#define HAVE_QML_ChatGui 1
#endif
#if __has_include("chat/EventLogGui.hpp")
#include "chat/EventLogGui.hpp"
#define HAVE_QML_EventLogGui 1
#endif
#if __has_include("chat/ChatMessageGui.hpp")
#include "chat/ChatMessageGui.hpp"
#define HAVE_QML_ChatMessageGui 1
#endif
#if __has_include("chat/EventLogList.hpp")
#include "chat/EventLogList.hpp"
#define HAVE_QML_EventLogList 1
#endif
#if __has_include("chat/EventLogProxy.hpp")
#include "chat/EventLogProxy.hpp"
#define HAVE_QML_EventLogProxy 1
#endif
#if __has_include("chat/ChatMessageContentProxy.hpp")
#include "chat/ChatMessageContentProxy.hpp"
#define HAVE_QML_ChatMessageContentProxy 1
#endif
#if __has_include("chat/ChatMessageFileProxy.hpp")
#include "chat/ChatMessageFileProxy.hpp"
#define HAVE_QML_ChatMessageFileProxy 1
#endif
#if __has_include("chat/ChatMessageContentGui.hpp")
#include "chat/ChatMessageContentGui.hpp"
#define HAVE_QML_ChatMessageContentGui 1
#endif
#if __has_include("conference/ConferenceCore.hpp")
#include "conference/ConferenceCore.hpp"
#define HAVE_QML_ConferenceCore 1
#endif
#if __has_include("conference/ConferenceGui.hpp")
#include "conference/ConferenceGui.hpp"
#define HAVE_QML_ConferenceGui 1
#endif
#if __has_include("contacts/FriendGui.hpp")
#include "contacts/FriendGui.hpp"
#define HAVE_QML_FriendGui 1
#endif
#if __has_include("contacts/FriendCore.hpp")
#include "contacts/FriendCore.hpp"
#define HAVE_QML_FriendCore 1
#endif
#if __has_include("contacts/MagicSearchProxy.hpp")
#include "contacts/MagicSearchProxy.hpp"
#define HAVE_QML_MagicSearchProxy 1
#endif
#if __has_include("contacts/MagicSearchList.hpp")
#include "contacts/MagicSearchList.hpp"
#define HAVE_QML_MagicSearchList 1
#endif
#if __has_include("calls/CameraGui.hpp")
#include "calls/CameraGui.hpp"
#define HAVE_QML_CameraGui 1
#endif
#if __has_include("media/FPSCounter.hpp")
#include "media/FPSCounter.hpp"
#define HAVE_QML_FPSCounter 1
#endif
#if __has_include("chat/EmojiModel.hpp")
#include "chat/EmojiModel.hpp"
#define HAVE_QML_EmojiModel 1
#endif
#if __has_include("chat/EmojiProxy.hpp")
#include "chat/EmojiProxy.hpp"
#define HAVE_QML_EmojiProxy 1
#endif
#if __has_include("chat/ImdnStatusProxy.hpp")
#include "chat/ImdnStatusProxy.hpp"
#define HAVE_QML_ImdnStatusProxy 1
#endif
#if __has_include("media/SoundPlayerGui.hpp")
#include "media/SoundPlayerGui.hpp"
#define HAVE_QML_SoundPlayerGui 1
#endif
#if __has_include("media/RecorderGui.hpp")
#include "media/RecorderGui.hpp"
#define HAVE_QML_RecorderGui 1
#endif
#if __has_include("utils/TimeZoneProxy.hpp")
#include "utils/TimeZoneProxy.hpp"
#define HAVE_QML_TimeZoneProxy 1
#endif
#if __has_include("conference/ParticipantDeviceGui.hpp")
#include "conference/ParticipantDeviceGui.hpp"
#define HAVE_QML_ParticipantDeviceGui 1
#endif
#if __has_include("conference/ParticipantDeviceProxy.hpp")
#include "conference/ParticipantDeviceProxy.hpp"
#define HAVE_QML_ParticipantDeviceProxy 1
#endif
#if __has_include("media/ScreenList.hpp")
#include "media/ScreenList.hpp"
#define HAVE_QML_ScreenList 1
#endif
#if __has_include("media/ScreenProxy.hpp")
#include "media/ScreenProxy.hpp"
#define HAVE_QML_ScreenProxy 1
#endif
#if __has_include("media/VideoSourceDescriptorCore.hpp")
#include "media/VideoSourceDescriptorCore.hpp"
#define HAVE_QML_VideoSourceDescriptorCore 1
#endif
#if __has_include("media/VideoSourceDescriptorGui.hpp")
#include "media/VideoSourceDescriptorGui.hpp"
#define HAVE_QML_VideoSourceDescriptorGui 1
#endif
#if __has_include("utils/RequestDialog.hpp")
#include "utils/RequestDialog.hpp"
#define HAVE_QML_RequestDialog 1
#endif
#if __has_include("contacts/LdapGui.hpp")
#include "contacts/LdapGui.hpp"
#define HAVE_QML_LdapGui 1
#endif
#if __has_include("contacts/LdapProxy.hpp")
#include "contacts/LdapProxy.hpp"
#define HAVE_QML_LdapProxy 1
#endif
#if __has_include("contacts/CarddavGui.hpp")
#include "contacts/CarddavGui.hpp"
#define HAVE_QML_CarddavGui 1
#endif
#if __has_include("contacts/CarddavProxy.hpp")
#include "contacts/CarddavProxy.hpp"
#define HAVE_QML_CarddavProxy 1
#endif
#if __has_include("media/PayloadTypeGui.hpp")
#include "media/PayloadTypeGui.hpp"
#define HAVE_QML_PayloadTypeGui 1
#endif
#if __has_include("media/PayloadTypeProxy.hpp")
#include "media/PayloadTypeProxy.hpp"
#define HAVE_QML_PayloadTypeProxy 1
#endif
#if __has_include("media/PayloadTypeCore.hpp")
#include "media/PayloadTypeCore.hpp"
#define HAVE_QML_PayloadTypeCore 1
#endif
#if __has_include("accounts/LoginPage.hpp")
#include "accounts/LoginPage.hpp"
#define HAVE_QML_LoginPage 1
#endif
#if __has_include("accounts/RegisterPage.hpp")
#include "accounts/RegisterPage.hpp"
#define HAVE_QML_RegisterPage 1
#endif
#if __has_include("utils/DesktopTools.hpp")
#include "utils/DesktopTools.hpp"
#define HAVE_QML_DesktopTools 1
#endif
#if __has_include("utils/AccessibilityHelper.hpp")
#include "utils/AccessibilityHelper.hpp"
#define HAVE_QML_AccessibilityHelper 1
#endif
#if __has_include("utils/FocusHelper.hpp")
#include "utils/FocusHelper.hpp"
#define HAVE_QML_FocusHelper 1
#endif
#if __has_include("app/Constants.hpp")
#include "app/Constants.hpp"
#define HAVE_QML_Constants 1
#endif
#if __has_include("app/EnumsToString.hpp")
#include "app/EnumsToString.hpp"
#define HAVE_QML_EnumsToString 1
#endif
#if __has_include("utils/Utils.hpp")
#include "utils/Utils.hpp"
#define HAVE_QML_Utils 1
#endif
#if __has_include("settings/SettingsCore.hpp")
#include "settings/SettingsCore.hpp"
#define HAVE_QML_SettingsCore 1
#endif
#if __has_include("bridge/TalvioEnums.hpp")
#include "bridge/TalvioEnums.hpp"
#define HAVE_QML_TalvioEnums 1
#endif

inline void registerTalvioTypes(const char *uri) {
#ifdef HAVE_QML_DashRectangle
    qmlRegisterType<DashRectangle>(uri, 1, 0, "DashRectangle");
#endif
#ifdef HAVE_QML_PhoneNumberProxy
    qmlRegisterType<PhoneNumberProxy>(uri, 1, 0, "PhoneNumberProxy");
#endif
#ifdef HAVE_QML_VariantObject
    qmlRegisterType<VariantObject>(uri, 1, 0, "VariantObject");
#endif
#ifdef HAVE_QML_VariantList
    qmlRegisterType<VariantList>(uri, 1, 0, "VariantList");
#endif
#ifdef HAVE_QML_ParticipantInfoProxy
    qmlRegisterType<ParticipantInfoProxy>(uri, 1, 0, "ParticipantInfoProxy");
#endif
#ifdef HAVE_QML_ParticipantProxy
    qmlRegisterType<ParticipantProxy>(uri, 1, 0, "ParticipantProxy");
#endif
#ifdef HAVE_QML_ParticipantGui
    qmlRegisterType<ParticipantGui>(uri, 1, 0, "ParticipantGui");
#endif
#ifdef HAVE_QML_ConferenceInfoProxy
    qmlRegisterType<ConferenceInfoProxy>(uri, 1, 0, "ConferenceInfoProxy");
#endif
#ifdef HAVE_QML_ConferenceInfoGui
    qmlRegisterType<ConferenceInfoGui>(uri, 1, 0, "ConferenceInfoGui");
#endif
#ifdef HAVE_QML_PhoneNumber
    qmlRegisterUncreatableType<PhoneNumber>(uri, 1, 0, "PhoneNumber", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_AccountGui
    qmlRegisterType<AccountGui>(uri, 1, 0, "AccountGui");
#endif
#ifdef HAVE_QML_AccountProxy
    qmlRegisterType<AccountProxy>(uri, 1, 0, "AccountProxy");
#endif
#ifdef HAVE_QML_AccountDeviceProxy
    qmlRegisterType<AccountDeviceProxy>(uri, 1, 0, "AccountDeviceProxy");
#endif
#ifdef HAVE_QML_AccountDeviceGui
    qmlRegisterType<AccountDeviceGui>(uri, 1, 0, "AccountDeviceGui");
#endif
#ifdef HAVE_QML_AccountCore
    qmlRegisterUncreatableType<AccountCore>(uri, 1, 0, "AccountCore", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_CallCore
    qmlRegisterUncreatableType<CallCore>(uri, 1, 0, "CallCore", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_CallHistoryProxy
    qmlRegisterType<CallHistoryProxy>(uri, 1, 0, "CallHistoryProxy");
#endif
#ifdef HAVE_QML_CallGui
    qmlRegisterType<CallGui>(uri, 1, 0, "CallGui");
#endif
#ifdef HAVE_QML_CallProxy
    qmlRegisterType<CallProxy>(uri, 1, 0, "CallProxy");
#endif
#ifdef HAVE_QML_ChatProxy
    qmlRegisterType<ChatProxy>(uri, 1, 0, "ChatProxy");
#endif
#ifdef HAVE_QML_ChatGui
    qmlRegisterType<ChatGui>(uri, 1, 0, "ChatGui");
#endif
#ifdef HAVE_QML_EventLogGui
    qmlRegisterType<EventLogGui>(uri, 1, 0, "EventLogGui");
#endif
#ifdef HAVE_QML_ChatMessageGui
    qmlRegisterType<ChatMessageGui>(uri, 1, 0, "ChatMessageGui");
#endif
#ifdef HAVE_QML_EventLogList
    qmlRegisterType<EventLogList>(uri, 1, 0, "EventLogList");
#endif
#ifdef HAVE_QML_EventLogProxy
    qmlRegisterType<EventLogProxy>(uri, 1, 0, "EventLogProxy");
#endif
#ifdef HAVE_QML_ChatMessageContentProxy
    qmlRegisterType<ChatMessageContentProxy>(uri, 1, 0, "ChatMessageContentProxy");
#endif
#ifdef HAVE_QML_ChatMessageFileProxy
    qmlRegisterType<ChatMessageFileProxy>(uri, 1, 0, "ChatMessageFileProxy");
#endif
#ifdef HAVE_QML_ChatMessageContentGui
    qmlRegisterType<ChatMessageContentGui>(uri, 1, 0, "ChatMessageContentGui");
#endif
#ifdef HAVE_QML_ConferenceCore
    qmlRegisterUncreatableType<ConferenceCore>(uri, 1, 0, "ConferenceCore", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_ConferenceGui
    qmlRegisterType<ConferenceGui>(uri, 1, 0, "ConferenceGui");
#endif
#ifdef HAVE_QML_FriendGui
    qmlRegisterType<FriendGui>(uri, 1, 0, "FriendGui");
#endif
#ifdef HAVE_QML_FriendCore
    qmlRegisterUncreatableType<FriendCore>(uri, 1, 0, "FriendCore", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_MagicSearchProxy
    qmlRegisterType<MagicSearchProxy>(uri, 1, 0, "MagicSearchProxy");
#endif
#ifdef HAVE_QML_MagicSearchList
    qmlRegisterType<MagicSearchList>(uri, 1, 0, "MagicSearchList");
#endif
#ifdef HAVE_QML_CameraGui
    qmlRegisterType<CameraGui>(uri, 1, 0, "CameraGui");
#endif
#ifdef HAVE_QML_FPSCounter
    qmlRegisterType<FPSCounter>(uri, 1, 0, "FPSCounter");
#endif
#ifdef HAVE_QML_EmojiModel
    qmlRegisterType<EmojiModel>(uri, 1, 0, "EmojiModel");
#endif
#ifdef HAVE_QML_EmojiProxy
    qmlRegisterType<EmojiProxy>(uri, 1, 0, "EmojiProxy");
#endif
#ifdef HAVE_QML_ImdnStatusProxy
    qmlRegisterType<ImdnStatusProxy>(uri, 1, 0, "ImdnStatusProxy");
#endif
#ifdef HAVE_QML_SoundPlayerGui
    qmlRegisterType<SoundPlayerGui>(uri, 1, 0, "SoundPlayerGui");
#endif
#ifdef HAVE_QML_RecorderGui
    qmlRegisterType<RecorderGui>(uri, 1, 0, "RecorderGui");
#endif
#ifdef HAVE_QML_TimeZoneProxy
    qmlRegisterType<TimeZoneProxy>(uri, 1, 0, "TimeZoneProxy");
#endif
#ifdef HAVE_QML_ParticipantDeviceGui
    qmlRegisterType<ParticipantDeviceGui>(uri, 1, 0, "ParticipantDeviceGui");
#endif
#ifdef HAVE_QML_ParticipantDeviceProxy
    qmlRegisterType<ParticipantDeviceProxy>(uri, 1, 0, "ParticipantDeviceProxy");
#endif
#ifdef HAVE_QML_ScreenList
    qmlRegisterUncreatableType<ScreenList>(uri, 1, 0, "ScreenList", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_ScreenProxy
    qmlRegisterType<ScreenProxy>(uri, 1, 0, "ScreenProxy");
#endif
#ifdef HAVE_QML_VideoSourceDescriptorCore
    qmlRegisterUncreatableType<VideoSourceDescriptorCore>(uri, 1, 0, "VideoSourceDescriptorCore",
                                                          QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_VideoSourceDescriptorGui
    qmlRegisterType<VideoSourceDescriptorGui>(uri, 1, 0, "VideoSourceDescriptorGui");
#endif
#ifdef HAVE_QML_RequestDialog
    qmlRegisterUncreatableType<RequestDialog>(uri, 1, 0, "RequestDialog", QStringLiteral("Uncreatable"));
#endif
#ifdef HAVE_QML_LdapGui
    qmlRegisterType<LdapGui>(uri, 1, 0, "LdapGui");
#endif
#ifdef HAVE_QML_LdapProxy
    qmlRegisterType<LdapProxy>(uri, 1, 0, "LdapProxy");
#endif
#ifdef HAVE_QML_CarddavGui
    qmlRegisterType<CarddavGui>(uri, 1, 0, "CarddavGui");
#endif
#ifdef HAVE_QML_CarddavProxy
    qmlRegisterType<CarddavProxy>(uri, 1, 0, "CarddavProxy");
#endif
#ifdef HAVE_QML_PayloadTypeGui
    qmlRegisterType<PayloadTypeGui>(uri, 1, 0, "PayloadTypeGui");
#endif
#ifdef HAVE_QML_PayloadTypeProxy
    qmlRegisterType<PayloadTypeProxy>(uri, 1, 0, "PayloadTypeProxy");
#endif
#ifdef HAVE_QML_PayloadTypeCore
    qmlRegisterType<PayloadTypeCore>(uri, 1, 0, "PayloadTypeCore");
#endif
#ifdef HAVE_QML_PayloadTypeCore
    qmlRegisterType<PayloadTypeCore>(uri, 1, 0, "DownloadablePayloadTypeCore");
#endif
}
