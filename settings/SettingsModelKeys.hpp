#pragma once

// The plain settings of SettingsModel: one row per setting, expanded where the getters, setters and their
// announcements are defined. Columns: Name (getName/setName), change signal, section, key, value kind, default,
// setter kind, signal kind.
//   Value kinds: BOOL (getBool/setBool), INTBOOL (getInt != 0, setInt 0/1), INTBOOL_B (getInt != 0, setBool),
//                INT (getInt/setInt), STRING (UTF-8 text).
//   Setter kinds: CMP (writes and announces only a different value), WRITE (writes and announces every call),
//                 NONE (read only).
//   Signal kinds: SIG1 (carries the value), SIG0 (no argument), NOSIG.
#define SETTINGS_MODEL_PLAIN_SETTINGS(X)                                                                               \
    X(AssistantDisableQrCode, assistantDisableQrCodeChanged, UiSection, "assistant_disable_qr_code", BOOL, true, CMP,  \
      SIG1)                                                                                                            \
    X(AssistantGoDirectlyToThirdPartySipAccountLogin, assistantGoDirectlyToThirdPartySipAccountLoginChanged,           \
      UiSection, "assistant_go_directly_to_third_party_sip_account_login", BOOL, false, CMP, SIG1)                     \
    X(AssistantHideCreateAccount, assistantHideCreateAccountChanged, UiSection, "assistant_hide_create_account", BOOL, \
      false, CMP, SIG1)                                                                                                \
    X(AssistantHideThirdPartyAccount, assistantHideThirdPartyAccountChanged, UiSection,                                \
      "assistant_hide_third_party_account", BOOL, false, CMP, SIG1)                                                    \
    X(AssistantThirdPartySipAccountDomain, assistantThirdPartySipAccountDomainChanged, UiSection,                      \
      "assistant_third_party_sip_account_domain", STRING, "", CMP, SIG1)                                               \
    X(AssistantThirdPartySipAccountTransport, assistantThirdPartySipAccountTransportChanged, UiSection,                \
      "assistant_third_party_sip_account_transport", STRING, "TLS", CMP, SIG1)                                         \
    X(AutoStart, autoStartChanged, UiSection, "auto_start", BOOL, true, CMP, SIG1)                                     \
    X(AutomaticallyRecordCallsEnabled, automaticallyRecordCallsEnabledChanged, UiSection,                              \
      "automatically_record_calls", INTBOOL, false, WRITE, SIG1)                                                       \
    X(CallControlEnabled, callControlEnabledChanged, UiSection, "call_control_enabled", BOOL, false, CMP, SIG1)        \
    X(CallForwardToAddress, callForwardToAddressChanged, UiSection, "call_forward_to_address", STRING, "", WRITE,      \
      SIG1)                                                                                                            \
    X(CommandLine, commandLineChanged, UiSection, "command_line", STRING, "", CMP, SIG1)                               \
    X(ConfigLocale, configLocaleChanged, UiSection, "locale", STRING, "", CMP, SIG1)                                   \
    X(DarkModeAllowed, darkModeAllowedChanged, UiSection, "dark_mode_allowed", BOOL, false, CMP, SIG1)                 \
    X(DisableBroadcastFeature, disableBroadcastFeatureChanged, UiSection, "disable_broadcast_feature", BOOL, true,     \
      CMP, SIG1)                                                                                                       \
    X(DisableCallForward, disableCallForwardChanged, UiSection, "disable_call_forward", BOOL, true, CMP, SIG1)         \
    X(DisableCallRecordings, disableCallRecordingsChanged, UiSection, "disable_call_recordings_feature", BOOL, false,  \
      CMP, SIG1)                                                                                                       \
    X(DisableChatFeature, disableChatFeatureChanged, UiSection, "disable_chat_feature", BOOL, false, CMP, SIG1)        \
    X(DisableCommandLine, disableCommandLineChanged, UiSection, "disable_command_line", BOOL, false, CMP, SIG1)        \
    X(DisableMeetingsFeature, disableMeetingsFeatureChanged, UiSection, "disable_meetings_feature", INTBOOL_B, false,  \
      WRITE, SIG0)                                                                                                     \
    X(DisplayNotificationContent, displayNotificationContentChanged, UiSection, "display_notification_content",        \
      INTBOOL, true, WRITE, SIG1)                                                                                      \
    X(ExitOnClose, exitOnCloseChanged, UiSection, "exit_on_close", BOOL, false, CMP, SIG1)                             \
    X(HideAccountSettings, hideAccountSettingsChanged, UiSection, "hide_account_settings", BOOL, false, CMP, SIG1)     \
    X(HideFps, hideFpsChanged, UiSection, "hide_fps", BOOL, true, CMP, SIG1)                                           \
    X(HideSettings, hideSettingsChanged, UiSection, "hide_settings", BOOL, false, CMP, SIG1)                           \
    X(HideSipAddresses, hideSipAddressesChanged, UiSection, "hide_sip_addresses", BOOL, false, CMP, SIG1)              \
    X(IncomingAnsweredUrl, incomingAnsweredUrlChanged, UiSection, "incoming_answered_url", STRING, "", CMP, SIG1)      \
    X(IncomingAnsweredUrlEnabled, incomingAnsweredUrlEnabledChanged, UiSection, "incoming_answered_url_enabled", BOOL, \
      false, CMP, SIG1)                                                                                                \
    X(IncomingCallUrl, incomingCallUrlChanged, UiSection, "incoming_call_url", STRING, "", CMP, SIG1)                  \
    X(IncomingCallUrlEnabled, incomingCallUrlEnabledChanged, UiSection, "incoming_call_url_enabled", BOOL, false, CMP, \
      SIG1)                                                                                                            \
    X(MaxAccount, maxAccountChanged, UiSection, "max_account", INT, 1, CMP, SIG1)                                      \
    X(OutgoingAnsweredUrl, outgoingAnsweredUrlChanged, UiSection, "outgoing_answered_url", STRING, "", CMP, SIG1)      \
    X(OutgoingAnsweredUrlEnabled, outgoingAnsweredUrlEnabledChanged, UiSection, "outgoing_answered_url_enabled", BOOL, \
      false, CMP, SIG1)                                                                                                \
    X(ShortcutCount, shortcutCountChanged, UiSection, "shortcut_count", INT, 0, CMP, SIG1)                             \
    X(ShowPastMeetings, showPastMeetingsChanged, UiSection, "show_past_meetings", INTBOOL_B, false, WRITE, SIG1)       \
    X(SyncLdapContacts, syncLdapContactsChanged, UiSection, "sync_ldap_contacts", BOOL, false, CMP, SIG1)              \
    X(ThemeAboutPictureUrl, themeAboutPictureUrlChanged, UiSection, "theme_about_picture_url", STRING, "", CMP, SIG1)  \
    X(ThemeMainColor, themeMainColorChanged, UiSection, "theme_main_color", STRING, "black", CMP, SIG1)                \
    X(UsernameOnlyForCardDAVLookupsInCalls, usernameOnlyForCardDAVLookupsInCallsChanged, UiSection,                    \
      "username_only_for_carddav_lookups_in_calls", BOOL, false, CMP, SIG1)                                            \
    X(UsernameOnlyForLdapLookupsInCalls, usernameOnlyForLdapLookupsInCallsChanged, UiSection,                          \
      "username_only_for_ldap_lookups_in_calls", BOOL, false, CMP, SIG1)                                               \
    X(VfsEnabled, vfsEnabledChanged, UiSection, "vfs_enabled", INTBOOL, false, WRITE, SIG1)                            \
    X(SystrayNotificationBlink, systrayNotificationBlinkChanged, UiSection, "systray_notification_blink", INTBOOL,     \
      true, NONE, NOSIG)                                                                                               \
    X(SystrayNotificationFiltered, systrayNotificationFilteredChanged, UiSection, "systray_notification_filtered",     \
      INTBOOL, false, NONE, NOSIG)                                                                                     \
    X(SystrayNotificationGlobal, systrayNotificationGlobalChanged, UiSection, "systray_notification_global", INTBOOL,  \
      true, NONE, NOSIG)                                                                                               \
    X(EmojiFontSize, emojiFontSizeChanged, UiSection, "emoji_font_size", INT, 10, NONE, NOSIG)                         \
    X(TextMessageFontSize, textMessageFontSizeChanged, UiSection, "text_message_font_size", INT, 10, NONE, NOSIG)      \
    X(CreateEndToEndEncryptedMeetingsAndGroupCalls, createEndToEndEncryptedMeetingsAndGroupCallsChanged, AppSection,   \
      "create_e2e_encrypted_conferences", BOOL, false, WRITE, SIG1)                                                    \
    X(OverriddenBZipPath, overriddenBZipPathChanged, MiscSection, "bzip_download_path", STRING, "", WRITE, NOSIG)      \
    X(EphemeralNotReadLifetime, ephemeralNotReadLifetimeChanged, MiscSection, "ephemeral_not_read_lifetime", INT, -1,  \
      NONE, NOSIG)                                                                                                     \
    X(CardDAVMinCharResearch, cardDAVMinCharResearchChanged, CarddavSection, "min_characters", INT, 0, WRITE, SIG1)
