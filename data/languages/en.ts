<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AccountDeviceList</name>
    <message>
        <source>manage_account_no_device_found_error_message</source>
        <translation>Error retrieving devices: %1</translation>
    </message>
</context>
<context>
    <name>AccountManager</name>
    <message>
        <source>assistant_account_add_error</source>
        <translation>Unable to add account.</translation>
    </message>
    <message>
        <source>assistant_account_login_address_configuration_error</source>
        <translation>Unable to configure address: `%1`.</translation>
    </message>
    <message>
        <source>assistant_account_login_already_connected_error</source>
        <translation>The account is already connected</translation>
    </message>
    <message>
        <source>assistant_account_login_error</source>
        <translation>Error during connection</translation>
    </message>
    <message>
        <source>assistant_account_login_forbidden_error</source>
        <translation>Username and password do not match</translation>
    </message>
    <message>
        <source>assistant_account_login_outbound_proxy_uri_error</source>
        <translation>Outbound proxy uri is invalid. Please make sure it matches the following format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
    </message>
    <message>
        <source>assistant_account_login_params_configuration_error</source>
        <translation>Unable to configure account settings.</translation>
    </message>
    <message>
        <source>assistant_account_login_proxy_address_error</source>
        <translation>Unable to create proxy address. Please check the domain name.</translation>
    </message>
    <message>
        <source>assistant_account_login_registrar_uri_error</source>
        <translation>Registrar uri is invalid. Please make sure it matches the following format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
    </message>
    <message>
        <source>assistant_create_account_address_error</source>
        <translation>The account creation service gave an invalid SIP address.</translation>
    </message>
    <message>
        <source>assistant_create_account_services_error</source>
        <translation>The account creation service is not available.</translation>
    </message>
    <message>
        <source>assistant_create_account_timeout_error</source>
        <translation>The account creation was not confirmed in time. Please try again.</translation>
    </message>
    <message>
        <source>assistant_create_account_url_error</source>
        <translation>The account creation service gave an address that cannot be opened safely.</translation>
    </message>
    <message>
        <source>assistant_account_login_in_progress_error</source>
        <translation>A sign-in is already in progress.</translation>
    </message>
    <message>
        <source>assistant_account_login_core_stopped_error</source>
        <translation>The phone service is not running (it is stopping or restarting). Please sign in again in a moment.</translation>
    </message>
</context>
<context>
    <name>AccountModel</name>
    <message>
        <source>save_configuration_failed_error_message</source>
        <translation>The account could not be saved: the configuration file %1 could not be written</translation>
    </message>
    <message>
        <source>set_audio_conference_factory_address_failed_error_message</source>
        <translation>Unable to set the meeting server address, failed creating address from %1</translation>
    </message>
    <message>
        <source>set_conference_factory_address_failed_error_message</source>
        <translation>Unable to set the conversation server address, failed creating address from %1</translation>
    </message>
    <message>
        <source>set_mwi_server_address_failed_error_message</source>
        <translation>Unable to set voicemail server address, failed creating address from %1</translation>
    </message>
    <message>
        <source>set_outbound_proxy_uri_failed_error_message</source>
        <translation>Unable to set outbound proxy uri from address %1. Please make sure it matches the following format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
    </message>
    <message>
        <source>set_server_address_failed_error_message</source>
        <translation>Unable to set server address, failed creating address from %1</translation>
    </message>
    <message>
        <source>set_voicemail_address_failed_error_message</source>
        <translation>Unable to set voicemail address, failed creating address from %1</translation>
    </message>
</context>
<context>
    <name>App</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_configuration_failed_message</source>
        <translation>Remote provisioning failed: %1</translation>
    </message>
    <message>
        <source>remote_provisioning_dialog</source>
        <translation>Do you want to download and apply remote provisioning from this address?</translation>
    </message>
    <message>
        <source>configuration_error_detail</source>
        <translation>not reachable</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_title</source>
        <translation>Up to date</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_message</source>
        <translation>Up to date Your version is up to date</translation>
    </message>
    <message>
        <source>info_popup_new_version_download_label</source>
        <translation>Download it!</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_title</source>
        <translation>New version available!</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_message</source>
        <translation>A new version of Talvio (%1) is available at %2</translation>
    </message>
    <message>
        <source>info_popup_error_checking_update</source>
        <translation>An error occured while trying to check update. Please try again later or contact support team.</translation>
    </message>
    <message>
        <source>show_action</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>hide_action</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>mark_all_read_action</source>
        <translation>Mark all as read</translation>
    </message>
    <message>
        <source>quit_action</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>application_description</source>
        <translation>A free and open source SIP video-phone.</translation>
    </message>
    <message>
        <source>command_line_arg_order</source>
        <translation>Send an order to the application towards a command line</translation>
    </message>
    <message>
        <source>command_line_option_show_help</source>
        <translation>Show this help</translation>
    </message>
    <message>
        <source>command_line_option_show_app_version</source>
        <translation>Show app version</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch</source>
        <translation>Specify the talvio configuration file to be fetched. It will be merged with the current configuration.</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch_arg</source>
        <translation>URL, path or file</translation>
    </message>
    <message>
        <source>command_line_option_minimized</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>command_line_option_log_to_stdout</source>
        <translation>Log to stdout some debug information while running</translation>
    </message>
    <message>
        <source>command_line_option_print_app_logs_only</source>
        <translation>Print only logs from the application</translation>
    </message>
    <message>
        <source>configuration_not_saved_message</source>
        <translation>Applied, but not saved: the configuration file %1 could not be written, so the change holds only until the program ends.</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>account_settings_dialog_invalid_password_title</source>
        <translation>Authentication required</translation>
    </message>
    <message>
        <source>account_settings_dialog_invalid_password_message</source>
        <translation>Login failed for account %1. You can enter your password again or check your account settings.</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 mandatory</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Please enter a password</translation>
    </message>
</context>
<context>
    <name>CallCore</name>
    <message>
        <source>call_screen_sharing_ended_by_desktop</source>
        <translation>The desktop ended the screen share.</translation>
    </message>
    <message>
        <source>call_screen_sharing_title</source>
        <translation>Screen sharing</translation>
    </message>
    <message>
        <source>call_record_end_message</source>
        <translation>Recording ended</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>Recording has been saved in file: %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>call_stats_codec_label</source>
        <translation>Codec: %1 / %2 kHz</translation>
    </message>
    <message>
        <source>call_stats_bandwidth_label</source>
        <translation>Bandwidth: %1 %2 kbits/s %3 %4 kbits/s</translation>
    </message>
    <message>
        <source>call_stats_loss_rate_label</source>
        <translation>Loss rate: %1 %2% %3 %4%</translation>
    </message>
    <message>
        <source>call_stats_jitter_buffer_label</source>
        <translation>Jitter buffer: %1 ms</translation>
    </message>
    <message>
        <source>call_stats_resolution_label</source>
        <translation>Video resolution: %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>call_stats_fps_label</source>
        <translation>FPS: %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>media_encryption_none</source>
        <translation>None</translation>
    </message>
    <message>
        <source>media_encryption_srtp</source>
        <translation>SRTP</translation>
    </message>
    <message>
        <source>media_encryption_post_quantum</source>
        <translation>Post quantum ZRTP</translation>
    </message>
    <message>
        <source>media_encryption_zrtp</source>
        <translation>ZRTP</translation>
    </message>
    <message>
        <source>media_encryption_dtls</source>
        <translation>DTLS</translation>
    </message>
</context>
<context>
    <name>CallList</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Failed to merge calls!</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_partial_message</source>
        <translation>Some calls could not be added to the group call.</translation>
    </message>
    <message>
        <source>remote_group_call</source>
        <translation>Remote group call</translation>
    </message>
    <message>
        <source>local_group_call</source>
        <translation>Local group call</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Conference call</translation>
    </message>
    <message>
        <source>Completing transfer…</source>
        <translation>Completing transfer…</translation>
    </message>
    <message>
        <source>Second caller connected. Original caller is on hold.</source>
        <translation>Second caller connected. Original caller is on hold.</translation>
    </message>
    <message>
        <source>Calling the second person. Original caller is on hold.</source>
        <translation>Calling the second person. Original caller is on hold.</translation>
    </message>
    <message>
        <source>Putting the original caller on hold…</source>
        <translation>Putting the original caller on hold…</translation>
    </message>
    <message>
        <source>Call controls</source>
        <translation>Call controls</translation>
    </message>
    <message>
        <source>The original call could not be put on hold. No second call was started.</source>
        <translation>The original call could not be put on hold. No second call was started.</translation>
    </message>
    <message>
        <source>Start with one connected or locally held call before adding another person.</source>
        <translation>Start with one connected or locally held call before adding another person.</translation>
    </message>
    <message>
        <source>Enter a valid extension or telephone number.</source>
        <translation>Enter a valid extension or telephone number.</translation>
    </message>
    <message>
        <source>Could not hold the original call. No second call was started.</source>
        <translation>Could not hold the original call. No second call was started.</translation>
    </message>
    <message>
        <source>The second call could not be started.</source>
        <translation>The second call could not be started.</translation>
    </message>
    <message>
        <source>Could not end the second call. The original caller remains on hold.</source>
        <translation>Could not end the second call. The original caller remains on hold.</translation>
    </message>
    <message>
        <source>Finish any other call before completing this transfer or conference.</source>
        <translation>Finish any other call before completing this transfer or conference.</translation>
    </message>
    <message>
        <source>Could not start the attended transfer. Both calls are still available.</source>
        <translation>Could not start the attended transfer. Both calls are still available.</translation>
    </message>
    <message>
        <source>The PBX rejected the attended transfer. You can retry or return to the original call.</source>
        <translation>The PBX rejected the attended transfer. You can retry or return to the original call.</translation>
    </message>
    <message>
        <source>Local three-way calling is not available with the current conference configuration.</source>
        <translation>Local three-way calling is not available with the current conference configuration.</translation>
    </message>
    <message>
        <source>The conference was created but local audio could not be joined. Try Resume.</source>
        <translation>The conference was created but local audio could not be joined. Try Resume.</translation>
    </message>
    <message>
        <source>The calls were merged, but your microphone and speaker could not join. Try Resume.</source>
        <translation>The calls were merged, but your microphone and speaker could not join. Try Resume.</translation>
    </message>
    <message>
        <source>Could not join the conference. The two calls have not been transferred.</source>
        <translation>Could not join the conference. The two calls have not been transferred.</translation>
    </message>
    <message>
        <source>Could not change the conference hold state.</source>
        <translation>Could not change the conference hold state.</translation>
    </message>
    <message>
        <source>Could not complete the transfer or conference: one of the calls has ended.</source>
        <translation>Could not complete the transfer or conference: one of the calls has ended.</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_none_message</source>
        <translation>There are no calls to merge: they have ended.</translation>
    </message>
</context>
<context>
    <name>CliModel</name>
    <message>
        <source>info_popup_cli_unsupported_scheme_message</source>
        <translation>Not a valid URI: `%1` Unsupported scheme: `%2`.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ComboBox</name>
    <message>
        <source>combobox_with_value_accessible_name</source>
        <translation>%1 current value %2</translation>
    </message>
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Could not get file path for fetching config, return</translation>
    </message>
    <message>
        <source>fetching_config_plain_http_error_message</source>
        <translation>Remote provisioning needs an https address: a plain http link is refused.</translation>
    </message>
    <message>
        <source>fetching_config_not_saved_error_message</source>
        <translation>The configuration file %1 could not be written: the remote configuration was not fetched.</translation>
    </message>
</context>
<context>
    <name>AddParticipantsForm</name>
    <message>
        <source>search_bar_search_contacts_placeholder</source>
        <translation>Find contacts</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>No result found…</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>No contact at the moment</translation>
    </message>
    <message numerus="yes">
        <source>add_participant_selected_count</source>
        <translation>
            <numerusform>%1 selected participant</numerusform>
            <numerusform>%1 selected participants</numerusform>
        </translation>
    </message>
    <message>
        <source>remove_participant_accessible_name</source>
        <translation>Remove participant %1</translation>
    </message>
</context>
<context>
    <name>AllContactListView</name>
    <message>
        <source>car_favorites_contacts_title</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>contact_list_limit_reached</source>
        <translation>Only the first %1 contacts are listed. Search for a name to find the others.</translation>
    </message>
    <message>
        <source>generic_address_picker_contacts_list_title</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>generic_address_picker_suggestions_list_title</source>
        <translation>Suggestions</translation>
    </message>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Shrink %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Expand %1</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Add to favorites</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Remove from favorites</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>contact_sharing_email_title</source>
        <translation>Share contact</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_error</source>
        <translation>VCard creation failed</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_title</source>
        <translation>VCard created</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_success</source>
        <translation>VCard has been saved in %1</translation>
    </message>
</context>
<context>
    <name>CreationFormLayout</name>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Find contact</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>dialog_confirm</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FriendCore</name>
    <message>
        <source>device_id</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>phone_label_work</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>phone_label_home</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>phone_label_mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>phone_label_fax</source>
        <translation>Fax</translation>
    </message>
    <message>
        <source>phone_label_pager</source>
        <translation>Pager</translation>
    </message>
    <message>
        <source>phone_label_main</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>phone_label_other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP address</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_invalid_address_message</source>
        <translation>The address is not a valid SIP address.</translation>
    </message>
    <message>
        <source>The contact could not be saved</source>
        <translation>The contact could not be saved</translation>
    </message>
    <message>
        <source>The contact could not be saved: it has been deleted</source>
        <translation>The contact could not be saved: it has been deleted</translation>
    </message>
