<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>App</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_configuration_failed_message</source>
        <translation>Fernkonfiguration fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>remote_provisioning_dialog</source>
        <translation>Möchten Sie die Fernkonfiguration von dieser Adresse herunterladen und anwenden?</translation>
    </message>
    <message>
        <source>configuration_error_detail</source>
        <translation>nicht erreichbar</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_title</source>
        <translation>Aktuell</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_message</source>
        <translation>Aktuell Ihre Version ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>info_popup_new_version_download_label</source>
        <translation>Jetzt herunterladen!</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_title</source>
        <translation>Neue Version verfügbar!</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_message</source>
        <translation>Eine neue Version von Talvio (%1) ist unter %2 verfügbar</translation>
    </message>
    <message>
        <source>info_popup_error_checking_update</source>
        <translation>Beim Suchen nach Aktualisierungen ist ein Fehler aufgetreten. Bitte versuchen Sie es später erneut oder wenden Sie sich an den Support.</translation>
    </message>
    <message>
        <source>show_action</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>hide_action</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>mark_all_read_action</source>
        <translation>Alle als gelesen markieren</translation>
    </message>
    <message>
        <source>quit_action</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>application_description</source>
        <translation>Ein freies und quelloffenes SIP-Videotelefon.</translation>
    </message>
    <message>
        <source>command_line_arg_order</source>
        <translation>Einen Befehl über die Befehlszeile an die Anwendung senden</translation>
    </message>
    <message>
        <source>command_line_option_show_help</source>
        <translation>Diese Hilfe anzeigen</translation>
    </message>
    <message>
        <source>command_line_option_show_app_version</source>
        <translation>App-Version anzeigen</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch</source>
        <translation>Die abzurufende talvio-Konfigurationsdatei angeben. Sie wird mit der aktuellen Konfiguration zusammengeführt.</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch_arg</source>
        <translation>URL, Pfad oder Datei</translation>
    </message>
    <message>
        <source>command_line_option_minimized</source>
        <translation>Minimiert starten</translation>
    </message>
    <message>
        <source>command_line_option_log_to_stdout</source>
        <translation>Während der Ausführung Debug-Informationen auf stdout ausgeben</translation>
    </message>
    <message>
        <source>command_line_option_print_app_logs_only</source>
        <translation>Nur Protokolle der Anwendung ausgeben</translation>
    </message>
</context>
<context>
    <name>CallCore</name>
    <message>
        <source>call_record_end_message</source>
        <translation>Aufnahme beendet</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>Die Aufnahme wurde in der Datei gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>CallList</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Zusammenführen der Anrufe fehlgeschlagen!</translation>
    </message>
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Dateipfad zum Abrufen der Konfiguration nicht verfügbar, Abbruch</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Verbindung zur Single-Sign-On-Webseite wird hergestellt ...</translation>
    </message>
    <message>
        <source>information_popup_connexion_succeed_title</source>
        <translation>Verbindung erfolgreich</translation>
    </message>
    <message>
        <source>information_popup_connexion_succeed_message</source>
        <translation>Sie sind im Modus %1 angemeldet</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>outgoing</source>
        <translation>Ausgehend</translation>
    </message>
    <message>
        <source>incoming</source>
        <translation>Eingehend</translation>
    </message>
    <message>
        <source>message_state_idle</source>
        <translation>Inaktiv</translation>
    </message>
    <message>
        <source>message_state_in_progress</source>
        <translation>wird zugestellt</translation>
    </message>
    <message>
        <source>message_state_delivered</source>
        <translation>gesendet</translation>
    </message>
    <message>
        <source>message_state_not_delivered</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>message_state_file_transfer_error</source>
        <translation>Datei kann nicht vom Server abgerufen werden</translation>
    </message>
    <message>
        <source>message_state_file_transfer_done</source>
        <translation>Dateiübertragung wurde erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>message_state_delivered_to_user</source>
        <translation>empfangen</translation>
    </message>
    <message>
        <source>message_state_displayed</source>
        <translation>gelesen</translation>
    </message>
    <message>
        <source>message_state_file_transfer__in_progress</source>
        <translation>Dateiübertragung läuft</translation>
    </message>
    <message>
        <source>message_state_pending_delivery</source>
        <translation>Zustellung ausstehend</translation>
    </message>
    <message>
        <source>message_state_file_transfer_cancelling</source>
        <translation>Dateiübertragung abgebrochen</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Aktiver Sprecher</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Nur Audio</translation>
    </message>
    <message>
        <source>media_encryption_none</source>
        <translation>Nichts</translation>
    </message>
    <message>
        <source>media_encryption_srtp</source>
        <translation>SRTP</translation>
    </message>
    <message>
        <source>media_encryption_post_quantum</source>
        <translation>Post-quantum ZRTP</translation>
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
        <translation>Fehler</translation>
    </message>
</context>
</TS>
