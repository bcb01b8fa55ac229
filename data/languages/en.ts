<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>App</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>info_popup_configuration_failed_message</source>
        <translation>Remote provisioning failed : %1</translation>
    </message>
    <message>
        <source>remote_provisioning_dialog</source>
        <translation>Do you want to download and apply remote provisioning from this address ?</translation>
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
        <translation>Download it !</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_title</source>
        <translation>New version available !</translation>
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
</context>
<context>
    <name>CallCore</name>
    <message>
        <source>call_record_end_message</source>
        <translation>Recording ended</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>Recording has been saved in file : %1</translation>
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
        <translation>Failed to merge calls !</translation>
    </message>
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Could not get file path for fetching config, return</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Trying to connect to single sign on on web page ...</translation>
    </message>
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
</context>
<context>
    <name>Utils</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Error</translation>
    </message>
</context>
</TS>