</context>
<context>
    <name>CarddavModel</name>
    <message>
        <source>carddav_sync_error_credentials_needed</source>
        <translation>The address book's server asks for a user name and password (%1): enter those of the address book on its page in Settings &gt; Contacts.</translation>
    </message>
    <message>
        <source>carddav_sync_error_credentials_refused</source>
        <translation>The address book's server refused the user name or password (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_forbidden</source>
        <translation>The address book's server refused access to the address book (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_found</source>
        <translation>There is no address book at this address (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_http</source>
        <translation>The address book's server answered with an error (HTTP %1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreachable</source>
        <translation>The address book's server could not be reached: check its address and the network.</translation>
    </message>
    <message>
        <source>carddav_sync_error_no_address_book</source>
        <translation>No address book was found at this address.</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreadable</source>
        <translation>The address book's server sent an answer that could not be read.</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_synchronisable</source>
        <translation>The address book cannot be synchronised: its address is not an http:// or https:// address.</translation>
    </message>
    <message>
        <source>carddav_sync_error_cancelled</source>
        <translation>The synchronisation was stopped before it ended.</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_title</source>
        <translation>Address book not synchronised</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_message</source>
        <translation>The change is kept here, but the address book “%1” could not be synchronised: %2 It is sent at the book's next synchronisation.</translation>
    </message>
    <message>
        <source>carddav_credentials_need_https_error</source>
        <translation>A user name or password is sent only to an https:// address: change the address or leave both empty.</translation>
    </message>
    <message>
        <source>carddav_configuration_not_written_error</source>
        <translation>the configuration file %1 could not be written, so the address book was not saved</translation>
    </message>
    <message>
        <source>carddav_choice_not_written_error</source>
        <translation>the configuration file %1 could not be written, so the choice of this address book for new contacts holds only until the program ends</translation>
    </message>
    <message>
        <source>carddav_core_stopped_error</source>
        <translation>the phone connection is restarting, so the address book was not saved</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_failed</source>
        <translation>The address book was not deleted: the configuration file %1 could not be written.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_not_deleted</source>
        <translation>The address book was removed, but its password could not be deleted from the desktop&apos;s secret store.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_restarting</source>
        <translation>The address book was not deleted: the phone connection is restarting. Try again in a moment.</translation>
    </message>
</context>
<context>
    <name>GroupCreationFormLayout</name>
    <message>
        <source>group_start_dialog_subject_hint</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>required</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
</context>
<context>
    <name>LoadingPopup</name>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SecureProvisioningDialog</name>
    <message>
        <source>provisioning_plain_http_title</source>
        <translation>Secure provisioning link needed</translation>
    </message>
    <message>
        <source>provisioning_plain_http_message</source>
        <translation>Your provisioning link is a plain http address: anyone on the network could change the settings it sends. It was not used, and your current settings are kept. Please enter the https link of your provisioning:</translation>
    </message>
    <message>
        <source>provisioning_plain_http_later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Remote provisioning link</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>The setup link must be an https address.</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>assistant_login_download_remote_config</source>
        <translation>Download a remote configuration</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning</source>
        <translation>Remote provisioning</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>The setup link must be an https address.</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_url</source>
        <translation>Please enter the setup link provided to you:</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>Third-party SIP account</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>No account yet?</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>default_account_connection_state_error_toast</source>
        <translation>Error during connection</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Remote provisioning link</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsLayout</name>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>save_settings_accessible_name</source>
        <translation>Save %1 settings</translation>
    </message>
</context>
<context>
    <name>AccountSettingsPage</name>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Do not save</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>You have unsaved changes. If you leave this page, your changes will be lost. Do you want to save your changes before continuing?</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>drawer_menu_manage_account</source>
        <translation>My account</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Account settings</translation>
    </message>
    <message>
        <source>settings_general_title</source>
        <translation>General</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>settings_advanced_title</source>
        <translation>Advanced parameters</translation>
    </message>
    <message>
        <source>settings_calls_title</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>settings_conversations_title</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>settings_meetings_title</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>settings_network_title</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>settings_contacts_title</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Call Control</source>
        <translation>Call Control</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>AI</translation>
    </message>
    <message>
        <source>Call forwarding</source>
        <translation>Call forwarding</translation>
    </message>
</context>
<context>
    <name>AbstractMainPage</name>
    <message>
        <source>main_page_back_to_list_accessible_name</source>
        <translation>Back to the list</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsMenu</name>
    <message>
        <source>back_previous_menu_accessible_name</source>
        <translation>Back to previous menu</translation>
    </message>
    <message>
        <source>settings_page_selection_accessible_name</source>
        <translation>Settings page selection</translation>
    </message>
</context>
<context>
    <name>ScreencastSettings</name>
    <message>
        <source>screencast_settings_all_screen_label</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>screencast_settings_choose_window_text</source>
        <translation>Please choose the screen or window you would like to share with other participants.</translation>
    </message>
    <message>
        <source>screencast_settings_one_window_label</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>screencast_settings_screen</source>
        <translation>Screen %1</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>screencast_settings_unavailable_text</source>
        <translation>Screen sharing is not available in a conference mixed on this computer.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_screen_text</source>
        <translation>Share opens your desktop&apos;s window, where you choose the screen to share.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_window_text</source>
        <translation>Share opens your desktop&apos;s window, where you choose the window to share.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_caption</source>
        <translation>Chosen in your desktop</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_waiting</source>
        <translation>Waiting for your desktop: choose what to share in its window.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_window</source>
        <translation>Your desktop shares whole screens only.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_screen</source>
        <translation>Your desktop shares single windows only.</translation>
    </message>
</context>
<context>
    <name>SelectedChatView</name>
    <message>
        <source>chat_view_forward_show_conversations_accessible_name</source>
        <translation>Show the conversations</translation>
    </message>
    <message>
        <source>chat_view_forward_hide_conversations_accessible_name</source>
        <translation>Hide the conversations</translation>
    </message>
    <message>
        <source>chat_view_details_close_accessible_name</source>
        <translation>Close the details</translation>
    </message>
    <message>
        <source>chat_view_remove_all_attached_files_accessible_name</source>
        <translation>Remove all attached files</translation>
    </message>
    <message>
        <source>chat_view_cancel_edit_accessible_name</source>
        <translation>Cancel the edit</translation>
    </message>
    <message>
        <source>chat_view_cancel_reply_accessible_name</source>
        <translation>Cancel the reply</translation>
    </message>
    <message>
        <source>chat_view_search_close_accessible_name</source>
        <translation>Close the search</translation>
    </message>
    <message>
        <source>chat_view_search_next_accessible_name</source>
        <translation>Next result</translation>
    </message>
    <message>
        <source>chat_view_search_previous_accessible_name</source>
        <translation>Previous result</translation>
    </message>
    <message>
        <source>chat_view_details_accessible_name</source>
        <translation>Conversation details</translation>
    </message>
    <message>
        <source>chat_view_video_call_accessible_name</source>
        <translation>Video call</translation>
    </message>
    <message>
        <source>chat_view_search_accessible_name</source>
        <translation>Search in the conversation</translation>
    </message>
    <message>
        <source>chat_view_call_accessible_name</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>chat_view_back_accessible_name</source>
        <translation>Back to the conversations</translation>
    </message>
    <message>
        <source>chat_view_group_call_toast_message</source>
        <translation>Start a group call?</translation>
    </message>
    <message>
        <source>chat_view_history_unavailable</source>
        <translation>The messages of this conversation cannot be shown in this version.</translation>
    </message>
    <message>
        <source>chat_view_send_unavailable</source>
        <translation>Messages cannot be sent from this conversation in this version.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>chat_view_remove_attached_file_accessible_name</source>
        <translation>Remove this file</translation>
    </message>
    <message>
        <source>chat_view_history_empty</source>
        <translation>No message yet.</translation>
    </message>
    <message>
        <source>chat_view_search_no_result</source>
        <translation>No message matches the search.</translation>
    </message>
    <message>
        <source>chat_view_search_no_more_result</source>
        <translation>No other message matches the search.</translation>
    </message>
    <message>
        <source>chat_view_replying_to</source>
        <translation>Reply to %1</translation>
    </message>
    <message>
        <source>chat_view_editing_message</source>
        <translation>Edit message</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Delete this message?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>For me</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>For everyone</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>shared_medias_title</source>
        <translation>Shared media</translation>
    </message>
    <message>
        <source>shared_documents_title</source>
        <translation>Shared documents</translation>
    </message>
    <message>
        <source>forward_to_title</source>
        <translation>Forward to…</translation>
    </message>
    <message>
        <source>conversations_title</source>
        <translation>Conversations</translation>
    </message>
</context>
<context>
    <name>SecurityModePage</name>
    <message>
        <source>dialog_continue</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_message</source>
        <translation>You can change the mode later.</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_title</source>
        <translation>Choose your mode</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_summary</source>
        <translation>This mode guarantees the confidentiality of all your communications. Our end-to-end encryption technology ensures maximum security for all your communications.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_title</source>
        <translation>End to end encryption</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_summary</source>
        <translation>This mode allows you to benefit from all the features of Talvio, while remaining interoperable with any other SIP service.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_title</source>
        <translation>Interoperable</translation>
    </message>
</context>
<context>
    <name>SIPLoginPage</name>
    <message>
        <source>Certaines fonctionnalités telles que les conversations de groupe, les vidéo-conférences, etc… nécessitent un compte %1.

Ces fonctionnalités seront masquées si vous utilisez un compte SIP tiers.

Pour les activer dans un projet commercial, merci de nous contacter.</source>
        <translation>Some features such as group chats, video conferencing, etc. require a %1 account.

These features will be hidden if you use a third-party SIP account.

To enable them in a commercial project, please contact us.</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_domain</source>
        <translation>Please enter a domain</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Please enter a password</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Please enter a username</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>Third-party SIP account</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>No account yet?</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_create_talvio_account</source>
        <translation>Create a talvio account</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_warning_ok</source>
        <translation>I understand</translation>
    </message>
    <message>
        <source>login_advanced_parameters_label</source>
        <translation>Advanced parameters</translation>
    </message>
    <message>
        <source>login_id</source>
        <translation>Authentication ID (if different)</translation>
    </message>
    <message>
        <source>login_proxy_server_url</source>
        <translation>Outbound SIP Proxy URI</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>If this field is filled, the outbound proxy will be enabled automatically. Leave it empty to disable it.</translation>
    </message>
    <message>
        <source>login_registrar_uri</source>
        <translation>Registrar URI</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 mandatory</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>sip_address_domain_tooltip</source>
        <translation>SIP identity domain (e.g: sip.example.org)</translation>
    </message>
    <message>
        <source>transport</source>
        <translation>Transport</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
</context>
<context>
    <name>LoginForm</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Please enter a password</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Please enter a username</translation>
    </message>
    <message>
        <source>assistant_forgotten_password</source>
        <translation>Forgotten password?</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 mandatory</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>assistant_account_login_no_answer_error</source>
        <translation>The server did not answer. Please try again.</translation>
    </message>
</context>
<context>
    <name>LoginLayout</name>
    <message>
        <source>close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>help_about_copyright_title</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>help_about_licence_title</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_link</source>
        <translation>Visit our privacy policy</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_title</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>help_about_title</source>
        <translation>About %1</translation>
    </message>
    <message>
        <source>help_about_version_title</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>information_popup_connexion_succeed_title</source>
        <translation>Connection succeed</translation>
    </message>
    <message>
        <source>information_popup_connexion_succeed_message</source>
        <translation>You are logged in %1 mode</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>call_transfer_successful_toast_message</source>
        <translation>Your correspondent has been transferred to the selected contact</translation>
    </message>
    <message>
        <source>call_transfer_successful_toast_title</source>
        <translation>Call forwarded</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Changes have been saved</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>interoperable</source>
        <translation>interoperable</translation>
    </message>
    <message>
        <source>information_popup_changes_not_saved</source>
        <translation>The changes could not be saved</translation>
    </message>
</context>
<context>
    <name>MainWindowSsoPage</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Trying to connect to single sign on on web page ...</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterCheckingPage</name>
    <message>
        <source>assistant_register_success_title</source>
        <translation>Account created</translation>
    </message>
    <message>
        <source>assistant_register_success_message</source>
        <translation>The account has been created. You can now log in.</translation>
    </message>
    <message>
        <source>assistant_register_error_code</source>
        <translation>Error in validation code</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterPage</name>
    <message>
        <source>captcha_validation_loading_message</source>
        <translation>Please validate the captcha on the web page</translation>
    </message>
    <message>
        <source>assistant_register_error_title</source>
        <translation>Error while creating</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>new_call_alert_accessible_name</source>
        <translation>New call from %1</translation>
    </message>
    <message>
        <source>new_chat_room_message</source>
        <translation>New message received!</translation>
    </message>
    <message>
        <source>new_chat_room_messages</source>
        <translation>New messages received!</translation>
    </message>
    <message>
        <source>new_file_message</source>
        <translation>File received!</translation>
    </message>
    <message>
        <source>new_message_alert_accessible_name</source>
        <translation>New message on chatroom %1</translation>
    </message>
    <message>
        <source>new_voice_message</source>
        <translation>Voice message received!</translation>
    </message>
</context>
<context>
    <name>NumericPadPopup</name>
    <message>
        <source>numeric_pad_accessible_name</source>
        <translation>Numeric Pad</translation>
    </message>
    <message>
        <source>close_numeric_pad_accessible_name</source>
        <translation>Close numeric pad</translation>
    </message>
</context>
<context>
    <name>OIDCModel</name>
    <message>
        <source>OAuthHttpServerReplyHandler is not listening</source>
        <translation>OAuthHttpServerReplyHandler is not listening</translation>
    </message>
    <message>
        <source>oidc_authentication_callback_not_verified_error</source>
        <translation>OAuth callback not verified</translation>
    </message>
    <message>
        <source>oidc_authentication_empty_reply_error</source>
        <translation>OIDC reply is empty!</translation>
    </message>
    <message>
        <source>oidc_authentication_granted_message</source>
        <translation>Authentication granted</translation>
    </message>
    <message>
        <source>oidc_authentication_insecure_endpoint_error</source>
        <translation>The OpenID provider must be reached over https</translation>
    </message>
    <message>
        <source>oidc_authentication_id_token_unverified_error</source>
        <translation>The provider&apos;s ID token could not be verified: the sign-in is refused</translation>
    </message>
    <message>
        <source>oidc_authentication_network_error</source>
        <translation>Network error</translation>
    </message>
    <message>
        <source>oidc_authentication_no_auth_found_in_config_error</source>
        <translation>No authorization endpoint found in OpenID configuration</translation>
    </message>
    <message>
        <source>oidc_authentication_no_token_found_in_config_error</source>
        <translation>No token endpoint found in OpenID configuration</translation>
    </message>
    <message>
        <source>oidc_authentication_not_authenticated_message</source>
        <translation>Not authenticated</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_message</source>
        <translation>Refreshing token</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_token_message</source>
        <translation>Refreshing access token</translation>
    </message>
    <message>
        <source>oidc_authentication_request_auth_message</source>
        <translation>Requesting authorization from browser</translation>
    </message>
    <message>
        <source>oidc_authentication_request_authorization_message</source>
        <translation>Requesting authorization</translation>
    </message>
    <message>
        <source>oidc_authentication_request_temporary_credentials_message</source>
        <translation>Requesting temporary credentials</translation>
    </message>
    <message>
        <source>oidc_authentication_request_token_message</source>
        <translation>Requesting access token</translation>
    </message>
    <message>
        <source>oidc_authentication_server_error</source>
        <translation>Server error</translation>
    </message>
    <message>
        <source>oidc_authentication_temporary_credentials_message</source>
        <translation>Temporary credentials received</translation>
    </message>
    <message>
        <source>oidc_authentication_timeout_message</source>
        <translation>Timeout: Not authenticated</translation>
    </message>
    <message>
        <source>oidc_authentication_token_not_found_error</source>
        <translation>OAuth token not found</translation>
    </message>
    <message>
        <source>oidc_authentication_token_secret_not_found_error</source>
        <translation>OAuth token secret not found</translation>
    </message>
</context>
<context>
    <name>PopupButton</name>
    <message>
        <source>open_popup_panel_accessible_name</source>
        <translation>Open %1 popup</translation>
    </message>
    <message>
        <source>close_popup_panel_accessible_name</source>
        <translation>Close %1 popup</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>message_state_idle</source>
        <translation>idle</translation>
    </message>
    <message>
        <source>message_state_in_progress</source>
        <translation>delivery in progress</translation>
    </message>
    <message>
        <source>message_state_delivered</source>
        <translation>sent</translation>
    </message>
    <message>
        <source>message_state_not_delivered</source>
        <translation>error</translation>
    </message>
    <message>
        <source>message_state_file_transfer_error</source>
        <translation>cannot get file from server</translation>
    </message>
    <message>
        <source>message_state_file_transfer_done</source>
        <translation>file transfer has been completed successfully</translation>
    </message>
    <message>
        <source>message_state_delivered_to_user</source>
        <translation>received</translation>
    </message>
    <message>
        <source>message_state_displayed</source>
        <translation>read</translation>
    </message>
    <message>
        <source>message_state_file_transfer__in_progress</source>
        <translation>file transfer in progress</translation>
    </message>
    <message>
        <source>message_state_pending_delivery</source>
        <translation>pending delivery</translation>
    </message>
    <message>
        <source>message_state_file_transfer_cancelling</source>
        <translation>file transfer canceled</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Active speaker</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>media_encryption_none</source>
        <translation>None</translation>
    </message>
    <message>
        <source>media_encryption_srtp</source>
        <translation>SRTP</translation>
    </message>
    <message>
        <source>media_encryption_post_quantum</source>
        <translation>Post quantum ZRTP</translation>
    </message>
    <message>
        <source>media_encryption_dtls</source>
        <translation>DTLS</translation>
    </message>
    <message>
        <source>Answer your desk phone to place the call.</source>
        <translation>Answer your desk phone to place the call.</translation>
    </message>
    <message>
        <source>CTI call already starting</source>
        <translation>CTI call already starting</translation>
    </message>
    <message>
        <source>CTI call failed</source>
        <translation>CTI call failed</translation>
    </message>
    <message>
        <source>CTI is not configured</source>
        <translation>CTI is not configured</translation>
    </message>
    <message>
        <source>Desk phone call started</source>
        <translation>Desk phone call started</translation>
    </message>
    <message>
        <source>Please wait for your desk phone to ring.</source>
        <translation>Please wait for your desk phone to ring.</translation>
    </message>
    <message>
        <source>The PBX provisioning file is missing CTI settings.</source>
        <translation>The PBX provisioning file is missing CTI settings.</translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <source>clear_text_input_acccessibility_label</source>
        <translation>Clear text input</translation>
    </message>
    <message>
        <source>open_dialer_acccessibility_label</source>
        <translation>Open dialer</translation>
    </message>
    <message>
        <source>search_bar_accessible_name</source>
        <translation>Search bar: %1</translation>
    </message>
</context>
<context>
    <name>SettingsCore</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>SettingsModel</name>
    <message>
        <source>Cannot set Capture device. The ID cannot be matched with an existant device : %1</source>
        <translation>Cannot set Capture device. The ID cannot be matched with an existing device: %1</translation>
    </message>
    <message>
        <source>Cannot set Playback device. The ID cannot be matched with an existant device : %1</source>
        <translation>Cannot set Playback device. The ID cannot be matched with an existing device: %1</translation>
    </message>
    <message>
        <source>set_capture_device_error</source>
        <translation>Cannot set Capture device. The ID cannot be matched with an existing device: %1</translation>
    </message>
    <message>
        <source>set_playback_device_error</source>
        <translation>Cannot set Playback device. The ID cannot be matched with an existing device: %1</translation>
    </message>
</context>
<context>
    <name>SoundPlayerModel</name>
    <message>
        <source>Unable to open: `%1`</source>
        <translation>Unable to open: `%1`</translation>
    </message>
    <message>
        <source>Unable to pause</source>
        <translation>Unable to pause</translation>
    </message>
    <message>
        <source>Unable to play %1</source>
        <translation>Unable to play %1</translation>
    </message>
    <message>
        <source>sound_player_open_error</source>
        <translation>Unable to open: `%1`</translation>
    </message>
    <message>
        <source>sound_player_play_error</source>
        <translation>Unable to play %1</translation>
    </message>
    <message>
        <source>sound_player_pause_error</source>
        <translation>Unable to pause</translation>
    </message>
    <message>
        <source>sound_player_unavailable_error</source>
        <translation>No sound can be played: the sound device cannot be used.</translation>
    </message>
</context>
<context>
    <name>TextField</name>
    <message>
        <source>show_accessible_name</source>
        <translation>Show %1</translation>
    </message>
    <message>
        <source>hide_accessible_name</source>
        <translation>Hide %1</translation>
    </message>
    <message>
        <source>textfield_custom_button_accessible_name</source>
        <translation>%1 button on %2</translation>
    </message>
</context>
<context>
    <name>ToolModel</name>
    <message>
        <source>Dummy subject</source>
        <translation>Dummy subject</translation>
    </message>
    <message>
        <source>Unknown device name</source>
        <translation>Unknown device name</translation>
    </message>
    <message>
        <source>call_error_uninterpretable_sip_address</source>
        <translation>The calling address is not an interpretable SIP address: %1</translation>
    </message>
    <message>
        <source>group_call_error_creation</source>
        <translation>Group call couldn&apos;t be created</translation>
    </message>
    <message>
        <source>group_call_error_no_account</source>
        <translation>No default account found, can&apos;t create group call</translation>
    </message>
    <message>
        <source>group_call_error_participants_invite</source>
        <translation>Couldn&apos;t invite participants to group call</translation>
    </message>
    <message>
        <source>unknown_audio_device_name</source>
        <translation>Unknown device name</translation>
    </message>
    <message>
        <source>conference_invitation</source>
        <translation>Meeting invitation</translation>
    </message>
    <message>
        <source>conference_invitation_updated</source>
        <translation>Meeting modification</translation>
    </message>
    <message>
        <source>conference_invitation_cancelled</source>
        <translation>Meeting cancellation</translation>
    </message>
    <message>
        <source>voice_recording_duration</source>
        <translation>Voice recording (%1)</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_by_us_label</source>
        <translation>You have deleted this message</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_label</source>
        <translation>This message has been deleted</translation>
    </message>
</context>
<context>
    <name>UnreadNotification</name>
    <message>
        <source>unread</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>unread_notification_accessible_name</source>
        <translation>%1 notification badge: %2 unread</translation>
    </message>
</context>
<context>
    <name>UpdateManager</name>
    <message>
        <source>An update is already downloading or waiting to install. Installation will wait until calls have finished.</source>
        <translation>An update is already downloading or waiting to install. Installation will wait until calls have finished.</translation>
    </message>
    <message>
        <source>Brevane could not check for updates. Please try again later.</source>
        <translation>Brevane could not check for updates. Please try again later.</translation>
    </message>
    <message>
        <source>Brevane is up to date</source>
        <translation>Brevane is up to date</translation>
    </message>
    <message>
        <source>Brevane update available</source>
        <translation>Brevane update available</translation>
    </message>
    <message>
        <source>Install now</source>
        <translation>Install now</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
    <message>
        <source>The downloaded update could not be verified and was not executed.

%1

The currently installed version is unchanged.</source>
        <translation>The downloaded update could not be verified and was not executed.

%1

The currently installed version is unchanged.</translation>
    </message>
    <message>
        <source>The update service has not been configured for this application.</source>
        <translation>The update service has not been configured for this application.</translation>
    </message>
    <message>
        <source>The update service returned an invalid response.</source>
        <translation>The update service returned an invalid response.</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>Update check unavailable</source>
        <translation>Update check unavailable</translation>
    </message>
    <message>
        <source>Update in progress</source>
        <translation>Update in progress</translation>
    </message>
    <message>
        <source>Update verification failed</source>
        <translation>Update verification failed</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it for up to one hour?</source>
        <translation>Version %1 is available.

%2

Install it now, or defer it for up to one hour?</translation>
    </message>
    <message>
        <source>You already have the latest version installed.</source>
        <translation>You already have the latest version installed.</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it until %3?</source>
        <translation>Version %1 is available.

%2

Install it now, or defer it until %3?</translation>
    </message>
    <message>
        <source>Update installation failed</source>
        <translation>Update installation failed</translation>
    </message>
    <message>
        <source>The secure update helper is not installed. The current version will continue to run.</source>
        <translation>The secure update helper is not installed. The current version will continue to run.</translation>
    </message>
    <message>
        <source>The update helper could not be prepared. The app will remain open.</source>
        <translation>The update helper could not be prepared. The app will remain open.</translation>
    </message>
    <message>
        <source>The secure update helper could not be started. The current version will continue to run.</source>
        <translation>The secure update helper could not be started. The current version will continue to run.</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Licence of the emoji data (names, keywords, groups):</source>
        <translation>Licence of the emoji data (names, keywords, groups):</translation>
    </message>
    <message>
        <source>Licence of the emoji drawings:</source>
        <translation>Licence of the emoji drawings:</translation>
    </message>
    <message>
        <source>call_zrtp_token_verification_possible_characters</source>
        <translation>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_call_not_created_message</source>
        <translation>Call could not be created</translation>
    </message>
    <message>
        <source>information_popup_call_pending_message</source>
        <translation>Calling %1 once connected</translation>
    </message>
    <message>
        <source>information_popup_call_not_placed_message</source>
        <translation>The call to %1 was not placed: no account connected in time.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>duration_tomorrow</source>
        <translation>Tomorrow</translation>
    </message>
    <message>
        <source>contact_presence_status_available</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>contact_presence_status_busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>contact_presence_status_do_not_disturb</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>contact_presence_status_offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>contact_presence_status_away</source>
        <translation>Idle/Away</translation>
    </message>
    <message numerus="yes">
        <source>number_of_years</source>
        <translation>
            <numerusform>%1 year</numerusform>
            <numerusform>%1 years</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_month</source>
        <translation>
            <numerusform>%1 month</numerusform>
            <numerusform>%1 months</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_weeks</source>
        <translation>
            <numerusform>%1 week</numerusform>
            <numerusform>%1 weeks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_days</source>
        <translation>
            <numerusform>%1 day</numerusform>
            <numerusform>%1 days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nMinute</source>
        <translation>
            <numerusform>%1 minute</numerusform>
            <numerusform>%1 minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nHour</source>
        <translation>
            <numerusform>%1 hour</numerusform>
            <numerusform>%1 hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nDay</source>
        <translation>
            <numerusform>%1 day</numerusform>
            <numerusform>%1 days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nWeek</source>
        <translation>
            <numerusform>%1 week</numerusform>
            <numerusform>%1 weeks</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nSeconds</source>
        <translation>
            <numerusform>%1 second</numerusform>
            <numerusform>%1 seconds</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>duration_number_of_days</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>chat_error</source>
        <translation>Error in the chat</translation>
    </message>
    <message>
        <source>chat_message_edit_error</source>
        <translation>Cannot modify invalid message</translation>
    </message>
    <message>
        <source>chat_message_forward_error</source>
        <translation>Cannot forward an invalid message</translation>
    </message>
    <message>
        <source>chat_message_reply_error</source>
        <translation>Cannot reply to invalid message</translation>
    </message>
    <message>
        <source>info_popup_edited_message_error</source>
        <translation>Could not send edited message: %1</translation>
    </message>
    <message>
        <source>info_popup_forward_message_error</source>
        <translation>Could not forward message: %1</translation>
    </message>
    <message>
        <source>info_popup_reply_message_error</source>
        <translation>Could not send reply message: %1</translation>
    </message>
    <message>
        <source>info_popup_send_edited_message_error_message</source>
        <translation>Failed to create edited message</translation>
    </message>
    <message>
        <source>info_popup_send_forward_message_error_message</source>
        <translation>Failed to create forward message</translation>
    </message>
    <message>
        <source>info_popup_send_reply_message_error_message</source>
        <translation>Failed to create reply message</translation>
    </message>
    <message>
        <source>information_popup_chatroom_creation_error_message</source>
        <translation>Failed to create 1-1 conversation with %1!</translation>
    </message>
    <message>
        <source>information_popup_group_call_not_created_message</source>
        <translation>Group call couldn&apos;t be created</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_error_message</source>
        <translation>Could not send voice message: %1</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_sending_error_message</source>
        <translation>Failed to create message from record</translation>
    </message>
    <message>
        <source>recorder_error</source>
        <translation>Error with the recorder</translation>
    </message>
</context>
<context>
    <name>country</name>
    <message>
        <source>Afghanistan</source>
        <translation>Afghanistan</translation>
    </message>
    <message>
        <source>Albania</source>
        <translation>Albania</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>Algeria</translation>
    </message>
    <message>
        <source>AmericanSamoa</source>
        <translation>American Samoa</translation>
    </message>
    <message>
        <source>Andorra</source>
        <translation>Andorra</translation>
    </message>
    <message>
        <source>Angola</source>
        <translation>Angola</translation>
    </message>
    <message>
        <source>Anguilla</source>
        <translation>Anguilla</translation>
    </message>
    <message>
        <source>AntiguaAndBarbuda</source>
        <translation>Antigua And Barbuda</translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation>Argentina</translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation>Armenia</translation>
    </message>
    <message>
        <source>Aruba</source>
        <translation>Aruba</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>Australia</translation>
    </message>
    <message>
        <source>Austria</source>
        <translation>Austria</translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation>Azerbaijan</translation>
    </message>
    <message>
        <source>Bahamas</source>
        <translation>Bahamas</translation>
    </message>
    <message>
        <source>Bahrain</source>
        <translation>Bahrain</translation>
    </message>
    <message>
        <source>Bangladesh</source>
        <translation>Bangladesh</translation>
    </message>
    <message>
        <source>Barbados</source>
        <translation>Barbados</translation>
    </message>
    <message>
        <source>Belarus</source>
        <translation>Belarus</translation>
    </message>
    <message>
        <source>Belgium</source>
        <translation>Belgium</translation>
    </message>
    <message>
        <source>Belize</source>
        <translation>Belize</translation>
    </message>
    <message>
        <source>Benin</source>
        <translation>Benin</translation>
    </message>
    <message>
        <source>Bermuda</source>
        <translation>Bermuda</translation>
    </message>
    <message>
        <source>Bhutan</source>
        <translation>Bhutan</translation>
    </message>
    <message>
        <source>Bolivia</source>
        <translation>Bolivia</translation>
    </message>
    <message>
        <source>BosniaAndHerzegowina</source>
        <translation>Bosnia And Herzegovina</translation>
    </message>
    <message>
        <source>Botswana</source>
        <translation>Botswana</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <source>Brunei</source>
        <translation>Brunei</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>Bulgaria</translation>
    </message>
    <message>
        <source>BurkinaFaso</source>
        <translation>Burkina Faso</translation>
    </message>
    <message>
        <source>Burundi</source>
        <translation>Burundi</translation>
    </message>
    <message>
        <source>Cambodia</source>
        <translation>Cambodia</translation>
    </message>
    <message>
        <source>Cameroon</source>
        <translation>Cameroon</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canada</translation>
    </message>
    <message>
        <source>CapeVerde</source>
        <translation>Cape Verde</translation>
    </message>
    <message>
        <source>CaymanIslands</source>
        <translation>Cayman Islands</translation>
    </message>
    <message>
        <source>CentralAfricanRepublic</source>
        <translation>Central African Republic</translation>
    </message>
    <message>
        <source>Chad</source>
        <translation>Chad</translation>
    </message>
    <message>
        <source>Chile</source>
        <translation>Chile</translation>
    </message>
    <message>
        <source>China</source>
        <translation>China</translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation>Colombia</translation>
    </message>
    <message>
        <source>Comoros</source>
        <translation>Comoros</translation>
    </message>
    <message>
        <source>PeoplesRepublicOfCongo</source>
        <translation>Congo Brazzaville</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfCongo</source>
        <translation>Congo Kinshasa</translation>
    </message>
    <message>
        <source>CookIslands</source>
        <translation>Cook Islands</translation>
    </message>
    <message>
        <source>CostaRica</source>
        <translation>Costa Rica</translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation>Croatia</translation>
    </message>
    <message>
        <source>Cuba</source>
        <translation>Cuba</translation>
    </message>
    <message>
        <source>Cyprus</source>
        <translation>Cyprus</translation>
    </message>
    <message>
        <source>CzechRepublic</source>
        <translation>Czechia</translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation>Denmark</translation>
    </message>
    <message>
        <source>Djibouti</source>
        <translation>Djibouti</translation>
    </message>
    <message>
        <source>Dominica</source>
        <translation>Dominica</translation>
    </message>
    <message>
        <source>DominicanRepublic</source>
        <translation>Dominican Republic</translation>
    </message>
    <message>
        <source>Ecuador</source>
        <translation>Ecuador</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>Egypt</translation>
    </message>
    <message>
        <source>ElSalvador</source>
        <translation>El Salvador</translation>
    </message>
    <message>
        <source>EquatorialGuinea</source>
        <translation>Equatorial Guinea</translation>
    </message>
    <message>
        <source>Eritrea</source>
        <translation>Eritrea</translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation>Estonia</translation>
    </message>
    <message>
        <source>Swaziland</source>
        <translation>Eswatini</translation>
    </message>
    <message>
        <source>Ethiopia</source>
        <translation>Ethiopia</translation>
    </message>
    <message>
        <source>FalklandIslands</source>
        <translation>Falkland Islands</translation>
    </message>
    <message>
        <source>FaroeIslands</source>
        <translation>Faroe Islands</translation>
    </message>
    <message>
        <source>Fiji</source>
        <translation>Fiji</translation>
    </message>
    <message>
        <source>Finland</source>
        <translation>Finland</translation>
    </message>
    <message>
        <source>France</source>
        <translation>France</translation>
    </message>
    <message>
        <source>FrenchGuiana</source>
        <translation>French Guiana</translation>
    </message>
    <message>
        <source>FrenchPolynesia</source>
        <translation>French Polynesia</translation>
    </message>
    <message>
        <source>Gabon</source>
        <translation>Gabon</translation>
    </message>
    <message>
        <source>Gambia</source>
        <translation>Gambia</translation>
    </message>
    <message>
        <source>Georgia</source>
        <translation>Georgia</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>Germany</translation>
    </message>
    <message>
        <source>Ghana</source>
        <translation>Ghana</translation>
    </message>
    <message>
        <source>Gibraltar</source>
        <translation>Gibraltar</translation>
    </message>
    <message>
        <source>Greece</source>
        <translation>Greece</translation>
    </message>
    <message>
        <source>Greenland</source>
        <translation>Greenland</translation>
    </message>
    <message>
        <source>Grenada</source>
        <translation>Grenada</translation>
    </message>
    <message>
        <source>Guadeloupe</source>
        <translation>Guadeloupe</translation>
    </message>
    <message>
        <source>Guam</source>
        <translation>Guam</translation>
    </message>
    <message>
        <source>Guatemala</source>
        <translation>Guatemala</translation>
    </message>
    <message>
        <source>GuineaBissau</source>
        <translation>Guinea Bissau</translation>
    </message>
    <message>
        <source>Guinea</source>
        <translation>Guinea</translation>
    </message>
    <message>
        <source>Guyana</source>
        <translation>Guyana</translation>
    </message>
    <message>
        <source>Haiti</source>
        <translation>Haiti</translation>
    </message>
    <message>
        <source>Honduras</source>
        <translation>Honduras</translation>
    </message>
    <message>
        <source>HongKong</source>
        <translation>Hong Kong</translation>
    </message>
    <message>
        <source>Hungary</source>
        <translation>Hungary</translation>
    </message>
    <message>
        <source>Iceland</source>
        <translation>Iceland</translation>
    </message>
    <message>
        <source>India</source>
        <translation>India</translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation>Indonesia</translation>
    </message>
    <message>
        <source>Iran</source>
        <translation>Iran</translation>
    </message>
    <message>
        <source>Iraq</source>
        <translation>Iraq</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>Ireland</translation>
    </message>
    <message>
        <source>Israel</source>
        <translation>Israel</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Italy</translation>
    </message>
    <message>
        <source>IvoryCoast</source>
        <translation>Ivory Coast</translation>
    </message>
    <message>
        <source>Jamaica</source>
        <translation>Jamaica</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>Japan</translation>
    </message>
    <message>
        <source>Jordan</source>
        <translation>Jordan</translation>
    </message>
    <message>
        <source>Kazakhstan</source>
        <translation>Kazakhstan</translation>
    </message>
    <message>
        <source>Kenya</source>
        <translation>Kenya</translation>
    </message>
    <message>
        <source>Kiribati</source>
        <translation>Kiribati</translation>
    </message>
    <message>
        <source>Kuwait</source>
        <translation>Kuwait</translation>
    </message>
    <message>
        <source>Kyrgyzstan</source>
        <translation>Kyrgyzstan</translation>
    </message>
    <message>
        <source>Laos</source>
        <translation>Laos</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>Latvia</translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation>Lebanon</translation>
    </message>
    <message>
        <source>Lesotho</source>
        <translation>Lesotho</translation>
    </message>
    <message>
        <source>Liberia</source>
        <translation>Liberia</translation>
    </message>
    <message>
        <source>Libya</source>
        <translation>Libya</translation>
    </message>
    <message>
        <source>Liechtenstein</source>
        <translation>Liechtenstein</translation>
    </message>
    <message>
        <source>Lithuania</source>
        <translation>Lithuania</translation>
    </message>
    <message>
        <source>Luxembourg</source>
        <translation>Luxembourg</translation>
    </message>
    <message>
        <source>Macau</source>
        <translation>Macao</translation>
    </message>
    <message>
        <source>Macedonia</source>
        <translation>Macedonia</translation>
    </message>
    <message>
        <source>Madagascar</source>
        <translation>Madagascar</translation>
    </message>
    <message>
        <source>Malawi</source>
        <translation>Malawi</translation>
    </message>
    <message>
        <source>Malaysia</source>
        <translation>Malaysia</translation>
    </message>
    <message>
        <source>Maldives</source>
        <translation>Maldives</translation>
    </message>
    <message>
        <source>Mali</source>
        <translation>Mali</translation>
    </message>
    <message>
        <source>Malta</source>
        <translation>Malta</translation>
    </message>
    <message>
        <source>MarshallIslands</source>
        <translation>Marshall Islands</translation>
    </message>
    <message>
        <source>Martinique</source>
        <translation>Martinique</translation>
    </message>
    <message>
        <source>Mauritania</source>
        <translation>Mauritania</translation>
    </message>
    <message>
        <source>Mauritius</source>
        <translation>Mauritius</translation>
    </message>
    <message>
        <source>Mayotte</source>
        <translation>Mayotte</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>Mexico</translation>
    </message>
    <message>
        <source>Micronesia</source>
        <translation>Micronesia</translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation>Moldova</translation>
    </message>
    <message>
        <source>Monaco</source>
        <translation>Monaco</translation>
    </message>
    <message>
        <source>Mongolia</source>
        <translation>Mongolia</translation>
    </message>
    <message>
        <source>Montenegro</source>
        <translation>Montenegro</translation>
    </message>
    <message>
        <source>Montserrat</source>
        <translation>Montserrat</translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation>Morocco</translation>
    </message>
    <message>
        <source>Mozambique</source>
        <translation>Mozambique</translation>
    </message>
    <message>
        <source>Myanmar</source>
        <translation>Myanmar</translation>
    </message>
    <message>
        <source>Namibia</source>
        <translation>Namibia</translation>
    </message>
    <message>
        <source>NauruCountry</source>
        <translation>Nauru</translation>
    </message>
    <message>
        <source>Nepal</source>
        <translation>Nepal</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>Netherlands</translation>
    </message>
    <message>
        <source>NewCaledonia</source>
        <translation>New Caledonia</translation>
    </message>
    <message>
        <source>NewZealand</source>
        <translation>New Zealand</translation>
    </message>
    <message>
        <source>Nicaragua</source>
        <translation>Nicaragua</translation>
    </message>
    <message>
        <source>Nigeria</source>
        <translation>Nigeria</translation>
    </message>
    <message>
        <source>Niger</source>
        <translation>Niger</translation>
    </message>
    <message>
        <source>Niue</source>
        <translation>Niue</translation>
    </message>
    <message>
        <source>NorfolkIsland</source>
        <translation>Norfolk Island</translation>
    </message>
    <message>
        <source>NorthernMarianaIslands</source>
        <translation>Northern Mariana Islands</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfKorea</source>
        <translation>North Korea</translation>
    </message>
    <message>
        <source>Norway</source>
        <translation>Norway</translation>
    </message>
    <message>
        <source>Oman</source>
        <translation>Oman</translation>
    </message>
    <message>
        <source>Pakistan</source>
        <translation>Pakistan</translation>
    </message>
    <message>
        <source>Palau</source>
        <translation>Palau</translation>
    </message>
    <message>
        <source>PalestinianTerritories</source>
        <translation>Palestinian Territories</translation>
    </message>
    <message>
        <source>Panama</source>
        <translation>Panama</translation>
    </message>
    <message>
        <source>PapuaNewGuinea</source>
        <translation>Papua New Guinea</translation>
    </message>
    <message>
        <source>Paraguay</source>
        <translation>Paraguay</translation>
    </message>
    <message>
        <source>Peru</source>
        <translation>Peru</translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation>Philippines</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>Poland</translation>
    </message>
    <message>
        <source>Portugal</source>
        <translation>Portugal</translation>
    </message>
    <message>
        <source>PuertoRico</source>
        <translation>Puerto Rico</translation>
    </message>
    <message>
        <source>Qatar</source>
        <translation>Qatar</translation>
    </message>
    <message>
        <source>Reunion</source>
        <translation>Reunion</translation>
    </message>
    <message>
        <source>Romania</source>
        <translation>Romania</translation>
    </message>
    <message>
        <source>RussianFederation</source>
        <translation>Russia</translation>
    </message>
    <message>
        <source>Rwanda</source>
        <translation>Rwanda</translation>
    </message>
    <message>
        <source>SaintHelena</source>
        <translation>Saint Helena</translation>
    </message>
    <message>
        <source>SaintKittsAndNevis</source>
        <translation>Saint Kitts And Nevis</translation>
    </message>
    <message>
        <source>SaintLucia</source>
        <translation>Saint Lucia</translation>
    </message>
    <message>
        <source>SaintPierreAndMiquelon</source>
        <translation>Saint Pierre And Miquelon</translation>
    </message>
    <message>
        <source>SaintVincentAndTheGrenadines</source>
        <translation>Saint Vincent And Grenadines</translation>
    </message>
    <message>
        <source>Samoa</source>
        <translation>Samoa</translation>
    </message>
    <message>
        <source>SanMarino</source>
        <translation>San Marino</translation>
    </message>
    <message>
        <source>SaoTomeAndPrincipe</source>
        <translation>Sao Tome And Principe</translation>
    </message>
    <message>
        <source>SaudiArabia</source>
        <translation>Saudi Arabia</translation>
    </message>
    <message>
        <source>Senegal</source>
        <translation>Senegal</translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation>Serbia</translation>
    </message>
    <message>
        <source>Seychelles</source>
        <translation>Seychelles</translation>
    </message>
    <message>
        <source>SierraLeone</source>
        <translation>Sierra Leone</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>Singapore</translation>
    </message>
    <message>
        <source>Slovakia</source>
        <translation>Slovakia</translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation>Slovenia</translation>
    </message>
    <message>
        <source>SolomonIslands</source>
        <translation>Solomon Islands</translation>
    </message>
    <message>
        <source>Somalia</source>
        <translation>Somalia</translation>
    </message>
    <message>
        <source>SouthAfrica</source>
        <translation>South Africa</translation>
    </message>
    <message>
        <source>RepublicOfKorea</source>
        <translation>South Korea</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Spain</translation>
    </message>
    <message>
        <source>SriLanka</source>
        <translation>Sri Lanka</translation>
    </message>
    <message>
        <source>Sudan</source>
        <translation>Sudan</translation>
    </message>
    <message>
        <source>Suriname</source>
        <translation>Suriname</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>Sweden</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>Switzerland</translation>
    </message>
    <message>
        <source>Syria</source>
        <translation>Syria</translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation>Taiwan</translation>
    </message>
    <message>
        <source>Tajikistan</source>
        <translation>Tajikistan</translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation>Tanzania</translation>
    </message>
    <message>
        <source>Thailand</source>
        <translation>Thailand</translation>
    </message>
    <message>
        <source>Togo</source>
        <translation>Togo</translation>
    </message>
    <message>
        <source>Tokelau</source>
        <translation>Tokelau</translation>
    </message>
    <message>
        <source>Tonga</source>
        <translation>Tonga</translation>
    </message>
    <message>
        <source>TrinidadAndTobago</source>
        <translation>Trinidad And Tobago</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>Tunisia</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>Turkey</translation>
    </message>
    <message>
        <source>Turkmenistan</source>
        <translation>Turkmenistan</translation>
    </message>
    <message>
        <source>TurksAndCaicosIslands</source>
        <translation>Turks And Caicos Islands</translation>
    </message>
    <message>
        <source>Tuvalu</source>
        <translation>Tuvalu</translation>
    </message>
    <message>
        <source>Uganda</source>
        <translation>Uganda</translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation>Ukraine</translation>
    </message>
    <message>
        <source>UnitedArabEmirates</source>
        <translation>United Arab Emirates</translation>
    </message>
    <message>
        <source>UnitedKingdom</source>
        <translation>United Kingdom</translation>
    </message>
    <message>
        <source>UnitedStates</source>
        <translation>United States</translation>
    </message>
    <message>
        <source>Uruguay</source>
        <translation>Uruguay</translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation>Uzbekistan</translation>
    </message>
    <message>
        <source>Vanuatu</source>
        <translation>Vanuatu</translation>
    </message>
    <message>
        <source>Venezuela</source>
        <translation>Venezuela</translation>
    </message>
    <message>
        <source>Vietnam</source>
        <translation>Vietnam</translation>
    </message>
    <message>
        <source>WallisAndFutunaIslands</source>
        <translation>Wallis And Futuna</translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation>Yemen</translation>
    </message>
    <message>
        <source>Zambia</source>
        <translation>Zambia</translation>
    </message>
    <message>
        <source>Zimbabwe</source>
        <translation>Zimbabwe</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>codec_install</source>
        <translation>Codec installation</translation>
    </message>
    <message>
        <source>download_codec</source>
        <translation>Download codec %1 (%2)?</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_codec_install_success_text</source>
        <translation>The codec has been successfully installed.</translation>
    </message>
    <message>
        <source>information_popup_codec_install_error_text</source>
        <translation>The codec could not be installed.</translation>
    </message>
    <message>
        <source>information_popup_codec_save_error_text</source>
        <translation>The codec could not be saved.</translation>
    </message>
    <message>
        <source>information_popup_codec_download_error_text</source>
        <translation>The codec could not be downloaded.</translation>
    </message>
    <message>
        <source>loading_popup_codec_install_progress</source>
        <translation>Download in progress…</translation>
    </message>
    <message>
        <source>file_chooser_unavailable_message</source>
        <translation>The file chooser cannot be opened: the system lacks a part of Qt that it needs (%1).</translation>
    </message>
</context>
<context>
    <name>VerticalTabBar</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>ZrtpAuthenticationDialog</name>
    <message>
        <source>call_dialog_zrtp_validate_trust_title</source>
        <translation>Security check</translation>
    </message>
    <message>
        <source>call_zrtp_sas_validation_skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_warning_message</source>
        <translation>To ensure encryption, we need to re-authenticate your contact&apos;s device. Exchange your codes:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_message</source>
        <translation>To ensure encryption, we need to authenticate your contact&apos;s device. Please exchange your codes:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_local_code_label</source>
        <translation>Your code:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_remote_code_label</source>
        <translation>Corresponding code:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match_text</source>
        <translation>The provided code does not match.</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_message</source>
        <translation>The confidentiality of your call may be compromised!</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>call_action_hang_up</source>
        <translation>Hang up</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>NotificationReceivedCall</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>dialog_accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>dialog_deny</source>
        <translation>Decline</translation>
    </message>
</context>
<context>
    <name>Sticker</name>
    <message>
        <source>conference_participant_joining_text</source>
        <translation>joining…</translation>
    </message>
    <message>
        <source>conference_participant_paused_text</source>
        <translation>Paused</translation>
    </message>
</context>
<context>
    <name>CallLayout</name>
    <message>
        <source>meeting_event_conference_destroyed</source>
        <translation>You have left the meeting</translation>
    </message>
    <message>
        <source>call_ended_by_user</source>
        <translation>You have ended the call</translation>
    </message>
    <message>
        <source>call_ended_by_remote</source>
        <translation>Your caller has ended the call</translation>
    </message>
    <message>
        <source>conference_call_empty</source>
        <translation>Waiting for other participants…</translation>
    </message>
    <message>
        <source>conference_share_link_title</source>
        <translation>Share link</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copied_to_clipboard</source>
        <translation>The meeting link has been copied to the clipboard</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>The meeting link could not be copied to the clipboard</translation>
    </message>
</context>
<context>
    <name>CallHistoryLayout</name>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>contact_conversation_action</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Video call</translation>
    </message>
</context>
<context>
    <name>PresenceNoteLayout</name>
    <message>
        <source>contact_presence_note_title</source>
        <translation>Custom message</translation>
    </message>
</context>
<context>
    <name>AbstractWindow</name>
    <message>
        <source>fps_counter</source>
        <translation>%1 FPS</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>contact_address_chooser_failed_message</source>
        <translation>This contact has several addresses, but the list to choose one from could not be opened: nothing was started.</translation>
    </message>
</context>
<context>
    <name>WindowAddressChooser</name>
    <message>
        <source>address_chooser_close_accessible_name</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>contact_dialog_pick_phone_number_or_sip_address_title</source>
        <translation>Choose a SIP number or address</translation>
    </message>
    <message>
        <source>address_chooser_label</source>
        <translation>%1:</translation>
    </message>
</context>
<context>
    <name>CallSettingsPanel</name>
    <message>
        <source>close_name_panel_accessible_button</source>
        <translation>Close %1 panel</translation>
    </message>
</context>
<context>
    <name>CallsWindow</name>
    <message>
        <source>No messages yet. What you write here starts the conversation.</source>
        <translation>No messages yet. What you write here starts the conversation.</translation>
    </message>
    <message>
        <source>Files can be sent once the conversation has started: write a first message.</source>
        <translation>Files can be sent once the conversation has started: write a first message.</translation>
    </message>
    <message>
        <source>The conversation could not be started: your message was not sent.</source>
        <translation>The conversation could not be started: your message was not sent.</translation>
    </message>
    <message>
        <source>call_transfer_target_called_toast</source>
        <translation>The other side is calling the transfer target; how the transfer ends is told here.</translation>
    </message>
    <message>
        <source>Transfer not confirmed</source>
        <translation>Transfer not confirmed</translation>
    </message>
    <message>
        <source>The other side ended the call before the transfer was confirmed.</source>
        <translation>The other side ended the call before the transfer was confirmed.</translation>
    </message>
    <message>
        <source>No audio from the other side</source>
        <translation>No audio from the other side</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>The meeting link could not be copied to the clipboard</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>call_action_accept_call</source>
        <translation>Accept the call</translation>
    </message>
    <message>
        <source>call_action_change_layout</source>
        <translation>Change layout</translation>
    </message>
    <message>
        <source>call_action_change_conference_layout</source>
        <translation>Change layout</translation>
    </message>
    <message>
        <source>call_action_end_call</source>
        <translation>End call</translation>
    </message>
    <message>
        <source>call_action_full_screen</source>
        <translation>Full screen mode</translation>
    </message>
    <message>
        <source>call_action_go_to_calls_list</source>
        <translation>Call list</translation>
    </message>
    <message>
        <source>call_action_go_to_settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>call_deactivate_speaker_hint</source>
        <translation>Mute speaker</translation>
    </message>
    <message>
        <source>call_action_pause_call</source>
        <translation>Pause call</translation>
    </message>
    <message>
        <source>call_action_record</source>
        <translation>Record call</translation>
    </message>
    <message>
        <source>call_action_resume_call</source>
        <translation>Resume call</translation>
    </message>
    <message>
        <source>call_action_show_dialer</source>
        <translation>Dialer</translation>
    </message>
    <message>
        <source>call_action_stop_recording</source>
        <translation>End recording</translation>
    </message>
    <message>
        <source>call_action_transfer_call</source>
        <translation>Transfer call</translation>
    </message>
    <message>
        <source>call_activate_speaker_hint</source>
        <translation>Activate speaker</translation>
    </message>
    <message>
        <source>call_display_call_list_hint</source>
        <translation>View call list</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_message</source>
        <translation>You are going to transfer %1 to %2.</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_tittle</source>
        <translation>Confirm transfer</translation>
    </message>
    <message>
        <source>call_transfer_current_call_title</source>
        <translation>Transfer %1 to…</translation>
    </message>
    <message>
        <source>call_transfer_failed_toast</source>
        <translation>Transfer failed</translation>
    </message>
    <message>
        <source>call_transfer_in_progress_toast</source>
        <translation>Transfer in progress, please wait</translation>
    </message>
    <message>
        <source>conference_action_participants</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>conference_action_screen_sharing</source>
        <translation>Share your screen</translation>
    </message>
    <message>
        <source>conference_error_empty_uri</source>
        <translation>Meeting could start due to URI error.</translation>
    </message>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Active speaker</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Failed to merge calls!</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>Ongoing %1</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 paused</translation>
    </message>
    <message>
        <source>call_encryption_title</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>call_stats_title</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>call_can_be_trusted_toast</source>
        <translation>Device trusted</translation>
    </message>
    <message>
        <source>conference_participants_list_title</source>
        <translation>Participants (%1)</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Add participants</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 selected participant</numerusform>
            <numerusform>%1 selected participants</numerusform>
        </translation>
    </message>
    <message>
        <source>conference_share_link_title</source>
        <translation>Share link</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copied_to_clipboard</source>
        <translation>The meeting link has been copied to the clipboard</translation>
    </message>
    <message>
        <source>call_deactivate_video_hint</source>
        <translation>Turn off video</translation>
    </message>
    <message>
        <source>call_activate_video_hint</source>
        <translation>Enable video</translation>
    </message>
    <message>
        <source>call_activate_microphone</source>
        <translation>Activate microphone</translation>
    </message>
    <message>
        <source>call_deactivate_microphone</source>
        <translation>Mute microphone</translation>
    </message>
    <message>
        <source>call_share_screen_hint</source>
        <translation>Share screen…</translation>
    </message>
    <message>
        <source>call_open_chat_hint</source>
        <translation>Open conversation…</translation>
    </message>
    <message>
        <source>call_manage_participants_hint</source>
        <translation>Manage participants</translation>
    </message>
    <message>
        <source>call_more_options_hint</source>
        <translation>More options…</translation>
    </message>
    <message>
        <source>This call action is not available.</source>
        <translation>This call action is not available.</translation>
    </message>
    <message>
        <source>Add Call</source>
        <translation>Add Call</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Open record</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>INCOMING CALL</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>OUTGOING CALL</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Keypad</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Video on</source>
        <translation>Video on</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Answer</translation>
    </message>
    <message>
        <source>End call</source>
        <translation>End call</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>End Second Call</translation>
    </message>
    <message>
        <source>call_list_merge_menu_title</source>
        <translation>Merge calls</translation>
    </message>
    <message>
        <source>Merge all calls</source>
        <translation>Merge all calls</translation>
    </message>
    <message>
        <source>The conversation of this call is not available yet.</source>
        <translation>The conversation of this call is not available yet.</translation>
    </message>
    <message>
        <source>Device trusted</source>
        <translation>Device trusted</translation>
    </message>
    <message>
        <source>Park or retrieve a call</source>
        <translation>Park or retrieve a call</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Park</translation>
    </message>
    <message>
        <source>Parking slots</source>
        <translation>Parking slots</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Slot %1</translation>
    </message>
    <message>
        <source>Retrieve</source>
        <translation>Retrieve</translation>
    </message>
    <message>
        <source>Call another person while the original caller stays on hold</source>
        <translation>Call another person while the original caller stays on hold</translation>
    </message>
    <message>
        <source>Video off</source>
        <translation>Video off</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>call_zrtp_check_failed_mark</source>
        <translation>Security check failed: this call is not verified</translation>
    </message>
    <message>
        <source>conference_participant_devices_title</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>call_transfer_target_ringing_toast</source>
        <translation>The transfer target is ringing</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>You are sharing your screen</source>
        <translation>You are sharing your screen</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>call_transfer_ringing_title</source>
        <translation>Transfer under way</translation>
    </message>
    <message>
        <source>calls_window_title</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>calls_window_title_call</source>
        <translation>Call with %1</translation>
    </message>
    <message>
        <source>calls_window_title_conference</source>
        <translation>Conference</translation>
    </message>
</context>
<context>
    <name>ChatDroppableTextArea</name>
    <message>
        <source>chat_composer_attach_accessible_name</source>
        <translation>Attach a file</translation>
    </message>
    <message>
        <source>chat_composer_cancel_voice_accessible_name</source>
        <translation>Discard the voice message</translation>
    </message>
    <message>
        <source>chat_composer_edit_accessible_name</source>
        <translation>Save the edited message</translation>
    </message>
    <message>
        <source>chat_composer_emoji_title</source>
        <translation>Emoji picker</translation>
    </message>
    <message>
        <source>chat_composer_record_accessible_name</source>
        <translation>Record a voice message</translation>
    </message>
    <message>
        <source>chat_composer_send_accessible_name</source>
        <translation>Send the message</translation>
    </message>
    <message>
        <source>chat_composer_send_voice_accessible_name</source>
        <translation>Send the voice message</translation>
    </message>
    <message>
        <source>cannot_record_while_in_call_tooltip</source>
        <translation>Cannot record a message while a call is ongoing</translation>
    </message>
    <message>
        <source>chat_view_send_area_placeholder_text</source>
        <translation>Say something…</translation>
    </message>
    <message>
        <source>chat_view_voice_message_unavailable</source>
        <translation>Voice messages cannot be sent from this conversation in this version.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>chat_attachment_chooser_title</source>
        <translation>Choose files to send</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>call_action_start_new_call</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>call_search_contact_placeholder</source>
        <translation>Name, number or address</translation>
    </message>
    <message>
        <source>drawer_menu_add_account</source>
        <translation>Add an account</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>You have unsaved changes. If you leave this page, your changes will be lost. Do you want to save your changes before continuing?</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Do not save</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>MainCallPanel</name>
    <message>
        <source>Open in the calls window</source>
        <translation>Open in the calls window</translation>
    </message>
    <message>
        <source>Open in the calls window: video, recording, screen sharing and statistics</source>
        <translation>Open in the calls window: video, recording, screen sharing and statistics</translation>
    </message>
    <message>
        <source>CONFERENCE CALL</source>
        <translation>CONFERENCE CALL</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Conference call</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>INCOMING CALL</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>OUTGOING CALL</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Open record</translation>
    </message>
</context>
<context>
    <name>CallStates</name>
    <message>
        <source>In call</source>
        <translation>In call</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Ringing</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Calling</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>On hold</translation>
    </message>
    <message>
        <source>Held by the other side</source>
        <translation>Held by the other side</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Call ended</translation>
    </message>
</context>
<context>
    <name>MainHeaderActions</name>
    <message>
        <source>Call Pick-Up</source>
        <translation>Call Pick-Up</translation>
    </message>
    <message>
        <source>Call Pick-Up. Dial *98</source>
        <translation>Call Pick-Up. Dial *98</translation>
    </message>
    <message>
        <source>Pick up a ringing call (*98)</source>
        <translation>Pick up a ringing call (*98)</translation>
    </message>
    <message>
        <source>account_list_accessible_name</source>
        <translation>account list</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>no_voicemail_uri_error_message</source>
        <translation>The voicemail URI is not defined.</translation>
    </message>
</context>
<context>
    <name>MainSearchBar</name>
    <message>
        <source>searchbar_placeholder_text</source>
        <translation>Find contact, call %1</translation>
    </message>
    <message>
        <source>searchbar_placeholder_text_chat_feature_enabled</source>
        <translation>or send message …</translation>
    </message>
    <message>
        <source>searchbar_suggestions_accessible_name</source>
        <translation>Searchbar suggestions</translation>
    </message>
</context>
<context>
    <name>MainTabBar</name>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Open recordings page</source>
        <translation>Open recordings page</translation>
    </message>
    <message>
        <source>Open team presence page</source>
        <translation>Open team presence page</translation>
    </message>
    <message>
        <source>Open tenant reporting</source>
        <translation>Open tenant reporting</translation>
    </message>
    <message>
        <source>Open voicemail page</source>
        <translation>Open voicemail page</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Reporting</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Voicemail</translation>
    </message>
    <message>
        <source>bottom_navigation_calls_label</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>bottom_navigation_contacts_label</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>open_calls_page_accessible_name</source>
        <translation>Open calls pages</translation>
    </message>
    <message>
        <source>open_contact_page_accessible_name</source>
        <translation>Open meetings page</translation>
    </message>
    <message>
        <source>open_contacts_page_accessible_name</source>
        <translation>Open contacts page</translation>
    </message>
    <message>
        <source>open_conversations_page_accessible_name</source>
        <translation>Open conversations page</translation>
    </message>
    <message>
        <source>quit_app_call_in_progress</source>
        <translation>A call is in progress and will end.</translation>
    </message>
    <message>
        <source>quit_app_calls_in_progress</source>
        <translation>%1 calls are in progress and will end.</translation>
    </message>
    <message>
        <source>quit_app_question</source>
        <translation>Quit %1?</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Settings</translation>
    </message>
</context>
<context>
    <name>PreCallDialer</name>
    <message>
        <source>Delete the last digit</source>
        <translation>Delete the last digit</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Close the dialler</source>
        <translation>Close the dialler</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>Enter a number or name</source>
        <translation>Enter a number or name</translation>
    </message>
    <message>
        <source>NEW CALL</source>
        <translation>NEW CALL</translation>
    </message>
</context>
<context>
    <name>CallPanelControls</name>
    <message>
        <source>Add Call</source>
        <translation>Add Call</translation>
    </message>
    <message>
        <source>Attended Transfer</source>
        <translation>Attended Transfer</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Blind Transfer</translation>
    </message>
    <message>
        <source>Cancel / Return to Original Call</source>
        <translation>Cancel / Return to Original Call</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Complete Transfer</source>
        <translation>Complete Transfer</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conference</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>End Second Call</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Join Conference</source>
        <translation>Join Conference</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Keypad</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
</context>
<context>
    <name>RegisterCheckingPage</name>
    <message>
        <source>assistant_account_creation_confirmation_explanation</source>
        <translation>We have sent you a verification code to your %1 %2&lt;br&gt;Please enter it below</translation>
    </message>
    <message>
        <source>confirm_register_title</source>
        <translation>Register | Confirm your %1</translation>
    </message>
    <message>
        <source>email</source>
        <translation>email</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>phone number</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Register</translation>
    </message>
</context>
<context>
    <name>RegisterPage</name>
    <message>
        <source>assistant_account_create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>assistant_account_create_confirm_password_error</source>
        <translation>Passwords do not match</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_email_error</source>
        <translation>Please enter an email</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_number_error</source>
        <translation>Please enter a phone number</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_password_error</source>
        <translation>Please enter a password</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_username_error</source>
        <translation>Please enter a username</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Register</translation>
    </message>
    <message>
        <source>assistant_account_register_password_confirmation</source>
        <translation>Password confirmation</translation>
    </message>
    <message>
        <source>assistant_account_register_with_email</source>
        <translation>Register with email</translation>
    </message>
    <message>
        <source>assistant_account_register_with_phone_number</source>
        <translation>Register with a phone number</translation>
    </message>
    <message>
        <source>assistant_already_have_an_account</source>
        <translation>Already have an account?</translation>
    </message>
    <message>
        <source>assistant_dialog_cgu_and_privacy_policy_message</source>
        <translation>I accept the %1 and the %2</translation>
    </message>
    <message>
        <source>assistant_dialog_general_terms_label</source>
        <translation>terms of use</translation>
    </message>
    <message>
        <source>assistant_dialog_privacy_policy_label</source>
        <translation>privacy policy</translation>
    </message>
    <message>
        <source>domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>email</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 mandatory</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_text</source>
        <translation>Phone number validation is not available, please use email account creation process</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_title</source>
        <translation>Phone number validation not available</translation>
    </message>
    <message>
        <source>register_with_email_button</source>
        <translation>Register with an email</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
</context>
<context>
    <name>WaitingRoom</name>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>meeting_waiting_room_join</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_title</source>
        <translation>Joining…</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_subtitle</source>
        <translation>You will be joining the meeting in a few moments...</translation>
    </message>
    <message>
        <source>meeting_waiting_room_title</source>
        <translation>Join:</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>welcome_page_title</source>
        <translation>Welcome</translation>
    </message>
    <message>
        <source>next</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>welcome_carousel_skip</source>
        <translation>Skip</translation>
    </message>
    <message>
        <source>welcome_page_subtitle</source>
        <translation>on %1</translation>
    </message>
    <message>
        <source>welcome_page_1_message</source>
        <translation>A &lt;b&gt;secured&lt;/b&gt;,&lt;br&gt; &lt;b&gt;open source&lt;/b&gt; and &lt;b&gt;French&lt;/b&gt; communication application.</translation>
    </message>
    <message>
        <source>welcome_page_2_title</source>
        <translation>Secured</translation>
    </message>
    <message>
        <source>welcome_page_2_message</source>
        <translation>Your communications are secure thanks to &lt;br&gt;&lt;b&gt;End-to-end encryption&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>welcome_page_3_title</source>
        <translation>Open Source</translation>
    </message>
    <message>
        <source>welcome_page_3_message</source>
        <translation>An open source application and a &lt;b&gt;free service&lt;/b&gt; &lt;br&gt;since &lt;b&gt;2001&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>DecoratedTextField</name>
    <message>
        <source>textfield_error_message_cannot_be_empty</source>
        <translation>cannot be empty</translation>
    </message>
    <message>
        <source>textfield_error_message_unknown_format</source>
        <translation>Unknown format</translation>
    </message>
</context>
<context>
    <name>PhoneNumberInput</name>
    <message>
        <source>number_phone_number_accessible_name</source>
        <translation>%1 number</translation>
    </message>
    <message>
        <source>prefix_phone_number_accessible_name</source>
        <translation>%1 prefix</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>The licence text is not installed. It is published at %1.</source>
        <translation>The licence text is not installed. It is published at %1.</translation>
    </message>
    <message>
        <source>No program of your desktop could open the licence. It is the file %1.</source>
        <translation>No program of your desktop could open the licence. It is the file %1.</translation>
    </message>
    <message>
        <source>Licence unavailable</source>
        <translation>Licence unavailable</translation>
    </message>
    <message>
        <source>No program of your desktop could open the customer guide. It is the file %1.</source>
        <translation>No program of your desktop could open the customer guide. It is the file %1.</translation>
    </message>
    <message>
        <source>help_legal_notice_emoji_attribution</source>
        <translation>Emoji graphics: Twemoji, Copyright 2019 Twitter, Inc and other contributors, licensed under CC-BY 4.0 (https://creativecommons.org/licenses/by/4.0/). The licences of the emoji set follow.</translation>
    </message>
    <message>
        <source>help_title</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>help_about_version_title</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>help_check_for_update_button_label</source>
        <translation>Check for update</translation>
    </message>
    <message>
        <source>help_about_contribute_translations_title</source>
        <translation>Contribute to the translation of %1</translation>
    </message>
    <message>
        <source>help_troubleshooting_title</source>
        <translation>Troubleshooting</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Legal Notice</source>
        <translation>Legal Notice</translation>
    </message>
    <message>
        <source>Copyright and open-source licences</source>
        <translation>Copyright and open-source licences</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>User manual</translation>
    </message>
    <message>
        <source>Open the complete customer guide</source>
        <translation>Open the complete customer guide</translation>
    </message>
    <message>
        <source>User manual unavailable</source>
        <translation>User manual unavailable</translation>
    </message>
    <message>
        <source>The customer guide could not be opened. Please reinstall the application or contact support.</source>
        <translation>The customer guide could not be opened. Please reinstall the application or contact support.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brevane Communications Ltd.

Brevane PBX, including its branding, its user interface and the software developed by Brevane Communications, is the copyright of Brevane Communications Ltd.</source>
        <translation>Copyright © 2026 Brevane Communications Ltd.

Brevane PBX, including its branding, its user interface and the software developed by Brevane Communications, is the copyright of Brevane Communications Ltd.</translation>
    </message>
    <message>
        <source>Brevane PBX includes open-source software: the open-source desktop softphone project it is built on, that project&apos;s SIP SDK and other open-source components. The copyright in those components remains with their authors and contributors.</source>
        <translation>Brevane PBX includes open-source software: the open-source desktop softphone project it is built on, that project&apos;s SIP SDK and other open-source components. The copyright in those components remains with their authors and contributors.</translation>
    </message>
    <message>
        <source>Brevane PBX includes software licensed under the GNU GPLv3, the GNU AGPLv3 and other open-source licences. Nothing in this copyright notice restricts the rights and obligations under those licences. The software is provided without warranty, to the extent permitted by law.</source>
        <translation>Brevane PBX includes software licensed under the GNU GPLv3, the GNU AGPLv3 and other open-source licences. Nothing in this copyright notice restricts the rights and obligations under those licences. The software is provided without warranty, to the extent permitted by law.</translation>
    </message>
    <message>
        <source>Licence texts, attribution notices, and corresponding-source information must remain available with distributed copies.</source>
        <translation>Licence texts, attribution notices, and corresponding-source information must remain available with distributed copies.</translation>
    </message>
    <message>
        <source>View GPLv3 licence</source>
        <translation>View GPLv3 licence</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Voicemail</name>
    <message>
        <source>voicemail_accessible_name</source>
        <translation>Voicemail</translation>
    </message>
</context>
<context>
    <name>Contact</name>
    <message>
        <source>account_choose_picture_accessible_name</source>
        <translation>Choose a picture for %1</translation>
    </message>
    <message>
        <source>account_settings_name_accessible_name</source>
        <translation>Account settings of %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_voicemail_address_undefined_message</source>
        <translation>The voicemail URI is not defined.</translation>
    </message>
</context>
<context>
    <name>ContactPage</name>
    <message>
        <source>bottom_navigation_contacts_label</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>contact_new_title</source>
        <translation>New contact</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>contact_edit_title</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>create_contact_accessible_name</source>
        <translation>Create new contact</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Refresh remote contacts</source>
        <translation>Refresh remote contacts</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>contact_delete_error_message</source>
        <translation>%1 could not be deleted</translation>
    </message>
    <message>
        <source>contact_deleted_message</source>
        <translation>%1 has been deleted</translation>
    </message>
    <message>
        <source>contact_deleted_toast</source>
        <translation>Contact deleted</translation>
    </message>
    <message>
        <source>contact_dialog_delete_message</source>
        <translation>This contact will be permanently deleted.</translation>
    </message>
    <message>
        <source>contact_dialog_delete_title</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_message</source>
        <translation>Verify your contact&apos;s devices to confirm that your communications will be secure and uncompromised. When all are verified, you will reach the maximum trust level.</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_title</source>
        <translation>Trust level</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_message</source>
        <translation>To increase trust level you must call your contact&apos;s devices and validate a code.
You are about to call &quot;%1&quot; do you want to continue?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_title</source>
        <translation>Increase trust level</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Changes will be discarded. Do you wish to continue?</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>No contact at the moment</translation>
    </message>
    <message>
        <source>contacts_add</source>
        <translation>Add a contact</translation>
    </message>
    <message>
        <source>contacts_list_empty</source>
        <translation>No contact at the moment</translation>
    </message>
    <message>
        <source>dialog_call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>dialog_ok</source>
        <translation>Ok</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>No result found…</translation>
    </message>
    <message>
        <source>popup_do_not_show_again</source>
        <translation>Do not show again</translation>
    </message>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Find contact</translation>
    </message>
</context>
<context>
    <name>ChatPage</name>
    <message>
        <source>new_chat_back_accessible_name</source>
        <translation>Back to the conversations</translation>
    </message>
    <message>
        <source>chat_start_title</source>
        <translation>New conversation</translation>
    </message>
    <message>
        <source>chat_empty_title</source>
        <translation>No conversation</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_chatroom_creation_failed</source>
        <translation>Chat room creation failed!</translation>
    </message>
    <message>
        <source>group_chat_error_must_have_name</source>
        <translation>A name must be set for the group</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>group_chat_error_no_participant</source>
        <translation>Please select at least one participant</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>You are not connected</translation>
    </message>
    <message>
        <source>chat_creation_in_progress</source>
        <translation>Chat creation pending…</translation>
    </message>
    <message>
        <source>loading_popup_chatroom_creation_pending_message</source>
        <translation>Chat room is being created...</translation>
    </message>
    <message>
        <source>information_popup_chat_creation_failed_message</source>
        <translation>Creation failed</translation>
    </message>
    <message>
        <source>chat_list_title</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>chat_option_acccessibility_label</source>
        <translation>Chat option</translation>
    </message>
    <message>
        <source>menu_mark_all_as_read</source>
        <translation>Mark all as read</translation>
    </message>
    <message>
        <source>new_chat_acccessibility_label</source>
        <translation>New chat</translation>
    </message>
    <message>
        <source>chat_search_in_history</source>
        <translation>Search for a chat</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>No result…</translation>
    </message>
    <message>
        <source>chat_list_empty_history</source>
        <translation>No conversation in history</translation>
    </message>
    <message>
        <source>chat_action_start_new_chat</source>
        <translation>New conversation</translation>
    </message>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>chat_action_start_group_chat</source>
        <translation>Create</translation>
    </message>
</context>
<context>
    <name>MeetingPage</name>
    <message>
        <source>meeting_info_copy_link_accessible_name</source>
        <translation>Copy the meeting&apos;s link</translation>
    </message>
    <message>
        <source>meeting_info_menu_title</source>
        <translation>Meeting options</translation>
    </message>
    <message>
        <source>meeting_info_edit_accessible_name</source>
        <translation>Edit the meeting</translation>
    </message>
    <message>
        <source>meeting_participant_picker_back_accessible_name</source>
        <translation>Back to the meeting</translation>
    </message>
    <message>
        <source>meeting_form_back_accessible_name</source>
        <translation>Back without saving</translation>
    </message>
    <message>
        <source>meeting_list_today_accessible_name</source>
        <translation>Go to today</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>%1 cannot be shown in this version.</source>
        <translation>%1 cannot be shown in this version.</translation>
    </message>
    <message>
        <source>The meeting form</source>
        <translation>The meeting form</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>back_action</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>export_conference_info_ics_tooltip</source>
        <translation>Export to ICS</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 selected participant</numerusform>
            <numerusform>%1 selected participants</numerusform>
        </translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>No result…</translation>
    </message>
    <message>
        <source>meeting_address_copied_to_clipboard_toast</source>
        <translation>Meeting URI copied</translation>
    </message>
    <message>
        <source>meeting_creation_cancel_failed_toast</source>
        <translation>The meeting could not be cancelled on the server</translation>
    </message>
    <message>
        <source>meeting_creation_cancelled_toast</source>
        <translation>Meeting creation cancelled</translation>
    </message>
    <message>
        <source>meeting_export_failed_toast</source>
        <translation>The meeting could not be exported</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Failed to update meeting!</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Failed to create meeting!</translation>
    </message>
    <message>
        <source>meeting_info_created_toast</source>
        <translation>Meeting successfully created</translation>
    </message>
    <message>
        <source>meeting_info_invitations_failed_toast</source>
        <translation>The meeting was saved, but the invitations to %1 could not be sent</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Delete meeting</translation>
    </message>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Join meeting</translation>
    </message>
    <message>
        <source>meeting_info_organizer_label</source>
        <translation>Organizer</translation>
    </message>
    <message>
        <source>meeting_info_updated_toast</source>
        <translation>Meeting updated</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Add participants</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_and_delete_action</source>
        <translation>Cancel and delete</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_dialog_message</source>
        <translation>Would you like to cancel and delete this meeting?</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_in_progress</source>
        <translation>Cancelling the creation…</translation>
    </message>
    <message>
        <source>meeting_cancel_in_progress</source>
        <translation>Cancelling the meeting…</translation>
    </message>
    <message>
        <source>meeting_progress_close_action</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>meeting_schedule_creation_in_progress</source>
        <translation>Creation in progress…</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_action</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_dialog_message</source>
        <translation>Would you like to delete this meeting?</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_only_action</source>
        <translation>Delete only</translation>
    </message>
    <message>
        <source>meeting_schedule_duration_error_toast</source>
        <translation>The end of the conference must be more recent than its beginning</translation>
    </message>
    <message>
        <source>meeting_schedule_discard_edition_message</source>
        <translation>The meeting being created or edited will be lost. Do you wish to continue?</translation>
    </message>
    <message>
        <source>meeting_schedule_edit_in_progress</source>
        <translation>Meeting update in progress…</translation>
    </message>
    <message>
        <source>meeting_schedule_mandatory_field_not_filled_toast</source>
        <translation>Please fill the title and select at least one participant</translation>
    </message>
    <message>
        <source>meeting_schedule_timezone_title</source>
        <translation>Timezone</translation>
    </message>
    <message>
        <source>meeting_schedule_title</source>
        <translation>New meeting</translation>
    </message>
    <message>
        <source>meetings_add</source>
        <translation>Create meeting</translation>
    </message>
    <message>
        <source>meetings_empty_list</source>
        <translation>No meeting</translation>
    </message>
    <message>
        <source>meetings_list_empty</source>
        <translation>No meeting</translation>
    </message>
    <message>
        <source>meetings_list_title</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>meetings_search_hint</source>
        <translation>Find meeting</translation>
    </message>
    <message>
        <source>new_meeting_acccessibility_label</source>
        <translation>New meeting</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>Saved</translation>
    </message>
</context>
<context>
    <name>CallPage</name>
    <message>
        <source>call_action_start_group_call</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>call_action_start_new_call</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>call_audio_incoming</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>call_forward_to_address_info</source>
        <translation>Forward calls to: </translation>
    </message>
    <message>
        <source>call_forward_to_address_info_voicemail</source>
        <translation>Voicemail</translation>
    </message>
    <message>
        <source>call_history_call_list_title</source>
        <translation>Calls</translation>
    </message>
    <message>
        <source>call_history_empty_title</source>
        <translation>Empty call history</translation>
    </message>
    <message>
        <source>call_history_list_options_accessible_name</source>
        <translation>Call history options</translation>
    </message>
    <message>
        <source>call_history_options_accessible_name</source>
        <translation>Call history options</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Outgoing call</translation>
    </message>
    <message>
        <source>call_search_in_history</source>
        <translation>Find call</translation>
    </message>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Group call</translation>
    </message>
    <message>
        <source>create_new_call_accessible_name</source>
        <translation>Create new call</translation>
    </message>
    <message>
        <source>group_call_error_must_have_name</source>
        <translation>A name must be provided for the call</translation>
    </message>
    <message>
        <source>group_call_error_no_participant</source>
        <translation>Choose at least one participant</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>You are not connected</translation>
    </message>
    <message>
        <source>history_call_start_title</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_message</source>
        <translation>Call history will be permanently deleted.</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_title</source>
        <translation>Delete call history?</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_message</source>
        <translation>Call history with this user will be permanently deleted.</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_title</source>
        <translation>Delete call history?</translation>
    </message>
    <message>
        <source>history_list_empty_history</source>
        <translation>No call in history</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>No result found…</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Add to contacts</translation>
    </message>
    <message>
        <source>menu_copy_sip_address</source>
        <translation>Copy SIP address</translation>
    </message>
    <message>
        <source>menu_delete_history</source>
        <translation>Delete history</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Show contact</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Missed call</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>return_to_call_history_accessible_name</source>
        <translation>Return to call history</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_message</source>
        <translation>The address has been copied to the clipboard</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_toast</source>
        <translation>SIP address copied</translation>
    </message>
    <message>
        <source>sip_address_copy_to_clipboard_error</source>
        <translation>Error copying address</translation>
    </message>
</context>
<context>
    <name>CallHistoryListView</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>call_history_cut_off</source>
        <translation>%1, cut off</translation>
    </message>
    <message>
        <source>call_history_entry_accessible_name</source>
        <translation>%1 - %2 - %3 - right arrow for call-back button</translation>
    </message>
    <message>
        <source>call_name_accessible_button</source>
        <translation>Call %1</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Outgoing call</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Missed call</translation>
    </message>
</context>
<context>
    <name>CallListView</name>
    <message>
        <source>call_incoming_ringing</source>
        <translation>Incoming call, ringing</translation>
    </message>
    <message>
        <source>answer_call_name_accessible_name</source>
        <translation>Answer %1</translation>
    </message>
    <message>
        <source>decline_call_name_accessible_name</source>
        <translation>Decline %1</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>end_call_name_accessible_name</source>
        <translation>End %1 call</translation>
    </message>
    <message>
        <source>meeting</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>Ongoing %1</translation>
    </message>
    <message>
        <source>pause_call_name_accessible_name</source>
        <translation>Pause %1 call</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 paused</translation>
    </message>
    <message>
        <source>resume_call_name_accessible_name</source>
        <translation>Resume %1 call</translation>
    </message>
    <message>
        <source>transfer_call_name_accessible_name</source>
        <translation>Transfer call %1</translation>
    </message>
</context>
<context>
    <name>NewCallForm</name>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Group call</translation>
    </message>
    <message>
        <source>call_transfer_active_calls_label</source>
        <translation>Ongoing call</translation>
    </message>
</context>
<context>
    <name>NewChatForm</name>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>New group</translation>
    </message>
</context>
<context>
    <name>ChangeLayoutForm</name>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Active speaker</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Audio only</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Grid</translation>
    </message>
</context>
<context>
    <name>EncryptionSettings</name>
    <message>
        <source>call_stats_media_encryption</source>
        <translation>Media encryption: %1%2</translation>
    </message>
    <message>
        <source>call_stats_media_encryption_title</source>
        <translation>Encryption:</translation>
    </message>
    <message>
        <source>call_stats_zrtp_auth_tag_algo</source>
        <translation>Authentication algorithm: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_cipher_algo</source>
        <translation>Encryption algorithm: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_hash_algo</source>
        <translation>Hash algorithm: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_key_agreement_algo</source>
        <translation>Key agreement algorithm: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_sas_algo</source>
        <translation>SAS algorithm: %1</translation>
    </message>
    <message>
        <source>call_zrtp_validation_button_label</source>
        <translation>Encryption validation</translation>
    </message>
</context>
<context>
    <name>CallStatistics</name>
    <message>
        <source>call_stats_audio_title</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>call_stats_video_title</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>SettingsMenuItem</name>
    <message>
        <source>setting_tab_accessible_name</source>
        <translation>%1 settings</translation>
    </message>
</context>
<context>
    <name>MultimediaSettings</name>
    <message>
        <source>choose_something_accessible_name</source>
        <translation>Choose %1</translation>
    </message>
    <message>
        <source>device_volume_accessible_name</source>
        <translation>%1 volume</translation>
    </message>
    <message>
        <source>multimedia_settings_camera_title</source>
        <translation>Camera</translation>
    </message>
    <message>
        <source>multimedia_settings_microphone_title</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>multimedia_settings_ringer_title</source>
        <translation>Ringtone - Incoming calls</translation>
    </message>
    <message>
        <source>multimedia_settings_speaker_title</source>
        <translation>Speakers</translation>
    </message>
</context>
<context>
    <name>ParticipantListView</name>
    <message>
        <source>meeting_participant_is_admin_label</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>meeting_participant_remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>meeting_add_participants_title</source>
        <translation>Add participants</translation>
    </message>
</context>
<context>
    <name>EmojiPicker</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>InCallKeypad</name>
    <message>
        <source>Press a digit to send a tone</source>
        <translation>Press a digit to send a tone</translation>
    </message>
    <message>
        <source>Blind transfer to extension or number</source>
        <translation>Blind transfer to extension or number</translation>
    </message>
    <message>
        <source>Call a colleague; the original caller stays on hold</source>
        <translation>Call a colleague; the original caller stays on hold</translation>
    </message>
    <message>
        <source>Add person to conference</source>
        <translation>Add person to conference</translation>
    </message>
    <message>
        <source>Attended transfer to extension or number</source>
        <translation>Attended transfer to extension or number</translation>
    </message>
    <message>
        <source>Staff name, extension or number</source>
        <translation>Staff name, extension or number</translation>
    </message>
    <message>
        <source>Digits sent</source>
        <translation>Digits sent</translation>
    </message>
    <message>
        <source>Delete last digit</source>
        <translation>Delete last digit</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Blind Transfer</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
</context>
<context>
    <name>MagicSearchList</name>
    <message>
        <source>device_id</source>
        <translation>Phone</translation>
    </message>
</context>
<context>
    <name>ParticipantProxy</name>
    <message>
        <source>This call is not a conference: nobody can be added to it.</source>
        <translation>This call is not a conference: nobody can be added to it.</translation>
    </message>
    <message>
        <source>Not a SIP address: %1</source>
        <translation>Not a SIP address: %1</translation>
    </message>
    <message>
        <source>The conference could not invite new participants.</source>
        <translation>The conference could not invite new participants.</translation>
    </message>
    <message>
        <source>%1 could not be invited: the conference has ended or cannot call them.</source>
        <translation>%1 could not be invited: the conference has ended or cannot call them.</translation>
    </message>
</context>
<context>
    <name>RecordPage</name>
    <message>
        <source>This recording is not among those listed now: clear or change the search to generate its AI insights.</source>
        <translation>This recording is not among those listed now: clear or change the search to generate its AI insights.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Recordings</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>Unable to play recording</source>
        <translation>Unable to play recording</translation>
    </message>
    <message>
        <source>AI processing unavailable</source>
        <translation>AI processing unavailable</translation>
    </message>
    <message>
        <source>AI insights not forgotten</source>
        <translation>AI insights not forgotten</translation>
    </message>
    <message>
        <source>Search recordings…</source>
        <translation>Search recordings…</translation>
    </message>
    <message>
        <source>Refresh recordings</source>
        <translation>Refresh recordings</translation>
    </message>
    <message>
        <source>Play %1 recording with %2</source>
        <translation>Play %1 recording with %2</translation>
    </message>
    <message>
        <source>Checking PBX recordings…</source>
        <translation>Checking PBX recordings…</translation>
    </message>
    <message>
        <source>No recordings for this user</source>
        <translation>No recordings for this user</translation>
    </message>
    <message>
        <source>Recordings are not configured</source>
        <translation>Recordings are not configured</translation>
    </message>
    <message>
        <source>Select a recording</source>
        <translation>Select a recording</translation>
    </message>
    <message>
        <source>Choose a call from the list to play its PBX recording.</source>
        <translation>Choose a call from the list to play its PBX recording.</translation>
    </message>
    <message>
        <source>Downloading recording…</source>
        <translation>Downloading recording…</translation>
    </message>
    <message>
        <source>Pause recording</source>
        <translation>Pause recording</translation>
    </message>
    <message>
        <source>Play recording</source>
        <translation>Play recording</translation>
    </message>
    <message>
        <source>Processing with AI…</source>
        <translation>Processing with AI…</translation>
    </message>
    <message>
        <source>Generate AI insights</source>
        <translation>Generate AI insights</translation>
    </message>
    <message>
        <source>AI summary</source>
        <translation>AI summary</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcript</translation>
    </message>
    <message>
        <source>Forget AI insights</source>
        <translation>Forget AI insights</translation>
    </message>
    <message>
        <source>Removes the transcript and summary kept on this computer. What your CRM was given stays there.</source>
        <translation>Removes the transcript and summary kept on this computer. What your CRM was given stays there.</translation>
    </message>
    <message>
        <source>Calls you record yourself are saved in %1</source>
        <translation>Calls you record yourself are saved in %1</translation>
    </message>
    <message>
        <source>No folder for your own recordings is available.</source>
        <translation>No folder for your own recordings is available.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Folder not opened</source>
        <translation>Folder not opened</translation>
    </message>
    <message>
        <source>No program of your desktop could open the folder. It is %1.</source>
        <translation>No program of your desktop could open the folder. It is %1.</translation>
    </message>
</context>
<context>
    <name>ReportingPage</name>
    <message>
        <source>Refresh the report</source>
        <translation>Refresh the report</translation>
    </message>
    <message>
        <source>Back to the reports</source>
        <translation>Back to the reports</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Reporting</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Call Log</translation>
    </message>
    <message>
        <source>Call Reports</source>
        <translation>Call Reports</translation>
    </message>
    <message>
        <source>Inbound Calls</source>
        <translation>Inbound Calls</translation>
    </message>
    <message>
        <source>Outbound Calls</source>
        <translation>Outbound Calls</translation>
    </message>
    <message>
        <source>Internal Calls</source>
        <translation>Internal Calls</translation>
    </message>
    <message>
        <source>Answered Calls</source>
        <translation>Answered Calls</translation>
    </message>
    <message>
        <source>No Answer Calls</source>
        <translation>No Answer Calls</translation>
    </message>
    <message>
        <source>Abandoned Calls</source>
        <translation>Abandoned Calls</translation>
    </message>
    <message>
        <source>Congestion / Failed Calls</source>
        <translation>Congestion / Failed Calls</translation>
    </message>
    <message>
        <source>Extension Statistics</source>
        <translation>Extension Statistics</translation>
    </message>
    <message>
        <source>Extension Activity</source>
        <translation>Extension Activity</translation>
    </message>
    <message>
        <source>Extension Answered Calls</source>
        <translation>Extension Answered Calls</translation>
    </message>
    <message>
        <source>Extension Unanswered Calls</source>
        <translation>Extension Unanswered Calls</translation>
    </message>
    <message>
        <source>Queue Statistics</source>
        <translation>Queue Statistics</translation>
    </message>
    <message>
        <source>Queue Call History</source>
        <translation>Queue Call History</translation>
    </message>
    <message>
        <source>Answered Queue Calls</source>
        <translation>Answered Queue Calls</translation>
    </message>
    <message>
        <source>Abandoned Queue Calls</source>
        <translation>Abandoned Queue Calls</translation>
    </message>
    <message>
        <source>CSV report exported</source>
        <translation>CSV report exported</translation>
    </message>
    <message>
        <source>CSV export failed</source>
        <translation>CSV export failed</translation>
    </message>
    <message>
        <source>Select a report to review tenant-wide call performance and export the results.</source>
        <translation>Select a report to review tenant-wide call performance and export the results.</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Total calls</source>
        <translation>Total calls</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Not answered</translation>
    </message>
    <message>
        <source>Inbound answer rate</source>
        <translation>Inbound answer rate</translation>
    </message>
    <message>
        <source>Queue answer rate</source>
        <translation>Queue answer rate</translation>
    </message>
    <message>
        <source>Connection rate</source>
        <translation>Connection rate</translation>
    </message>
    <message>
        <source>Completion rate</source>
        <translation>Completion rate</translation>
    </message>
    <message>
        <source>Talk time</source>
        <translation>Talk time</translation>
    </message>
    <message>
        <source>Search number, caller, extension or queue…</source>
        <translation>Search number, caller, extension or queue…</translation>
    </message>
    <message>
        <source>All directions</source>
        <translation>All directions</translation>
    </message>
    <message>
        <source>Inbound</source>
        <translation>Inbound</translation>
    </message>
    <message>
        <source>Outbound</source>
        <translation>Outbound</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>All outcomes</source>
        <translation>All outcomes</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>Abandoned</source>
        <translation>Abandoned</translation>
    </message>
    <message>
        <source>Congestion</source>
        <translation>Congestion</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 days</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 days</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 days</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Caller</source>
        <translation>Caller</translation>
    </message>
    <message>
        <source>Destination / queue</source>
        <translation>Destination / queue</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Extension / queue</source>
        <translation>Extension / queue</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Talk</translation>
    </message>
    <message>
        <source>Loading tenant report…</source>
        <translation>Loading tenant report…</translation>
    </message>
    <message>
        <source>No calls match these filters</source>
        <translation>No calls match these filters</translation>
    </message>
    <message>
        <source>Reporting is not configured</source>
        <translation>Reporting is not configured</translation>
    </message>
    <message>
        <source>No calls to export</source>
        <translation>No calls to export</translation>
    </message>
</context>
<context>
    <name>TeamPage</name>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>Call %1</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Chat with %1</source>
        <translation>Chat with %1</translation>
    </message>
    <message>
        <source>Refresh team presence</source>
        <translation>Refresh team presence</translation>
    </message>
    <message>
        <source>Search people or enter number…</source>
        <translation>Search people or enter number…</translation>
    </message>
    <message>
        <source>Loading the team…</source>
        <translation>Loading the team…</translation>
    </message>
    <message>
        <source>No team member matches the search</source>
        <translation>No team member matches the search</translation>
    </message>
    <message>
        <source>The team directory lists no one</source>
        <translation>The team directory lists no one</translation>
    </message>
    <message>
        <source>The team directory is not configured</source>
        <translation>The team directory is not configured</translation>
    </message>
</context>
<context>
    <name>TeamSearchResults</name>
    <message>
        <source>Select team member %1, extension %2</source>
        <translation>Select team member %1, extension %2</translation>
    </message>
</context>
<context>
    <name>TextArea</name>
    <message>
        <source>Call this address?</source>
        <translation>Call this address?</translation>
    </message>
</context>
<context>
    <name>VoicemailPage</name>
    <message>
        <source>Play the voicemail</source>
        <translation>Play the voicemail</translation>
    </message>
    <message>
        <source>Pause the voicemail</source>
        <translation>Pause the voicemail</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Voicemail</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>This page is not available in this version.</translation>
    </message>
    <message>
        <source>Unable to play voicemail</source>
        <translation>Unable to play voicemail</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 new</translation>
    </message>
    <message>
        <source>Refresh voicemail</source>
        <translation>Refresh voicemail</translation>
    </message>
    <message>
        <source>Play voicemail from %1</source>
        <translation>Play voicemail from %1</translation>
    </message>
    <message>
        <source>Unknown caller</source>
        <translation>Unknown caller</translation>
    </message>
    <message>
        <source>Checking PBX voicemail…</source>
        <translation>Checking PBX voicemail…</translation>
    </message>
    <message>
        <source>No voicemail messages</source>
        <translation>No voicemail messages</translation>
    </message>
    <message>
        <source>Visual voicemail is not configured</source>
        <translation>Visual voicemail is not configured</translation>
    </message>
    <message>
        <source>Select a voicemail</source>
        <translation>Select a voicemail</translation>
    </message>
    <message>
        <source>Loading audio…</source>
        <translation>Loading audio…</translation>
    </message>
    <message>
        <source>Playing voicemail</source>
        <translation>Playing voicemail</translation>
    </message>
    <message>
        <source>Play voicemail</source>
        <translation>Play voicemail</translation>
    </message>
    <message>
        <source>Call voicemail service</source>
        <translation>Call voicemail service</translation>
    </message>
    <message>
        <source>No voicemail number is set up for your account.</source>
        <translation>No voicemail number is set up for your account.</translation>
    </message>
</context>
<context>
    <name>NumericPad</name>
    <message>
        <source>numpad_longpress_accessible_name</source>
        <translation>%1 longpress %2</translation>
    </message>
    <message>
        <source>call_accessible_name</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>erase_accessible_name</source>
        <translation>Erase</translation>
    </message>
</context>
<context>
    <name>AccountCore</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>account_presence_note_refused_message</source>
        <translation>Your presence note could not be published: the saved note is shown again.</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refreshing</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_progress</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_failed</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_no_answer</source>
        <translation>No answer from server</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refused</source>
        <translation>Refused (%1)</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_cleared</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>manage_account_status_connected_summary</source>
        <translation>You are online and reachable.</translation>
    </message>
    <message>
        <source>manage_account_status_failed_summary</source>
        <translation>Connection error, check your settings.</translation>
    </message>
    <message>
        <source>manage_account_status_no_answer_summary</source>
        <translation>The server does not answer: check its address and your network.</translation>
    </message>
    <message>
        <source>manage_account_status_refused_summary</source>
        <translation>The server refused the registration: %1.</translation>
    </message>
    <message>
        <source>manage_account_status_cleared_summary</source>
        <translation>Account disabled, you will not receive calls or messages.</translation>
    </message>
</context>
<context>
    <name>CallModel</name>
    <message>
        <source>call_transfer_failed_reason_toast</source>
        <translation>Transfer failed: %1 (%2).</translation>
    </message>
    <message>
        <source>call_transfer_failed_status_toast</source>
        <translation>Transfer failed (%1).</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_found</source>
        <translation>the number was not found</translation>
    </message>
    <message>
        <source>call_transfer_failure_incomplete</source>
        <translation>the number is incomplete</translation>
    </message>
    <message>
        <source>call_transfer_failure_unreachable</source>
        <translation>the target could not be reached</translation>
    </message>
    <message>
        <source>call_transfer_failure_no_answer</source>
        <translation>the target did not answer</translation>
    </message>
    <message>
        <source>call_transfer_failure_busy</source>
        <translation>the target is busy</translation>
    </message>
    <message>
        <source>call_transfer_failure_declined</source>
        <translation>the transfer was declined</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_acceptable</source>
        <translation>the target cannot take this call</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_supported</source>
        <translation>the other side cannot transfer calls</translation>
    </message>
    <message>
        <source>call_transfer_failure_call_gone</source>
        <translation>the call no longer exists</translation>
    </message>
    <message>
        <source>call_transfer_failure_unavailable</source>
        <translation>the service is unavailable</translation>
    </message>
    <message>
        <source>call_error_no_audio_toast</source>
        <translation>The call was ended: no audio from the other side</translation>
    </message>
    <message>
        <source>call_record_no_folder_message</source>
        <translation>The call cannot be recorded: no folder for recordings is available.</translation>
    </message>
    <message>
        <source>call_record_failed_message</source>
        <translation>The call cannot be recorded.</translation>
    </message>
    <message>
        <source>call_hold_failed_message</source>
        <translation>The call could not be put on hold (%1).</translation>
    </message>
    <message>
        <source>call_resume_failed_message</source>
        <translation>The call could not be resumed (%1).</translation>
    </message>
    <message>
        <source>call_update_failed_message</source>
        <translation>The call could not be changed (%1).</translation>
    </message>
    <message>
        <source>call_conference_layout_refused</source>
        <translation>The layout can only be chosen for a conference mixed on this computer.</translation>
    </message>
    <message>
        <source>call_screen_sharing_conference</source>
        <translation>A conference mixed on this computer shares no screen or window.</translation>
    </message>
    <message>
        <source>call_screen_sharing_failed</source>
        <translation>The screen or window cannot be shared.</translation>
    </message>
    <message>
        <source>call_screen_sharing_other</source>
        <translation>Another participant is sharing a screen.</translation>
    </message>
    <message>
        <source>call_error_no_response_toast</source>
        <translation>No response</translation>
    </message>
    <message>
        <source>call_error_forbidden_resource_toast</source>
        <translation>403: Forbidden resource</translation>
    </message>
    <message>
        <source>call_error_user_declined_toast</source>
        <translation>User declined the call</translation>
    </message>
    <message>
        <source>call_error_user_not_found_toast</source>
        <translation>User was not found</translation>
    </message>
    <message>
        <source>call_error_not_answered_toast</source>
        <translation>Request timeout</translation>
    </message>
    <message>
        <source>call_error_user_busy_toast</source>
        <translation>User is busy</translation>
    </message>
    <message>
        <source>call_error_io_error_toast</source>
        <translation>Unavailable service or network error</translation>
    </message>
    <message>
        <source>call_error_do_not_disturb_toast</source>
        <translation>User cannot be disturbed</translation>
    </message>
    <message>
        <source>call_error_incompatible_media_params_toast</source>
        <translation>User can&apos;t accept your call</translation>
    </message>
    <message>
        <source>call_error_temporarily_unavailable_toast</source>
        <translation>Temporarily unavailable</translation>
    </message>
    <message>
        <source>call_error_server_timeout_toast</source>
        <translation>Server timeout</translation>
    </message>
    <message>
        <source>call_hold_refused_ended</source>
        <translation>The call could not be put on hold: it has ended.</translation>
    </message>
    <message>
        <source>call_hold_refused_now</source>
        <translation>The call could not be put on hold now. Try again in a moment.</translation>
    </message>
    <message>
        <source>call_resume_refused_ended</source>
        <translation>The call could not be resumed: it has ended.</translation>
    </message>
    <message>
        <source>call_resume_refused_now</source>
        <translation>The call could not be resumed now. Try again in a moment.</translation>
    </message>
    <message>
        <source>call_transfer_refused_address</source>
        <translation>The call could not be transferred: %1 is not a valid address.</translation>
    </message>
    <message>
        <source>call_transfer_refused_ended</source>
        <translation>The call could not be transferred: it has ended.</translation>
    </message>
    <message>
        <source>call_transfer_refused_not_connected</source>
        <translation>The call could not be transferred: it is not connected.</translation>
    </message>
    <message>
        <source>call_transfer_refused_call_ended</source>
        <translation>The call could not be transferred: the call to take it over has ended.</translation>
    </message>
    <message>
        <source>call_transfer_refused_calls_not_connected</source>
        <translation>The call could not be transferred: both calls must be connected.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_ended</source>
        <translation>The tone could not be sent: the call has ended.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_connected</source>
        <translation>The tone could not be sent: the call is not connected yet.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_a_key</source>
        <translation>The tone could not be sent: “%1” is not a key of the keypad.</translation>
    </message>
</context>
<context>
    <name>NotificationBackend</name>
    <message>
        <source>incoming_call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>accept_button</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>decline_button</source>
        <translation>Decline</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_error_creating_notification</source>
        <translation>The notification could not be shown.</translation>
    </message>
</context>
<context>
    <name>ChatAudioContent</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>voice_message_stop_recording_accessible_name</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>voice_message_play_accessible_name</source>
        <translation>Play the voice message</translation>
    </message>
    <message>
        <source>voice_message_pause_accessible_name</source>
        <translation>Pause the voice message</translation>
    </message>
    <message>
        <source>information_popup_voice_message_error_message</source>
        <translation>Failed to create voice message: error in recorder</translation>
    </message>
    <message>
        <source>voice_message_not_made_error</source>
        <translation>The voice message could not be made of the recording.</translation>
    </message>
</context>
<context>
    <name>RecorderCore</name>
    <message>
        <source>recorder_unavailable_error</source>
        <translation>No voice message can be recorded: no sound can be captured.</translation>
    </message>
</context>
<context>
    <name>RemotePhonebookSync</name>
    <message>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>On a call</source>
        <translation>On a call</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Ringing</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>Directory entities are not supported.</source>
        <translation>Directory entities are not supported.</translation>
    </message>
    <message>
        <source>Unexpected directory document.</source>
        <translation>Unexpected directory document.</translation>
    </message>
    <message>
        <source>Missing directory document.</source>
        <translation>Missing directory document.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>Incoming call from %1 on your desk phone.</source>
        <translation>Incoming call from %1 on your desk phone.</translation>
    </message>
    <message>
        <source>Your desk phone is ringing.</source>
        <translation>Your desk phone is ringing.</translation>
    </message>
    <message>
        <source>The call parked in slot %1 was not retrieved: no account is connected.</source>
        <translation>The call parked in slot %1 was not retrieved: no account is connected.</translation>
    </message>
</context>
<context>
    <name>PresenceSetCustomStatus</name>
    <message>
        <source>contact_presence_button_set_custom_status_title</source>
        <translation>Set a custom status message</translation>
    </message>
    <message>
        <source>contact_presence_button_save_custom_status</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>contact_presence_custom_status_not_published_toast</source>
        <translation>This account does not publish its presence: the custom status cannot be set.</translation>
    </message>
</context>
<context>
    <name>PresenceStatusItem</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>contact_presence_status_not_published_toast</source>
        <translation>This account does not publish its presence: its status cannot be changed.</translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message>
        <source>contact_presence_reset_status</source>
        <translation>Reset status</translation>
    </message>
    <message>
        <source>contact_presence_custom_status</source>
        <translation>Custom status</translation>
    </message>
    <message>
        <source>contact_presence_button_set_custom_status</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>contact_presence_button_edit_custom_status</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>contact_presence_button_delete_custom_status</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>ContactEdition</name>
    <message>
        <source>contact_editor_title</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>close_accessible_name</source>
        <translation>Close %1</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Changes will be discarded. Do you wish to continue?</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_first_name_or_company_not_filled</source>
        <translation>Please enter a first name or a company name</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_address_or_number_not_filled</source>
        <translation>Please enter a SIP address or phone number</translation>
    </message>
    <message>
        <source>contact_editor_add_image_label</source>
        <translation>Add an image</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>edit_contact_image_accessible_name</source>
        <translation>Edit contact image</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>delete_contact_image_accessible_name</source>
        <translation>Delete contact image</translation>
    </message>
    <message>
        <source>contact_editor_first_name</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>contact_editor_last_name</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>contact_editor_company</source>
        <translation>Company</translation>
    </message>
    <message>
        <source>contact_editor_job_title</source>
        <translation>Job</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP address</translation>
    </message>
    <message>
        <source>sip_address_number_accessible_name</source>
        <translation>SIP address number %1</translation>
    </message>
    <message>
        <source>remove_sip_address_accessible_name</source>
        <translation>Remove SIP address %1</translation>
    </message>
    <message>
        <source>new_sip_address_accessible_name</source>
        <translation>New SIP address</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>phone_number_number_accessible_name</source>
        <translation>Phone number number %1</translation>
    </message>
    <message>
        <source>remove_phone_number_accessible_name</source>
        <translation>Remove phone number %1</translation>
    </message>
    <message>
        <source>new_phone_number_accessible_name</source>
        <translation>New phone number</translation>
    </message>
    <message>
        <source>contact_editor_existing_contact_message</source>
        <translation>%1 already has the address %2. Replace that contact with this one?</translation>
    </message>
    <message>
        <source>contact_picture_chooser_title</source>
        <translation>Choose a picture for the contact</translation>
    </message>
</context>
<context>
    <name>ContactListView</name>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Shrink %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Expand %1</translation>
    </message>
</context>
<context>
    <name>ContactListItem</name>
    <message>
        <source>contact_list_item_menu_title</source>
        <translation>Contact options</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>call_with_contact_name_accessible_button</source>
        <translation>Call %1</translation>
    </message>
    <message>
        <source>video_call_with_contact_name_accessible_button</source>
        <translation>Video call %1</translation>
    </message>
    <message>
        <source>message_with_contact_name_accessible_button</source>
        <translation>Message %1</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Add to favorites</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Remove from favorites</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>contact_sharing_email_title</source>
        <translation>Share contact</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_error</source>
        <translation>VCard creation failed</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_title</source>
        <translation>VCard created</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_success</source>
        <translation>VCard has been saved in %1</translation>
    </message>
</context>
<context>
    <name>PbxCallHistoryModel</name>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Missed</source>
        <translation>Missed</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>PBX call history is temporarily unavailable.</source>
        <translation>PBX call history is temporarily unavailable.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid call history response.</source>
        <translation>The PBX returned an invalid call history response.</translation>
    </message>
</context>
<context>
    <name>PbxChatSyncModel</name>
    <message>
        <source>PBX chat history is temporarily unavailable.</source>
        <translation>PBX chat history is temporarily unavailable.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid chat history response.</source>
        <translation>The PBX returned an invalid chat history response.</translation>
    </message>
</context>
<context>
    <name>PbxRecordingModel</name>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>PBX recordings are temporarily unavailable.</source>
        <translation>PBX recordings are temporarily unavailable.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid recordings response.</source>
        <translation>The PBX returned an invalid recordings response.</translation>
    </message>
    <message>
        <source>This recording could not be downloaded from the PBX.</source>
        <translation>This recording could not be downloaded from the PBX.</translation>
    </message>
    <message>
        <source>The recording could not be prepared for playback.</source>
        <translation>The recording could not be prepared for playback.</translation>
    </message>
    <message>
        <source>The recording could not be downloaded for AI processing.</source>
        <translation>The recording could not be downloaded for AI processing.</translation>
    </message>
    <message>
        <source>The licensed AI service could not process this recording.</source>
        <translation>The licensed AI service could not process this recording.</translation>
    </message>
    <message>
        <source>OpenAI could not transcribe this recording.</source>
        <translation>OpenAI could not transcribe this recording.</translation>
    </message>
    <message>
        <source>OpenAI could not summarise this transcript.</source>
        <translation>OpenAI could not summarise this transcript.</translation>
    </message>
    <message>
        <source>The transcript and summary stay on this computer: the settings file %1 could not be written.</source>
        <translation>The transcript and summary stay on this computer: the settings file %1 could not be written.</translation>
    </message>
</context>
<context>
    <name>PbxReportingModel</name>
    <message>
        <source>Tenant reporting is temporarily unavailable.</source>
        <translation>Tenant reporting is temporarily unavailable.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid reporting response.</source>
        <translation>The PBX returned an invalid reporting response.</translation>
    </message>
    <message>
        <source>PBX call reports loaded, but queue history is temporarily unavailable.</source>
        <translation>PBX call reports loaded, but queue history is temporarily unavailable.</translation>
    </message>
    <message>
        <source>There are no reporting rows to export.</source>
        <translation>There are no reporting rows to export.</translation>
    </message>
    <message>
        <source>The CSV report could not be written.</source>
        <translation>The CSV report could not be written.</translation>
    </message>
</context>
<context>
    <name>PbxVoicemailModel</name>
    <message>
        <source>The PBX voicemail list could not be downloaded.</source>
        <translation>The PBX voicemail list could not be downloaded.</translation>
    </message>
    <message>
        <source>The PBX rejected the voicemail API credentials.</source>
        <translation>The PBX rejected the voicemail API credentials.</translation>
    </message>
    <message>
        <source>The PBX voicemail API does not support this request.</source>
        <translation>The PBX voicemail API does not support this request.</translation>
    </message>
    <message>
        <source>The PBX returned an unsupported voicemail response.</source>
        <translation>The PBX returned an unsupported voicemail response.</translation>
    </message>
    <message>
        <source>Date unavailable</source>
        <translation>Date unavailable</translation>
    </message>
    <message>
        <source>The voicemail audio could not be downloaded from the PBX.</source>
        <translation>The voicemail audio could not be downloaded from the PBX.</translation>
    </message>
    <message>
        <source>The voicemail audio could not be prepared for playback.</source>
        <translation>The voicemail audio could not be prepared for playback.</translation>
    </message>
</context>
<context>
    <name>MeetingListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Meeting canceled</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>No meeting for today</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Delete meeting</translation>
    </message>
</context>
<context>
    <name>RecordListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Meeting canceled</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>No meeting for today</translation>
    </message>
</context>
<context>
    <name>CrmConnector</name>
    <message>
        <source>the CRM did not tell which account signed in</source>
        <translation>the CRM did not tell which account signed in</translation>
    </message>
    <message>
        <source>%1 could not be reached. The connection will be renewed in a minute.</source>
        <translation>%1 could not be reached. The connection will be renewed in a minute.</translation>
    </message>
    <message>
        <source>%1 is not available for the moment (HTTP %2). The connection will be renewed in a minute.</source>
        <translation>%1 is not available for the moment (HTTP %2). The connection will be renewed in a minute.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>%1 could not log the call with %2 (%3): it is not in the CRM.</source>
        <translation>%1 could not log the call with %2 (%3): it is not in the CRM.</translation>
    </message>
    <message>
        <source>CRM call log</source>
        <translation>CRM call log</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>the look-up of the caller failed</source>
        <translation>the look-up of the caller failed</translation>
    </message>
    <message>
        <source>signed out</source>
        <translation>signed out</translation>
    </message>
    <message>
        <source>another sign-in replaced the account it was taken for</source>
        <translation>another sign-in replaced the account it was taken for</translation>
    </message>
    <message>
        <source>the CRM settings were changed for another account</source>
        <translation>the CRM settings were changed for another account</translation>
    </message>
</context>
<context>
    <name>JupixCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Try again after registration.</source>
        <translation>CRM configuration is not ready. Try again after registration.</translation>
    </message>
    <message>
        <source>Jupix sign-in timed out. Click Connect to try again.</source>
        <translation>Jupix sign-in timed out. Click Connect to try again.</translation>
    </message>
    <message>
        <source>Jupix is not configured. Provision its client ID and secure OAuth broker URL first.</source>
        <translation>Jupix is not configured. Provision its client ID and secure OAuth broker URL first.</translation>
    </message>
    <message>
        <source>The Jupix callback port 17780 is unavailable.</source>
        <translation>The Jupix callback port 17780 is unavailable.</translation>
    </message>
    <message>
        <source>Unable to open the Jupix authorization page.</source>
        <translation>Unable to open the Jupix authorization page.</translation>
    </message>
    <message>
        <source>Jupix returned an invalid authorization state.</source>
        <translation>Jupix returned an invalid authorization state.</translation>
    </message>
    <message>
        <source>Jupix authorization was not completed: %1</source>
        <translation>Jupix authorization was not completed: %1</translation>
    </message>
    <message>
        <source>Jupix did not return an authorization code.</source>
        <translation>Jupix did not return an authorization code.</translation>
    </message>
    <message>
        <source>Jupix token exchange failed: %1</source>
        <translation>Jupix token exchange failed: %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Jupix refresh token.</source>
        <translation>The desktop&apos;s secret store could not keep the Jupix refresh token.</translation>
    </message>
    <message>
        <source>Jupix</source>
        <translation>Jupix</translation>
    </message>
    <message>
        <source>Jupix connection has expired. Connect the account again.</source>
        <translation>Jupix connection has expired. Connect the account again.</translation>
    </message>
    <message>
        <source>The rotated Jupix refresh token could not be stored securely.</source>
        <translation>The rotated Jupix refresh token could not be stored securely.</translation>
    </message>
    <message>
        <source>Jupix contact search failed (%1).</source>
        <translation>Jupix contact search failed (%1).</translation>
    </message>
    <message>
        <source>Jupix contact</source>
        <translation>Jupix contact</translation>
    </message>
</context>
<context>
    <name>OpenCrmModel</name>
    <message>
        <source>OpenCRM record</source>
        <translation>OpenCRM record</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>CRM configuration is not ready. Please try again after registration.</translation>
    </message>
    <message>
        <source>Enter a valid HTTPS OpenCRM system URL.</source>
        <translation>Enter a valid HTTPS OpenCRM system URL.</translation>
    </message>
    <message>
        <source>Enter the OpenCRM API key and passkey.</source>
        <translation>Enter the OpenCRM API key and passkey.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the OpenCRM API credentials.</source>
        <translation>The desktop&apos;s secret store could not keep the OpenCRM API credentials.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM system URL first.</source>
        <translation>Configure the OpenCRM system URL first.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM API key and passkey first.</source>
        <translation>Configure the OpenCRM API key and passkey first.</translation>
    </message>
    <message>
        <source>OpenCRM connection failed (%1). Check the tenant URL and API credentials.</source>
        <translation>OpenCRM connection failed (%1). Check the tenant URL and API credentials.</translation>
    </message>
    <message>
        <source>OpenCRM search failed (%1).</source>
        <translation>OpenCRM search failed (%1).</translation>
    </message>
    <message>
        <source>OpenCRM call logging requires an assigned user ID in CRM settings.</source>
        <translation>OpenCRM call logging requires an assigned user ID in CRM settings.</translation>
    </message>
    <message>
        <source>%1 call %2 %3</source>
        <translation>%1 call %2 %3</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Agent: %1
Telephone: %2
Duration: %3 seconds</source>
        <translation>Agent: %1
Telephone: %2
Duration: %3 seconds</translation>
    </message>
    <message>
        <source>OpenCRM could not create the call Activity (%1).</source>
        <translation>OpenCRM could not create the call Activity (%1).</translation>
    </message>
</context>
<context>
    <name>ReapitCrmModel</name>
    <message>
        <source>Reapit contact</source>
        <translation>Reapit contact</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>CRM configuration is not ready. Please try again after registration.</translation>
    </message>
    <message>
        <source>Reapit is not configured. Provision the Reapit application client ID first.</source>
        <translation>Reapit is not configured. Provision the Reapit application client ID first.</translation>
    </message>
    <message>
        <source>The Reapit callback port 17778 is unavailable.</source>
        <translation>The Reapit callback port 17778 is unavailable.</translation>
    </message>
    <message>
        <source>Unable to open the Reapit authorization page.</source>
        <translation>Unable to open the Reapit authorization page.</translation>
    </message>
    <message>
        <source>Reapit sign-in timed out. Click Connect to try again.</source>
        <translation>Reapit sign-in timed out. Click Connect to try again.</translation>
    </message>
    <message>
        <source>Reapit returned an invalid authorization state.</source>
        <translation>Reapit returned an invalid authorization state.</translation>
    </message>
    <message>
        <source>Reapit authorization was not completed: %1</source>
        <translation>Reapit authorization was not completed: %1</translation>
    </message>
    <message>
        <source>Reapit did not return an authorization code.</source>
        <translation>Reapit did not return an authorization code.</translation>
    </message>
    <message>
        <source>Reapit token exchange failed: %1</source>
        <translation>Reapit token exchange failed: %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Reapit refresh token.</source>
        <translation>The desktop&apos;s secret store could not keep the Reapit refresh token.</translation>
    </message>
    <message>
        <source>Reapit connection has expired. Connect the account again.</source>
        <translation>Reapit connection has expired. Connect the account again.</translation>
    </message>
    <message>
        <source>The rotated Reapit refresh token could not be stored securely.</source>
        <translation>The rotated Reapit refresh token could not be stored securely.</translation>
    </message>
    <message>
        <source>Reapit contact search failed (%1).</source>
        <translation>Reapit contact search failed (%1).</translation>
    </message>
    <message>
        <source>Reapit call logging requires a provisioned journal entry type ID.</source>
        <translation>Reapit call logging requires a provisioned journal entry type ID.</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry (%1).</source>
        <translation>Reapit could not create the call journal entry (%1).</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry: %1</source>
        <translation>Reapit could not create the call journal entry: %1</translation>
    </message>
    <message>
        <source>The matching Reapit call activity could not be found for these AI insights.</source>
        <translation>The matching Reapit call activity could not be found for these AI insights.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>AI Summary
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transcript
%1</translation>
    </message>
</context>
<context>
    <name>SalesforceCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>CRM configuration is not ready. Please try again after registration.</translation>
    </message>
    <message>
        <source>Salesforce session renewal failed (%1). Retry or connect the account again.</source>
        <translation>Salesforce session renewal failed (%1). Retry or connect the account again.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the replacement Salesforce token. Connect again.</source>
        <translation>The desktop&apos;s secret store could not keep the replacement Salesforce token. Connect again.</translation>
    </message>
    <message>
        <source>Salesforce is not configured. Provision the Salesforce OAuth client ID first.</source>
        <translation>Salesforce is not configured. Provision the Salesforce OAuth client ID first.</translation>
    </message>
    <message>
        <source>Salesforce callback must be %1.</source>
        <translation>Salesforce callback must be %1.</translation>
    </message>
    <message>
        <source>The Salesforce sign-in address must be an https address.</source>
        <translation>The Salesforce sign-in address must be an https address.</translation>
    </message>
    <message>
        <source>The Salesforce callback port 17779 is unavailable.</source>
        <translation>The Salesforce callback port 17779 is unavailable.</translation>
    </message>
    <message>
        <source>Unable to open the Salesforce authorization page.</source>
        <translation>Unable to open the Salesforce authorization page.</translation>
    </message>
    <message>
        <source>Salesforce sign-in timed out. Connect the account again.</source>
        <translation>Salesforce sign-in timed out. Connect the account again.</translation>
    </message>
    <message>
        <source>Salesforce returned an invalid authorization state.</source>
        <translation>Salesforce returned an invalid authorization state.</translation>
    </message>
    <message>
        <source>Salesforce authorization was not completed.</source>
        <translation>Salesforce authorization was not completed.</translation>
    </message>
    <message>
        <source>Salesforce did not return an authorization code.</source>
        <translation>Salesforce did not return an authorization code.</translation>
    </message>
    <message>
        <source>Salesforce token exchange failed (%1). Check the OAuth app settings.</source>
        <translation>Salesforce token exchange failed (%1). Check the OAuth app settings.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Salesforce refresh token.</source>
        <translation>The desktop&apos;s secret store could not keep the Salesforce refresh token.</translation>
    </message>
    <message>
        <source>Salesforce contact search failed (%1).</source>
        <translation>Salesforce contact search failed (%1).</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Incoming call from %1</source>
        <translation>Incoming call from %1</translation>
    </message>
    <message>
        <source>Outgoing call to %1</source>
        <translation>Outgoing call to %1</translation>
    </message>
    <message>
        <source>Salesforce could not create the call activity (%1).</source>
        <translation>Salesforce could not create the call activity (%1).</translation>
    </message>
    <message>
        <source>Signed out of Salesforce before it could write the waiting call activities (%1).</source>
        <translation>Signed out of Salesforce before it could write the waiting call activities (%1).</translation>
    </message>
    <message>
        <source>The matching Salesforce call activity could not be found for these AI insights.</source>
        <translation>The matching Salesforce call activity could not be found for these AI insights.</translation>
    </message>
    <message>
        <source>

AI Summary
%1</source>
        <translation>

AI Summary
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transcript
%1</translation>
    </message>
    <message>
        <source>Salesforce could not update the call activity with AI insights (%1).</source>
        <translation>Salesforce could not update the call activity with AI insights (%1).</translation>
    </message>
</context>
<context>
    <name>ZohoCrmModel</name>
    <message>
        <source>Zoho CRM record</source>
        <translation>Zoho CRM record</translation>
    </message>
    <message>
        <source>Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker address first.</source>
        <translation>Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker address first.</translation>
    </message>
    <message>
        <source>The Zoho callback port 17777 is unavailable. Close any other Brevane instance and try again.</source>
        <translation>The Zoho callback port 17777 is unavailable. Close any other Brevane instance and try again.</translation>
    </message>
    <message>
        <source>Zoho sign-in timed out. Click Connect to try again.</source>
        <translation>Zoho sign-in timed out. Click Connect to try again.</translation>
    </message>
    <message>
        <source>Unable to open the Zoho authorization page.</source>
        <translation>Unable to open the Zoho authorization page.</translation>
    </message>
    <message>
        <source>Zoho returned an invalid authorization state.</source>
        <translation>Zoho returned an invalid authorization state.</translation>
    </message>
    <message>
        <source>Zoho authorization was not completed: %1</source>
        <translation>Zoho authorization was not completed: %1</translation>
    </message>
    <message>
        <source>Zoho did not return an authorization code.</source>
        <translation>Zoho did not return an authorization code.</translation>
    </message>
    <message>
        <source>Zoho returned an accounts server that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho returned an accounts server that is not one of Zoho&apos;s secure addresses.</translation>
    </message>
    <message>
        <source>Zoho token exchange failed.</source>
        <translation>Zoho token exchange failed.</translation>
    </message>
    <message>
        <source>Zoho connection failed: %1</source>
        <translation>Zoho connection failed: %1</translation>
    </message>
    <message>
        <source>Zoho returned an API domain that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho returned an API domain that is not one of Zoho&apos;s secure addresses.</translation>
    </message>
    <message>
        <source>Zoho connected, but the desktop&apos;s secret store could not keep the refresh token.</source>
        <translation>Zoho connected, but the desktop&apos;s secret store could not keep the refresh token.</translation>
    </message>
    <message>
        <source>Zoho could not be reached. The connection will be renewed in a minute.</source>
        <translation>Zoho could not be reached. The connection will be renewed in a minute.</translation>
    </message>
    <message>
        <source>Zoho connection has expired. Connect the account again.</source>
        <translation>Zoho connection has expired. Connect the account again.</translation>
    </message>
    <message>
        <source>CRM contact</source>
        <translation>CRM contact</translation>
    </message>
    <message>
        <source>Brevane user</source>
        <translation>Brevane user</translation>
    </message>
    <message>
        <source>Incoming Call From %1 answered by Agent %2</source>
        <translation>Incoming Call From %1 answered by Agent %2</translation>
    </message>
    <message>
        <source>Outgoing Call To %1 made by Agent %2</source>
        <translation>Outgoing Call To %1 made by Agent %2</translation>
    </message>
    <message>
        <source>%1 call with %2. Answered by %3. Actual duration: %4 seconds.</source>
        <translation>%1 call with %2. Answered by %3. Actual duration: %4 seconds.</translation>
    </message>
    <message>
        <source>Zoho could not create the call activity. Reconnect Zoho CRM to grant call logging access.</source>
        <translation>Zoho could not create the call activity. Reconnect Zoho CRM to grant call logging access.</translation>
    </message>
    <message>
        <source>Zoho returned an error while creating the call activity.</source>
        <translation>Zoho returned an error while creating the call activity.</translation>
    </message>
    <message>
        <source>The matching Zoho call activity could not be found for these AI insights.</source>
        <translation>The matching Zoho call activity could not be found for these AI insights.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>AI Summary
%1</translation>
    </message>
    <message>
        <source>Transcript
%1</source>
        <translation>Transcript
%1</translation>
    </message>
    <message>
        <source>Zoho could not save the AI summary. Reconnect Zoho CRM to grant call update access.</source>
        <translation>Zoho could not save the AI summary. Reconnect Zoho CRM to grant call update access.</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentModel</name>
    <message>
        <source>download_error_object_doesnt_exist</source>
        <translation>Internal error: message object associated to this content does not exist anymore!</translation>
    </message>
    <message>
        <source>download_file_server_error</source>
        <translation>Error while trying to download content: %1</translation>
    </message>
    <message>
        <source>download_file_error_no_safe_file_path</source>
        <translation>Unable to create safe file path for: %1</translation>
    </message>
    <message>
        <source>download_file_error_file_transfer_unavailable</source>
        <translation>This file was already downloaded and is no more on the server. Your peer have to resend it if you want to get it</translation>
    </message>
    <message>
        <source>download_file_error_null_name</source>
        <translation>Content name is null, can&apos;t download it!</translation>
    </message>
    <message>
        <source>download_file_error_unable_to_download</source>
        <translation>Unable to download file of entry %1</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentCore</name>
    <message>
        <source>download_file_default_error</source>
        <translation>Error downloading file %1</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>popup_open_file_error_does_not_exist_message</source>
        <translation>Could not open file: unknown path %1</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentList</name>
    <message>
        <source>popup_error_title</source>
        <translation>Error adding file</translation>
    </message>
    <message>
        <source>popup_error_path_does_not_exist_message</source>
        <translation>File was not found: %1</translation>
    </message>
    <message>
        <source>popup_error_nb_files_not_found_message</source>
        <translation>%1 files were not found</translation>
    </message>
    <message numerus="yes">
        <source>popup_error_max_files_count_message</source>
        <translation>
            <numerusform>You can send 12 files maximum at a time. %n file was ignored</numerusform>
            <numerusform>You can send 12 files maximum at a time. %n files were ignored</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>popup_error_file_too_big_message</source>
        <translation>
            <numerusform>%n file was ignored cause it exceeds the maximum size. (Size limit=%2)</numerusform>
            <numerusform>%n files were ignored cause they exceed the maximum size. (Size limit=%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>popup_error_unsupported_file_message</source>
        <translation>Unable to get supported mime type for: `%1`.</translation>
    </message>
    <message>
        <source>popup_error_unsupported_files_message</source>
        <translation>Unable to get supported mime type for %1 files.</translation>
    </message>
</context>
<context>
    <name>ChatCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>info_toast_deleted_message_history</source>
        <translation>Message history has been deleted</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>chat_read_only_send_refused</source>
        <translation>Messages cannot be sent in this conversation.</translation>
    </message>
    <message>
        <source>chat_group_operation_unavailable</source>
        <translation>Only a group conversation has participants to manage, a subject or a way to leave it.</translation>
    </message>
    <message>
        <source>chat_history_deletion_failed</source>
        <translation>The history of this conversation could not be deleted: it is kept as it was.</translation>
    </message>
</context>
<context>
    <name>ChatMessageCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>The message has been deleted</translation>
    </message>
    <message>
        <source>all_reactions_label</source>
        <translation>Reactions</translation>
    </message>
    <message>
        <source>chat_message_not_delivered</source>
        <translation>Not delivered: %1</translation>
    </message>
    <message>
        <source>chat_message_not_sent</source>
        <translation>Not sent: %1</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered</source>
        <translation>Edit not delivered: %1</translation>
    </message>
    <message>
        <source>chat_message_not_delivered_no_reason</source>
        <translation>Not delivered</translation>
    </message>
    <message>
        <source>chat_message_not_sent_no_reason</source>
        <translation>Not sent</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered_no_reason</source>
        <translation>Edit not delivered</translation>
    </message>
    <message>
        <source>chat_message_failure_plain_text_only</source>
        <translation>the other side takes plain text only</translation>
    </message>
    <message>
        <source>chat_message_failure_no_answer</source>
        <translation>no answer from the other side</translation>
    </message>
    <message>
        <source>chat_message_failure_no_file_server</source>
        <translation>no file server is configured</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_unreachable</source>
        <translation>the file server cannot be reached</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_answer</source>
        <translation>the file server&apos;s answer cannot be read</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_refused</source>
        <translation>the file server refused the file</translation>
    </message>
    <message>
        <source>chat_message_failure_file_unreadable</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>chat_message_failure_not_sent</source>
        <translation>this conversation cannot send messages now</translation>
    </message>
    <message>
        <source>chat_message_failure_not_found</source>
        <translation>no one at this address</translation>
    </message>
    <message>
        <source>chat_message_failure_unreachable</source>
        <translation>the other side cannot be reached</translation>
    </message>
    <message>
        <source>chat_message_failure_busy</source>
        <translation>the other side is busy</translation>
    </message>
    <message>
        <source>chat_message_failure_refused</source>
        <translation>the other side refused it</translation>
    </message>
</context>
<context>
    <name>EventLogCore</name>
    <message>
        <source>conference_created_event</source>
        <translation>You have joined the group</translation>
    </message>
    <message>
        <source>conference_created_terminated</source>
        <translation>You have left the group</translation>
    </message>
    <message>
        <source>conference_participant_added_event</source>
        <translation>%1 has joined</translation>
    </message>
    <message>
        <source>conference_participant_removed_event</source>
        <translation>%1 is no longer in the conversation</translation>
    </message>
    <message>
        <source>conference_participant_set_admin_event</source>
        <translation>%1 is now an admin</translation>
    </message>
    <message>
        <source>conference_participant_unset_admin_event</source>
        <translation>%1 is no longer an admin</translation>
    </message>
    <message>
        <source>conference_subject_changed_event</source>
        <translation>New subject: %1</translation>
    </message>
    <message>
        <source>conference_security_event</source>
        <translation>Security level degraded by %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_lifetime_changed_event</source>
        <translation>Ephemeral messages updated
Expiration: %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_enabled_event</source>
        <translation>Ephemeral messages enabled
Expiration: %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_disabled_event</source>
        <translation>Ephemeral messages disabled</translation>
    </message>
</context>
<context>
    <name>EventLogProxy</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_reply_message_not_found_error</source>
        <translation>Original message not found. It may have been deleted</translation>
    </message>
</context>
<context>
    <name>HistoryEntry</name>
    <message>
        <source>chat_message_edited_label</source>
        <translation>Edited</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>in clipboard</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Re-send</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Reception info</translation>
    </message>
</context>
<context>
    <name>ChatListView</name>
    <message>
        <source>chat_list_item_menu_title</source>
        <translation>Conversation options</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 is writing…</translation>
    </message>
    <message>
        <source>chat_message_draft_sending_text</source>
        <translation>Draft: %1</translation>
    </message>
    <message>
        <source>chat_unread_badge_type</source>
        <translation>%1 chat</translation>
    </message>
    <message>
        <source>chat_room_unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>chat_room_mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>chat_room_mark_as_read</source>
        <translation>Mark as read</translation>
    </message>
    <message>
        <source>chat_room_leave</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_title</source>
        <translation>Leave the conversation?</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_message</source>
        <translation>You will not be able to send or receive messages in this conversation anymore. Do you want to continue?</translation>
    </message>
    <message>
        <source>chat_room_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_title</source>
        <translation>Delete the conversation?</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_message</source>
        <translation>This conversation and all its messages will be deleted. Do you want to continue?</translation>
    </message>
    <message>
        <source>focused_chat_accessible_label</source>
        <translation>%1 chat %2</translation>
    </message>
    <message>
        <source>unread_messages_accessible_label</source>
        <translation>: %1 unread messages</translation>
    </message>
</context>
<context>
    <name>ConversationInfos</name>
    <message>
        <source>conversation_infos_address_title</source>
        <translation>Conversation address</translation>
    </message>
    <message>
        <source>group_infos_participants</source>
        <translation>Participants (%1)</translation>
    </message>
    <message>
        <source>one_one_infos_call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>one_one_infos_mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>one_one_infos_unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>group_infos_meeting</source>
        <translation>Schedule a meeting</translation>
    </message>
    <message>
        <source>one_one_infos_open_contact</source>
        <translation>Show contact</translation>
    </message>
    <message>
        <source>one_one_infos_create_contact</source>
        <translation>Create contact</translation>
    </message>
    <message>
        <source>group_infos_media_docs</source>
        <translation>Media &amp; documents</translation>
    </message>
    <message>
        <source>group_infos_shared_medias</source>
        <translation>Shared media</translation>
    </message>
    <message>
        <source>group_infos_shared_docs</source>
        <translation>Shared documents</translation>
    </message>
    <message>
        <source>group_infos_other_actions</source>
        <translation>Other actions</translation>
    </message>
    <message>
        <source>group_infos_ephemerals</source>
        <translation>Ephemeral messages: </translation>
    </message>
    <message>
        <source>group_infos_enable_ephemerals</source>
        <translation>Enable ephemeral messages</translation>
    </message>
    <message>
        <source>group_infos_leave_room</source>
        <translation>Leave Chat Room</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_title</source>
        <translation>Leave Chat Room?</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_message</source>
        <translation>All the messages will be removed from the chat room. Do you want to continue?</translation>
    </message>
    <message>
        <source>group_infos_delete_history</source>
        <translation>Delete history</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_title</source>
        <translation>Delete history?</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_message</source>
        <translation>All the messages will be removed from the chat room. Do you want to continue?</translation>
    </message>
    <message>
        <source>one_one_infos_ephemerals</source>
        <translation>Ephemeral messages: </translation>
    </message>
    <message>
        <source>one_one_infos_enable_ephemerals</source>
        <translation>Enable ephemeral messages</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history</source>
        <translation>Delete history</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_title</source>
        <translation>Delete history?</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_message</source>
        <translation>All the messages will be removed from the chat room. Do you want to continue?</translation>
    </message>
    <message>
        <source>group_infos_subject_empty_error</source>
        <translation>A group needs a subject.</translation>
    </message>
    <message>
        <source>chat_room_address_copy_accessible_name</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>chat_room_address_copied_message</source>
        <translation>The conversation's address has been copied to the clipboard</translation>
    </message>
    <message>
        <source>chat_room_address_copy_error_message</source>
        <translation>The conversation's address could not be copied to the clipboard</translation>
    </message>
</context>
<context>
    <name>EphemeralSettings</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Back to the details</translation>
    </message>
    <message>
        <source>one_minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>one_hour</source>
        <translation>1 hour</translation>
    </message>
    <message>
        <source>one_day</source>
        <translation>1 day</translation>
    </message>
    <message>
        <source>one_week</source>
        <translation>1 week</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>Custom: </translation>
    </message>
    <message>
        <source>title</source>
        <translation>Ephemeral messages</translation>
    </message>
    <message>
        <source>explanations</source>
        <translation>By enabling ephemeral messages in this chat, messages sent will be automatically deleted after the defined period.</translation>
    </message>
</context>
<context>
    <name>MessageSharedFilesInfos</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Back to the details</translation>
    </message>
    <message>
        <source>no_shared_medias</source>
        <translation>No media</translation>
    </message>
    <message>
        <source>no_shared_documents</source>
        <translation>No document</translation>
    </message>
</context>
<context>
    <name>MessageImdnStatusInfos</name>
    <message>
        <source>message_details_status_title</source>
        <translation>Message status</translation>
    </message>
</context>
<context>
    <name>MessageReactionsInfos</name>
    <message>
        <source>message_details_reactions_title</source>
        <translation>Reactions</translation>
    </message>
    <message>
        <source>click_to_delete_reaction_info</source>
        <translation>Click to delete</translation>
    </message>
</context>
<context>
    <name>AccountSettingsParametersLayout</name>
    <message>
        <source>settings_title</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Account settings</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>contact_editor_saved_changes_toast</source>
        <translation>Changes saved</translation>
    </message>
    <message>
        <source>account_settings_mwi_uri_title</source>
        <translation>Voicemail server URI</translation>
    </message>
    <message>
        <source>mwi_server_address_tooltip</source>
        <translation>Address of the MWI server that sends SIP notifications to display new voicemail indicators</translation>
    </message>
    <message>
        <source>account_settings_voicemail_uri_title</source>
        <translation>Voicemail URI</translation>
    </message>
    <message>
        <source>voicemail_address_tooltip</source>
        <translation>SIP address dialed when clicking the voicemail button</translation>
    </message>
    <message>
        <source>account_settings_registrar_uri_title</source>
        <translation>Registrar URI</translation>
    </message>
    <message>
        <source>account_settings_sip_proxy_url_title</source>
        <translation>Outbound SIP Proxy URI</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>If this field is filled, the outbound proxy will be enabled automatically. Leave it empty to disable it.</translation>
    </message>
    <message>
        <source>account_settings_stun_server_url_title</source>
        <translation>STUN server address</translation>
    </message>
    <message>
        <source>account_settings_enable_ice_title</source>
        <translation>Enable ICE</translation>
    </message>
    <message>
        <source>account_settings_avpf_title</source>
        <translation>AVPF</translation>
    </message>
    <message>
        <source>account_settings_bundle_mode_title</source>
        <translation>Bundle mode</translation>
    </message>
    <message>
        <source>account_settings_expire_title</source>
        <translation>Expiration (in seconds)</translation>
    </message>
    <message>
        <source>account_settings_conference_factory_uri_title</source>
        <translation>Conference factory URI</translation>
    </message>
    <message>
        <source>account_settings_audio_video_conference_factory_uri_title</source>
        <translation>Video conference factory uri</translation>
    </message>
    <message>
        <source>account_settings_lime_server_url_title</source>
        <translation>Lime server URL</translation>
    </message>
    <message>
        <source>account_settings_ccmp_server_url_title</source>
        <translation>CCMP server URL</translation>
    </message>
</context>
<context>
    <name>AccountSettingsGeneralLayout</name>
    <message>
        <source>manage_account_details_title</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>manage_account_details_subtitle</source>
        <translation>Edit your account information.</translation>
    </message>
    <message>
        <source>manage_account_devices_title</source>
        <translation>Your devices</translation>
    </message>
    <message>
        <source>manage_account_devices_subtitle</source>
        <translation>The list of devices connected to your account. You can remove devices you no longer use.</translation>
    </message>
    <message>
        <source>manage_account_add_picture</source>
        <translation>Add an image</translation>
    </message>
    <message>
        <source>manage_account_edit_picture</source>
        <translation>Edit image</translation>
    </message>
    <message>
        <source>manage_account_remove_picture</source>
        <translation>Delete image</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP address</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_message</source>
        <translation>Your SIP address has been copied in the clipboard</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_error_message</source>
        <translation>Error copying your SIP address</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>sip_address_display_name_explaination</source>
        <translation>The name displayed to your contacts during exchanges.</translation>
    </message>
    <message>
        <source>manage_account_international_prefix</source>
        <translation>International code*</translation>
    </message>
    <message>
        <source>manage_account_delete</source>
        <translation>Delete my account</translation>
    </message>
    <message>
        <source>manage_account_delete_message</source>
        <translation>Your account will be removed from this Talvio client, but you will remain connected on your other clients.</translation>
    </message>
    <message>
        <source>manage_account_dialog_remove_account_title</source>
        <translation>Log out of the account?</translation>
    </message>
    <message>
        <source>no_device_message</source>
        <translation>No device fetched</translation>
    </message>
    <message>
        <source>manage_account_device_remove</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>manage_account_device_remove_confirm_dialog</source>
        <translation>Delete %1?</translation>
    </message>
    <message>
        <source>manage_account_device_last_connection</source>
        <translation>Last login:</translation>
    </message>
    <message>
        <source>device_last_updated_time_no_info</source>
        <translation>No information</translation>
    </message>
    <message>
        <source>sip_address_label</source>
        <translation>SIP address:</translation>
    </message>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Choose a picture for the account</translation>
    </message>
</context>
<context>
    <name>CallSettingsLayout</name>
    <message>
        <source>settings_call_devices_title</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>settings_call_devices_subtitle</source>
        <translation>You can change the audio output devices, microphone, and camera.</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_title</source>
        <translation>Echo canceller</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_subtitle</source>
        <translation>Prevents echo from being heard by your correspondent</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_title</source>
        <translation>Tones</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_subtitle</source>
        <translation>Enable tones</translation>
    </message>
    <message>
        <source>settings_calls_change_ringtone_title</source>
        <translation>Change ringtone</translation>
    </message>
    <message>
        <source>settings_calls_current_ringtone_filename</source>
        <translation>Current ringtone:</translation>
    </message>
    <message>
        <source>choose_ringtone_file_accessible_name</source>
        <translation>Choose ringtone file</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_wav_filter</source>
        <translation>WAV files (*.wav)</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_mkv_filter</source>
        <translation>MKV files (*.mkv)</translation>
    </message>
    <message>
        <source>CTI Mode</source>
        <translation>CTI Mode</translation>
    </message>
    <message>
        <source>Use your desk phone for calls started from this app</source>
        <translation>Use your desk phone for calls started from this app</translation>
    </message>
    <message>
        <source>Do Not Disturb (DND)</source>
        <translation>Do Not Disturb (DND)</translation>
    </message>
    <message>
        <source>Turn Do Not Disturb on or off for your PBX extension</source>
        <translation>Turn Do Not Disturb on or off for your PBX extension</translation>
    </message>
    <message>
        <source>Sending DND…</source>
        <translation>Sending DND…</translation>
    </message>
    <message>
        <source>DND ON</source>
        <translation>DND ON</translation>
    </message>
    <message>
        <source>DND OFF</source>
        <translation>DND OFF</translation>
    </message>
    <message>
        <source>Last DND ON</source>
        <translation>Last DND ON</translation>
    </message>
    <message>
        <source>Last DND OFF</source>
        <translation>Last DND OFF</translation>
    </message>
    <message>
        <source>Sending DND request</source>
        <translation>Sending DND request</translation>
    </message>
    <message>
        <source>PBX DND is not configured</source>
        <translation>PBX DND is not configured</translation>
    </message>
    <message>
        <source>DND on requested, unconfirmed. Click to request off</source>
        <translation>DND on requested, unconfirmed. Click to request off</translation>
    </message>
    <message>
        <source>DND off requested, unconfirmed. Click to request on</source>
        <translation>DND off requested, unconfirmed. Click to request on</translation>
    </message>
    <message>
        <source>Last known DND on. Click to request off</source>
        <translation>Last known DND on. Click to request off</translation>
    </message>
    <message>
        <source>Last known DND off. Click to request on</source>
        <translation>Last known DND off. Click to request on</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrate</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrating</source>
        <translation>Measuring the echo…</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_delay</source>
        <translation>Echo delay measured: %1 ms</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_no_echo</source>
        <translation>No echo was heard</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_not_measured</source>
        <translation>Not measured</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_failed</source>
        <translation>The calibration failed: the sound devices could not be used</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_in_call</source>
        <translation>The calibration is not available during a call</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_chooser_title</source>
        <translation>Choose a ringtone</translation>
    </message>
</context>
<context>
    <name>MeetingsSettingsLayout</name>
    <message>
        <source>settings_meetings_display_title</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_title</source>
        <translation>Default display mode</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_subtitle</source>
        <translation>How participants are displayed in meetings</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_title</source>
        <translation>Show past meetings</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_subtitle</source>
        <translation>Display past meetings in the meeting list</translation>
    </message>
</context>
<context>
    <name>ChatSettingsLayout</name>
    <message>
        <source>settings_chat_attached_files_title</source>
        <translation>Attached files</translation>
    </message>
    <message>
        <source>settings_chat_notifications_title</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_title</source>
        <translation>Automatic download</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_subtitle</source>
        <translation>Automatically download transferred or received files in conversations</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_title</source>
        <translation>Files download folder</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_browse_button</source>
        <translation>Browse folders</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_title</source>
        <translation>Display content</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_subtitle</source>
        <translation>Display the content of the received message</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_chooser_title</source>
        <translation>Choose the folder for downloaded files</translation>
    </message>
</context>
<context>
    <name>AiSettingsLayout</name>
    <message>
        <source>settings_ai_title</source>
        <translation>AI call insights</translation>
    </message>
    <message>
        <source>settings_ai_openai_features_title</source>
        <translation>OpenAI features</translation>
    </message>
    <message>
        <source>settings_ai_configured_subtitle</source>
        <translation>Your service provider has securely provisioned AI access for this tenant. When enabled, available PBX call recordings are processed automatically.</translation>
    </message>
    <message>
        <source>settings_ai_not_configured_subtitle</source>
        <translation>The secure configuration of the AI call insights service has not yet been provisioned.</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_title</source>
        <translation>Call transcripts</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_subtitle</source>
        <translation>Automatically transcribe available PBX call recordings with OpenAI</translation>
    </message>
    <message>
        <source>settings_ai_summaries_title</source>
        <translation>Call summaries</translation>
    </message>
    <message>
        <source>settings_ai_summaries_subtitle</source>
        <translation>Automatically create a concise summary, actions, decisions and follow-up</translation>
    </message>
    <message>
        <source>settings_ai_unavailable_notice</source>
        <translation>Contact your service provider if AI remains unavailable after remote provisioning has refreshed.</translation>
    </message>
    <message>
        <source>settings_ai_disclaimer</source>
        <translation>AI features may send call audio and transcript content to the OpenAI account configured by your service provider. Use these features in accordance with your organisation&apos;s recording, privacy and consent policies.</translation>
    </message>
</context>
<context>
    <name>CallForwardSettingsLayout</name>
    <message>
        <source>settings_call_forward_address_cannot_be_empty</source>
        <translation>A number or SIP address is mandatory</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_title</source>
        <translation>Forward calls</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_subtitle</source>
        <translation>Forward calls to voicemail or a Number / SIP Address / number</translation>
    </message>
    <message>
        <source>settings_call_forward_destination_choose</source>
        <translation>Forward calls to:</translation>
    </message>
    <message>
        <source>settings_call_forward_to_voicemail</source>
        <translation>Voicemail</translation>
    </message>
    <message>
        <source>settings_call_forward_to_sipaddress</source>
        <translation>Number / SIP Address</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_title</source>
        <translation>Number / SIP Address:</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_placeholder</source>
        <translation>John.doe</translation>
    </message>
</context>
<context>
    <name>CallControlSettingsLayout</name>
    <message>
        <source>Call Control</source>
        <translation>Call Control</translation>
    </message>
    <message>
        <source>Open a customer or CRM webpage automatically at selected call events.</source>
        <translation>Open a customer or CRM webpage automatically at selected call events.</translation>
    </message>
    <message>
        <source>Enable Call Control</source>
        <translation>Enable Call Control</translation>
    </message>
    <message>
        <source>Master switch for all automatic webpage actions</source>
        <translation>Master switch for all automatic webpage actions</translation>
    </message>
    <message>
        <source>Available variables: {number} or $1 = remote number; {displayName} or $2 = remote display name. Values are safely URL encoded before the page is opened.</source>
        <translation>Available variables: {number} or $1 = remote number; {displayName} or $2 = remote display name. Values are safely URL encoded before the page is opened.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>Open when an incoming call starts ringing</source>
        <translation>Open when an incoming call starts ringing</translation>
    </message>
    <message>
        <source>Incoming call URL</source>
        <translation>Incoming call URL</translation>
    </message>
    <message>
        <source>Incoming answered</source>
        <translation>Incoming answered</translation>
    </message>
    <message>
        <source>Open when an incoming call is answered</source>
        <translation>Open when an incoming call is answered</translation>
    </message>
    <message>
        <source>Incoming answered URL</source>
        <translation>Incoming answered URL</translation>
    </message>
    <message>
        <source>Outgoing answered</source>
        <translation>Outgoing answered</translation>
    </message>
    <message>
        <source>Open when the person you called answers</source>
        <translation>Open when the person you called answers</translation>
    </message>
    <message>
        <source>Outgoing answered URL</source>
        <translation>Outgoing answered URL</translation>
    </message>
</context>
<context>
    <name>AdvancedSettingsLayout</name>
    <message>
        <source>settings_system_title</source>
        <translation>System</translation>
    </message>
    <message>
        <source>settings_remote_provisioning_title</source>
        <translation>Remote provisioning</translation>
    </message>
    <message>
        <source>settings_security_title</source>
        <translation>Security / Encryption</translation>
    </message>
    <message>
        <source>settings_advanced_audio_codecs_title</source>
        <translation>Audio codecs</translation>
    </message>
    <message>
        <source>settings_advanced_video_codecs_title</source>
        <translation>Video codecs</translation>
    </message>
    <message>
        <source>settings_advanced_auto_start_title</source>
        <translation>Auto start %1</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Remote provisioning URL</translation>
    </message>
    <message>
        <source>download_apply_remote_provisioning_accessible_name</source>
        <translation>Download and apply remote provisioning</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_title</source>
        <translation>Media encryption</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_mandatory_title</source>
        <translation>Mandatory media encryption</translation>
    </message>
    <message>
        <source>settings_advanced_hide_fps_title</source>
        <translation>Hide FPS</translation>
    </message>
    <message>
        <source>settings_advanced_invalid_url_message</source>
        <translation>Invalid url format</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Refresh and apply</source>
        <translation>Refresh and apply</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Refreshing…</translation>
    </message>
    <message>
        <source>Configuration refreshes hourly. Changes wait until active calls finish.</source>
        <translation>Configuration refreshes hourly. Changes wait until active calls finish.</translation>
    </message>
    <message>
        <source>settings_advanced_audio_codec_rate</source>
        <translation>%1 kHz</translation>
    </message>
</context>
<context>
    <name>NetworkSettingsLayout</name>
    <message>
        <source>settings_network_title</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>settings_network_allow_ipv6</source>
        <translation>Enable IPv6</translation>
    </message>
</context>
<context>
    <name>DebugSettingsLayout</name>
    <message>
        <source>settings_debug_app_version_title</source>
        <translation>App version</translation>
    </message>
    <message>
        <source>settings_debug_sdk_version_title</source>
        <translation>SDK version</translation>
    </message>
    <message>
        <source>settings_debug_qt_version_title</source>
        <translation>Qt Version</translation>
    </message>
    <message>
        <source>settings_debug_enable_logs_title</source>
        <translation>Enable debug traces</translation>
    </message>
    <message>
        <source>settings_debug_enable_full_logs_title</source>
        <translation>Enable full logs</translation>
    </message>
    <message>
        <source>settings_debug_delete_logs_title</source>
        <translation>Delete debug traces</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_title</source>
        <translation>Share debug traces</translation>
    </message>
    <message>
        <source>settings_debug_clean_logs_message</source>
        <translation>Debug traces will be deleted. Do you wish to continue?</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_message</source>
        <translation>Debug traces have been uploaded. How would you like to share the link?</translation>
    </message>
    <message>
        <source>settings_debug_clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message>
        <source>settings_debug_email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_loading_message</source>
        <translation>Uploading traces…</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_error</source>
        <translation>Uploading traces failed. You can share trace files directly from the following directory: %1</translation>
    </message>
    <message>
        <source>debug_settings_trace</source>
        <translation>%1 traces</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>An error has occurred.</translation>
    </message>
    <message>
        <source>information_popup_email_sharing_failed</source>
        <translation>Email sharing failed. Please send the %1 link directly to %2.</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copied_message</source>
        <translation>The link to the logs has been copied to the clipboard</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copy_error_message</source>
        <translation>The link to the logs could not be copied to the clipboard</translation>
    </message>
</context>
<context>
    <name>CrmSettingsLayout</name>
    <message>
        <source>Switch to %1?</source>
        <translation>Switch to %1?</translation>
    </message>
    <message>
        <source>%1 will be signed out and its stored sign-in deleted.</source>
        <translation>%1 will be signed out and its stored sign-in deleted.</translation>
    </message>
    <message>
        <source>Reapit access is stored in the desktop&apos;s secret store. A Reapit client ID and journal entry type must be supplied by your service provider; no client secret is stored by Brevane.</source>
        <translation>Reapit access is stored in the desktop&apos;s secret store. A Reapit client ID and journal entry type must be supplied by your service provider; no client secret is stored by Brevane.</translation>
    </message>
    <message>
        <source>Salesforce access is stored in the desktop&apos;s secret store. Your service provider supplies the OAuth app client ID; no Salesforce password or client secret is stored by Brevane.</source>
        <translation>Salesforce access is stored in the desktop&apos;s secret store. Your service provider supplies the OAuth app client ID; no Salesforce password or client secret is stored by Brevane.</translation>
    </message>
    <message>
        <source>Jupix access is stored in the desktop&apos;s secret store. Your service provider supplies the client ID and secure OAuth broker; no Jupix client secret is stored by Brevane.</source>
        <translation>Jupix access is stored in the desktop&apos;s secret store. Your service provider supplies the client ID and secure OAuth broker; no Jupix client secret is stored by Brevane.</translation>
    </message>
    <message>
        <source>OpenCRM API credentials are stored in the desktop&apos;s secret store. The system URL and assigned user ID are non-secret settings. Incoming screen pops use OpenCRM&apos;s supported Unified Search page.</source>
        <translation>OpenCRM API credentials are stored in the desktop&apos;s secret store. The system URL and assigned user ID are non-secret settings. Incoming screen pops use OpenCRM&apos;s supported Unified Search page.</translation>
    </message>
    <message>
        <source>Zoho access is stored in the desktop&apos;s secret store. No Zoho password or client secret is stored by Brevane.</source>
        <translation>Zoho access is stored in the desktop&apos;s secret store. No Zoho password or client secret is stored by Brevane.</translation>
    </message>
    <message>
        <source>CRM connector</source>
        <translation>CRM connector</translation>
    </message>
    <message>
        <source>Connect one CRM account for contact lookup, screen pop, call activities and AI call insights.</source>
        <translation>Connect one CRM account for contact lookup, screen pop, call activities and AI call insights.</translation>
    </message>
    <message>
        <source>Active connector</source>
        <translation>Active connector</translation>
    </message>
    <message>
        <source>OpenCRM connection</source>
        <translation>OpenCRM connection</translation>
    </message>
    <message>
        <source>OpenCRM system URL</source>
        <translation>OpenCRM system URL</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>API key</translation>
    </message>
    <message>
        <source>Stored securely — leave blank to keep</source>
        <translation>Stored securely — leave blank to keep</translation>
    </message>
    <message>
        <source>OpenCRM API key</source>
        <translation>OpenCRM API key</translation>
    </message>
    <message>
        <source>API passkey</source>
        <translation>API passkey</translation>
    </message>
    <message>
        <source>OpenCRM API passkey</source>
        <translation>OpenCRM API passkey</translation>
    </message>
    <message>
        <source>Activity assigned user ID</source>
        <translation>Activity assigned user ID</translation>
    </message>
    <message>
        <source>Numeric OpenCRM user ID required for call logging</source>
        <translation>Numeric OpenCRM user ID required for call logging</translation>
    </message>
    <message>
        <source>Save and connect</source>
        <translation>Save and connect</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Connection status</translation>
    </message>
    <message>
        <source>No %1 account is connected</source>
        <translation>No %1 account is connected</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Connect to %1</source>
        <translation>Connect to %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>CardDAV address book</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Add a CardDAV address book to sync your Talvio contacts with a third-party address book.</translation>
    </message>
    <message>
        <source>settings_contacts_add_carddav_server_title</source>
        <translation>Add a CardDAV address book</translation>
    </message>
    <message>
        <source>settings_contacts_edit_carddav_server_title</source>
        <translation>Edit a CardDAV address book</translation>
    </message>
    <message>
        <source>edit_cardav_server_accessible_name</source>
        <translation>Edit the CardDAV address book %1</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>LDAP servers</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Add your LDAP servers to be able to search in the magic search bar.</translation>
    </message>
    <message>
        <source>settings_contacts_add_ldap_server_title</source>
        <translation>Add an LDAP server</translation>
    </message>
    <message>
        <source>settings_contacts_edit_ldap_server_title</source>
        <translation>Edit an LDAP server</translation>
    </message>
    <message>
        <source>edit_ldap_server_accessible_name</source>
        <translation>Edit the LDAP server %1</translation>
    </message>
    <message>
        <source>use_ldap_server_accessible_name</source>
        <translation>Use the LDAP server %1</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Changes have been saved</translation>
    </message>
    <message>
        <source>use_cardav_server_accessible_name</source>
        <translation>Use the CardDAV address book %1</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsProviderLayout</name>
    <message>
        <source>add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Changes have been saved</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>An error occurred, the LDAP configuration was not saved!</translation>
    </message>
</context>
<context>
    <name>CarddavSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_last_sync_failed</source>
        <translation>The last synchronisation failed: %1</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_kept_placeholder</source>
        <translation>Password kept: type a new one to change it</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>CardDAV address book</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Add a CardDAV address book to sync your Talvio contacts with a third-party address book.</translation>
    </message>
    <message>
        <source>settings_contacts_delete_carddav_server_title</source>
        <translation>Delete CardDAV address book?</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_invalid_error</source>
        <translation>Check that all information has been entered.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_https_error</source>
        <translation>The address book&apos;s address must start with https:// (plain http only to this computer).</translation>
    </message>
    <message>
        <source>information_popup_synchronization_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_synchronization_success_message</source>
        <translation>The CardDAV address book is synchronized.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_message</source>
        <translation>Synchronization error: %1</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Display name</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_server_url_title</source>
        <translation>Server URL</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_realm_title</source>
        <translation>Authentication realm</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_use_as_default_title</source>
        <translation>Store newly created contacts here</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_still_preparing_toast</source>
        <translation>The address book is still being prepared. Try again in a moment.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_preparing_text</source>
        <translation>The address book is being prepared…</translation>
    </message>
</context>
<context>
    <name>ProvisioningManager</name>
    <message>
        <source>Enter a valid HTTPS provisioning URL.</source>
        <translation>Enter a valid HTTPS provisioning URL.</translation>
    </message>
    <message>
        <source>Downloading configuration…</source>
        <translation>Downloading configuration…</translation>
    </message>
    <message>
        <source>Configuration server rejected authentication (HTTP %1). Current settings retained.</source>
        <translation>Configuration server rejected authentication (HTTP %1). Current settings retained.</translation>
    </message>
    <message>
        <source>Configuration download failed or returned invalid XML. Current settings retained.</source>
        <translation>Configuration download failed or returned invalid XML. Current settings retained.</translation>
    </message>
    <message>
        <source>Configuration is up to date.</source>
        <translation>Configuration is up to date.</translation>
    </message>
    <message>
        <source>Downloaded. Waiting for calls to finish before applying.</source>
        <translation>Downloaded. Waiting for calls to finish before applying.</translation>
    </message>
    <message>
        <source>Configuration could not be applied. Current settings retained.</source>
        <translation>Configuration could not be applied. Current settings retained.</translation>
    </message>
    <message>
        <source>Could not back up settings. Current settings retained.</source>
        <translation>Could not back up settings. Current settings retained.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored.</source>
        <translation>Could not start the new configuration. Previous settings restored.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration is reconnecting.</source>
        <translation>Configuration applied. SIP registration is reconnecting.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration reconnected.</source>
        <translation>Configuration applied. SIP registration reconnected.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration failed.</source>
        <translation>Configuration applied. SIP registration failed.</translation>
    </message>
    <message>
        <source>Configuration applied.</source>
        <translation>Configuration applied.</translation>
    </message>
    <message>
        <source>Could not start the new configuration, nor the previous settings. The SIP core is stopped.</source>
        <translation>Could not start the new configuration, nor the previous settings. The SIP core is stopped.</translation>
    </message>
    <message>
        <source>Configuration is up to date, but its address was not saved: the configuration file could not be written.</source>
        <translation>Configuration is up to date, but its address was not saved: the configuration file could not be written.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored, but the configuration file could not be written.</source>
        <translation>Could not start the new configuration. Previous settings restored, but the configuration file could not be written.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved: the configuration file could not be written, so it holds only until the program ends. SIP registration is reconnecting.</source>
        <translation>Configuration applied, but not saved: the configuration file could not be written, so it holds only until the program ends. SIP registration is reconnecting.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration reconnected.</source>
        <translation>Configuration applied, but not saved. SIP registration reconnected.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration failed.</source>
        <translation>Configuration applied, but not saved. SIP registration failed.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved.</source>
        <translation>Configuration applied, but not saved.</translation>
    </message>
</context>
<context>
    <name>LdapSettingsLayout</name>
    <message>
        <source>settings_contacts_ldap_password_in_clear_warning</source>
        <translation>Without TLS, the bind password goes over the network unencrypted: anyone on the way can read it. Turn on "Use TLS", or use an ldaps:// address. The directory is not searched with this password unless you confirm below.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_title</source>
        <translation>Send the password without encryption</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_subtitle</source>
        <translation>Only for a server you reach over a network you trust</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>LDAP servers</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Add your LDAP servers to be able to search in the magic search bar.</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>delete_ldap_server_accessible_name</source>
        <translation>Delete LDAP server</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_delete_confirmation_message</source>
        <translation>Delete LDAP server?</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_success_toast</source>
        <translation>LDAP server has been saved</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>An error occurred, the LDAP configuration was not saved!</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_stored_toast</source>
        <translation>The password could not be kept in the desktop&apos;s secret store: it serves until the program quits.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted_toast</source>
        <translation>The former password could not be deleted from the desktop&apos;s secret store.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_server_url_title</source>
        <translation>Server URL (cannot be empty)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_bind_dn_title</source>
        <translation>Bind DN</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_title</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_use_tls_title</source>
        <translation>Use TLS</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_base_title</source>
        <translation>Search base (cannot be empty)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_filter_title</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_max_results_title</source>
        <translation>Max results</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_delay_title</source>
        <translation>Delay between two queries (in milliseconds)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_timeout_title</source>
        <translation>Timeout (in seconds)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_min_characters_title</source>
        <translation>Minimum number of characters for the query</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_name_attributes_title</source>
        <translation>Name attributes</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_attributes_title</source>
        <translation>SIP attributes</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_domain_title</source>
        <translation>SIP domain</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_debug_title</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_still_preparing_toast</source>
        <translation>The LDAP server is still being prepared. Try again in a moment.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_preparing_text</source>
        <translation>The LDAP server is being prepared…</translation>
    </message>
</context>
<context>
    <name>GroupChatInfoParticipants</name>
    <message>
        <source>group_infos_participants_show_accessible_name</source>
        <translation>Show the participants</translation>
    </message>
    <message>
        <source>group_infos_participants_hide_accessible_name</source>
        <translation>Hide the participants</translation>
    </message>
    <message>
        <source>group_infos_participant_menu_title</source>
        <translation>Participant options</translation>
    </message>
    <message>
        <source>group_infos_participant_is_admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Show contact</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Add to contacts</translation>
    </message>
    <message>
        <source>group_infos_remove_admin_rights</source>
        <translation>Remove admin rights</translation>
    </message>
    <message>
        <source>group_infos_give_admin_rights</source>
        <translation>Give admin rights</translation>
    </message>
    <message>
        <source>group_infos_copy_sip_address</source>
        <translation>Copy SIP Address</translation>
    </message>
    <message>
        <source>group_infos_remove_participant</source>
        <translation>Remove participant</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_title</source>
        <translation>Remove participant?</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_message</source>
        <translation>Participant will be removed from chat room.</translation>
    </message>
    <message>
        <source>group_infos_manage_participants_title</source>
        <translation>Manage participants</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copied_message</source>
        <translation>The SIP address has been copied to the clipboard</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copy_error_message</source>
        <translation>The SIP address could not be copied to the clipboard</translation>
    </message>
</context>
<context>
    <name>ManageParticipants</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Back to the details</translation>
    </message>
    <message>
        <source>group_infos_manage_participants</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>apply_button_text</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_error_message</source>
        <translation>Error while setting participants!</translation>
    </message>
    <message>
        <source>manage_participant_waiting_popup</source>
        <translation>Updating participants ...</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_timeout_message</source>
        <translation>The participants could not be updated: the server did not answer.</translation>
    </message>
</context>
<context>
    <name>ContactSharedFiles</name>
    <message>
        <source>close_accessible_name</source>
        <translation>Close %1</translation>
    </message>
    <message>
        <source>contact_shared_documents_title</source>
        <translation>Shared documents</translation>
    </message>
    <message>
        <source>contact_shared_medias_title</source>
        <translation>Shared media</translation>
    </message>
</context>
<context>
    <name>ContactDetail</name>
    <message>
        <source>contact_details_documents_subtitle</source>
        <translation>Show shared documents</translation>
    </message>
    <message>
        <source>contact_details_medias_and_documents_title</source>
        <translation>Media &amp; documents</translation>
    </message>
    <message>
        <source>contact_details_medias_subtitle</source>
        <translation>Show shared media</translation>
    </message>
    <message>
        <source>call_adress_accessible_name</source>
        <translation>Call address %1</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>contact_details_actions_title</source>
        <translation>Other actions</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Add to favorites</translation>
    </message>
    <message>
        <source>contact_details_company_name</source>
        <translation>Company:</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>contact_details_job_title</source>
        <translation>Job:</translation>
    </message>
    <message>
        <source>contact_details_no_device_found</source>
        <translation>No device</translation>
    </message>
    <message>
        <source>contact_details_numbers_and_addresses_title</source>
        <translation>Contact details</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Remove from favorites</translation>
    </message>
    <message>
        <source>contact_details_share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>contact_details_share_email_title</source>
        <translation>Share contact</translation>
    </message>
    <message>
        <source>contact_details_share_error_mesage</source>
        <translation>VCard creation failed</translation>
    </message>
    <message>
        <source>contact_details_share_success_mesage</source>
        <translation>VCard has been saved in %1</translation>
    </message>
    <message>
        <source>contact_details_share_success_title</source>
        <translation>VCard created</translation>
    </message>
    <message>
        <source>contact_details_trust_title</source>
        <translation>Trust</translation>
    </message>
    <message>
        <source>contact_device_without_name</source>
        <translation>Unknown device</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_title</source>
        <translation>Trust Level - Verified Devices</translation>
    </message>
    <message>
        <source>contact_make_call_check_device_trust</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Video call</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Expand %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>more_info_accessible_name</source>
        <translation>More info %1</translation>
    </message>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Shrink %1</translation>
    </message>
    <message>
        <source>verify_device_accessible_name</source>
        <translation>Verify %1 device</translation>
    </message>
</context>
<context>
    <name>MeetingForm</name>
    <message>
        <source>meeting_form_remove_participant_accessible_name</source>
        <translation>Remove %1</translation>
    </message>
    <message>
        <source>day_accessible_name</source>
        <translation>Day</translation>
    </message>
    <message>
        <source>end_time_accessible_name</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Add participants</translation>
    </message>
    <message>
        <source>meeting_schedule_broadcast_label</source>
        <translation>Webinar</translation>
    </message>
    <message>
        <source>meeting_schedule_description_hint</source>
        <translation>Add a description</translation>
    </message>
    <message>
        <source>meeting_schedule_meeting_label</source>
        <translation>Meeting</translation>
    </message>
    <message>
        <source>meeting_schedule_send_invitations_title</source>
        <translation>Send an invitation to participants</translation>
    </message>
    <message>
        <source>meeting_schedule_subject_hint</source>
        <translation>Add a title</translation>
    </message>
    <message>
        <source>start_time_accessible_name</source>
        <translation>Start time</translation>
    </message>
    <message>
        <source>timezone_accessible_name</source>
        <translation>Timezone</translation>
    </message>
</context>
<context>
    <name>ConferenceInfoCore</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>information_popup_disconnected_account_message</source>
        <translation>Your account is disconnected</translation>
    </message>
    <message>
        <source>information_popup_invalid_participant_message</source>
        <translation>These participants have no valid SIP address: %1</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Failed to create meeting!</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Failed to update meeting!</translation>
    </message>
    <message>
        <source>meeting_info_invitations_not_confirmed_toast</source>
        <translation>The meeting was saved, but the sending of its invitations was not confirmed</translation>
    </message>
</context>
<context>
    <name>ChatMessage</name>
    <message>
        <source>chat_message_emoji_picker_title</source>
        <translation>Emoji picker</translation>
    </message>
    <message>
        <source>chat_message_reactions_title</source>
        <translation>Reactions</translation>
    </message>
    <message>
        <source>chat_message_options_title</source>
        <translation>Message options</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>in clipboard</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Reception info</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Re-send</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>chat_message_copy_selection</source>
        <translation>Copy selection</translation>
    </message>
    <message>
        <source>chat_message_forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>chat_message_forwarded</source>
        <translation>Forwarded</translation>
    </message>
    <message>
        <source>chat_message_remote_replied_to</source>
        <translation>%1 replied to %2</translation>
    </message>
    <message>
        <source>chat_message_remote_replied</source>
        <translation>%1 replied to</translation>
    </message>
    <message>
        <source>chat_message_user_replied_to</source>
        <translation>You replied to %1</translation>
    </message>
    <message>
        <source>chat_message_user_replied</source>
        <translation>You replied</translation>
    </message>
    <message>
        <source>conversation_message_edited_label</source>
        <translation>Edited</translation>
    </message>
</context>
<context>
    <name>ChatMessagesListView</name>
    <message>
        <source>chat_message_list_jump_to_unread_accessible_name</source>
        <translation>Go to the first unread message</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Delete this message?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>For me</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>For everyone</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>The message has been deleted</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 is writing…</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_title</source>
        <translation>End to end encrypted chat</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_message</source>
        <translation>Messages in this conversation are e2e encrypted.
Only your correspondent can decrypt them.</translation>
    </message>
    <message>
        <source>unencrypted_conversation_warning</source>
        <translation>This conversation is not encrypted!</translation>
    </message>
    <message>
        <source>chat_message_list_not_encrypted_header_message</source>
        <translation>Messages are not end to end encrypted, 
make sure you don&apos;t share any sensitive information!</translation>
    </message>
    <message>
        <source>popup_info_find_message_title</source>
        <translation>Find message</translation>
    </message>
    <message>
        <source>info_popup_last_result_message</source>
        <translation>Last result reached</translation>
    </message>
    <message>
        <source>info_popup_first_result_message</source>
        <translation>First result reached</translation>
    </message>
    <message>
        <source>info_popup_no_result_message</source>
        <translation>No result found</translation>
    </message>
</context>
<context>
    <name>ChatMessageInvitationBubble</name>
    <message>
        <source>chat_message_invitation_export_accessible_name</source>
        <translation>Add to my calendar</translation>
    </message>
    <message>
        <source>ics_bubble_description_title</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>ics_bubble_join</source>
        <translation>Join</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_cancelled</source>
        <translation>Meeting has been cancelled:</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_modified</source>
        <translation>Meeting has been updated:</translation>
    </message>
    <message numerus="yes">
        <source>ics_bubble_participants</source>
        <translation>
            <numerusform>%1 participant</numerusform>
            <numerusform>%1 participants</numerusform>
        </translation>
    </message>
    <message>
        <source></source>
        <translation>from %1 to %2 (UTC%3)</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>meeting_export_error_message</source>
        <translation>The meeting could not be exported to a calendar file.</translation>
    </message>
</context>
<context>
    <name>ContactStatusPopup</name>
    <message>
        <source>presence_not_published</source>
        <translation>%1, not published</translation>
    </message>
    <message>
        <source>Presence not published</source>
        <translation>Presence not published</translation>
    </message>
    <message>
        <source>The server refused the presence: %1</source>
        <translation>The server refused the presence: %1</translation>
    </message>
</context>
<context>
    <name>ScreenCastPortal</name>
    <message>
        <source>screencast_portal_no_bus</source>
        <translation>Screen sharing needs the desktop&apos;s session bus, which is not available.</translation>
    </message>
    <message>
        <source>screencast_portal_missing</source>
        <translation>Your desktop offers no screen sharing (its screen-cast portal is missing).</translation>
    </message>
    <message>
        <source>screencast_portal_kind_unavailable</source>
        <translation>Your desktop cannot share this kind of source.</translation>
    </message>
    <message>
        <source>screencast_portal_refused</source>
        <translation>Your desktop refused to share the screen: %1</translation>
    </message>
    <message>
        <source>screencast_portal_ended</source>
        <translation>Your desktop ended the screen share.</translation>
    </message>
    <message>
        <source>screencast_portal_no_stream</source>
        <translation>Your desktop gave no stream to share.</translation>
    </message>
</context>
<context>
    <name>LdapModel</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_failed</source>
        <translation>The LDAP server was not deleted: the configuration file %1 could not be written.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted</source>
        <translation>The LDAP server was removed, but its password could not be deleted from the desktop&apos;s secret store.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_restarting</source>
        <translation>The LDAP server was not deleted: the phone connection is restarting. Try again in a moment.</translation>
    </message>
</context>
<context>
    <name>AccountListView</name>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Choose a picture for the account</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>calendar_next_month_accessible_name</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>calendar_previous_month_accessible_name</source>
        <translation>Previous month</translation>
    </message>
</context>
<context>
    <name>InformationPopup</name>
    <message>
        <source>information_popup_close_accessible_name</source>
        <translation>Close the notice</translation>
    </message>
</context>
<context>
    <name>MessageInfosLayout</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Back to the details</translation>
    </message>
</context>
<context>
    <name>Carousel</name>
    <message>
        <source>carousel_slide_accessible_name</source>
        <translation>Slide %1 of %2</translation>
    </message>
</context>
</TS>
