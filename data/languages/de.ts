<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccountDeviceList</name>
    <message>
        <source>manage_account_no_device_found_error_message</source>
        <translation>Fehler beim Abrufen der Geräte: %1</translation>
    </message>
</context>
<context>
    <name>AccountManager</name>
    <message>
        <source>assistant_account_add_error</source>
        <translation>Das Konto konnte nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <source>assistant_account_login_address_configuration_error</source>
        <translation>Die Adresse konnte nicht eingerichtet werden: `%1`.</translation>
    </message>
    <message>
        <source>assistant_account_login_already_connected_error</source>
        <translation>Das Konto ist bereits verbunden</translation>
    </message>
    <message>
        <source>assistant_account_login_error</source>
        <translation>Fehler beim Verbindungsaufbau</translation>
    </message>
    <message>
        <source>assistant_account_login_forbidden_error</source>
        <translation>Benutzername und Passwort stimmen nicht überein</translation>
    </message>
    <message>
        <source>assistant_account_login_outbound_proxy_uri_error</source>
        <translation>Die URI des ausgehenden Proxys ist ungültig. Bitte verwenden Sie das folgende Format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; ist optional)</translation>
    </message>
    <message>
        <source>assistant_account_login_params_configuration_error</source>
        <translation>Die Kontoeinstellungen konnten nicht übernommen werden.</translation>
    </message>
    <message>
        <source>assistant_account_login_proxy_address_error</source>
        <translation>Die Proxy-Adresse konnte nicht erstellt werden. Bitte überprüfen Sie den Domainnamen.</translation>
    </message>
    <message>
        <source>assistant_account_login_registrar_uri_error</source>
        <translation>Die Registrar-URI ist ungültig. Bitte verwenden Sie das folgende Format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; ist optional)</translation>
    </message>
    <message>
        <source>assistant_create_account_address_error</source>
        <translation>Der Dienst zur Kontoerstellung hat eine ungültige SIP-Adresse geliefert.</translation>
    </message>
    <message>
        <source>assistant_create_account_services_error</source>
        <translation>Der Dienst zur Kontoerstellung ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>assistant_create_account_timeout_error</source>
        <translation>Die Kontoerstellung wurde nicht rechtzeitig bestätigt. Bitte versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>assistant_create_account_url_error</source>
        <translation>Der Dienst zur Kontoerstellung hat eine Adresse geliefert, die nicht sicher geöffnet werden kann.</translation>
    </message>
    <message>
        <source>assistant_account_login_in_progress_error</source>
        <translation>Eine Anmeldung läuft bereits.</translation>
    </message>
    <message>
        <source>assistant_account_login_core_stopped_error</source>
        <translation>Der Telefondienst läuft nicht (er wird beendet oder neu gestartet). Bitte melden Sie sich gleich noch einmal an.</translation>
    </message>
</context>
<context>
    <name>AccountModel</name>
    <message>
        <source>save_configuration_failed_error_message</source>
        <translation>Das Konto konnte nicht gespeichert werden: Die Konfigurationsdatei %1 konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>set_audio_conference_factory_address_failed_error_message</source>
        <translation>Die Adresse des Besprechungsservers konnte nicht festgelegt werden: Aus %1 ließ sich keine Adresse erstellen</translation>
    </message>
    <message>
        <source>set_conference_factory_address_failed_error_message</source>
        <translation>Die Adresse des Chat-Servers konnte nicht festgelegt werden: Aus %1 ließ sich keine Adresse erstellen</translation>
    </message>
    <message>
        <source>set_mwi_server_address_failed_error_message</source>
        <translation>Die Adresse des Mailbox-Servers konnte nicht festgelegt werden: Aus %1 ließ sich keine Adresse erstellen</translation>
    </message>
    <message>
        <source>set_outbound_proxy_uri_failed_error_message</source>
        <translation>Die URI des ausgehenden Proxys konnte nicht aus der Adresse %1 festgelegt werden. Bitte verwenden Sie das folgende Format: sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; ist optional)</translation>
    </message>
    <message>
        <source>set_server_address_failed_error_message</source>
        <translation>Die Serveradresse konnte nicht festgelegt werden: Aus %1 ließ sich keine Adresse erstellen</translation>
    </message>
    <message>
        <source>set_voicemail_address_failed_error_message</source>
        <translation>Die Mailbox-Adresse konnte nicht festgelegt werden: Aus %1 ließ sich keine Adresse erstellen</translation>
    </message>
</context>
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
    <message>
        <source>configuration_not_saved_message</source>
        <translation>Übernommen, aber nicht gespeichert: Die Konfigurationsdatei %1 konnte nicht geschrieben werden, daher gilt die Änderung nur bis zum Beenden des Programms.</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>account_settings_dialog_invalid_password_title</source>
        <translation>Authentifizierung erforderlich</translation>
    </message>
    <message>
        <source>account_settings_dialog_invalid_password_message</source>
        <translation>Anmeldung für das Konto %1 fehlgeschlagen. Sie können Ihr Passwort erneut eingeben oder Ihre Kontoeinstellungen prüfen.</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 erforderlich</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Bitte geben Sie ein Passwort ein</translation>
    </message>
</context>
<context>
    <name>CallCore</name>
    <message>
        <source>call_screen_sharing_ended_by_desktop</source>
        <translation>Der Desktop hat die Bildschirmfreigabe beendet.</translation>
    </message>
    <message>
        <source>call_screen_sharing_title</source>
        <translation>Bildschirmfreigabe</translation>
    </message>
    <message>
        <source>call_record_end_message</source>
        <translation>Aufnahme beendet</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>Die Aufnahme wurde in der Datei gespeichert: %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>call_stats_codec_label</source>
        <translation>Codec: %1 / %2 kHz</translation>
    </message>
    <message>
        <source>call_stats_bandwidth_label</source>
        <translation>Bandbreite: %1 %2 kbit/s %3 %4 kbit/s</translation>
    </message>
    <message>
        <source>call_stats_loss_rate_label</source>
        <translation>Verlustrate: %1 %2% %3 %4%</translation>
    </message>
    <message>
        <source>call_stats_jitter_buffer_label</source>
        <translation>Jitterpuffer: %1 ms</translation>
    </message>
    <message>
        <source>call_stats_resolution_label</source>
        <translation>Videoauflösung: %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>call_stats_fps_label</source>
        <translation>FPS: %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>media_encryption_none</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>media_encryption_srtp</source>
        <translation>SRTP</translation>
    </message>
    <message>
        <source>media_encryption_post_quantum</source>
        <translation>Post-Quanten-ZRTP</translation>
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
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Zusammenführen der Anrufe fehlgeschlagen!</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_partial_message</source>
        <translation>Einige Anrufe konnten nicht zum Gruppenanruf hinzugefügt werden.</translation>
    </message>
    <message>
        <source>remote_group_call</source>
        <translation>Entfernter Gruppenanruf</translation>
    </message>
    <message>
        <source>local_group_call</source>
        <translation>Lokaler Gruppenanruf</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Telefonkonferenz</translation>
    </message>
    <message>
        <source>Completing transfer…</source>
        <translation>Vermittlung wird abgeschlossen…</translation>
    </message>
    <message>
        <source>Second caller connected. Original caller is on hold.</source>
        <translation>Zweiter Teilnehmer verbunden. Der ursprüngliche Anrufer wird gehalten.</translation>
    </message>
    <message>
        <source>Calling the second person. Original caller is on hold.</source>
        <translation>Die zweite Person wird angerufen. Der ursprüngliche Anrufer wird gehalten.</translation>
    </message>
    <message>
        <source>Putting the original caller on hold…</source>
        <translation>Der ursprüngliche Anrufer wird gehalten…</translation>
    </message>
    <message>
        <source>Call controls</source>
        <translation>Anrufsteuerung</translation>
    </message>
    <message>
        <source>The original call could not be put on hold. No second call was started.</source>
        <translation>Der ursprüngliche Anruf ließ sich nicht halten. Es wurde kein zweiter Anruf gestartet.</translation>
    </message>
    <message>
        <source>Start with one connected or locally held call before adding another person.</source>
        <translation>Beginnen Sie mit einem verbundenen oder lokal gehaltenen Anruf, bevor Sie eine weitere Person hinzufügen.</translation>
    </message>
    <message>
        <source>Enter a valid extension or telephone number.</source>
        <translation>Geben Sie eine gültige Durchwahl oder Telefonnummer ein.</translation>
    </message>
    <message>
        <source>Could not hold the original call. No second call was started.</source>
        <translation>Der ursprüngliche Anruf konnte nicht gehalten werden. Es wurde kein zweiter Anruf gestartet.</translation>
    </message>
    <message>
        <source>The second call could not be started.</source>
        <translation>Der zweite Anruf konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>Could not end the second call. The original caller remains on hold.</source>
        <translation>Der zweite Anruf konnte nicht beendet werden. Der ursprüngliche Anrufer wird weiter gehalten.</translation>
    </message>
    <message>
        <source>Finish any other call before completing this transfer or conference.</source>
        <translation>Beenden Sie alle anderen Anrufe, bevor Sie diese Vermittlung oder Konferenz abschließen.</translation>
    </message>
    <message>
        <source>Could not start the attended transfer. Both calls are still available.</source>
        <translation>Die Vermittlung mit Rückfrage konnte nicht gestartet werden. Beide Anrufe sind weiterhin verfügbar.</translation>
    </message>
    <message>
        <source>The PBX rejected the attended transfer. You can retry or return to the original call.</source>
        <translation>Die Telefonanlage hat die Vermittlung mit Rückfrage abgelehnt. Sie können es erneut versuchen oder zum ursprünglichen Anruf zurückkehren.</translation>
    </message>
    <message>
        <source>Local three-way calling is not available with the current conference configuration.</source>
        <translation>Lokale Dreierkonferenzen sind mit der aktuellen Konferenzkonfiguration nicht verfügbar.</translation>
    </message>
    <message>
        <source>The conference was created but local audio could not be joined. Try Resume.</source>
        <translation>Die Konferenz wurde erstellt, aber der lokale Ton konnte nicht verbunden werden. Versuchen Sie „Fortsetzen“.</translation>
    </message>
    <message>
        <source>The calls were merged, but your microphone and speaker could not join. Try Resume.</source>
        <translation>Die Anrufe wurden zusammengeführt, aber Ihr Mikrofon und Ihr Lautsprecher konnten nicht verbunden werden. Versuchen Sie „Fortsetzen“.</translation>
    </message>
    <message>
        <source>Could not join the conference. The two calls have not been transferred.</source>
        <translation>Der Konferenz konnte nicht beigetreten werden. Die beiden Anrufe wurden nicht vermittelt.</translation>
    </message>
    <message>
        <source>Could not change the conference hold state.</source>
        <translation>Der Haltestatus der Konferenz konnte nicht geändert werden.</translation>
    </message>
    <message>
        <source>Could not complete the transfer or conference: one of the calls has ended.</source>
        <translation>Die Vermittlung oder Konferenz konnte nicht abgeschlossen werden: Einer der Anrufe ist beendet.</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_none_message</source>
        <translation>Es gibt keine Anrufe zum Zusammenführen: Sie sind beendet.</translation>
    </message>
</context>
<context>
    <name>CliModel</name>
    <message>
        <source>info_popup_cli_unsupported_scheme_message</source>
        <translation>Keine gültige URI: `%1` Nicht unterstütztes Schema: `%2`.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>ComboBox</name>
    <message>
        <source>combobox_with_value_accessible_name</source>
        <translation>%1 aktueller Wert %2</translation>
    </message>
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Dateipfad zum Abrufen der Konfiguration nicht verfügbar, Abbruch</translation>
    </message>
    <message>
        <source>fetching_config_plain_http_error_message</source>
        <translation>Die Fernkonfiguration braucht eine https-Adresse: ein http-Link wird abgelehnt.</translation>
    </message>
    <message>
        <source>fetching_config_not_saved_error_message</source>
        <translation>Die Konfigurationsdatei %1 konnte nicht geschrieben werden: Die Fernkonfiguration wurde nicht abgerufen.</translation>
    </message>
</context>
<context>
    <name>AddParticipantsForm</name>
    <message>
        <source>search_bar_search_contacts_placeholder</source>
        <translation>Kontakte finden</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Kein Ergebnis gefunden…</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>Zurzeit keine Kontakte</translation>
    </message>
    <message numerus="yes">
        <source>add_participant_selected_count</source>
        <translation>
            <numerusform>%1 ausgewählter Teilnehmer</numerusform>
            <numerusform>%1 ausgewählte Teilnehmer</numerusform>
        </translation>
    </message>
    <message>
        <source>remove_participant_accessible_name</source>
        <translation>Teilnehmer %1 entfernen</translation>
    </message>
</context>
<context>
    <name>AllContactListView</name>
    <message>
        <source>car_favorites_contacts_title</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>contact_list_limit_reached</source>
        <translation>Nur die ersten %1 Kontakte werden angezeigt. Suchen Sie nach einem Namen, um die anderen zu finden.</translation>
    </message>
    <message>
        <source>generic_address_picker_contacts_list_title</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>generic_address_picker_suggestions_list_title</source>
        <translation>Vorschläge</translation>
    </message>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Verkleinern %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Vergrößern %1</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>contact_sharing_email_title</source>
        <translation>Kontakt teilen</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_error</source>
        <translation>VCard-Erstellung fehlgeschlagen</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_title</source>
        <translation>VCard erstellt</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_success</source>
        <translation>VCard in %1 gespeichert</translation>
    </message>
</context>
<context>
    <name>CreationFormLayout</name>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Kontakt suchen</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>dialog_confirm</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FriendCore</name>
    <message>
        <source>device_id</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>phone_label_work</source>
        <translation>Geschäftlich</translation>
    </message>
    <message>
        <source>phone_label_home</source>
        <translation>Privat</translation>
    </message>
    <message>
        <source>phone_label_mobile</source>
        <translation>Mobil</translation>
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
        <translation>Hauptnummer</translation>
    </message>
    <message>
        <source>phone_label_other</source>
        <translation>Sonstige</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP-Adresse</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_invalid_address_message</source>
        <translation>Die Adresse ist keine gültige SIP-Adresse.</translation>
    </message>
    <message>
        <source>The contact could not be saved</source>
        <translation>Der Kontakt konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>The contact could not be saved: it has been deleted</source>
        <translation>Der Kontakt konnte nicht gespeichert werden: er wurde gelöscht</translation>
    </message>
</context>
<context>
    <name>CarddavModel</name>
    <message>
        <source>carddav_sync_error_credentials_needed</source>
        <translation>Der Server des Adressbuchs verlangt einen Benutzernamen und ein Passwort (%1): Geben Sie die des Adressbuchs auf seiner Seite unter Einstellungen &gt; Kontakte ein.</translation>
    </message>
    <message>
        <source>carddav_sync_error_credentials_refused</source>
        <translation>Der Server des Adressbuchs hat den Benutzernamen oder das Passwort abgelehnt (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_forbidden</source>
        <translation>Der Server des Adressbuchs hat den Zugriff auf das Adressbuch verweigert (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_found</source>
        <translation>Unter dieser Adresse gibt es kein Adressbuch (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_http</source>
        <translation>Der Server des Adressbuchs hat mit einem Fehler geantwortet (HTTP %1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreachable</source>
        <translation>Der Server des Adressbuchs war nicht erreichbar: Prüfen Sie seine Adresse und das Netzwerk.</translation>
    </message>
    <message>
        <source>carddav_sync_error_no_address_book</source>
        <translation>Unter dieser Adresse wurde kein Adressbuch gefunden.</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreadable</source>
        <translation>Der Server des Adressbuchs hat eine unlesbare Antwort gesendet.</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_synchronisable</source>
        <translation>Das Adressbuch kann nicht synchronisiert werden: Seine Adresse ist keine http://- oder https://-Adresse.</translation>
    </message>
    <message>
        <source>carddav_sync_error_cancelled</source>
        <translation>Die Synchronisierung wurde vor ihrem Ende angehalten.</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_title</source>
        <translation>Adressbuch nicht synchronisiert</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_message</source>
        <translation>Die Änderung bleibt hier erhalten, aber das Adressbuch „%1“ konnte nicht synchronisiert werden: %2 Sie wird bei der nächsten Synchronisierung gesendet.</translation>
    </message>
    <message>
        <source>carddav_credentials_need_https_error</source>
        <translation>Benutzername und Passwort werden nur an eine https://-Adresse gesendet: Ändern Sie die Adresse oder lassen Sie beide Felder leer.</translation>
    </message>
    <message>
        <source>carddav_configuration_not_written_error</source>
        <translation>Die Konfigurationsdatei %1 konnte nicht geschrieben werden, daher wurde das Adressbuch nicht gespeichert</translation>
    </message>
    <message>
        <source>carddav_choice_not_written_error</source>
        <translation>Die Konfigurationsdatei %1 konnte nicht geschrieben werden, daher gilt die Wahl dieses Adressbuchs für neue Kontakte nur bis zum Beenden des Programms</translation>
    </message>
    <message>
        <source>carddav_core_stopped_error</source>
        <translation>die Telefonverbindung startet neu, daher wurde das Adressbuch nicht gespeichert</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_failed</source>
        <translation>Das Adressbuch wurde nicht gelöscht: Die Konfigurationsdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_not_deleted</source>
        <translation>Das Adressbuch wurde entfernt, aber sein Passwort konnte nicht aus dem Schlüsselbund des Desktops gelöscht werden.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_restarting</source>
        <translation>Das Adressbuch wurde nicht gelöscht: Die Telefonverbindung startet neu. Versuchen Sie es gleich noch einmal.</translation>
    </message>
</context>
<context>
    <name>GroupCreationFormLayout</name>
    <message>
        <source>group_start_dialog_subject_hint</source>
        <translation>Gruppenname</translation>
    </message>
    <message>
        <source>required</source>
        <translation>Erforderlich</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurückkehren</translation>
    </message>
</context>
<context>
    <name>LoadingPopup</name>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>SecureProvisioningDialog</name>
    <message>
        <source>provisioning_plain_http_title</source>
        <translation>Sicherer Einrichtungslink erforderlich</translation>
    </message>
    <message>
        <source>provisioning_plain_http_message</source>
        <translation>Ihr Einrichtungslink ist eine unverschlüsselte http-Adresse: Jeder im Netzwerk könnte die Einstellungen ändern, die er liefert. Er wurde nicht verwendet, und Ihre aktuellen Einstellungen bleiben erhalten. Bitte geben Sie den https-Link Ihrer Einrichtung ein:</translation>
    </message>
    <message>
        <source>provisioning_plain_http_later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Link zur Fernkonfiguration</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>Der Einrichtungslink muss eine https-Adresse sein.</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>assistant_login_download_remote_config</source>
        <translation>Fernkonfiguration herunterladen</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning</source>
        <translation>Fernkonfiguration</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>Der Einrichtungslink muss eine https-Adresse sein.</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_url</source>
        <translation>Bitte geben Sie den Einrichtungslink ein, den Sie erhalten haben:</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>SIP-Konto eines Drittanbieters</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>Noch kein Konto?</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>default_account_connection_state_error_toast</source>
        <translation>Fehler beim Verbindungsaufbau</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Link zur Fernkonfiguration</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Bestätigen</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Benutzername</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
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
    <message>
        <source>call_transfer_successful_toast_message</source>
        <translation>Ihr Gesprächspartner wurde an den ausgewählten Kontakt vermittelt</translation>
    </message>
    <message>
        <source>call_transfer_successful_toast_title</source>
        <translation>Anruf vermittelt</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Die Änderungen wurden gespeichert</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>interoperable</source>
        <translation>interoperabel</translation>
    </message>
    <message>
        <source>information_popup_changes_not_saved</source>
        <translation>Die Änderungen konnten nicht gespeichert werden</translation>
    </message>
</context>
<context>
    <name>MainWindowSsoPage</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Verbindung zur Single-Sign-On-Webseite wird hergestellt ...</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterCheckingPage</name>
    <message>
        <source>assistant_register_success_title</source>
        <translation>Konto erstellt</translation>
    </message>
    <message>
        <source>assistant_register_success_message</source>
        <translation>Das Konto wurde erstellt. Sie können sich jetzt anmelden.</translation>
    </message>
    <message>
        <source>assistant_register_error_code</source>
        <translation>Fehler im Bestätigungscode</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterPage</name>
    <message>
        <source>captcha_validation_loading_message</source>
        <translation>Bitte bestätigen Sie das Captcha auf der Webseite</translation>
    </message>
    <message>
        <source>assistant_register_error_title</source>
        <translation>Fehler bei der Erstellung</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>new_call_alert_accessible_name</source>
        <translation>Neuer Anruf von %1</translation>
    </message>
    <message>
        <source>new_chat_room_message</source>
        <translation>Neue Nachricht empfangen!</translation>
    </message>
    <message>
        <source>new_chat_room_messages</source>
        <translation>Neue Nachrichten erhalten!</translation>
    </message>
    <message>
        <source>new_file_message</source>
        <translation>Datei empfangen!</translation>
    </message>
    <message>
        <source>new_message_alert_accessible_name</source>
        <translation>Neue Nachricht im Chat %1</translation>
    </message>
    <message>
        <source>new_voice_message</source>
        <translation>Sprachnachricht empfangen!</translation>
    </message>
</context>
<context>
    <name>NumericPadPopup</name>
    <message>
        <source>numeric_pad_accessible_name</source>
        <translation>Ziffernblock</translation>
    </message>
    <message>
        <source>close_numeric_pad_accessible_name</source>
        <translation>Ziffernblock schließen</translation>
    </message>
</context>
<context>
    <name>OIDCModel</name>
    <message>
        <source>OAuthHttpServerReplyHandler is not listening</source>
        <translation>Der Empfänger für die Anmeldeantwort ist nicht bereit</translation>
    </message>
    <message>
        <source>oidc_authentication_callback_not_verified_error</source>
        <translation>OAuth-Rückruf nicht überprüft</translation>
    </message>
    <message>
        <source>oidc_authentication_empty_reply_error</source>
        <translation>Die OIDC-Antwort ist leer!</translation>
    </message>
    <message>
        <source>oidc_authentication_granted_message</source>
        <translation>Authentifizierung erteilt</translation>
    </message>
    <message>
        <source>oidc_authentication_insecure_endpoint_error</source>
        <translation>Der OpenID-Anbieter muss über https erreichbar sein</translation>
    </message>
    <message>
        <source>oidc_authentication_id_token_unverified_error</source>
        <translation>Das ID-Token des Anbieters konnte nicht geprüft werden: die Anmeldung wird abgelehnt</translation>
    </message>
    <message>
        <source>oidc_authentication_network_error</source>
        <translation>Netzwerkfehler</translation>
    </message>
    <message>
        <source>oidc_authentication_no_auth_found_in_config_error</source>
        <translation>Kein Autorisierungsendpunkt in der OpenID-Konfiguration gefunden</translation>
    </message>
    <message>
        <source>oidc_authentication_no_token_found_in_config_error</source>
        <translation>Kein Token-Endpunkt in der OpenID-Konfiguration gefunden</translation>
    </message>
    <message>
        <source>oidc_authentication_not_authenticated_message</source>
        <translation>Nicht authentifiziert</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_message</source>
        <translation>Token wird erneuert</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_token_message</source>
        <translation>Zugriffstoken wird erneuert</translation>
    </message>
    <message>
        <source>oidc_authentication_request_auth_message</source>
        <translation>Autorisierung wird über den Browser angefordert</translation>
    </message>
    <message>
        <source>oidc_authentication_request_authorization_message</source>
        <translation>Autorisierung wird angefordert</translation>
    </message>
    <message>
        <source>oidc_authentication_request_temporary_credentials_message</source>
        <translation>Temporäre Zugangsdaten werden angefordert</translation>
    </message>
    <message>
        <source>oidc_authentication_request_token_message</source>
        <translation>Zugriffstoken wird angefordert</translation>
    </message>
    <message>
        <source>oidc_authentication_server_error</source>
        <translation>Serverfehler</translation>
    </message>
    <message>
        <source>oidc_authentication_temporary_credentials_message</source>
        <translation>Temporäre Zugangsdaten erhalten</translation>
    </message>
    <message>
        <source>oidc_authentication_timeout_message</source>
        <translation>Zeitüberschreitung: Nicht authentifiziert</translation>
    </message>
    <message>
        <source>oidc_authentication_token_not_found_error</source>
        <translation>OAuth-Token nicht gefunden</translation>
    </message>
    <message>
        <source>oidc_authentication_token_secret_not_found_error</source>
        <translation>OAuth-Token-Geheimnis nicht gefunden</translation>
    </message>
</context>
<context>
    <name>PopupButton</name>
    <message>
        <source>open_popup_panel_accessible_name</source>
        <translation>Popup %1 öffnen</translation>
    </message>
    <message>
        <source>close_popup_panel_accessible_name</source>
        <translation>Popup %1 schließen</translation>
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
        <translation>Keine</translation>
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
    <message>
        <source>Answer your desk phone to place the call.</source>
        <translation>Nehmen Sie an Ihrem Tischtelefon ab, um den Anruf zu tätigen.</translation>
    </message>
    <message>
        <source>CTI call already starting</source>
        <translation>CTI-Anruf wird bereits gestartet</translation>
    </message>
    <message>
        <source>CTI call failed</source>
        <translation>CTI-Anruf fehlgeschlagen</translation>
    </message>
    <message>
        <source>CTI is not configured</source>
        <translation>CTI ist nicht eingerichtet</translation>
    </message>
    <message>
        <source>Desk phone call started</source>
        <translation>Anruf über das Tischtelefon gestartet</translation>
    </message>
    <message>
        <source>Please wait for your desk phone to ring.</source>
        <translation>Bitte warten Sie, bis Ihr Tischtelefon klingelt.</translation>
    </message>
    <message>
        <source>The PBX provisioning file is missing CTI settings.</source>
        <translation>In der Konfigurationsdatei der PBX fehlen die CTI-Einstellungen.</translation>
    </message>
</context>
<context>
    <name>SearchBar</name>
    <message>
        <source>clear_text_input_acccessibility_label</source>
        <translation>Texteingabe löschen</translation>
    </message>
    <message>
        <source>open_dialer_acccessibility_label</source>
        <translation>Wähltastatur öffnen</translation>
    </message>
    <message>
        <source>search_bar_accessible_name</source>
        <translation>Suchleiste: %1</translation>
    </message>
</context>
<context>
    <name>SettingsCore</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>SettingsModel</name>
    <message>
        <source>Cannot set Capture device. The ID cannot be matched with an existant device : %1</source>
        <translation>Das Aufnahmegerät kann nicht eingestellt werden. Die ID passt zu keinem vorhandenen Gerät: %1</translation>
    </message>
    <message>
        <source>Cannot set Playback device. The ID cannot be matched with an existant device : %1</source>
        <translation>Das Wiedergabegerät kann nicht eingestellt werden. Die ID passt zu keinem vorhandenen Gerät: %1</translation>
    </message>
    <message>
        <source>set_capture_device_error</source>
        <translation>Das Aufnahmegerät kann nicht eingestellt werden. Die ID passt zu keinem vorhandenen Gerät: %1</translation>
    </message>
    <message>
        <source>set_playback_device_error</source>
        <translation>Das Wiedergabegerät kann nicht eingestellt werden. Die ID passt zu keinem vorhandenen Gerät: %1</translation>
    </message>
</context>
<context>
    <name>SoundPlayerModel</name>
    <message>
        <source>Unable to open: `%1`</source>
        <translation>Öffnen nicht möglich: `%1`</translation>
    </message>
    <message>
        <source>Unable to pause</source>
        <translation>Anhalten nicht möglich</translation>
    </message>
    <message>
        <source>Unable to play %1</source>
        <translation>%1 kann nicht abgespielt werden</translation>
    </message>
    <message>
        <source>sound_player_open_error</source>
        <translation>Öffnen nicht möglich: `%1`</translation>
    </message>
    <message>
        <source>sound_player_play_error</source>
        <translation>%1 kann nicht abgespielt werden</translation>
    </message>
    <message>
        <source>sound_player_pause_error</source>
        <translation>Anhalten nicht möglich</translation>
    </message>
    <message>
        <source>sound_player_unavailable_error</source>
        <translation>Es kann kein Ton abgespielt werden: Das Audiogerät kann nicht verwendet werden.</translation>
    </message>
</context>
<context>
    <name>TextField</name>
    <message>
        <source>show_accessible_name</source>
        <translation>%1 anzeigen</translation>
    </message>
    <message>
        <source>hide_accessible_name</source>
        <translation>%1 ausblenden</translation>
    </message>
    <message>
        <source>textfield_custom_button_accessible_name</source>
        <translation>Schaltfläche %1 in %2</translation>
    </message>
</context>
<context>
    <name>ToolModel</name>
    <message>
        <source>Dummy subject</source>
        <translation>Platzhalter-Betreff</translation>
    </message>
    <message>
        <source>Unknown device name</source>
        <translation>Unbekannter Gerätename</translation>
    </message>
    <message>
        <source>call_error_uninterpretable_sip_address</source>
        <translation>Die angerufene Adresse ist keine verwertbare SIP-Adresse: %1</translation>
    </message>
    <message>
        <source>group_call_error_creation</source>
        <translation>Der Gruppenanruf konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>group_call_error_no_account</source>
        <translation>Kein Standardkonto gefunden, der Gruppenanruf kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>group_call_error_participants_invite</source>
        <translation>Die Teilnehmer konnten nicht zum Gruppenanruf eingeladen werden</translation>
    </message>
    <message>
        <source>unknown_audio_device_name</source>
        <translation>Unbekannter Gerätename</translation>
    </message>
    <message>
        <source>conference_invitation</source>
        <translation>Einladung zur Besprechung</translation>
    </message>
    <message>
        <source>conference_invitation_updated</source>
        <translation>Änderung der Besprechung</translation>
    </message>
    <message>
        <source>conference_invitation_cancelled</source>
        <translation>Absage der Besprechung</translation>
    </message>
    <message>
        <source>voice_recording_duration</source>
        <translation>Sprachaufnahme (%1)</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_by_us_label</source>
        <translation>Sie haben diese Nachricht gelöscht</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_label</source>
        <translation>Diese Nachricht wurde gelöscht</translation>
    </message>
</context>
<context>
    <name>UnreadNotification</name>
    <message>
        <source>unread</source>
        <translation>Ungelesen</translation>
    </message>
    <message>
        <source>unread_notification_accessible_name</source>
        <translation>%1 Benachrichtigungsabzeichen: %2 ungelesen</translation>
    </message>
</context>
<context>
    <name>UpdateManager</name>
    <message>
        <source>An update is already downloading or waiting to install. Installation will wait until calls have finished.</source>
        <translation>Ein Update wird bereits heruntergeladen oder wartet auf die Installation. Die Installation wartet, bis alle Anrufe beendet sind.</translation>
    </message>
    <message>
        <source>Brevane could not check for updates. Please try again later.</source>
        <translation>Brevane konnte nicht nach Updates suchen. Bitte versuchen Sie es später erneut.</translation>
    </message>
    <message>
        <source>Brevane is up to date</source>
        <translation>Brevane ist auf dem neuesten Stand</translation>
    </message>
    <message>
        <source>Brevane update available</source>
        <translation>Brevane-Update verfügbar</translation>
    </message>
    <message>
        <source>Install now</source>
        <translation>Jetzt installieren</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>The downloaded update could not be verified and was not executed.

%1

The currently installed version is unchanged.</source>
        <translation>Das heruntergeladene Update konnte nicht überprüft werden und wurde nicht ausgeführt.

%1

Die installierte Version bleibt unverändert.</translation>
    </message>
    <message>
        <source>The update service has not been configured for this application.</source>
        <translation>Der Update-Dienst ist für diese Anwendung nicht eingerichtet.</translation>
    </message>
    <message>
        <source>The update service returned an invalid response.</source>
        <translation>Der Update-Dienst hat eine ungültige Antwort geliefert.</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>Suche nach Updates fehlgeschlagen</translation>
    </message>
    <message>
        <source>Update check unavailable</source>
        <translation>Suche nach Updates nicht verfügbar</translation>
    </message>
    <message>
        <source>Update in progress</source>
        <translation>Update läuft</translation>
    </message>
    <message>
        <source>Update verification failed</source>
        <translation>Überprüfung des Updates fehlgeschlagen</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it for up to one hour?</source>
        <translation>Version %1 ist verfügbar.

%2

Jetzt installieren oder um bis zu eine Stunde verschieben?</translation>
    </message>
    <message>
        <source>You already have the latest version installed.</source>
        <translation>Sie haben bereits die neueste Version installiert.</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it until %3?</source>
        <translation>Version %1 ist verfügbar.

%2

Jetzt installieren oder bis %3 verschieben?</translation>
    </message>
    <message>
        <source>Update installation failed</source>
        <translation>Update-Installation fehlgeschlagen</translation>
    </message>
    <message>
        <source>The secure update helper is not installed. The current version will continue to run.</source>
        <translation>Das sichere Update-Hilfsprogramm ist nicht installiert. Die aktuelle Version läuft weiter.</translation>
    </message>
    <message>
        <source>The update helper could not be prepared. The app will remain open.</source>
        <translation>Das Update-Hilfsprogramm konnte nicht vorbereitet werden. Die App bleibt geöffnet.</translation>
    </message>
    <message>
        <source>The secure update helper could not be started. The current version will continue to run.</source>
        <translation>Das sichere Update-Hilfsprogramm konnte nicht gestartet werden. Die aktuelle Version läuft weiter.</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Licence of the emoji data (names, keywords, groups):</source>
        <translation>Lizenz der Emoji-Daten (Namen, Schlüsselwörter, Gruppen):</translation>
    </message>
    <message>
        <source>Licence of the emoji drawings:</source>
        <translation>Lizenz der Emoji-Zeichnungen:</translation>
    </message>
    <message>
        <source>call_zrtp_token_verification_possible_characters</source>
        <translation>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_call_not_created_message</source>
        <translation>Anruf konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>information_popup_call_pending_message</source>
        <translation>%1 wird angerufen, sobald eine Verbindung besteht</translation>
    </message>
    <message>
        <source>information_popup_call_not_placed_message</source>
        <translation>Der Anruf an %1 wurde nicht getätigt: kein Konto wurde rechtzeitig verbunden.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Montag</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Dienstag</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mittwoch</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Donnerstag</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Freitag</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samstag</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Sonntag</translation>
    </message>
    <message>
        <source>duration_tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <source>contact_presence_status_available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>contact_presence_status_busy</source>
        <translation>Beschäftigt</translation>
    </message>
    <message>
        <source>contact_presence_status_do_not_disturb</source>
        <translation>Nicht stören</translation>
    </message>
    <message>
        <source>contact_presence_status_offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>contact_presence_status_away</source>
        <translation>Abwesend</translation>
    </message>
    <message numerus="yes">
        <source>number_of_years</source>
        <translation>
            <numerusform>%1 Jahr</numerusform>
            <numerusform>%1 Jahre</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_month</source>
        <translation>
            <numerusform>%1 Monat</numerusform>
            <numerusform>%1 Monate</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_weeks</source>
        <translation>
            <numerusform>%1 Woche</numerusform>
            <numerusform>%1 Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_days</source>
        <translation>
            <numerusform>%1 Tag</numerusform>
            <numerusform>%1 Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nMinute</source>
        <translation>
            <numerusform>%1 Minute</numerusform>
            <numerusform>%1 Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nHour</source>
        <translation>
            <numerusform>%1 Stunde</numerusform>
            <numerusform>%1 Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nDay</source>
        <translation>
            <numerusform>%1 Tag</numerusform>
            <numerusform>%1 Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nWeek</source>
        <translation>
            <numerusform>%1 Woche</numerusform>
            <numerusform>%1 Wochen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nSeconds</source>
        <translation>
            <numerusform>%1 Sekunde</numerusform>
            <numerusform>%1 Sekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>duration_number_of_days</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message>
        <source>chat_error</source>
        <translation>Fehler im Chat</translation>
    </message>
    <message>
        <source>chat_message_edit_error</source>
        <translation>Ungültige Nachricht kann nicht bearbeitet werden</translation>
    </message>
    <message>
        <source>chat_message_forward_error</source>
        <translation>Ungültige Nachricht kann nicht weitergeleitet werden</translation>
    </message>
    <message>
        <source>chat_message_reply_error</source>
        <translation>Auf eine ungültige Nachricht kann nicht geantwortet werden</translation>
    </message>
    <message>
        <source>info_popup_edited_message_error</source>
        <translation>Die bearbeitete Nachricht konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>info_popup_forward_message_error</source>
        <translation>Die Nachricht konnte nicht weitergeleitet werden: %1</translation>
    </message>
    <message>
        <source>info_popup_reply_message_error</source>
        <translation>Die Antwort konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>info_popup_send_edited_message_error_message</source>
        <translation>Die bearbeitete Nachricht konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>info_popup_send_forward_message_error_message</source>
        <translation>Die weitergeleitete Nachricht konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>info_popup_send_reply_message_error_message</source>
        <translation>Die Antwort konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>information_popup_chatroom_creation_error_message</source>
        <translation>Die Einzelunterhaltung mit %1 konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>information_popup_group_call_not_created_message</source>
        <translation>Der Gruppenanruf konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_error_message</source>
        <translation>Die Sprachnachricht konnte nicht gesendet werden: %1</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_sending_error_message</source>
        <translation>Aus der Aufnahme konnte keine Nachricht erstellt werden</translation>
    </message>
    <message>
        <source>recorder_error</source>
        <translation>Fehler bei der Aufnahme</translation>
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
        <translation>Albanien</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>Algerien</translation>
    </message>
    <message>
        <source>AmericanSamoa</source>
        <translation>Amerikanisch-Samoa</translation>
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
        <translation>Antigua und Barbuda</translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation>Argentinien</translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation>Armenien</translation>
    </message>
    <message>
        <source>Aruba</source>
        <translation>Aruba</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>Australien</translation>
    </message>
    <message>
        <source>Austria</source>
        <translation>Österreich</translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation>Aserbaidschan</translation>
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
        <translation>Bangladesch</translation>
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
        <translation>Belgien</translation>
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
        <translation>Bolivien</translation>
    </message>
    <message>
        <source>BosniaAndHerzegowina</source>
        <translation>Bosnien und Herzegowina</translation>
    </message>
    <message>
        <source>Botswana</source>
        <translation>Botsuana</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasilien</translation>
    </message>
    <message>
        <source>Brunei</source>
        <translation>Brunei</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>Bulgarien</translation>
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
        <translation>Kambodscha</translation>
    </message>
    <message>
        <source>Cameroon</source>
        <translation>Kamerun</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Kanada</translation>
    </message>
    <message>
        <source>CapeVerde</source>
        <translation>Kap Verde</translation>
    </message>
    <message>
        <source>CaymanIslands</source>
        <translation>Kaimaninseln</translation>
    </message>
    <message>
        <source>CentralAfricanRepublic</source>
        <translation>Zentralafrikanische Republik</translation>
    </message>
    <message>
        <source>Chad</source>
        <translation>Tschad</translation>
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
        <translation>Kolumbien</translation>
    </message>
    <message>
        <source>Comoros</source>
        <translation>Komoren</translation>
    </message>
    <message>
        <source>PeoplesRepublicOfCongo</source>
        <translation>Republik Kongo</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfCongo</source>
        <translation>Demokratische Republik Kongo</translation>
    </message>
    <message>
        <source>CookIslands</source>
        <translation>Cookinseln</translation>
    </message>
    <message>
        <source>CostaRica</source>
        <translation>Costa Rica</translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation>Kroatien</translation>
    </message>
    <message>
        <source>Cuba</source>
        <translation>Kuba</translation>
    </message>
    <message>
        <source>Cyprus</source>
        <translation>Zypern</translation>
    </message>
    <message>
        <source>CzechRepublic</source>
        <translation>Tschechien</translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation>Dänemark</translation>
    </message>
    <message>
        <source>Djibouti</source>
        <translation>Dschibuti</translation>
    </message>
    <message>
        <source>Dominica</source>
        <translation>Dominica</translation>
    </message>
    <message>
        <source>DominicanRepublic</source>
        <translation>Dominikanische Republik</translation>
    </message>
    <message>
        <source>Ecuador</source>
        <translation>Ecuador</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>Ägypten</translation>
    </message>
    <message>
        <source>ElSalvador</source>
        <translation>El Salvador</translation>
    </message>
    <message>
        <source>EquatorialGuinea</source>
        <translation>Äquatorialguinea</translation>
    </message>
    <message>
        <source>Eritrea</source>
        <translation>Eritrea</translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation>Estland</translation>
    </message>
    <message>
        <source>Swaziland</source>
        <translation>Eswatini</translation>
    </message>
    <message>
        <source>Ethiopia</source>
        <translation>Äthiopien</translation>
    </message>
    <message>
        <source>FalklandIslands</source>
        <translation>Falklandinseln</translation>
    </message>
    <message>
        <source>FaroeIslands</source>
        <translation>Färöer</translation>
    </message>
    <message>
        <source>Fiji</source>
        <translation>Fidschi</translation>
    </message>
    <message>
        <source>Finland</source>
        <translation>Finnland</translation>
    </message>
    <message>
        <source>France</source>
        <translation>Frankreich</translation>
    </message>
    <message>
        <source>FrenchGuiana</source>
        <translation>Französisch-Guayana</translation>
    </message>
    <message>
        <source>FrenchPolynesia</source>
        <translation>Französisch-Polynesien</translation>
    </message>
    <message>
        <source>Gabon</source>
        <translation>Gabun</translation>
    </message>
    <message>
        <source>Gambia</source>
        <translation>Gambia</translation>
    </message>
    <message>
        <source>Georgia</source>
        <translation>Georgien</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>Deutschland</translation>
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
        <translation>Griechenland</translation>
    </message>
    <message>
        <source>Greenland</source>
        <translation>Grönland</translation>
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
        <translation>Guinea-Bissau</translation>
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
        <translation>Hongkong</translation>
    </message>
    <message>
        <source>Hungary</source>
        <translation>Ungarn</translation>
    </message>
    <message>
        <source>Iceland</source>
        <translation>Island</translation>
    </message>
    <message>
        <source>India</source>
        <translation>Indien</translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation>Indonesien</translation>
    </message>
    <message>
        <source>Iran</source>
        <translation>Iran</translation>
    </message>
    <message>
        <source>Iraq</source>
        <translation>Irak</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>Irland</translation>
    </message>
    <message>
        <source>Israel</source>
        <translation>Israel</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Italien</translation>
    </message>
    <message>
        <source>IvoryCoast</source>
        <translation>Côte d’Ivoire</translation>
    </message>
    <message>
        <source>Jamaica</source>
        <translation>Jamaika</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>Japan</translation>
    </message>
    <message>
        <source>Jordan</source>
        <translation>Jordanien</translation>
    </message>
    <message>
        <source>Kazakhstan</source>
        <translation>Kasachstan</translation>
    </message>
    <message>
        <source>Kenya</source>
        <translation>Kenia</translation>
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
        <translation>Kirgisistan</translation>
    </message>
    <message>
        <source>Laos</source>
        <translation>Laos</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>Lettland</translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation>Libanon</translation>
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
        <translation>Libyen</translation>
    </message>
    <message>
        <source>Liechtenstein</source>
        <translation>Liechtenstein</translation>
    </message>
    <message>
        <source>Lithuania</source>
        <translation>Litauen</translation>
    </message>
    <message>
        <source>Luxembourg</source>
        <translation>Luxemburg</translation>
    </message>
    <message>
        <source>Macau</source>
        <translation>Macau</translation>
    </message>
    <message>
        <source>Macedonia</source>
        <translation>Nordmazedonien</translation>
    </message>
    <message>
        <source>Madagascar</source>
        <translation>Madagaskar</translation>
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
        <translation>Malediven</translation>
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
        <translation>Marshallinseln</translation>
    </message>
    <message>
        <source>Martinique</source>
        <translation>Martinique</translation>
    </message>
    <message>
        <source>Mauritania</source>
        <translation>Mauretanien</translation>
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
        <translation>Mexiko</translation>
    </message>
    <message>
        <source>Micronesia</source>
        <translation>Mikronesien</translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation>Moldau</translation>
    </message>
    <message>
        <source>Monaco</source>
        <translation>Monaco</translation>
    </message>
    <message>
        <source>Mongolia</source>
        <translation>Mongolei</translation>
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
        <translation>Marokko</translation>
    </message>
    <message>
        <source>Mozambique</source>
        <translation>Mosambik</translation>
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
        <translation>Niederlande</translation>
    </message>
    <message>
        <source>NewCaledonia</source>
        <translation>Neukaledonien</translation>
    </message>
    <message>
        <source>NewZealand</source>
        <translation>Neuseeland</translation>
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
        <translation>Norfolkinsel</translation>
    </message>
    <message>
        <source>NorthernMarianaIslands</source>
        <translation>Nördliche Marianen</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfKorea</source>
        <translation>Nordkorea</translation>
    </message>
    <message>
        <source>Norway</source>
        <translation>Norwegen</translation>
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
        <translation>Palästinensische Autonomiegebiete</translation>
    </message>
    <message>
        <source>Panama</source>
        <translation>Panama</translation>
    </message>
    <message>
        <source>PapuaNewGuinea</source>
        <translation>Papua-Neuguinea</translation>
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
        <translation>Philippinen</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>Polen</translation>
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
        <translation>Katar</translation>
    </message>
    <message>
        <source>Reunion</source>
        <translation>Réunion</translation>
    </message>
    <message>
        <source>Romania</source>
        <translation>Rumänien</translation>
    </message>
    <message>
        <source>RussianFederation</source>
        <translation>Russland</translation>
    </message>
    <message>
        <source>Rwanda</source>
        <translation>Ruanda</translation>
    </message>
    <message>
        <source>SaintHelena</source>
        <translation>St. Helena</translation>
    </message>
    <message>
        <source>SaintKittsAndNevis</source>
        <translation>St. Kitts und Nevis</translation>
    </message>
    <message>
        <source>SaintLucia</source>
        <translation>St. Lucia</translation>
    </message>
    <message>
        <source>SaintPierreAndMiquelon</source>
        <translation>St. Pierre und Miquelon</translation>
    </message>
    <message>
        <source>SaintVincentAndTheGrenadines</source>
        <translation>St. Vincent und die Grenadinen</translation>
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
        <translation>São Tomé und Príncipe</translation>
    </message>
    <message>
        <source>SaudiArabia</source>
        <translation>Saudi-Arabien</translation>
    </message>
    <message>
        <source>Senegal</source>
        <translation>Senegal</translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation>Serbien</translation>
    </message>
    <message>
        <source>Seychelles</source>
        <translation>Seychellen</translation>
    </message>
    <message>
        <source>SierraLeone</source>
        <translation>Sierra Leone</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>Singapur</translation>
    </message>
    <message>
        <source>Slovakia</source>
        <translation>Slowakei</translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation>Slowenien</translation>
    </message>
    <message>
        <source>SolomonIslands</source>
        <translation>Salomonen</translation>
    </message>
    <message>
        <source>Somalia</source>
        <translation>Somalia</translation>
    </message>
    <message>
        <source>SouthAfrica</source>
        <translation>Südafrika</translation>
    </message>
    <message>
        <source>RepublicOfKorea</source>
        <translation>Südkorea</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Spanien</translation>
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
        <translation>Schweden</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>Schweiz</translation>
    </message>
    <message>
        <source>Syria</source>
        <translation>Syrien</translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation>Taiwan</translation>
    </message>
    <message>
        <source>Tajikistan</source>
        <translation>Tadschikistan</translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation>Tansania</translation>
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
        <translation>Trinidad und Tobago</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>Tunesien</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>Türkei</translation>
    </message>
    <message>
        <source>Turkmenistan</source>
        <translation>Turkmenistan</translation>
    </message>
    <message>
        <source>TurksAndCaicosIslands</source>
        <translation>Turks- und Caicosinseln</translation>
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
        <translation>Vereinigte Arabische Emirate</translation>
    </message>
    <message>
        <source>UnitedKingdom</source>
        <translation>Vereinigtes Königreich</translation>
    </message>
    <message>
        <source>UnitedStates</source>
        <translation>Vereinigte Staaten</translation>
    </message>
    <message>
        <source>Uruguay</source>
        <translation>Uruguay</translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation>Usbekistan</translation>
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
        <translation>Wallis und Futuna</translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation>Jemen</translation>
    </message>
    <message>
        <source>Zambia</source>
        <translation>Sambia</translation>
    </message>
    <message>
        <source>Zimbabwe</source>
        <translation>Simbabwe</translation>
    </message>
</context>
<context>
    <name>utils</name>
    <message>
        <source>codec_install</source>
        <translation>Codec-Installation</translation>
    </message>
    <message>
        <source>download_codec</source>
        <translation>Codec %1 (%2) herunterladen?</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_codec_install_success_text</source>
        <translation>Der Codec wurde erfolgreich installiert.</translation>
    </message>
    <message>
        <source>information_popup_codec_install_error_text</source>
        <translation>Der Codec konnte nicht installiert werden.</translation>
    </message>
    <message>
        <source>information_popup_codec_save_error_text</source>
        <translation>Der Codec konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>information_popup_codec_download_error_text</source>
        <translation>Der Codec konnte nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>loading_popup_codec_install_progress</source>
        <translation>Download läuft…</translation>
    </message>
    <message>
        <source>file_chooser_unavailable_message</source>
        <translation>Die Dateiauswahl kann nicht geöffnet werden: dem System fehlt ein Teil von Qt, den sie braucht (%1).</translation>
    </message>
</context>
<context>
    <name>VerticalTabBar</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>ZrtpAuthenticationDialog</name>
    <message>
        <source>call_dialog_zrtp_validate_trust_title</source>
        <translation>Sicherheitsprüfung</translation>
    </message>
    <message>
        <source>call_zrtp_sas_validation_skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_warning_message</source>
        <translation>Um die Verschlüsselung sicherzustellen, müssen wir das Gerät Ihres Kontakts erneut authentifizieren. Tauschen Sie Ihre Codes aus:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_message</source>
        <translation>Um die Verschlüsselung sicherzustellen, müssen wir das Gerät Ihres Kontakts authentifizieren. Bitte tauschen Sie Ihre Codes aus:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_local_code_label</source>
        <translation>Ihr Code:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_remote_code_label</source>
        <translation>Entsprechender Code:</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match_text</source>
        <translation>Der angegebene Code stimmt nicht überein.</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_message</source>
        <translation>Die Vertraulichkeit Ihres Anrufs könnte gefährdet sein!</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match</source>
        <translation>Keine Übereinstimmung</translation>
    </message>
    <message>
        <source>call_action_hang_up</source>
        <translation>Auflegen</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>NotificationReceivedCall</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>dialog_accept</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>dialog_deny</source>
        <translation>Ablehnen</translation>
    </message>
</context>
<context>
    <name>Sticker</name>
    <message>
        <source>conference_participant_joining_text</source>
        <translation>tritt bei…</translation>
    </message>
    <message>
        <source>conference_participant_paused_text</source>
        <translation>Angehalten</translation>
    </message>
</context>
<context>
    <name>CallLayout</name>
    <message>
        <source>meeting_event_conference_destroyed</source>
        <translation>Sie haben die Besprechung verlassen</translation>
    </message>
    <message>
        <source>call_ended_by_user</source>
        <translation>Sie haben den Anruf beendet</translation>
    </message>
    <message>
        <source>call_ended_by_remote</source>
        <translation>Der Anrufer hat das Gespräch beendet</translation>
    </message>
    <message>
        <source>conference_call_empty</source>
        <translation>Warten auf weitere Teilnehmer…</translation>
    </message>
    <message>
        <source>conference_share_link_title</source>
        <translation>Link teilen</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copied_to_clipboard</source>
        <translation>Der Besprechungs-Link wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>Der Besprechungs-Link konnte nicht in die Zwischenablage kopiert werden</translation>
    </message>
</context>
<context>
    <name>CallHistoryLayout</name>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Besprechung beitreten</translation>
    </message>
    <message>
        <source>contact_conversation_action</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Videoanruf</translation>
    </message>
</context>
<context>
    <name>PresenceNoteLayout</name>
    <message>
        <source>contact_presence_note_title</source>
        <translation>Individuelle Nachricht</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>welcome_page_title</source>
        <translation>Willkommen</translation>
    </message>
    <message>
        <source>welcome_page_subtitle</source>
        <translation>bei %1</translation>
    </message>
    <message>
        <source>welcome_carousel_skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>welcome_page_1_message</source>
        <translation>Eine &lt;b&gt;sichere&lt;/b&gt;,&lt;br&gt; &lt;b&gt;quelloffene&lt;/b&gt; und &lt;b&gt;französische&lt;/b&gt; Kommunikationsanwendung.</translation>
    </message>
    <message>
        <source>welcome_page_2_title</source>
        <translation>Sicher</translation>
    </message>
    <message>
        <source>welcome_page_2_message</source>
        <translation>Ihre Kommunikation ist dank &lt;br&gt;&lt;b&gt;Ende-zu-Ende-Verschlüsselung&lt;/b&gt; sicher.</translation>
    </message>
    <message>
        <source>welcome_page_3_title</source>
        <translation>Quelloffen</translation>
    </message>
    <message>
        <source>welcome_page_3_message</source>
        <translation>Eine quelloffene Anwendung und ein &lt;b&gt;kostenloser Dienst&lt;/b&gt; &lt;br&gt;seit &lt;b&gt;2001&lt;/b&gt;</translation>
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
        <translation>Fehler</translation>
    </message>
    <message>
        <source>contact_address_chooser_failed_message</source>
        <translation>Dieser Kontakt hat mehrere Adressen, aber die Liste zur Auswahl konnte nicht geöffnet werden: Es wurde nichts gestartet.</translation>
    </message>
</context>
<context>
    <name>WindowAddressChooser</name>
    <message>
        <source>address_chooser_close_accessible_name</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>contact_dialog_pick_phone_number_or_sip_address_title</source>
        <translation>Wählen Sie eine Nummer oder SIP-Adresse</translation>
    </message>
    <message>
        <source>address_chooser_label</source>
        <translation>%1:</translation>
    </message>
</context>
<context>
    <name>CallPage</name>
    <message>
        <source>call_action_start_group_call</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>call_action_start_new_call</source>
        <translation>Neuer Anruf</translation>
    </message>
    <message>
        <source>call_audio_incoming</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>call_forward_to_address_info</source>
        <translation>Anrufe weiterleiten an: </translation>
    </message>
    <message>
        <source>call_forward_to_address_info_voicemail</source>
        <translation>Mailbox</translation>
    </message>
    <message>
        <source>call_history_call_list_title</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>call_history_empty_title</source>
        <translation>Leerer Anrufverlauf</translation>
    </message>
    <message>
        <source>call_history_list_options_accessible_name</source>
        <translation>Optionen des Anrufverlaufs</translation>
    </message>
    <message>
        <source>call_history_options_accessible_name</source>
        <translation>Optionen des Anrufverlaufs</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Ausgehender Anruf</translation>
    </message>
    <message>
        <source>call_search_in_history</source>
        <translation>Anruf suchen</translation>
    </message>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Gruppenanruf</translation>
    </message>
    <message>
        <source>create_new_call_accessible_name</source>
        <translation>Neuen Anruf starten</translation>
    </message>
    <message>
        <source>group_call_error_must_have_name</source>
        <translation>Geben Sie einen Namen für den Anruf ein</translation>
    </message>
    <message>
        <source>group_call_error_no_participant</source>
        <translation>Wählen Sie mindestens einen Teilnehmer aus</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>Sie sind nicht verbunden</translation>
    </message>
    <message>
        <source>history_call_start_title</source>
        <translation>Neuer Anruf</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_message</source>
        <translation>Der Anrufverlauf wird endgültig gelöscht.</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_title</source>
        <translation>Anrufverlauf löschen?</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_message</source>
        <translation>Der Anrufverlauf mit diesem Benutzer wird endgültig gelöscht.</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_title</source>
        <translation>Anrufverlauf löschen?</translation>
    </message>
    <message>
        <source>history_list_empty_history</source>
        <translation>Keine Anrufe im Verlauf</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Kein Ergebnis gefunden…</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Zu den Kontakten hinzufügen</translation>
    </message>
    <message>
        <source>menu_copy_sip_address</source>
        <translation>SIP-Adresse kopieren</translation>
    </message>
    <message>
        <source>menu_delete_history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Kontakt anzeigen</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Verpasster Anruf</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>return_to_call_history_accessible_name</source>
        <translation>Zurück zum Anrufverlauf</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_message</source>
        <translation>Die Adresse wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_toast</source>
        <translation>SIP-Adresse kopiert</translation>
    </message>
    <message>
        <source>sip_address_copy_to_clipboard_error</source>
        <translation>Fehler beim Kopieren der Adresse</translation>
    </message>
</context>
<context>
    <name>CallHistoryListView</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>call_history_cut_off</source>
        <translation>%1, unterbrochen</translation>
    </message>
    <message>
        <source>call_history_entry_accessible_name</source>
        <translation>%1 - %2 - %3 - Pfeil nach rechts für die Rückruftaste</translation>
    </message>
    <message>
        <source>call_name_accessible_button</source>
        <translation>%1 anrufen</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Ausgehender Anruf</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Verpasster Anruf</translation>
    </message>
</context>
<context>
    <name>CallListView</name>
    <message>
        <source>call_incoming_ringing</source>
        <translation>Eingehender Anruf, klingelt</translation>
    </message>
    <message>
        <source>answer_call_name_accessible_name</source>
        <translation>%1 annehmen</translation>
    </message>
    <message>
        <source>decline_call_name_accessible_name</source>
        <translation>%1 ablehnen</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Anruf</translation>
    </message>
    <message>
        <source>end_call_name_accessible_name</source>
        <translation>Anruf mit %1 beenden</translation>
    </message>
    <message>
        <source>meeting</source>
        <translation>Besprechung</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>%1 läuft</translation>
    </message>
    <message>
        <source>pause_call_name_accessible_name</source>
        <translation>Anruf mit %1 halten</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 gehalten</translation>
    </message>
    <message>
        <source>resume_call_name_accessible_name</source>
        <translation>Anruf mit %1 fortsetzen</translation>
    </message>
    <message>
        <source>transfer_call_name_accessible_name</source>
        <translation>Anruf mit %1 weiterverbinden</translation>
    </message>
</context>
<context>
    <name>NewCallForm</name>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Gruppenanruf</translation>
    </message>
    <message>
        <source>call_transfer_active_calls_label</source>
        <translation>Laufender Anruf</translation>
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
    <name>WaitingRoom</name>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>meeting_waiting_room_join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_title</source>
        <translation>Beitritt läuft…</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_subtitle</source>
        <translation>Sie treten der Besprechung in wenigen Augenblicken bei...</translation>
    </message>
    <message>
        <source>meeting_waiting_room_title</source>
        <translation>Beitreten:</translation>
    </message>
</context>
<context>
    <name>CallSettingsPanel</name>
    <message>
        <source>close_name_panel_accessible_button</source>
        <translation>Bereich „%1“ schließen</translation>
    </message>
</context>
<context>
    <name>ChangeLayoutForm</name>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Aktiver Sprecher</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Nur Audio</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Raster</translation>
    </message>
</context>
<context>
    <name>EncryptionSettings</name>
    <message>
        <source>call_stats_media_encryption</source>
        <translation>Medienverschlüsselung: %1%2</translation>
    </message>
    <message>
        <source>call_stats_media_encryption_title</source>
        <translation>Verschlüsselung:</translation>
    </message>
    <message>
        <source>call_stats_zrtp_auth_tag_algo</source>
        <translation>Authentifizierungsalgorithmus: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_cipher_algo</source>
        <translation>Verschlüsselungsalgorithmus: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_hash_algo</source>
        <translation>Hash-Algorithmus: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_key_agreement_algo</source>
        <translation>Schlüsselaustauschalgorithmus: %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_sas_algo</source>
        <translation>SAS-Algorithmus: %1</translation>
    </message>
    <message>
        <source>call_zrtp_validation_button_label</source>
        <translation>Verschlüsselung bestätigen</translation>
    </message>
</context>
<context>
    <name>MultimediaSettings</name>
    <message>
        <source>choose_something_accessible_name</source>
        <translation>%1 auswählen</translation>
    </message>
    <message>
        <source>device_volume_accessible_name</source>
        <translation>Lautstärke: %1</translation>
    </message>
    <message>
        <source>multimedia_settings_camera_title</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>multimedia_settings_microphone_title</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>multimedia_settings_ringer_title</source>
        <translation>Klingelton – Eingehende Anrufe</translation>
    </message>
    <message>
        <source>multimedia_settings_speaker_title</source>
        <translation>Lautsprecher</translation>
    </message>
</context>
<context>
    <name>SettingsMenuItem</name>
    <message>
        <source>setting_tab_accessible_name</source>
        <translation>Einstellungen: %1</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>call_action_start_new_call</source>
        <translation>Neuer Anruf</translation>
    </message>
    <message>
        <source>call_search_contact_placeholder</source>
        <translation>Name, Nummer oder Adresse</translation>
    </message>
    <message>
        <source>drawer_menu_add_account</source>
        <translation>Konto hinzufügen</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>Sie haben ungespeicherte Änderungen. Wenn Sie diese Seite verlassen, gehen Ihre Änderungen verloren. Möchten Sie Ihre Änderungen vorher speichern?</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>MainCallPanel</name>
    <message>
        <source>Open in the calls window</source>
        <translation>Im Anruffenster öffnen</translation>
    </message>
    <message>
        <source>Open in the calls window: video, recording, screen sharing and statistics</source>
        <translation>Im Anruffenster öffnen: Video, Aufnahme, Bildschirmfreigabe und Statistiken</translation>
    </message>
    <message>
        <source>CONFERENCE CALL</source>
        <translation>TELEFONKONFERENZ</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Telefonkonferenz</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>EINGEHENDER ANRUF</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>AUSGEHENDER ANRUF</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Datensatz öffnen</translation>
    </message>
</context>
<context>
    <name>CallStates</name>
    <message>
        <source>In call</source>
        <translation>Im Gespräch</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Klingelt</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Wird angerufen</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>Gehalten</translation>
    </message>
    <message>
        <source>Held by the other side</source>
        <translation>Von der Gegenseite gehalten</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Anruf beendet</translation>
    </message>
</context>
<context>
    <name>MainHeaderActions</name>
    <message>
        <source>Call Pick-Up</source>
        <translation>Heranholen</translation>
    </message>
    <message>
        <source>Call Pick-Up. Dial *98</source>
        <translation>Anruf heranholen. Wählen Sie *98</translation>
    </message>
    <message>
        <source>Pick up a ringing call (*98)</source>
        <translation>Einen klingelnden Anruf heranholen (*98)</translation>
    </message>
    <message>
        <source>account_list_accessible_name</source>
        <translation>Kontoliste</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>no_voicemail_uri_error_message</source>
        <translation>Die Mailbox-Adresse ist nicht festgelegt.</translation>
    </message>
</context>
<context>
    <name>MainSearchBar</name>
    <message>
        <source>searchbar_placeholder_text</source>
        <translation>Kontakt, Anruf suchen %1</translation>
    </message>
    <message>
        <source>searchbar_placeholder_text_chat_feature_enabled</source>
        <translation>oder Nachricht senden …</translation>
    </message>
    <message>
        <source>searchbar_suggestions_accessible_name</source>
        <translation>Suchvorschläge</translation>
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
        <translation>Aufnahmen öffnen</translation>
    </message>
    <message>
        <source>Open team presence page</source>
        <translation>Team-Anwesenheit öffnen</translation>
    </message>
    <message>
        <source>Open tenant reporting</source>
        <translation>Berichte des Mandanten öffnen</translation>
    </message>
    <message>
        <source>Open voicemail page</source>
        <translation>Mailbox öffnen</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Berichte</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Team</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Mailbox</translation>
    </message>
    <message>
        <source>bottom_navigation_calls_label</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>bottom_navigation_contacts_label</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>open_calls_page_accessible_name</source>
        <translation>Anrufseite öffnen</translation>
    </message>
    <message>
        <source>open_contact_page_accessible_name</source>
        <translation>Besprechungsseite öffnen</translation>
    </message>
    <message>
        <source>open_contacts_page_accessible_name</source>
        <translation>Kontaktseite öffnen</translation>
    </message>
    <message>
        <source>open_conversations_page_accessible_name</source>
        <translation>Unterhaltungen öffnen</translation>
    </message>
    <message>
        <source>quit_app_call_in_progress</source>
        <translation>Ein Anruf läuft und wird beendet.</translation>
    </message>
    <message>
        <source>quit_app_calls_in_progress</source>
        <translation>%1 Anrufe laufen und werden beendet.</translation>
    </message>
    <message>
        <source>quit_app_question</source>
        <translation>%1 beenden?</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>PreCallDialer</name>
    <message>
        <source>Delete the last digit</source>
        <translation>Letzte Ziffer löschen</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Close the dialler</source>
        <translation>Wähltastatur schließen</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>Enter a number or name</source>
        <translation>Nummer oder Namen eingeben</translation>
    </message>
    <message>
        <source>NEW CALL</source>
        <translation>NEUER ANRUF</translation>
    </message>
</context>
<context>
    <name>CallPanelControls</name>
    <message>
        <source>Add Call</source>
        <translation>Anruf hinzufügen</translation>
    </message>
    <message>
        <source>Attended Transfer</source>
        <translation>Mit Rückfrage</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Direkt vermitteln</translation>
    </message>
    <message>
        <source>Cancel / Return to Original Call</source>
        <translation>Abbrechen / Zurück zum ersten Anruf</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Complete Transfer</source>
        <translation>Vermittlung abschließen</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Konferenz</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>Zweiten Anruf beenden</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Halten</translation>
    </message>
    <message>
        <source>Join Conference</source>
        <translation>Zur Konferenz verbinden</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mikro aus</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Mikro an</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsLayout</name>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurückkehren</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>save_settings_accessible_name</source>
        <translation>Einstellungen „%1“ speichern</translation>
    </message>
</context>
<context>
    <name>AccountSettingsPage</name>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Nicht speichern</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>Sie haben ungespeicherte Änderungen. Wenn Sie diese Seite verlassen, gehen Ihre Änderungen verloren. Möchten Sie Ihre Änderungen speichern, bevor Sie fortfahren?</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Ungespeicherte Änderungen</translation>
    </message>
    <message>
        <source>drawer_menu_manage_account</source>
        <translation>Mein Konto</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Kontoeinstellungen</translation>
    </message>
    <message>
        <source>settings_general_title</source>
        <translation>Allgemein</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>settings_advanced_title</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>settings_calls_title</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>settings_conversations_title</source>
        <translation>Unterhaltungen</translation>
    </message>
    <message>
        <source>settings_meetings_title</source>
        <translation>Besprechungen</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>settings_network_title</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>settings_contacts_title</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>Call Control</source>
        <translation>Anrufsteuerung</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>KI</translation>
    </message>
    <message>
        <source>Call forwarding</source>
        <translation>Weiterleitung</translation>
    </message>
</context>
<context>
    <name>AbstractMainPage</name>
    <message>
        <source>main_page_back_to_list_accessible_name</source>
        <translation>Zurück zur Liste</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsMenu</name>
    <message>
        <source>back_previous_menu_accessible_name</source>
        <translation>Zurück zum vorherigen Menü</translation>
    </message>
    <message>
        <source>settings_page_selection_accessible_name</source>
        <translation>Auswahl der Einstellungsseite</translation>
    </message>
</context>
<context>
    <name>ScreencastSettings</name>
    <message>
        <source>screencast_settings_all_screen_label</source>
        <translation>Gesamter Bildschirm</translation>
    </message>
    <message>
        <source>screencast_settings_choose_window_text</source>
        <translation>Bitte wählen Sie den Bildschirm oder das Fenster, das Sie mit den anderen Teilnehmern teilen möchten.</translation>
    </message>
    <message>
        <source>screencast_settings_one_window_label</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>screencast_settings_screen</source>
        <translation>Bildschirm %1</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>screencast_settings_unavailable_text</source>
        <translation>Die Bildschirmfreigabe ist in einer auf diesem Computer gemischten Konferenz nicht verfügbar.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_screen_text</source>
        <translation>„Teilen“ öffnet das Fenster Ihres Desktops, in dem Sie den zu teilenden Bildschirm wählen.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_window_text</source>
        <translation>„Teilen“ öffnet das Fenster Ihres Desktops, in dem Sie das zu teilende Fenster wählen.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_caption</source>
        <translation>Auswahl im Desktop</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_waiting</source>
        <translation>Warten auf den Desktop: Wählen Sie in seinem Fenster, was geteilt wird.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_window</source>
        <translation>Ihr Desktop teilt nur ganze Bildschirme.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_screen</source>
        <translation>Ihr Desktop teilt nur einzelne Fenster.</translation>
    </message>
</context>
<context>
    <name>SelectedChatView</name>
    <message>
        <source>chat_view_forward_show_conversations_accessible_name</source>
        <translation>Unterhaltungen anzeigen</translation>
    </message>
    <message>
        <source>chat_view_forward_hide_conversations_accessible_name</source>
        <translation>Unterhaltungen ausblenden</translation>
    </message>
    <message>
        <source>chat_view_details_close_accessible_name</source>
        <translation>Details schließen</translation>
    </message>
    <message>
        <source>chat_view_remove_all_attached_files_accessible_name</source>
        <translation>Alle angehängten Dateien entfernen</translation>
    </message>
    <message>
        <source>chat_view_cancel_edit_accessible_name</source>
        <translation>Bearbeitung abbrechen</translation>
    </message>
    <message>
        <source>chat_view_cancel_reply_accessible_name</source>
        <translation>Antwort abbrechen</translation>
    </message>
    <message>
        <source>chat_view_search_close_accessible_name</source>
        <translation>Suche schließen</translation>
    </message>
    <message>
        <source>chat_view_search_next_accessible_name</source>
        <translation>Nächstes Ergebnis</translation>
    </message>
    <message>
        <source>chat_view_search_previous_accessible_name</source>
        <translation>Vorheriges Ergebnis</translation>
    </message>
    <message>
        <source>chat_view_details_accessible_name</source>
        <translation>Details der Unterhaltung</translation>
    </message>
    <message>
        <source>chat_view_video_call_accessible_name</source>
        <translation>Videoanruf</translation>
    </message>
    <message>
        <source>chat_view_search_accessible_name</source>
        <translation>In der Unterhaltung suchen</translation>
    </message>
    <message>
        <source>chat_view_call_accessible_name</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>chat_view_back_accessible_name</source>
        <translation>Zurück zu den Unterhaltungen</translation>
    </message>
    <message>
        <source>chat_view_group_call_toast_message</source>
        <translation>Gruppenanruf starten?</translation>
    </message>
    <message>
        <source>chat_view_history_unavailable</source>
        <translation>Die Nachrichten dieser Unterhaltung können in dieser Version nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>chat_view_send_unavailable</source>
        <translation>In dieser Version können aus dieser Unterhaltung keine Nachrichten gesendet werden.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>chat_view_remove_attached_file_accessible_name</source>
        <translation>Diese Datei entfernen</translation>
    </message>
    <message>
        <source>chat_view_history_empty</source>
        <translation>Noch keine Nachricht.</translation>
    </message>
    <message>
        <source>chat_view_search_no_result</source>
        <translation>Keine Nachricht entspricht der Suche.</translation>
    </message>
    <message>
        <source>chat_view_search_no_more_result</source>
        <translation>Keine weitere Nachricht entspricht der Suche.</translation>
    </message>
    <message>
        <source>chat_view_replying_to</source>
        <translation>Antwort an %1</translation>
    </message>
    <message>
        <source>chat_view_editing_message</source>
        <translation>Nachricht bearbeiten</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Diese Nachricht löschen?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>Für mich</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>Für alle</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>shared_medias_title</source>
        <translation>Geteilte Medien</translation>
    </message>
    <message>
        <source>shared_documents_title</source>
        <translation>Geteilte Dokumente</translation>
    </message>
    <message>
        <source>forward_to_title</source>
        <translation>Weiterleiten an…</translation>
    </message>
    <message>
        <source>conversations_title</source>
        <translation>Unterhaltungen</translation>
    </message>
</context>
<context>
    <name>SecurityModePage</name>
    <message>
        <source>dialog_continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_message</source>
        <translation>Sie können den Modus später ändern.</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_title</source>
        <translation>Wählen Sie Ihren Modus</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_summary</source>
        <translation>Dieser Modus garantiert die Vertraulichkeit Ihrer gesamten Kommunikation. Unsere Ende-zu-Ende-Verschlüsselung sorgt für höchste Sicherheit bei all Ihren Gesprächen und Nachrichten.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_title</source>
        <translation>Ende-zu-Ende-Verschlüsselung</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_summary</source>
        <translation>Mit diesem Modus nutzen Sie alle Funktionen von Talvio und bleiben zugleich mit jedem anderen SIP-Dienst kompatibel.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_title</source>
        <translation>Interoperabel</translation>
    </message>
</context>
<context>
    <name>SIPLoginPage</name>
    <message>
        <source>Certaines fonctionnalités telles que les conversations de groupe, les vidéo-conférences, etc… nécessitent un compte %1.

Ces fonctionnalités seront masquées si vous utilisez un compte SIP tiers.

Pour les activer dans un projet commercial, merci de nous contacter.</source>
        <translation>Einige Funktionen wie Gruppenchats, Videokonferenzen usw. erfordern ein %1-Konto.

Diese Funktionen werden ausgeblendet, wenn Sie ein SIP-Konto eines Drittanbieters verwenden.

Um sie in einem kommerziellen Projekt freizuschalten, kontaktieren Sie uns bitte.</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_domain</source>
        <translation>Bitte geben Sie eine Domain ein</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Bitte geben Sie ein Passwort ein</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Bitte geben Sie einen Benutzernamen ein</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>SIP-Konto eines Drittanbieters</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>Noch kein Konto?</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_create_talvio_account</source>
        <translation>Ein talvio-Konto erstellen</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_warning_ok</source>
        <translation>Verstanden</translation>
    </message>
    <message>
        <source>login_advanced_parameters_label</source>
        <translation>Erweiterte Einstellungen</translation>
    </message>
    <message>
        <source>login_id</source>
        <translation>Authentifizierungs-ID (falls abweichend)</translation>
    </message>
    <message>
        <source>login_proxy_server_url</source>
        <translation>URI des ausgehenden SIP-Proxys</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>Wenn dieses Feld ausgefüllt ist, wird der ausgehende Proxy automatisch aktiviert. Lassen Sie es leer, um ihn zu deaktivieren.</translation>
    </message>
    <message>
        <source>login_registrar_uri</source>
        <translation>Registrar-URI</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 erforderlich</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>sip_address_domain_tooltip</source>
        <translation>Domain der SIP-Identität (z. B.: sip.example.org)</translation>
    </message>
    <message>
        <source>transport</source>
        <translation>Transportprotokoll</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Benutzername</translation>
    </message>
</context>
<context>
    <name>LoginForm</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Bitte geben Sie ein Passwort ein</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Bitte geben Sie einen Benutzernamen ein</translation>
    </message>
    <message>
        <source>assistant_forgotten_password</source>
        <translation>Passwort vergessen?</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 erforderlich</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>assistant_account_login_no_answer_error</source>
        <translation>Der Server hat nicht geantwortet. Bitte versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>LoginLayout</name>
    <message>
        <source>close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>help_about_copyright_title</source>
        <translation>Urheberrecht</translation>
    </message>
    <message>
        <source>help_about_licence_title</source>
        <translation>Lizenz</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_link</source>
        <translation>Unsere Datenschutzerklärung lesen</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_title</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>help_about_title</source>
        <translation>Über %1</translation>
    </message>
    <message>
        <source>help_about_version_title</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>CallsWindow</name>
    <message>
        <source>No messages yet. What you write here starts the conversation.</source>
        <translation>Noch keine Nachrichten. Was Sie hier schreiben, beginnt die Unterhaltung.</translation>
    </message>
    <message>
        <source>Files can be sent once the conversation has started: write a first message.</source>
        <translation>Dateien können gesendet werden, sobald die Unterhaltung begonnen hat: Schreiben Sie eine erste Nachricht.</translation>
    </message>
    <message>
        <source>The conversation could not be started: your message was not sent.</source>
        <translation>Die Unterhaltung konnte nicht begonnen werden: Ihre Nachricht wurde nicht gesendet.</translation>
    </message>
    <message>
        <source>call_transfer_target_called_toast</source>
        <translation>Die Gegenseite ruft das Vermittlungsziel an; wie die Vermittlung ausgeht, erfahren Sie hier.</translation>
    </message>
    <message>
        <source>Transfer not confirmed</source>
        <translation>Vermittlung nicht bestätigt</translation>
    </message>
    <message>
        <source>The other side ended the call before the transfer was confirmed.</source>
        <translation>Die Gegenseite hat den Anruf beendet, bevor die Vermittlung bestätigt wurde.</translation>
    </message>
    <message>
        <source>No audio from the other side</source>
        <translation>Kein Ton von der Gegenseite</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>Der Besprechungslink konnte nicht in die Zwischenablage kopiert werden</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>call_action_accept_call</source>
        <translation>Anruf annehmen</translation>
    </message>
    <message>
        <source>call_action_change_layout</source>
        <translation>Layout ändern</translation>
    </message>
    <message>
        <source>call_action_change_conference_layout</source>
        <translation>Layout ändern</translation>
    </message>
    <message>
        <source>call_action_end_call</source>
        <translation>Anruf beenden</translation>
    </message>
    <message>
        <source>call_action_full_screen</source>
        <translation>Vollbildmodus</translation>
    </message>
    <message>
        <source>call_action_go_to_calls_list</source>
        <translation>Anrufliste</translation>
    </message>
    <message>
        <source>call_action_go_to_settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>call_deactivate_speaker_hint</source>
        <translation>Lautsprecher stummschalten</translation>
    </message>
    <message>
        <source>call_action_pause_call</source>
        <translation>Anruf halten</translation>
    </message>
    <message>
        <source>call_action_record</source>
        <translation>Anruf aufnehmen</translation>
    </message>
    <message>
        <source>call_action_resume_call</source>
        <translation>Anruf fortsetzen</translation>
    </message>
    <message>
        <source>call_action_show_dialer</source>
        <translation>Wähltastatur</translation>
    </message>
    <message>
        <source>call_action_stop_recording</source>
        <translation>Aufnahme beenden</translation>
    </message>
    <message>
        <source>call_action_transfer_call</source>
        <translation>Anruf vermitteln</translation>
    </message>
    <message>
        <source>call_activate_speaker_hint</source>
        <translation>Lautsprecher einschalten</translation>
    </message>
    <message>
        <source>call_display_call_list_hint</source>
        <translation>Anrufliste anzeigen</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_message</source>
        <translation>Sie vermitteln %1 an %2.</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_tittle</source>
        <translation>Vermittlung bestätigen</translation>
    </message>
    <message>
        <source>call_transfer_current_call_title</source>
        <translation>%1 vermitteln an…</translation>
    </message>
    <message>
        <source>call_transfer_failed_toast</source>
        <translation>Vermittlung fehlgeschlagen</translation>
    </message>
    <message>
        <source>call_transfer_in_progress_toast</source>
        <translation>Vermittlung läuft, bitte warten</translation>
    </message>
    <message>
        <source>conference_action_participants</source>
        <translation>Teilnehmer</translation>
    </message>
    <message>
        <source>conference_action_screen_sharing</source>
        <translation>Bildschirm teilen</translation>
    </message>
    <message>
        <source>conference_error_empty_uri</source>
        <translation>Die Besprechung konnte wegen eines URI-Fehlers nicht beginnen.</translation>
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
        <source>conference_layout_grid</source>
        <translation>Raster</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Zusammenführen der Anrufe fehlgeschlagen!</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>%1 läuft</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 gehalten</translation>
    </message>
    <message>
        <source>call_encryption_title</source>
        <translation>Verschlüsselung</translation>
    </message>
    <message>
        <source>call_stats_title</source>
        <translation>Statistiken</translation>
    </message>
    <message>
        <source>conference_participants_list_title</source>
        <translation>Teilnehmer (%1)</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Teilnehmer hinzufügen</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 ausgewählter Teilnehmer</numerusform>
            <numerusform>%1 ausgewählte Teilnehmer</numerusform>
        </translation>
    </message>
    <message>
        <source>conference_share_link_title</source>
        <translation>Link teilen</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copied_to_clipboard</source>
        <translation>Der Besprechungslink wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>call_deactivate_video_hint</source>
        <translation>Video ausschalten</translation>
    </message>
    <message>
        <source>call_activate_video_hint</source>
        <translation>Video einschalten</translation>
    </message>
    <message>
        <source>call_activate_microphone</source>
        <translation>Mikrofon einschalten</translation>
    </message>
    <message>
        <source>call_deactivate_microphone</source>
        <translation>Mikrofon stummschalten</translation>
    </message>
    <message>
        <source>call_share_screen_hint</source>
        <translation>Bildschirm teilen…</translation>
    </message>
    <message>
        <source>call_open_chat_hint</source>
        <translation>Unterhaltung öffnen…</translation>
    </message>
    <message>
        <source>call_manage_participants_hint</source>
        <translation>Teilnehmer verwalten</translation>
    </message>
    <message>
        <source>call_more_options_hint</source>
        <translation>Weitere Optionen…</translation>
    </message>
    <message>
        <source>This call action is not available.</source>
        <translation>Diese Anrufaktion ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Add Call</source>
        <translation>Anruf hinzufügen</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Datensatz öffnen</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>EINGEHENDER ANRUF</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>AUSGEHENDER ANRUF</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Halten</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Mikro an</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mikro aus</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Tastatur</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Vermitteln</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Video on</source>
        <translation>Video an</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Annehmen</translation>
    </message>
    <message>
        <source>End call</source>
        <translation>Anruf beenden</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>Zweiten Anruf beenden</translation>
    </message>
    <message>
        <source>call_list_merge_menu_title</source>
        <translation>Anrufe zusammenführen</translation>
    </message>
    <message>
        <source>Merge all calls</source>
        <translation>Alle Anrufe zusammenführen</translation>
    </message>
    <message>
        <source>The conversation of this call is not available yet.</source>
        <translation>Die Unterhaltung zu diesem Anruf ist noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>Device trusted</source>
        <translation>Gerät als vertrauenswürdig bestätigt</translation>
    </message>
    <message>
        <source>Park or retrieve a call</source>
        <translation>Anruf parken oder zurückholen</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Parken</translation>
    </message>
    <message>
        <source>Parking slots</source>
        <translation>Parkpositionen</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Position %1</translation>
    </message>
    <message>
        <source>Retrieve</source>
        <translation>Zurückholen</translation>
    </message>
    <message>
        <source>Call another person while the original caller stays on hold</source>
        <translation>Eine weitere Person anrufen, während der erste Anrufer gehalten wird</translation>
    </message>
    <message>
        <source>Video off</source>
        <translation>Video aus</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>call_can_be_trusted_toast</source>
        <translation>Gerät vertrauenswürdig</translation>
    </message>
    <message>
        <source>call_zrtp_check_failed_mark</source>
        <translation>Sicherheitsprüfung fehlgeschlagen: Dieser Anruf ist nicht verifiziert</translation>
    </message>
    <message>
        <source>conference_participant_devices_title</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>call_transfer_target_ringing_toast</source>
        <translation>Das Vermittlungsziel klingelt</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufnahme läuft</translation>
    </message>
    <message>
        <source>You are sharing your screen</source>
        <translation>Sie teilen Ihren Bildschirm</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>call_transfer_ringing_title</source>
        <translation>Vermittlung läuft</translation>
    </message>
    <message>
        <source>calls_window_title</source>
        <translation>Anrufe</translation>
    </message>
    <message>
        <source>calls_window_title_call</source>
        <translation>Anruf mit %1</translation>
    </message>
    <message>
        <source>calls_window_title_conference</source>
        <translation>Konferenz</translation>
    </message>
</context>
<context>
    <name>ChatDroppableTextArea</name>
    <message>
        <source>chat_composer_attach_accessible_name</source>
        <translation>Datei anhängen</translation>
    </message>
    <message>
        <source>chat_composer_cancel_voice_accessible_name</source>
        <translation>Sprachnachricht verwerfen</translation>
    </message>
    <message>
        <source>chat_composer_edit_accessible_name</source>
        <translation>Bearbeitete Nachricht speichern</translation>
    </message>
    <message>
        <source>chat_composer_emoji_title</source>
        <translation>Emoji-Auswahl</translation>
    </message>
    <message>
        <source>chat_composer_record_accessible_name</source>
        <translation>Sprachnachricht aufnehmen</translation>
    </message>
    <message>
        <source>chat_composer_send_accessible_name</source>
        <translation>Nachricht senden</translation>
    </message>
    <message>
        <source>chat_composer_send_voice_accessible_name</source>
        <translation>Sprachnachricht senden</translation>
    </message>
    <message>
        <source>cannot_record_while_in_call_tooltip</source>
        <translation>Während eines Anrufs kann keine Nachricht aufgenommen werden</translation>
    </message>
    <message>
        <source>chat_view_send_area_placeholder_text</source>
        <translation>Schreiben Sie etwas…</translation>
    </message>
    <message>
        <source>chat_view_voice_message_unavailable</source>
        <translation>Sprachnachrichten können in dieser Version nicht aus dieser Unterhaltung gesendet werden.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>chat_attachment_chooser_title</source>
        <translation>Dateien zum Senden wählen</translation>
    </message>
</context>
<context>
    <name>RegisterCheckingPage</name>
    <message>
        <source>assistant_account_creation_confirmation_explanation</source>
        <translation>Wir haben Ihnen einen Bestätigungscode an Ihre %1 %2 gesendet.&lt;br&gt;Bitte geben Sie ihn unten ein</translation>
    </message>
    <message>
        <source>confirm_register_title</source>
        <translation>Registrieren | %1 bestätigen</translation>
    </message>
    <message>
        <source>email</source>
        <translation>E-Mail-Adresse</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Registrieren</translation>
    </message>
</context>
<context>
    <name>RegisterPage</name>
    <message>
        <source>assistant_account_create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>assistant_account_create_confirm_password_error</source>
        <translation>Die Passwörter stimmen nicht überein</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_email_error</source>
        <translation>Bitte geben Sie eine E-Mail-Adresse ein</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_number_error</source>
        <translation>Bitte geben Sie eine Telefonnummer ein</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_password_error</source>
        <translation>Bitte geben Sie ein Passwort ein</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_username_error</source>
        <translation>Bitte geben Sie einen Benutzernamen ein</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>Registrieren</translation>
    </message>
    <message>
        <source>assistant_account_register_password_confirmation</source>
        <translation>Passwort bestätigen</translation>
    </message>
    <message>
        <source>assistant_account_register_with_email</source>
        <translation>Mit E-Mail-Adresse registrieren</translation>
    </message>
    <message>
        <source>assistant_account_register_with_phone_number</source>
        <translation>Mit Telefonnummer registrieren</translation>
    </message>
    <message>
        <source>assistant_already_have_an_account</source>
        <translation>Sie haben bereits ein Konto?</translation>
    </message>
    <message>
        <source>assistant_dialog_cgu_and_privacy_policy_message</source>
        <translation>Ich akzeptiere die %1 und die %2</translation>
    </message>
    <message>
        <source>assistant_dialog_general_terms_label</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>assistant_dialog_privacy_policy_label</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>domain</source>
        <translation>Domain</translation>
    </message>
    <message>
        <source>email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 erforderlich</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_text</source>
        <translation>Die Bestätigung per Telefonnummer ist nicht verfügbar. Bitte erstellen Sie Ihr Konto mit einer E-Mail-Adresse</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_title</source>
        <translation>Bestätigung per Telefonnummer nicht verfügbar</translation>
    </message>
    <message>
        <source>register_with_email_button</source>
        <translation>Mit einer E-Mail-Adresse registrieren</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Benutzername</translation>
    </message>
</context>
<context>
    <name>DecoratedTextField</name>
    <message>
        <source>textfield_error_message_cannot_be_empty</source>
        <translation>darf nicht leer sein</translation>
    </message>
    <message>
        <source>textfield_error_message_unknown_format</source>
        <translation>Unbekanntes Format</translation>
    </message>
</context>
<context>
    <name>PhoneNumberInput</name>
    <message>
        <source>number_phone_number_accessible_name</source>
        <translation>%1 Nummer</translation>
    </message>
    <message>
        <source>prefix_phone_number_accessible_name</source>
        <translation>%1 Vorwahl</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>The licence text is not installed. It is published at %1.</source>
        <translation>Der Lizenztext ist nicht installiert. Er ist unter %1 veröffentlicht.</translation>
    </message>
    <message>
        <source>No program of your desktop could open the licence. It is the file %1.</source>
        <translation>Kein Programm Ihres Desktops konnte die Lizenz öffnen. Es ist die Datei %1.</translation>
    </message>
    <message>
        <source>Licence unavailable</source>
        <translation>Lizenz nicht verfügbar</translation>
    </message>
    <message>
        <source>No program of your desktop could open the customer guide. It is the file %1.</source>
        <translation>Kein Programm Ihres Desktops konnte das Kundenhandbuch öffnen. Es ist die Datei %1.</translation>
    </message>
    <message>
        <source>help_legal_notice_emoji_attribution</source>
        <translation>Emoji-Grafiken: Twemoji, Copyright 2019 Twitter, Inc und weitere Mitwirkende, lizenziert unter CC-BY 4.0 (https://creativecommons.org/licenses/by/4.0/). Es folgen die Lizenzen des Emoji-Satzes.</translation>
    </message>
    <message>
        <source>help_title</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>help_about_version_title</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>help_check_for_update_button_label</source>
        <translation>Nach Updates suchen</translation>
    </message>
    <message>
        <source>help_about_contribute_translations_title</source>
        <translation>Zur Übersetzung von %1 beitragen</translation>
    </message>
    <message>
        <source>help_troubleshooting_title</source>
        <translation>Fehlerbehebung</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Legal Notice</source>
        <translation>Rechtliche Hinweise</translation>
    </message>
    <message>
        <source>Copyright and open-source licences</source>
        <translation>Urheberrecht und Open-Source-Lizenzen</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Benutzerhandbuch</translation>
    </message>
    <message>
        <source>Open the complete customer guide</source>
        <translation>Das vollständige Kundenhandbuch öffnen</translation>
    </message>
    <message>
        <source>User manual unavailable</source>
        <translation>Benutzerhandbuch nicht verfügbar</translation>
    </message>
    <message>
        <source>The customer guide could not be opened. Please reinstall the application or contact support.</source>
        <translation>Das Kundenhandbuch konnte nicht geöffnet werden. Bitte installieren Sie die Anwendung neu oder wenden Sie sich an den Support.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brevane Communications Ltd.

Brevane PBX, including its branding, its user interface and the software developed by Brevane Communications, is the copyright of Brevane Communications Ltd.</source>
        <translation>Copyright © 2026 Brevane Communications Ltd.

Das Urheberrecht an Brevane PBX, einschließlich Markenauftritt, Benutzeroberfläche und der von Brevane Communications entwickelten Software, liegt bei Brevane Communications Ltd.</translation>
    </message>
    <message>
        <source>Brevane PBX includes open-source software: the open-source desktop softphone project it is built on, that project&apos;s SIP SDK and other open-source components. The copyright in those components remains with their authors and contributors.</source>
        <translation>Brevane PBX enthält Open-Source-Software: das quelloffene Desktop-Softphone-Projekt, auf dem es aufbaut, das SIP-SDK dieses Projekts und weitere Open-Source-Komponenten. Das Urheberrecht an diesen Komponenten verbleibt bei ihren Autoren und Mitwirkenden.</translation>
    </message>
    <message>
        <source>Brevane PBX includes software licensed under the GNU GPLv3, the GNU AGPLv3 and other open-source licences. Nothing in this copyright notice restricts the rights and obligations under those licences. The software is provided without warranty, to the extent permitted by law.</source>
        <translation>Brevane PBX enthält Software, die unter der GNU GPLv3, der GNU AGPLv3 und weiteren Open-Source-Lizenzen steht. Dieser Urheberrechtshinweis schränkt die Rechte und Pflichten aus diesen Lizenzen in keiner Weise ein. Die Software wird, soweit gesetzlich zulässig, ohne Gewährleistung bereitgestellt.</translation>
    </message>
    <message>
        <source>Licence texts, attribution notices, and corresponding-source information must remain available with distributed copies.</source>
        <translation>Lizenztexte, Urhebervermerke und Angaben zum zugehörigen Quellcode müssen mit weitergegebenen Kopien verfügbar bleiben.</translation>
    </message>
    <message>
        <source>View GPLv3 licence</source>
        <translation>GPLv3-Lizenz anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Voicemail</name>
    <message>
        <source>voicemail_accessible_name</source>
        <translation>Mailbox</translation>
    </message>
</context>
<context>
    <name>Contact</name>
    <message>
        <source>account_choose_picture_accessible_name</source>
        <translation>Bild für %1 wählen</translation>
    </message>
    <message>
        <source>account_settings_name_accessible_name</source>
        <translation>Kontoeinstellungen von %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_voicemail_address_undefined_message</source>
        <translation>Die Adresse der Sprachbox ist nicht festgelegt.</translation>
    </message>
</context>
<context>
    <name>ContactPage</name>
    <message>
        <source>bottom_navigation_contacts_label</source>
        <translation>Kontakte</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>contact_new_title</source>
        <translation>Neuer Kontakt</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>contact_edit_title</source>
        <translation>Kontakt bearbeiten</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>create_contact_accessible_name</source>
        <translation>Neuen Kontakt erstellen</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Refresh remote contacts</source>
        <translation>Entfernte Kontakte aktualisieren</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>contact_delete_error_message</source>
        <translation>%1 konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>contact_deleted_message</source>
        <translation>%1 wurde gelöscht</translation>
    </message>
    <message>
        <source>contact_deleted_toast</source>
        <translation>Kontakt gelöscht</translation>
    </message>
    <message>
        <source>contact_dialog_delete_message</source>
        <translation>Dieser Kontakt wird endgültig gelöscht.</translation>
    </message>
    <message>
        <source>contact_dialog_delete_title</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_message</source>
        <translation>Überprüfen Sie die Geräte Ihres Kontakts, um sicherzustellen, dass Ihre Kommunikation sicher und unverfälscht ist. Sind alle überprüft, erreichen Sie die höchste Vertrauensstufe.</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_title</source>
        <translation>Vertrauensstufe</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_message</source>
        <translation>Um die Vertrauensstufe zu erhöhen, müssen Sie die Geräte Ihres Kontakts anrufen und einen Code bestätigen.
Sie rufen gleich &quot;%1&quot; an. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_title</source>
        <translation>Vertrauensstufe erhöhen</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Änderungen werden verworfen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>Zurzeit keine Kontakte</translation>
    </message>
    <message>
        <source>contacts_add</source>
        <translation>Kontakt hinzufügen</translation>
    </message>
    <message>
        <source>contacts_list_empty</source>
        <translation>Zurzeit keine Kontakte</translation>
    </message>
    <message>
        <source>dialog_call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>dialog_ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Kein Ergebnis gefunden…</translation>
    </message>
    <message>
        <source>popup_do_not_show_again</source>
        <translation>Nicht mehr anzeigen</translation>
    </message>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Kontakt suchen</translation>
    </message>
</context>
<context>
    <name>ChatPage</name>
    <message>
        <source>new_chat_back_accessible_name</source>
        <translation>Zurück zu den Unterhaltungen</translation>
    </message>
    <message>
        <source>chat_start_title</source>
        <translation>Neue Unterhaltung</translation>
    </message>
    <message>
        <source>chat_empty_title</source>
        <translation>Keine Unterhaltung</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_chatroom_creation_failed</source>
        <translation>Die Unterhaltung konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>group_chat_error_must_have_name</source>
        <translation>Die Gruppe braucht einen Namen</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>group_chat_error_no_participant</source>
        <translation>Bitte wählen Sie mindestens einen Teilnehmer aus</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>Sie sind nicht verbunden</translation>
    </message>
    <message>
        <source>chat_creation_in_progress</source>
        <translation>Unterhaltung wird erstellt…</translation>
    </message>
    <message>
        <source>loading_popup_chatroom_creation_pending_message</source>
        <translation>Die Unterhaltung wird erstellt...</translation>
    </message>
    <message>
        <source>information_popup_chat_creation_failed_message</source>
        <translation>Erstellung fehlgeschlagen</translation>
    </message>
    <message>
        <source>chat_list_title</source>
        <translation>Unterhaltungen</translation>
    </message>
    <message>
        <source>chat_option_acccessibility_label</source>
        <translation>Unterhaltungsoptionen</translation>
    </message>
    <message>
        <source>menu_mark_all_as_read</source>
        <translation>Alle als gelesen markieren</translation>
    </message>
    <message>
        <source>new_chat_acccessibility_label</source>
        <translation>Neue Unterhaltung</translation>
    </message>
    <message>
        <source>chat_search_in_history</source>
        <translation>Unterhaltung suchen</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Kein Ergebnis…</translation>
    </message>
    <message>
        <source>chat_list_empty_history</source>
        <translation>Keine Unterhaltung im Verlauf</translation>
    </message>
    <message>
        <source>chat_action_start_new_chat</source>
        <translation>Neue Unterhaltung</translation>
    </message>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>Neue Gruppe</translation>
    </message>
    <message>
        <source>chat_action_start_group_chat</source>
        <translation>Erstellen</translation>
    </message>
</context>
<context>
    <name>MeetingPage</name>
    <message>
        <source>meeting_info_copy_link_accessible_name</source>
        <translation>Link der Besprechung kopieren</translation>
    </message>
    <message>
        <source>meeting_info_menu_title</source>
        <translation>Besprechungsoptionen</translation>
    </message>
    <message>
        <source>meeting_info_edit_accessible_name</source>
        <translation>Besprechung bearbeiten</translation>
    </message>
    <message>
        <source>meeting_participant_picker_back_accessible_name</source>
        <translation>Zurück zur Besprechung</translation>
    </message>
    <message>
        <source>meeting_form_back_accessible_name</source>
        <translation>Zurück ohne zu speichern</translation>
    </message>
    <message>
        <source>meeting_list_today_accessible_name</source>
        <translation>Zu heute springen</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>%1 cannot be shown in this version.</source>
        <translation>%1 kann in dieser Version nicht angezeigt werden.</translation>
    </message>
    <message>
        <source>The meeting form</source>
        <translation>Das Besprechungsformular</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>back_action</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>export_conference_info_ics_tooltip</source>
        <translation>Als ICS exportieren</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 ausgewählter Teilnehmer</numerusform>
            <numerusform>%1 ausgewählte Teilnehmer</numerusform>
        </translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Kein Ergebnis…</translation>
    </message>
    <message>
        <source>meeting_address_copied_to_clipboard_toast</source>
        <translation>Besprechungsadresse kopiert</translation>
    </message>
    <message>
        <source>meeting_creation_cancel_failed_toast</source>
        <translation>Die Besprechung konnte auf dem Server nicht abgesagt werden</translation>
    </message>
    <message>
        <source>meeting_creation_cancelled_toast</source>
        <translation>Erstellung der Besprechung abgebrochen</translation>
    </message>
    <message>
        <source>meeting_export_failed_toast</source>
        <translation>Die Besprechung konnte nicht exportiert werden</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Besprechung konnte nicht aktualisiert werden!</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Besprechung konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>meeting_info_created_toast</source>
        <translation>Besprechung erfolgreich erstellt</translation>
    </message>
    <message>
        <source>meeting_info_invitations_failed_toast</source>
        <translation>Die Besprechung wurde gespeichert, aber die Einladungen an %1 konnten nicht gesendet werden</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Besprechung löschen</translation>
    </message>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Besprechung beitreten</translation>
    </message>
    <message>
        <source>meeting_info_organizer_label</source>
        <translation>Organisator</translation>
    </message>
    <message>
        <source>meeting_info_updated_toast</source>
        <translation>Besprechung aktualisiert</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_apply</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Teilnehmer hinzufügen</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_and_delete_action</source>
        <translation>Absagen und löschen</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_dialog_message</source>
        <translation>Möchten Sie diese Besprechung absagen und löschen?</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_in_progress</source>
        <translation>Erstellung wird abgebrochen…</translation>
    </message>
    <message>
        <source>meeting_cancel_in_progress</source>
        <translation>Die Besprechung wird abgesagt…</translation>
    </message>
    <message>
        <source>meeting_progress_close_action</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>meeting_schedule_creation_in_progress</source>
        <translation>Wird erstellt…</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_action</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_dialog_message</source>
        <translation>Möchten Sie diese Besprechung löschen?</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_only_action</source>
        <translation>Nur löschen</translation>
    </message>
    <message>
        <source>meeting_schedule_duration_error_toast</source>
        <translation>Das Ende der Besprechung muss nach ihrem Beginn liegen</translation>
    </message>
    <message>
        <source>meeting_schedule_discard_edition_message</source>
        <translation>Das Meeting, das Sie gerade erstellen oder bearbeiten, geht verloren. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>meeting_schedule_edit_in_progress</source>
        <translation>Besprechung wird aktualisiert…</translation>
    </message>
    <message>
        <source>meeting_schedule_mandatory_field_not_filled_toast</source>
        <translation>Bitte geben Sie einen Titel ein und wählen Sie mindestens einen Teilnehmer</translation>
    </message>
    <message>
        <source>meeting_schedule_timezone_title</source>
        <translation>Zeitzone</translation>
    </message>
    <message>
        <source>meeting_schedule_title</source>
        <translation>Neue Besprechung</translation>
    </message>
    <message>
        <source>meetings_add</source>
        <translation>Besprechung erstellen</translation>
    </message>
    <message>
        <source>meetings_empty_list</source>
        <translation>Keine Besprechung</translation>
    </message>
    <message>
        <source>meetings_list_empty</source>
        <translation>Keine Besprechung</translation>
    </message>
    <message>
        <source>meetings_list_title</source>
        <translation>Besprechungen</translation>
    </message>
    <message>
        <source>meetings_search_hint</source>
        <translation>Besprechung suchen</translation>
    </message>
    <message>
        <source>new_meeting_acccessibility_label</source>
        <translation>Neue Besprechung</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>Gespeichert</translation>
    </message>
</context>
<context>
    <name>NewChatForm</name>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>Neue Gruppe</translation>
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
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>meeting_add_participants_title</source>
        <translation>Teilnehmer hinzufügen</translation>
    </message>
</context>
<context>
    <name>EmojiPicker</name>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
</context>
<context>
    <name>InCallKeypad</name>
    <message>
        <source>Press a digit to send a tone</source>
        <translation>Drücken Sie eine Ziffer, um einen Ton zu senden</translation>
    </message>
    <message>
        <source>Blind transfer to extension or number</source>
        <translation>Direkt an Nebenstelle oder Nummer vermitteln</translation>
    </message>
    <message>
        <source>Call a colleague; the original caller stays on hold</source>
        <translation>Kollegen anrufen; der erste Anrufer wird gehalten</translation>
    </message>
    <message>
        <source>Add person to conference</source>
        <translation>Person zur Konferenz hinzufügen</translation>
    </message>
    <message>
        <source>Attended transfer to extension or number</source>
        <translation>Mit Rückfrage an Nebenstelle oder Nummer vermitteln</translation>
    </message>
    <message>
        <source>Staff name, extension or number</source>
        <translation>Name, Nebenstelle oder Nummer</translation>
    </message>
    <message>
        <source>Digits sent</source>
        <translation>Gesendete Ziffern</translation>
    </message>
    <message>
        <source>Delete last digit</source>
        <translation>Letzte Ziffer löschen</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Direkt vermitteln</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
</context>
<context>
    <name>MagicSearchList</name>
    <message>
        <source>device_id</source>
        <translation>Telefon</translation>
    </message>
</context>
<context>
    <name>ParticipantProxy</name>
    <message>
        <source>This call is not a conference: nobody can be added to it.</source>
        <translation>Dieser Anruf ist keine Konferenz: Es kann niemand hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Not a SIP address: %1</source>
        <translation>Keine SIP-Adresse: %1</translation>
    </message>
    <message>
        <source>The conference could not invite new participants.</source>
        <translation>Die Konferenz konnte keine neuen Teilnehmer einladen.</translation>
    </message>
    <message>
        <source>%1 could not be invited: the conference has ended or cannot call them.</source>
        <translation>%1 konnte nicht eingeladen werden: Die Konferenz ist beendet oder kann diese Person nicht anrufen.</translation>
    </message>
</context>
<context>
    <name>RecordPage</name>
    <message>
        <source>This recording is not among those listed now: clear or change the search to generate its AI insights.</source>
        <translation>Diese Aufnahme ist gerade nicht in der Liste: Leeren oder ändern Sie die Suche, um ihre KI-Auswertung zu erstellen.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Aufnahmen</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>Unable to play recording</source>
        <translation>Aufzeichnung kann nicht abgespielt werden</translation>
    </message>
    <message>
        <source>AI processing unavailable</source>
        <translation>KI-Auswertung nicht verfügbar</translation>
    </message>
    <message>
        <source>AI insights not forgotten</source>
        <translation>KI-Auswertung nicht vergessen</translation>
    </message>
    <message>
        <source>Search recordings…</source>
        <translation>Aufzeichnungen durchsuchen…</translation>
    </message>
    <message>
        <source>Refresh recordings</source>
        <translation>Aufzeichnungen aktualisieren</translation>
    </message>
    <message>
        <source>Play %1 recording with %2</source>
        <translation>Aufzeichnung (%1) mit %2 abspielen</translation>
    </message>
    <message>
        <source>Checking PBX recordings…</source>
        <translation>Aufzeichnungen der Telefonanlage werden geprüft…</translation>
    </message>
    <message>
        <source>No recordings for this user</source>
        <translation>Keine Aufzeichnungen für diesen Benutzer</translation>
    </message>
    <message>
        <source>Recordings are not configured</source>
        <translation>Aufzeichnungen sind nicht eingerichtet</translation>
    </message>
    <message>
        <source>Select a recording</source>
        <translation>Aufzeichnung auswählen</translation>
    </message>
    <message>
        <source>Choose a call from the list to play its PBX recording.</source>
        <translation>Wählen Sie einen Anruf aus der Liste, um seine Aufzeichnung abzuspielen.</translation>
    </message>
    <message>
        <source>Downloading recording…</source>
        <translation>Aufzeichnung wird heruntergeladen…</translation>
    </message>
    <message>
        <source>Pause recording</source>
        <translation>Aufzeichnung anhalten</translation>
    </message>
    <message>
        <source>Play recording</source>
        <translation>Aufzeichnung abspielen</translation>
    </message>
    <message>
        <source>Processing with AI…</source>
        <translation>KI-Auswertung läuft…</translation>
    </message>
    <message>
        <source>Generate AI insights</source>
        <translation>KI-Auswertung erstellen</translation>
    </message>
    <message>
        <source>AI summary</source>
        <translation>KI-Zusammenfassung</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transkript</translation>
    </message>
    <message>
        <source>Forget AI insights</source>
        <translation>KI-Auswertung vergessen</translation>
    </message>
    <message>
        <source>Removes the transcript and summary kept on this computer. What your CRM was given stays there.</source>
        <translation>Entfernt das auf diesem Computer gespeicherte Transkript und die Zusammenfassung. Was Ihr CRM erhalten hat, bleibt dort.</translation>
    </message>
    <message>
        <source>Calls you record yourself are saved in %1</source>
        <translation>Anrufe, die Sie selbst aufnehmen, werden in %1 gespeichert</translation>
    </message>
    <message>
        <source>No folder for your own recordings is available.</source>
        <translation>Für Ihre eigenen Aufnahmen ist kein Ordner verfügbar.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Folder not opened</source>
        <translation>Ordner nicht geöffnet</translation>
    </message>
    <message>
        <source>No program of your desktop could open the folder. It is %1.</source>
        <translation>Kein Programm Ihres Desktops konnte den Ordner öffnen. Er befindet sich unter %1.</translation>
    </message>
</context>
<context>
    <name>ReportingPage</name>
    <message>
        <source>Refresh the report</source>
        <translation>Bericht aktualisieren</translation>
    </message>
    <message>
        <source>Back to the reports</source>
        <translation>Zurück zu den Berichten</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Berichte</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Anrufliste</translation>
    </message>
    <message>
        <source>Call Reports</source>
        <translation>Anrufberichte</translation>
    </message>
    <message>
        <source>Inbound Calls</source>
        <translation>Eingehende Anrufe</translation>
    </message>
    <message>
        <source>Outbound Calls</source>
        <translation>Ausgehende Anrufe</translation>
    </message>
    <message>
        <source>Internal Calls</source>
        <translation>Interne Anrufe</translation>
    </message>
    <message>
        <source>Answered Calls</source>
        <translation>Angenommene Anrufe</translation>
    </message>
    <message>
        <source>No Answer Calls</source>
        <translation>Unbeantwortete Anrufe</translation>
    </message>
    <message>
        <source>Abandoned Calls</source>
        <translation>Abgebrochene Anrufe</translation>
    </message>
    <message>
        <source>Congestion / Failed Calls</source>
        <translation>Überlastete / fehlgeschlagene Anrufe</translation>
    </message>
    <message>
        <source>Extension Statistics</source>
        <translation>Nebenstellen-Statistik</translation>
    </message>
    <message>
        <source>Extension Activity</source>
        <translation>Aktivität der Nebenstellen</translation>
    </message>
    <message>
        <source>Extension Answered Calls</source>
        <translation>Angenommene Anrufe der Nebenstellen</translation>
    </message>
    <message>
        <source>Extension Unanswered Calls</source>
        <translation>Unbeantwortete Anrufe der Nebenstellen</translation>
    </message>
    <message>
        <source>Queue Statistics</source>
        <translation>Warteschlangen-Statistik</translation>
    </message>
    <message>
        <source>Queue Call History</source>
        <translation>Anrufverlauf der Warteschlangen</translation>
    </message>
    <message>
        <source>Answered Queue Calls</source>
        <translation>Angenommene Warteschlangenanrufe</translation>
    </message>
    <message>
        <source>Abandoned Queue Calls</source>
        <translation>Abgebrochene Warteschlangenanrufe</translation>
    </message>
    <message>
        <source>CSV report exported</source>
        <translation>CSV-Bericht exportiert</translation>
    </message>
    <message>
        <source>CSV export failed</source>
        <translation>CSV-Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>Select a report to review tenant-wide call performance and export the results.</source>
        <translation>Wählen Sie einen Bericht, um die Anrufe der ganzen Organisation auszuwerten und die Ergebnisse zu exportieren.</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>CSV exportieren</translation>
    </message>
    <message>
        <source>Total calls</source>
        <translation>Anrufe gesamt</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Angenommen</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Nicht angenommen</translation>
    </message>
    <message>
        <source>Inbound answer rate</source>
        <translation>Annahmequote eingehend</translation>
    </message>
    <message>
        <source>Queue answer rate</source>
        <translation>Annahmequote Warteschlange</translation>
    </message>
    <message>
        <source>Connection rate</source>
        <translation>Verbindungsquote</translation>
    </message>
    <message>
        <source>Completion rate</source>
        <translation>Abschlussquote</translation>
    </message>
    <message>
        <source>Talk time</source>
        <translation>Gesprächszeit</translation>
    </message>
    <message>
        <source>Search number, caller, extension or queue…</source>
        <translation>Nummer, Anrufer, Nebenstelle oder Warteschlange suchen…</translation>
    </message>
    <message>
        <source>All directions</source>
        <translation>Alle Richtungen</translation>
    </message>
    <message>
        <source>Inbound</source>
        <translation>Eingehend</translation>
    </message>
    <message>
        <source>Outbound</source>
        <translation>Ausgehend</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>All outcomes</source>
        <translation>Alle Ergebnisse</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>Abandoned</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Congestion</source>
        <translation>Überlastung</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 Tage</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 Tage</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 Tage</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
    <message>
        <source>Caller</source>
        <translation>Anrufer</translation>
    </message>
    <message>
        <source>Destination / queue</source>
        <translation>Ziel / Warteschlange</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Quelle</translation>
    </message>
    <message>
        <source>Extension / queue</source>
        <translation>Nebenstelle / Warteschlange</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Gespräch</translation>
    </message>
    <message>
        <source>Loading tenant report…</source>
        <translation>Bericht wird geladen…</translation>
    </message>
    <message>
        <source>No calls match these filters</source>
        <translation>Keine Anrufe entsprechen diesen Filtern</translation>
    </message>
    <message>
        <source>Reporting is not configured</source>
        <translation>Berichte sind nicht eingerichtet</translation>
    </message>
    <message>
        <source>No calls to export</source>
        <translation>Keine Anrufe zu exportieren</translation>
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
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Besetzt</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>%1 anrufen</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Chat with %1</source>
        <translation>Mit %1 chatten</translation>
    </message>
    <message>
        <source>Refresh team presence</source>
        <translation>Team-Anwesenheit aktualisieren</translation>
    </message>
    <message>
        <source>Search people or enter number…</source>
        <translation>Personen suchen oder Nummer eingeben…</translation>
    </message>
    <message>
        <source>Loading the team…</source>
        <translation>Das Team wird geladen…</translation>
    </message>
    <message>
        <source>No team member matches the search</source>
        <translation>Kein Teammitglied entspricht der Suche</translation>
    </message>
    <message>
        <source>The team directory lists no one</source>
        <translation>Das Teamverzeichnis führt niemanden</translation>
    </message>
    <message>
        <source>The team directory is not configured</source>
        <translation>Das Teamverzeichnis ist nicht eingerichtet</translation>
    </message>
</context>
<context>
    <name>TeamSearchResults</name>
    <message>
        <source>Select team member %1, extension %2</source>
        <translation>Teammitglied %1 auswählen, Nebenstelle %2</translation>
    </message>
</context>
<context>
    <name>TextArea</name>
    <message>
        <source>Call this address?</source>
        <translation>Diese Adresse anrufen?</translation>
    </message>
</context>
<context>
    <name>VoicemailPage</name>
    <message>
        <source>Play the voicemail</source>
        <translation>Sprachnachricht abspielen</translation>
    </message>
    <message>
        <source>Pause the voicemail</source>
        <translation>Sprachnachricht anhalten</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Mailbox</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Diese Seite ist in dieser Version nicht verfügbar.</translation>
    </message>
    <message>
        <source>Unable to play voicemail</source>
        <translation>Sprachnachricht kann nicht abgespielt werden</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>%1 neu</translation>
    </message>
    <message>
        <source>Refresh voicemail</source>
        <translation>Mailbox aktualisieren</translation>
    </message>
    <message>
        <source>Play voicemail from %1</source>
        <translation>Sprachnachricht von %1 abspielen</translation>
    </message>
    <message>
        <source>Unknown caller</source>
        <translation>Unbekannter Anrufer</translation>
    </message>
    <message>
        <source>Checking PBX voicemail…</source>
        <translation>Mailbox der Telefonanlage wird geprüft…</translation>
    </message>
    <message>
        <source>No voicemail messages</source>
        <translation>Keine Sprachnachrichten</translation>
    </message>
    <message>
        <source>Visual voicemail is not configured</source>
        <translation>Visuelle Mailbox ist nicht eingerichtet</translation>
    </message>
    <message>
        <source>Select a voicemail</source>
        <translation>Sprachnachricht auswählen</translation>
    </message>
    <message>
        <source>Loading audio…</source>
        <translation>Audio wird geladen…</translation>
    </message>
    <message>
        <source>Playing voicemail</source>
        <translation>Sprachnachricht wird abgespielt</translation>
    </message>
    <message>
        <source>Play voicemail</source>
        <translation>Sprachnachricht abspielen</translation>
    </message>
    <message>
        <source>Call voicemail service</source>
        <translation>Mailbox anrufen</translation>
    </message>
    <message>
        <source>No voicemail number is set up for your account.</source>
        <translation>Für Ihr Konto ist keine Mailbox-Nummer eingerichtet.</translation>
    </message>
</context>
<context>
    <name>NumericPad</name>
    <message>
        <source>numpad_longpress_accessible_name</source>
        <translation>%1, lange drücken für %2</translation>
    </message>
    <message>
        <source>call_accessible_name</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>erase_accessible_name</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>AccountCore</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>account_presence_note_refused_message</source>
        <translation>Ihre Statusnotiz konnte nicht veröffentlicht werden: Die gespeicherte Notiz wird wieder angezeigt.</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refreshing</source>
        <translation>Wird aktualisiert…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_progress</source>
        <translation>Verbindung wird hergestellt…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_failed</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_no_answer</source>
        <translation>Keine Antwort vom Server</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refused</source>
        <translation>Abgelehnt (%1)</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_cleared</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>manage_account_status_connected_summary</source>
        <translation>Sie sind online und erreichbar.</translation>
    </message>
    <message>
        <source>manage_account_status_failed_summary</source>
        <translation>Verbindungsfehler, prüfen Sie Ihre Einstellungen.</translation>
    </message>
    <message>
        <source>manage_account_status_no_answer_summary</source>
        <translation>Der Server antwortet nicht: Prüfen Sie seine Adresse und Ihr Netzwerk.</translation>
    </message>
    <message>
        <source>manage_account_status_refused_summary</source>
        <translation>Der Server hat die Anmeldung abgelehnt: %1.</translation>
    </message>
    <message>
        <source>manage_account_status_cleared_summary</source>
        <translation>Konto deaktiviert, Sie erhalten keine Anrufe oder Nachrichten.</translation>
    </message>
</context>
<context>
    <name>CallModel</name>
    <message>
        <source>call_transfer_failed_reason_toast</source>
        <translation>Vermittlung fehlgeschlagen: %1 (%2).</translation>
    </message>
    <message>
        <source>call_transfer_failed_status_toast</source>
        <translation>Vermittlung fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_found</source>
        <translation>die Nummer wurde nicht gefunden</translation>
    </message>
    <message>
        <source>call_transfer_failure_incomplete</source>
        <translation>die Nummer ist unvollständig</translation>
    </message>
    <message>
        <source>call_transfer_failure_unreachable</source>
        <translation>das Ziel war nicht erreichbar</translation>
    </message>
    <message>
        <source>call_transfer_failure_no_answer</source>
        <translation>das Ziel hat nicht geantwortet</translation>
    </message>
    <message>
        <source>call_transfer_failure_busy</source>
        <translation>das Ziel ist besetzt</translation>
    </message>
    <message>
        <source>call_transfer_failure_declined</source>
        <translation>die Vermittlung wurde abgelehnt</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_acceptable</source>
        <translation>das Ziel kann diesen Anruf nicht annehmen</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_supported</source>
        <translation>die Gegenseite kann keine Anrufe vermitteln</translation>
    </message>
    <message>
        <source>call_transfer_failure_call_gone</source>
        <translation>der Anruf besteht nicht mehr</translation>
    </message>
    <message>
        <source>call_transfer_failure_unavailable</source>
        <translation>der Dienst ist nicht verfügbar</translation>
    </message>
    <message>
        <source>call_error_no_audio_toast</source>
        <translation>Der Anruf wurde beendet: kein Ton von der Gegenseite</translation>
    </message>
    <message>
        <source>call_record_no_folder_message</source>
        <translation>Der Anruf kann nicht aufgenommen werden: Es ist kein Ordner für Aufnahmen verfügbar.</translation>
    </message>
    <message>
        <source>call_record_failed_message</source>
        <translation>Der Anruf kann nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>call_hold_failed_message</source>
        <translation>Der Anruf konnte nicht gehalten werden (%1).</translation>
    </message>
    <message>
        <source>call_resume_failed_message</source>
        <translation>Der Anruf konnte nicht fortgesetzt werden (%1).</translation>
    </message>
    <message>
        <source>call_update_failed_message</source>
        <translation>Der Anruf konnte nicht geändert werden (%1).</translation>
    </message>
    <message>
        <source>call_conference_layout_refused</source>
        <translation>Die Ansicht kann nur für eine auf diesem Computer gemischte Konferenz gewählt werden.</translation>
    </message>
    <message>
        <source>call_screen_sharing_conference</source>
        <translation>Eine auf diesem Computer gemischte Konferenz teilt weder Bildschirm noch Fenster.</translation>
    </message>
    <message>
        <source>call_screen_sharing_failed</source>
        <translation>Bildschirm oder Fenster können nicht geteilt werden.</translation>
    </message>
    <message>
        <source>call_screen_sharing_other</source>
        <translation>Ein anderer Teilnehmer teilt bereits einen Bildschirm.</translation>
    </message>
    <message>
        <source>call_error_no_response_toast</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>call_error_forbidden_resource_toast</source>
        <translation>403: Zugriff verweigert</translation>
    </message>
    <message>
        <source>call_error_user_declined_toast</source>
        <translation>Der Teilnehmer hat den Anruf abgelehnt</translation>
    </message>
    <message>
        <source>call_error_user_not_found_toast</source>
        <translation>Teilnehmer nicht gefunden</translation>
    </message>
    <message>
        <source>call_error_not_answered_toast</source>
        <translation>Zeitüberschreitung der Anfrage</translation>
    </message>
    <message>
        <source>call_error_user_busy_toast</source>
        <translation>Der Teilnehmer ist besetzt</translation>
    </message>
    <message>
        <source>call_error_io_error_toast</source>
        <translation>Dienst nicht verfügbar oder Netzwerkfehler</translation>
    </message>
    <message>
        <source>call_error_do_not_disturb_toast</source>
        <translation>Der Teilnehmer möchte nicht gestört werden</translation>
    </message>
    <message>
        <source>call_error_incompatible_media_params_toast</source>
        <translation>Der Teilnehmer kann Ihren Anruf nicht annehmen</translation>
    </message>
    <message>
        <source>call_error_temporarily_unavailable_toast</source>
        <translation>Vorübergehend nicht erreichbar</translation>
    </message>
    <message>
        <source>call_error_server_timeout_toast</source>
        <translation>Zeitüberschreitung des Servers</translation>
    </message>
    <message>
        <source>call_hold_refused_ended</source>
        <translation>Der Anruf konnte nicht gehalten werden: Er ist beendet.</translation>
    </message>
    <message>
        <source>call_hold_refused_now</source>
        <translation>Der Anruf konnte gerade nicht gehalten werden. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>call_resume_refused_ended</source>
        <translation>Der Anruf konnte nicht fortgesetzt werden: Er ist beendet.</translation>
    </message>
    <message>
        <source>call_resume_refused_now</source>
        <translation>Der Anruf konnte gerade nicht fortgesetzt werden. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>call_transfer_refused_address</source>
        <translation>Der Anruf konnte nicht vermittelt werden: %1 ist keine gültige Adresse.</translation>
    </message>
    <message>
        <source>call_transfer_refused_ended</source>
        <translation>Der Anruf konnte nicht vermittelt werden: Er ist beendet.</translation>
    </message>
    <message>
        <source>call_transfer_refused_not_connected</source>
        <translation>Der Anruf konnte nicht vermittelt werden: Er ist nicht verbunden.</translation>
    </message>
    <message>
        <source>call_transfer_refused_call_ended</source>
        <translation>Der Anruf konnte nicht vermittelt werden: Der Anruf, der ihn übernehmen sollte, ist beendet.</translation>
    </message>
    <message>
        <source>call_transfer_refused_calls_not_connected</source>
        <translation>Der Anruf konnte nicht vermittelt werden: Beide Anrufe müssen verbunden sein.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_ended</source>
        <translation>Der Ton konnte nicht gesendet werden: Der Anruf ist beendet.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_connected</source>
        <translation>Der Ton konnte nicht gesendet werden: Der Anruf ist noch nicht verbunden.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_a_key</source>
        <translation>Der Ton konnte nicht gesendet werden: „%1“ ist keine Taste des Tastenfelds.</translation>
    </message>
</context>
<context>
    <name>NotificationBackend</name>
    <message>
        <source>incoming_call</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>accept_button</source>
        <translation>Akzeptieren</translation>
    </message>
    <message>
        <source>decline_button</source>
        <translation>Ablehnen</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_error_creating_notification</source>
        <translation>Die Benachrichtigung konnte nicht angezeigt werden.</translation>
    </message>
</context>
<context>
    <name>ChatAudioContent</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>voice_message_stop_recording_accessible_name</source>
        <translation>Aufnahme beenden</translation>
    </message>
    <message>
        <source>voice_message_play_accessible_name</source>
        <translation>Sprachnachricht abspielen</translation>
    </message>
    <message>
        <source>voice_message_pause_accessible_name</source>
        <translation>Sprachnachricht anhalten</translation>
    </message>
    <message>
        <source>information_popup_voice_message_error_message</source>
        <translation>Sprachnachricht konnte nicht erstellt werden: Fehler im Rekorder</translation>
    </message>
    <message>
        <source>voice_message_not_made_error</source>
        <translation>Aus der Aufnahme konnte keine Sprachnachricht erstellt werden.</translation>
    </message>
</context>
<context>
    <name>RecorderCore</name>
    <message>
        <source>recorder_unavailable_error</source>
        <translation>Keine Sprachnachricht möglich: Es kann kein Ton aufgenommen werden.</translation>
    </message>
</context>
<context>
    <name>RemotePhonebookSync</name>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>On a call</source>
        <translation>Im Gespräch</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Klingelt</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Nicht erreichbar</translation>
    </message>
    <message>
        <source>Directory entities are not supported.</source>
        <translation>Entitäten werden in Verzeichnissen nicht unterstützt.</translation>
    </message>
    <message>
        <source>Unexpected directory document.</source>
        <translation>Unerwartetes Verzeichnisdokument.</translation>
    </message>
    <message>
        <source>Missing directory document.</source>
        <translation>Verzeichnisdokument fehlt.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>Incoming call from %1 on your desk phone.</source>
        <translation>Eingehender Anruf von %1 auf Ihrem Tischtelefon.</translation>
    </message>
    <message>
        <source>Your desk phone is ringing.</source>
        <translation>Ihr Tischtelefon klingelt.</translation>
    </message>
    <message>
        <source>The call parked in slot %1 was not retrieved: no account is connected.</source>
        <translation>Der in Parkposition %1 geparkte Anruf wurde nicht zurückgeholt: kein Konto ist verbunden.</translation>
    </message>
</context>
<context>
    <name>PresenceSetCustomStatus</name>
    <message>
        <source>contact_presence_button_set_custom_status_title</source>
        <translation>Eine individuelle Statusnachricht setzen</translation>
    </message>
    <message>
        <source>contact_presence_button_save_custom_status</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>contact_presence_custom_status_not_published_toast</source>
        <translation>Dieses Konto veröffentlicht seine Anwesenheit nicht: Der eigene Status kann nicht gesetzt werden.</translation>
    </message>
</context>
<context>
    <name>PresenceStatusItem</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>contact_presence_status_not_published_toast</source>
        <translation>Dieses Konto veröffentlicht seine Anwesenheit nicht: Sein Status kann nicht geändert werden.</translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message>
        <source>contact_presence_reset_status</source>
        <translation>Status zurücksetzen</translation>
    </message>
    <message>
        <source>contact_presence_custom_status</source>
        <translation>Individueller Status</translation>
    </message>
    <message>
        <source>contact_presence_button_set_custom_status</source>
        <translation>Festlegen</translation>
    </message>
    <message>
        <source>contact_presence_button_edit_custom_status</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>contact_presence_button_delete_custom_status</source>
        <translation>Löschen</translation>
    </message>
</context>
<context>
    <name>ContactEdition</name>
    <message>
        <source>contact_editor_title</source>
        <translation>Kontakt bearbeiten</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>close_accessible_name</source>
        <translation>Schließe %1</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Änderungen werden verworfen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_first_name_or_company_not_filled</source>
        <translation>Bitte geben Sie einen Vornamen oder einen Firmennamen ein</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_address_or_number_not_filled</source>
        <translation>Bitte geben Sie eine SIP-Adresse oder Telefonnummer ein</translation>
    </message>
    <message>
        <source>contact_editor_add_image_label</source>
        <translation>Bild hinzufügen</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>edit_contact_image_accessible_name</source>
        <translation>Kontaktbild bearbeiten</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>delete_contact_image_accessible_name</source>
        <translation>Kontaktbild löschen</translation>
    </message>
    <message>
        <source>contact_editor_first_name</source>
        <translation>Vorname</translation>
    </message>
    <message>
        <source>contact_editor_last_name</source>
        <translation>Nachname</translation>
    </message>
    <message>
        <source>contact_editor_company</source>
        <translation>Unternehmen</translation>
    </message>
    <message>
        <source>contact_editor_job_title</source>
        <translation>Beruf</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP-Adresse</translation>
    </message>
    <message>
        <source>sip_address_number_accessible_name</source>
        <translation>SIP-Adressen-Nummer %1</translation>
    </message>
    <message>
        <source>remove_sip_address_accessible_name</source>
        <translation>Lösche SIP-Adresse %1</translation>
    </message>
    <message>
        <source>new_sip_address_accessible_name</source>
        <translation>Neue SIP Adresse</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>phone_number_number_accessible_name</source>
        <translation>Telefonnummer %1</translation>
    </message>
    <message>
        <source>remove_phone_number_accessible_name</source>
        <translation>Lösche Telefonnummer %1</translation>
    </message>
    <message>
        <source>new_phone_number_accessible_name</source>
        <translation>Neue Telefonnummer</translation>
    </message>
    <message>
        <source>contact_editor_existing_contact_message</source>
        <translation>%1 hat bereits die Adresse %2. Diesen Kontakt durch den neuen ersetzen?</translation>
    </message>
    <message>
        <source>contact_picture_chooser_title</source>
        <translation>Bild für den Kontakt wählen</translation>
    </message>
</context>
<context>
    <name>ContactListView</name>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Verkleinern %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Vergrößern %1</translation>
    </message>
</context>
<context>
    <name>ContactListItem</name>
    <message>
        <source>contact_list_item_menu_title</source>
        <translation>Kontaktoptionen</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>call_with_contact_name_accessible_button</source>
        <translation>Anruf %1</translation>
    </message>
    <message>
        <source>video_call_with_contact_name_accessible_button</source>
        <translation>Videoanruf %1</translation>
    </message>
    <message>
        <source>message_with_contact_name_accessible_button</source>
        <translation>Nachricht %1</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>contact_sharing_email_title</source>
        <translation>Kontakt teilen</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_error</source>
        <translation>VCard-Erstellung fehlgeschlagen</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_title</source>
        <translation>VCard erstellt</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_success</source>
        <translation>VCard in %1 gespeichert</translation>
    </message>
</context>
<context>
    <name>PbxCallHistoryModel</name>
    <message>
        <source>Incoming</source>
        <translation>Eingehend</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Ausgehend</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Angenommen</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Besetzt</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Missed</source>
        <translation>Verpasst</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Keine Antwort</translation>
    </message>
    <message>
        <source>PBX call history is temporarily unavailable.</source>
        <translation>Der Anrufverlauf der Telefonanlage ist vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid call history response.</source>
        <translation>Die Telefonanlage hat einen ungültigen Anrufverlauf geliefert.</translation>
    </message>
</context>
<context>
    <name>PbxChatSyncModel</name>
    <message>
        <source>PBX chat history is temporarily unavailable.</source>
        <translation>Der Nachrichtenverlauf der Telefonanlage ist vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid chat history response.</source>
        <translation>Die Telefonanlage hat einen ungültigen Nachrichtenverlauf geliefert.</translation>
    </message>
</context>
<context>
    <name>PbxRecordingModel</name>
    <message>
        <source>Outgoing</source>
        <translation>Ausgehend</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Eingehend</translation>
    </message>
    <message>
        <source>PBX recordings are temporarily unavailable.</source>
        <translation>Die Aufzeichnungen der Telefonanlage sind vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid recordings response.</source>
        <translation>Die Telefonanlage hat eine ungültige Aufzeichnungsliste geliefert.</translation>
    </message>
    <message>
        <source>This recording could not be downloaded from the PBX.</source>
        <translation>Diese Aufzeichnung konnte nicht von der Telefonanlage heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The recording could not be prepared for playback.</source>
        <translation>Die Aufzeichnung konnte nicht für die Wiedergabe vorbereitet werden.</translation>
    </message>
    <message>
        <source>The recording could not be downloaded for AI processing.</source>
        <translation>Die Aufzeichnung konnte nicht für die KI-Auswertung heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The licensed AI service could not process this recording.</source>
        <translation>Der lizenzierte KI-Dienst konnte diese Aufzeichnung nicht verarbeiten.</translation>
    </message>
    <message>
        <source>OpenAI could not transcribe this recording.</source>
        <translation>OpenAI konnte diese Aufzeichnung nicht transkribieren.</translation>
    </message>
    <message>
        <source>OpenAI could not summarise this transcript.</source>
        <translation>OpenAI konnte dieses Transkript nicht zusammenfassen.</translation>
    </message>
    <message>
        <source>The transcript and summary stay on this computer: the settings file %1 could not be written.</source>
        <translation>Transkript und Zusammenfassung bleiben auf diesem Computer: Die Einstellungsdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>PbxReportingModel</name>
    <message>
        <source>Tenant reporting is temporarily unavailable.</source>
        <translation>Die Auswertungen der Organisation sind vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid reporting response.</source>
        <translation>Die Telefonanlage hat eine ungültige Auswertung geliefert.</translation>
    </message>
    <message>
        <source>PBX call reports loaded, but queue history is temporarily unavailable.</source>
        <translation>Die Anrufberichte sind geladen, der Warteschlangenverlauf ist aber vorübergehend nicht verfügbar.</translation>
    </message>
    <message>
        <source>There are no reporting rows to export.</source>
        <translation>Es gibt keine Zeilen zum Exportieren.</translation>
    </message>
    <message>
        <source>The CSV report could not be written.</source>
        <translation>Der CSV-Bericht konnte nicht geschrieben werden.</translation>
    </message>
</context>
<context>
    <name>PbxVoicemailModel</name>
    <message>
        <source>The PBX voicemail list could not be downloaded.</source>
        <translation>Die Sprachnachrichten konnten nicht von der Telefonanlage geladen werden.</translation>
    </message>
    <message>
        <source>The PBX rejected the voicemail API credentials.</source>
        <translation>Die Telefonanlage hat die Zugangsdaten für die Mailbox abgelehnt.</translation>
    </message>
    <message>
        <source>The PBX voicemail API does not support this request.</source>
        <translation>Die Mailbox-Schnittstelle der Telefonanlage unterstützt diese Anfrage nicht.</translation>
    </message>
    <message>
        <source>The PBX returned an unsupported voicemail response.</source>
        <translation>Die Telefonanlage hat eine nicht unterstützte Antwort zur Mailbox geliefert.</translation>
    </message>
    <message>
        <source>Date unavailable</source>
        <translation>Datum unbekannt</translation>
    </message>
    <message>
        <source>The voicemail audio could not be downloaded from the PBX.</source>
        <translation>Die Sprachnachricht konnte nicht von der Telefonanlage heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The voicemail audio could not be prepared for playback.</source>
        <translation>Die Sprachnachricht konnte nicht für die Wiedergabe vorbereitet werden.</translation>
    </message>
</context>
<context>
    <name>MeetingListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Besprechung abgesagt</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>Heute keine Besprechungen</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Besprechung löschen</translation>
    </message>
</context>
<context>
    <name>RecordListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Besprechung abgesagt</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>Heute keine Besprechungen</translation>
    </message>
</context>
<context>
    <name>CrmConnector</name>
    <message>
        <source>the CRM did not tell which account signed in</source>
        <translation>das CRM hat nicht mitgeteilt, welches Konto angemeldet ist</translation>
    </message>
    <message>
        <source>%1 could not be reached. The connection will be renewed in a minute.</source>
        <translation>%1 war nicht erreichbar. Die Verbindung wird in einer Minute erneuert.</translation>
    </message>
    <message>
        <source>%1 is not available for the moment (HTTP %2). The connection will be renewed in a minute.</source>
        <translation>%1 ist im Moment nicht verfügbar (HTTP %2). Die Verbindung wird in einer Minute erneuert.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Verbunden</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Nicht verbunden</translation>
    </message>
    <message>
        <source>%1 could not log the call with %2 (%3): it is not in the CRM.</source>
        <translation>%1 konnte den Anruf mit %2 nicht protokollieren (%3): Er fehlt im CRM.</translation>
    </message>
    <message>
        <source>CRM call log</source>
        <translation>CRM-Anrufprotokoll</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>the look-up of the caller failed</source>
        <translation>die Suche nach dem Anrufer ist fehlgeschlagen</translation>
    </message>
    <message>
        <source>signed out</source>
        <translation>abgemeldet</translation>
    </message>
    <message>
        <source>another sign-in replaced the account it was taken for</source>
        <translation>eine andere Anmeldung hat das Konto ersetzt, für das er erfasst wurde</translation>
    </message>
    <message>
        <source>the CRM settings were changed for another account</source>
        <translation>die CRM-Einstellungen wurden für ein anderes Konto geändert</translation>
    </message>
</context>
<context>
    <name>JupixCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Try again after registration.</source>
        <translation>Die CRM-Konfiguration ist noch nicht bereit. Versuchen Sie es nach der Registrierung erneut.</translation>
    </message>
    <message>
        <source>Jupix sign-in timed out. Click Connect to try again.</source>
        <translation>Die Jupix-Anmeldung hat zu lange gedauert. Klicken Sie auf Verbinden, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Jupix is not configured. Provision its client ID and secure OAuth broker URL first.</source>
        <translation>Jupix ist nicht eingerichtet. Stellen Sie zuerst die Client-ID und die sichere OAuth-Broker-Adresse bereit.</translation>
    </message>
    <message>
        <source>The Jupix callback port 17780 is unavailable.</source>
        <translation>Der Jupix-Rückrufport 17780 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Unable to open the Jupix authorization page.</source>
        <translation>Die Jupix-Autorisierungsseite kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Jupix returned an invalid authorization state.</source>
        <translation>Jupix hat einen ungültigen Autorisierungsstatus zurückgegeben.</translation>
    </message>
    <message>
        <source>Jupix authorization was not completed: %1</source>
        <translation>Die Jupix-Autorisierung wurde nicht abgeschlossen: %1</translation>
    </message>
    <message>
        <source>Jupix did not return an authorization code.</source>
        <translation>Jupix hat keinen Autorisierungscode zurückgegeben.</translation>
    </message>
    <message>
        <source>Jupix token exchange failed: %1</source>
        <translation>Der Jupix-Tokenaustausch ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Jupix refresh token.</source>
        <translation>Der Schlüsselbund des Desktops konnte das Jupix-Aktualisierungstoken nicht speichern.</translation>
    </message>
    <message>
        <source>Jupix</source>
        <translation>Jupix</translation>
    </message>
    <message>
        <source>Jupix connection has expired. Connect the account again.</source>
        <translation>Die Jupix-Verbindung ist abgelaufen. Verbinden Sie das Konto erneut.</translation>
    </message>
    <message>
        <source>The rotated Jupix refresh token could not be stored securely.</source>
        <translation>Das erneuerte Jupix-Aktualisierungstoken konnte nicht sicher gespeichert werden.</translation>
    </message>
    <message>
        <source>Jupix contact search failed (%1).</source>
        <translation>Die Jupix-Kontaktsuche ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>Jupix contact</source>
        <translation>Jupix-Kontakt</translation>
    </message>
</context>
<context>
    <name>OpenCrmModel</name>
    <message>
        <source>OpenCRM record</source>
        <translation>OpenCRM-Datensatz</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>Die CRM-Konfiguration ist noch nicht bereit. Bitte versuchen Sie es nach der Registrierung erneut.</translation>
    </message>
    <message>
        <source>Enter a valid HTTPS OpenCRM system URL.</source>
        <translation>Geben Sie eine gültige HTTPS-Adresse des OpenCRM-Systems ein.</translation>
    </message>
    <message>
        <source>Enter the OpenCRM API key and passkey.</source>
        <translation>Geben Sie den OpenCRM-API-Schlüssel und das Kennwort ein.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the OpenCRM API credentials.</source>
        <translation>Der Schlüsselbund des Desktops konnte die OpenCRM-API-Zugangsdaten nicht speichern.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM system URL first.</source>
        <translation>Richten Sie zuerst die Adresse des OpenCRM-Systems ein.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM API key and passkey first.</source>
        <translation>Richten Sie zuerst den OpenCRM-API-Schlüssel und das Kennwort ein.</translation>
    </message>
    <message>
        <source>OpenCRM connection failed (%1). Check the tenant URL and API credentials.</source>
        <translation>Die OpenCRM-Verbindung ist fehlgeschlagen (%1). Prüfen Sie die Mandantenadresse und die API-Zugangsdaten.</translation>
    </message>
    <message>
        <source>OpenCRM search failed (%1).</source>
        <translation>Die OpenCRM-Suche ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>OpenCRM call logging requires an assigned user ID in CRM settings.</source>
        <translation>Für die Anrufprotokollierung in OpenCRM wird in den CRM-Einstellungen eine zugewiesene Benutzer-ID benötigt.</translation>
    </message>
    <message>
        <source>%1 call %2 %3</source>
        <translation>%1 Anruf %2 %3</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Eingehender</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Ausgehender</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>an</translation>
    </message>
    <message>
        <source>Agent: %1
Telephone: %2
Duration: %3 seconds</source>
        <translation>Agent: %1
Telefon: %2
Dauer: %3 Sekunden</translation>
    </message>
    <message>
        <source>OpenCRM could not create the call Activity (%1).</source>
        <translation>OpenCRM konnte die Anrufaktivität nicht anlegen (%1).</translation>
    </message>
</context>
<context>
    <name>ReapitCrmModel</name>
    <message>
        <source>Reapit contact</source>
        <translation>Reapit-Kontakt</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>Die CRM-Konfiguration ist noch nicht bereit. Bitte versuchen Sie es nach der Registrierung erneut.</translation>
    </message>
    <message>
        <source>Reapit is not configured. Provision the Reapit application client ID first.</source>
        <translation>Reapit ist nicht eingerichtet. Stellen Sie zuerst die Client-ID der Reapit-Anwendung bereit.</translation>
    </message>
    <message>
        <source>The Reapit callback port 17778 is unavailable.</source>
        <translation>Der Reapit-Rückrufport 17778 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Unable to open the Reapit authorization page.</source>
        <translation>Die Reapit-Autorisierungsseite kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Reapit sign-in timed out. Click Connect to try again.</source>
        <translation>Die Reapit-Anmeldung hat zu lange gedauert. Klicken Sie auf Verbinden, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Reapit returned an invalid authorization state.</source>
        <translation>Reapit hat einen ungültigen Autorisierungsstatus zurückgegeben.</translation>
    </message>
    <message>
        <source>Reapit authorization was not completed: %1</source>
        <translation>Die Reapit-Autorisierung wurde nicht abgeschlossen: %1</translation>
    </message>
    <message>
        <source>Reapit did not return an authorization code.</source>
        <translation>Reapit hat keinen Autorisierungscode zurückgegeben.</translation>
    </message>
    <message>
        <source>Reapit token exchange failed: %1</source>
        <translation>Der Reapit-Tokenaustausch ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Reapit refresh token.</source>
        <translation>Der Schlüsselbund des Desktops konnte das Reapit-Aktualisierungstoken nicht speichern.</translation>
    </message>
    <message>
        <source>Reapit connection has expired. Connect the account again.</source>
        <translation>Die Reapit-Verbindung ist abgelaufen. Verbinden Sie das Konto erneut.</translation>
    </message>
    <message>
        <source>The rotated Reapit refresh token could not be stored securely.</source>
        <translation>Das erneuerte Reapit-Aktualisierungstoken konnte nicht sicher gespeichert werden.</translation>
    </message>
    <message>
        <source>Reapit contact search failed (%1).</source>
        <translation>Die Reapit-Kontaktsuche ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>Reapit call logging requires a provisioned journal entry type ID.</source>
        <translation>Für die Anrufprotokollierung in Reapit wird eine bereitgestellte Journaleintragstyp-ID benötigt.</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 Anruf %2 %3. Agent: %4. Dauer: %5 Sekunden.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Eingehender</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Ausgehender</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>an</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry (%1).</source>
        <translation>Reapit konnte den Journaleintrag des Anrufs nicht anlegen (%1).</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry: %1</source>
        <translation>Reapit konnte den Journaleintrag des Anrufs nicht anlegen: %1</translation>
    </message>
    <message>
        <source>The matching Reapit call activity could not be found for these AI insights.</source>
        <translation>Die passende Reapit-Anrufaktivität für diese KI-Auswertung wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>KI-Zusammenfassung
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transkript
%1</translation>
    </message>
</context>
<context>
    <name>SalesforceCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>Die CRM-Konfiguration ist noch nicht bereit. Bitte versuchen Sie es nach der Registrierung erneut.</translation>
    </message>
    <message>
        <source>Salesforce session renewal failed (%1). Retry or connect the account again.</source>
        <translation>Die Erneuerung der Salesforce-Sitzung ist fehlgeschlagen (%1). Versuchen Sie es erneut oder verbinden Sie das Konto neu.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the replacement Salesforce token. Connect again.</source>
        <translation>Der Schlüsselbund des Desktops konnte das neue Salesforce-Token nicht speichern. Verbinden Sie erneut.</translation>
    </message>
    <message>
        <source>Salesforce is not configured. Provision the Salesforce OAuth client ID first.</source>
        <translation>Salesforce ist nicht eingerichtet. Stellen Sie zuerst die Salesforce-OAuth-Client-ID bereit.</translation>
    </message>
    <message>
        <source>Salesforce callback must be %1.</source>
        <translation>Die Salesforce-Rückrufadresse muss %1 sein.</translation>
    </message>
    <message>
        <source>The Salesforce sign-in address must be an https address.</source>
        <translation>Die Salesforce-Anmeldeadresse muss eine HTTPS-Adresse sein.</translation>
    </message>
    <message>
        <source>The Salesforce callback port 17779 is unavailable.</source>
        <translation>Der Salesforce-Rückrufport 17779 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Unable to open the Salesforce authorization page.</source>
        <translation>Die Salesforce-Autorisierungsseite kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Salesforce sign-in timed out. Connect the account again.</source>
        <translation>Die Salesforce-Anmeldung hat zu lange gedauert. Verbinden Sie das Konto erneut.</translation>
    </message>
    <message>
        <source>Salesforce returned an invalid authorization state.</source>
        <translation>Salesforce hat einen ungültigen Autorisierungsstatus zurückgegeben.</translation>
    </message>
    <message>
        <source>Salesforce authorization was not completed.</source>
        <translation>Die Salesforce-Autorisierung wurde nicht abgeschlossen.</translation>
    </message>
    <message>
        <source>Salesforce did not return an authorization code.</source>
        <translation>Salesforce hat keinen Autorisierungscode zurückgegeben.</translation>
    </message>
    <message>
        <source>Salesforce token exchange failed (%1). Check the OAuth app settings.</source>
        <translation>Der Salesforce-Tokenaustausch ist fehlgeschlagen (%1). Prüfen Sie die Einstellungen der OAuth-App.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Salesforce refresh token.</source>
        <translation>Der Schlüsselbund des Desktops konnte das Salesforce-Aktualisierungstoken nicht speichern.</translation>
    </message>
    <message>
        <source>Salesforce contact search failed (%1).</source>
        <translation>Die Salesforce-Kontaktsuche ist fehlgeschlagen (%1).</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 Anruf %2 %3. Agent: %4. Dauer: %5 Sekunden.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Eingehender</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Ausgehender</translation>
    </message>
    <message>
        <source>from</source>
        <translation>von</translation>
    </message>
    <message>
        <source>to</source>
        <translation>an</translation>
    </message>
    <message>
        <source>Incoming call from %1</source>
        <translation>Eingehender Anruf von %1</translation>
    </message>
    <message>
        <source>Outgoing call to %1</source>
        <translation>Ausgehender Anruf an %1</translation>
    </message>
    <message>
        <source>Salesforce could not create the call activity (%1).</source>
        <translation>Salesforce konnte die Anrufaktivität nicht anlegen (%1).</translation>
    </message>
    <message>
        <source>Signed out of Salesforce before it could write the waiting call activities (%1).</source>
        <translation>Von Salesforce abgemeldet, bevor die wartenden Anrufaktivitäten geschrieben werden konnten (%1).</translation>
    </message>
    <message>
        <source>The matching Salesforce call activity could not be found for these AI insights.</source>
        <translation>Die passende Salesforce-Anrufaktivität für diese KI-Auswertung wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>

AI Summary
%1</source>
        <translation>

KI-Zusammenfassung
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transkript
%1</translation>
    </message>
    <message>
        <source>Salesforce could not update the call activity with AI insights (%1).</source>
        <translation>Salesforce konnte die Anrufaktivität nicht mit der KI-Auswertung ergänzen (%1).</translation>
    </message>
</context>
<context>
    <name>ZohoCrmModel</name>
    <message>
        <source>Zoho CRM record</source>
        <translation>Zoho-CRM-Datensatz</translation>
    </message>
    <message>
        <source>Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker address first.</source>
        <translation>Zoho CRM ist nicht eingerichtet. Stellen Sie zuerst die Zoho-Client-ID und die sichere Adresse des Token-Brokers bereit.</translation>
    </message>
    <message>
        <source>The Zoho callback port 17777 is unavailable. Close any other Brevane instance and try again.</source>
        <translation>Der Zoho-Rückrufport 17777 ist nicht verfügbar. Schließen Sie andere Brevane-Instanzen und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Zoho sign-in timed out. Click Connect to try again.</source>
        <translation>Die Zoho-Anmeldung hat zu lange gedauert. Klicken Sie auf Verbinden, um es erneut zu versuchen.</translation>
    </message>
    <message>
        <source>Unable to open the Zoho authorization page.</source>
        <translation>Die Zoho-Autorisierungsseite kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Zoho returned an invalid authorization state.</source>
        <translation>Zoho hat einen ungültigen Autorisierungsstatus zurückgegeben.</translation>
    </message>
    <message>
        <source>Zoho authorization was not completed: %1</source>
        <translation>Die Zoho-Autorisierung wurde nicht abgeschlossen: %1</translation>
    </message>
    <message>
        <source>Zoho did not return an authorization code.</source>
        <translation>Zoho hat keinen Autorisierungscode zurückgegeben.</translation>
    </message>
    <message>
        <source>Zoho returned an accounts server that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho hat einen Kontenserver genannt, der keine sichere Zoho-Adresse ist.</translation>
    </message>
    <message>
        <source>Zoho token exchange failed.</source>
        <translation>Der Zoho-Tokenaustausch ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Zoho connection failed: %1</source>
        <translation>Die Zoho-Verbindung ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>Zoho returned an API domain that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho hat eine API-Domain genannt, die keine sichere Zoho-Adresse ist.</translation>
    </message>
    <message>
        <source>Zoho connected, but the desktop&apos;s secret store could not keep the refresh token.</source>
        <translation>Zoho ist verbunden, aber der Schlüsselbund des Desktops konnte das Aktualisierungstoken nicht speichern.</translation>
    </message>
    <message>
        <source>Zoho could not be reached. The connection will be renewed in a minute.</source>
        <translation>Zoho ist nicht erreichbar. Die Verbindung wird in einer Minute erneuert.</translation>
    </message>
    <message>
        <source>Zoho connection has expired. Connect the account again.</source>
        <translation>Die Zoho-Verbindung ist abgelaufen. Verbinden Sie das Konto erneut.</translation>
    </message>
    <message>
        <source>CRM contact</source>
        <translation>CRM-Kontakt</translation>
    </message>
    <message>
        <source>Brevane user</source>
        <translation>Brevane-Benutzer</translation>
    </message>
    <message>
        <source>Incoming Call From %1 answered by Agent %2</source>
        <translation>Eingehender Anruf von %1, angenommen von Agent %2</translation>
    </message>
    <message>
        <source>Outgoing Call To %1 made by Agent %2</source>
        <translation>Ausgehender Anruf an %1, getätigt von Agent %2</translation>
    </message>
    <message>
        <source>%1 call with %2. Answered by %3. Actual duration: %4 seconds.</source>
        <translation>%1-Anruf mit %2. Angenommen von %3. Tatsächliche Dauer: %4 Sekunden.</translation>
    </message>
    <message>
        <source>Zoho could not create the call activity. Reconnect Zoho CRM to grant call logging access.</source>
        <translation>Zoho konnte die Anrufaktivität nicht anlegen. Verbinden Sie Zoho CRM erneut, um die Anrufprotokollierung zu erlauben.</translation>
    </message>
    <message>
        <source>Zoho returned an error while creating the call activity.</source>
        <translation>Zoho hat beim Anlegen der Anrufaktivität einen Fehler gemeldet.</translation>
    </message>
    <message>
        <source>The matching Zoho call activity could not be found for these AI insights.</source>
        <translation>Die passende Zoho-Anrufaktivität für diese KI-Auswertung wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>KI-Zusammenfassung
%1</translation>
    </message>
    <message>
        <source>Transcript
%1</source>
        <translation>Transkript
%1</translation>
    </message>
    <message>
        <source>Zoho could not save the AI summary. Reconnect Zoho CRM to grant call update access.</source>
        <translation>Zoho konnte die KI-Zusammenfassung nicht speichern. Verbinden Sie Zoho CRM erneut, um das Aktualisieren von Anrufen zu erlauben.</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentModel</name>
    <message>
        <source>download_error_object_doesnt_exist</source>
        <translation>Interner Fehler: Die Nachricht dieses Inhalts gibt es nicht mehr!</translation>
    </message>
    <message>
        <source>download_file_server_error</source>
        <translation>Fehler beim Herunterladen des Inhalts: %1</translation>
    </message>
    <message>
        <source>download_file_error_no_safe_file_path</source>
        <translation>Für %1 kann kein sicherer Dateipfad angelegt werden</translation>
    </message>
    <message>
        <source>download_file_error_file_transfer_unavailable</source>
        <translation>Diese Datei wurde bereits heruntergeladen und liegt nicht mehr auf dem Server. Ihr Gegenüber muss sie erneut senden, damit Sie sie erhalten</translation>
    </message>
    <message>
        <source>download_file_error_null_name</source>
        <translation>Der Inhalt hat keinen Namen und kann nicht heruntergeladen werden!</translation>
    </message>
    <message>
        <source>download_file_error_unable_to_download</source>
        <translation>Die Datei des Eintrags %1 kann nicht heruntergeladen werden</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentCore</name>
    <message>
        <source>download_file_default_error</source>
        <translation>Fehler beim Herunterladen der Datei %1</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>popup_open_file_error_does_not_exist_message</source>
        <translation>Die Datei konnte nicht geöffnet werden: unbekannter Pfad %1</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentList</name>
    <message>
        <source>popup_error_title</source>
        <translation>Fehler beim Hinzufügen der Datei</translation>
    </message>
    <message>
        <source>popup_error_path_does_not_exist_message</source>
        <translation>Datei nicht gefunden: %1</translation>
    </message>
    <message>
        <source>popup_error_nb_files_not_found_message</source>
        <translation>%1 Dateien wurden nicht gefunden</translation>
    </message>
    <message numerus="yes">
        <source>popup_error_max_files_count_message</source>
        <translation>
            <numerusform>Sie können höchstens 12 Dateien auf einmal senden. %n Datei wurde ignoriert</numerusform>
            <numerusform>Sie können höchstens 12 Dateien auf einmal senden. %n Dateien wurden ignoriert</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>popup_error_file_too_big_message</source>
        <translation>
            <numerusform>%n Datei wurde ignoriert, da sie die Höchstgröße überschreitet. (Größenlimit=%2)</numerusform>
            <numerusform>%n Dateien wurden ignoriert, da sie die Höchstgröße überschreiten. (Größenlimit=%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>popup_error_unsupported_file_message</source>
        <translation>Kein unterstützter MIME-Typ für: `%1`.</translation>
    </message>
    <message>
        <source>popup_error_unsupported_files_message</source>
        <translation>Kein unterstützter MIME-Typ für %1 Dateien.</translation>
    </message>
</context>
<context>
    <name>ChatCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>info_toast_deleted_message_history</source>
        <translation>Der Nachrichtenverlauf wurde gelöscht</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>chat_read_only_send_refused</source>
        <translation>In dieser Unterhaltung können keine Nachrichten gesendet werden.</translation>
    </message>
    <message>
        <source>chat_group_operation_unavailable</source>
        <translation>Nur eine Gruppenunterhaltung hat verwaltbare Teilnehmer, einen Betreff und kann verlassen werden.</translation>
    </message>
    <message>
        <source>chat_history_deletion_failed</source>
        <translation>Der Verlauf dieser Unterhaltung konnte nicht gelöscht werden: Er bleibt unverändert erhalten.</translation>
    </message>
</context>
<context>
    <name>ChatMessageCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>Die Nachricht wurde gelöscht</translation>
    </message>
    <message>
        <source>all_reactions_label</source>
        <translation>Reaktionen</translation>
    </message>
    <message>
        <source>chat_message_not_delivered</source>
        <translation>Nicht zugestellt: %1</translation>
    </message>
    <message>
        <source>chat_message_not_sent</source>
        <translation>Nicht gesendet: %1</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered</source>
        <translation>Änderung nicht zugestellt: %1</translation>
    </message>
    <message>
        <source>chat_message_not_delivered_no_reason</source>
        <translation>Nicht zugestellt</translation>
    </message>
    <message>
        <source>chat_message_not_sent_no_reason</source>
        <translation>Nicht gesendet</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered_no_reason</source>
        <translation>Änderung nicht zugestellt</translation>
    </message>
    <message>
        <source>chat_message_failure_plain_text_only</source>
        <translation>die Gegenseite nimmt nur reinen Text an</translation>
    </message>
    <message>
        <source>chat_message_failure_no_answer</source>
        <translation>keine Antwort der Gegenseite</translation>
    </message>
    <message>
        <source>chat_message_failure_no_file_server</source>
        <translation>kein Dateiserver eingerichtet</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_unreachable</source>
        <translation>der Dateiserver ist nicht erreichbar</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_answer</source>
        <translation>die Antwort des Dateiservers ist nicht lesbar</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_refused</source>
        <translation>der Dateiserver hat die Datei abgelehnt</translation>
    </message>
    <message>
        <source>chat_message_failure_file_unreadable</source>
        <translation>die Datei ist nicht lesbar</translation>
    </message>
    <message>
        <source>chat_message_failure_not_sent</source>
        <translation>diese Unterhaltung kann gerade keine Nachrichten senden</translation>
    </message>
    <message>
        <source>chat_message_failure_not_found</source>
        <translation>niemand unter dieser Adresse</translation>
    </message>
    <message>
        <source>chat_message_failure_unreachable</source>
        <translation>die Gegenseite ist nicht erreichbar</translation>
    </message>
    <message>
        <source>chat_message_failure_busy</source>
        <translation>die Gegenseite ist besetzt</translation>
    </message>
    <message>
        <source>chat_message_failure_refused</source>
        <translation>die Gegenseite hat sie abgelehnt</translation>
    </message>
</context>
<context>
    <name>EventLogCore</name>
    <message>
        <source>conference_created_event</source>
        <translation>Sie sind der Gruppe beigetreten</translation>
    </message>
    <message>
        <source>conference_created_terminated</source>
        <translation>Sie haben die Gruppe verlassen</translation>
    </message>
    <message>
        <source>conference_participant_added_event</source>
        <translation>%1 ist beigetreten</translation>
    </message>
    <message>
        <source>conference_participant_removed_event</source>
        <translation>%1 ist nicht mehr in der Unterhaltung</translation>
    </message>
    <message>
        <source>conference_participant_set_admin_event</source>
        <translation>%1 ist jetzt Administrator</translation>
    </message>
    <message>
        <source>conference_participant_unset_admin_event</source>
        <translation>%1 ist kein Administrator mehr</translation>
    </message>
    <message>
        <source>conference_subject_changed_event</source>
        <translation>Neuer Betreff: %1</translation>
    </message>
    <message>
        <source>conference_security_event</source>
        <translation>Sicherheitsstufe herabgesetzt durch %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_lifetime_changed_event</source>
        <translation>Kurzlebige Nachrichten geändert
Ablauf: %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_enabled_event</source>
        <translation>Kurzlebige Nachrichten aktiviert
Ablauf: %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_disabled_event</source>
        <translation>Kurzlebige Nachrichten deaktiviert</translation>
    </message>
</context>
<context>
    <name>EventLogProxy</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_reply_message_not_found_error</source>
        <translation>Ursprüngliche Nachricht nicht gefunden. Sie wurde vielleicht gelöscht</translation>
    </message>
</context>
<context>
    <name>HistoryEntry</name>
    <message>
        <source>chat_message_edited_label</source>
        <translation>Bearbeitet</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>in die Zwischenablage</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Empfangsinfo</translation>
    </message>
</context>
<context>
    <name>ChatListView</name>
    <message>
        <source>chat_list_item_menu_title</source>
        <translation>Optionen der Unterhaltung</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 schreibt…</translation>
    </message>
    <message>
        <source>chat_message_draft_sending_text</source>
        <translation>Entwurf: %1</translation>
    </message>
    <message>
        <source>chat_unread_badge_type</source>
        <translation>Unterhaltung %1</translation>
    </message>
    <message>
        <source>chat_room_unmute</source>
        <translation>Stummschaltung aufheben</translation>
    </message>
    <message>
        <source>chat_room_mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>chat_room_mark_as_read</source>
        <translation>Als gelesen markieren</translation>
    </message>
    <message>
        <source>chat_room_leave</source>
        <translation>Verlassen</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_title</source>
        <translation>Unterhaltung verlassen?</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_message</source>
        <translation>Sie können in dieser Unterhaltung keine Nachrichten mehr senden oder empfangen. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>chat_room_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_title</source>
        <translation>Unterhaltung löschen?</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_message</source>
        <translation>Diese Unterhaltung und alle ihre Nachrichten werden gelöscht. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>focused_chat_accessible_label</source>
        <translation>Unterhaltung %1 %2</translation>
    </message>
    <message>
        <source>unread_messages_accessible_label</source>
        <translation>: %1 ungelesene Nachrichten</translation>
    </message>
</context>
<context>
    <name>ConversationInfos</name>
    <message>
        <source>conversation_infos_address_title</source>
        <translation>Adresse der Unterhaltung</translation>
    </message>
    <message>
        <source>group_infos_participants</source>
        <translation>Teilnehmer (%1)</translation>
    </message>
    <message>
        <source>one_one_infos_call</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>one_one_infos_mute</source>
        <translation>Stummschalten</translation>
    </message>
    <message>
        <source>one_one_infos_unmute</source>
        <translation>Stummschaltung aufheben</translation>
    </message>
    <message>
        <source>group_infos_meeting</source>
        <translation>Besprechung planen</translation>
    </message>
    <message>
        <source>one_one_infos_open_contact</source>
        <translation>Kontakt anzeigen</translation>
    </message>
    <message>
        <source>one_one_infos_create_contact</source>
        <translation>Kontakt erstellen</translation>
    </message>
    <message>
        <source>group_infos_media_docs</source>
        <translation>Medien &amp; Dokumente</translation>
    </message>
    <message>
        <source>group_infos_shared_medias</source>
        <translation>Geteilte Medien</translation>
    </message>
    <message>
        <source>group_infos_shared_docs</source>
        <translation>Geteilte Dokumente</translation>
    </message>
    <message>
        <source>group_infos_other_actions</source>
        <translation>Weitere Aktionen</translation>
    </message>
    <message>
        <source>group_infos_ephemerals</source>
        <translation>Kurzlebige Nachrichten: </translation>
    </message>
    <message>
        <source>group_infos_enable_ephemerals</source>
        <translation>Kurzlebige Nachrichten aktivieren</translation>
    </message>
    <message>
        <source>group_infos_leave_room</source>
        <translation>Unterhaltung verlassen</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_title</source>
        <translation>Unterhaltung verlassen?</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_message</source>
        <translation>Alle Nachrichten werden aus der Unterhaltung entfernt. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>group_infos_delete_history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_title</source>
        <translation>Verlauf löschen?</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_message</source>
        <translation>Alle Nachrichten werden aus der Unterhaltung entfernt. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>one_one_infos_ephemerals</source>
        <translation>Kurzlebige Nachrichten: </translation>
    </message>
    <message>
        <source>one_one_infos_enable_ephemerals</source>
        <translation>Kurzlebige Nachrichten aktivieren</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_title</source>
        <translation>Verlauf löschen?</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_message</source>
        <translation>Alle Nachrichten werden aus der Unterhaltung entfernt. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>group_infos_subject_empty_error</source>
        <translation>Eine Gruppe braucht einen Betreff.</translation>
    </message>
    <message>
        <source>chat_room_address_copy_accessible_name</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>chat_room_address_copied_message</source>
        <translation>Die Adresse der Unterhaltung wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>chat_room_address_copy_error_message</source>
        <translation>Die Adresse der Unterhaltung konnte nicht in die Zwischenablage kopiert werden</translation>
    </message>
</context>
<context>
    <name>EphemeralSettings</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Zurück zu den Details</translation>
    </message>
    <message>
        <source>one_minute</source>
        <translation>1 Minute</translation>
    </message>
    <message>
        <source>one_hour</source>
        <translation>1 Stunde</translation>
    </message>
    <message>
        <source>one_day</source>
        <translation>1 Tag</translation>
    </message>
    <message>
        <source>one_week</source>
        <translation>1 Woche</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>Deaktiviert</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>Benutzerdefiniert: </translation>
    </message>
    <message>
        <source>title</source>
        <translation>Kurzlebige Nachrichten</translation>
    </message>
    <message>
        <source>explanations</source>
        <translation>Wenn Sie kurzlebige Nachrichten in dieser Unterhaltung aktivieren, werden gesendete Nachrichten nach der festgelegten Zeit automatisch gelöscht.</translation>
    </message>
</context>
<context>
    <name>MessageSharedFilesInfos</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Zurück zu den Details</translation>
    </message>
    <message>
        <source>no_shared_medias</source>
        <translation>Keine Medien</translation>
    </message>
    <message>
        <source>no_shared_documents</source>
        <translation>Kein Dokument</translation>
    </message>
</context>
<context>
    <name>MessageImdnStatusInfos</name>
    <message>
        <source>message_details_status_title</source>
        <translation>Nachrichtenstatus</translation>
    </message>
</context>
<context>
    <name>MessageReactionsInfos</name>
    <message>
        <source>message_details_reactions_title</source>
        <translation>Reaktionen</translation>
    </message>
    <message>
        <source>click_to_delete_reaction_info</source>
        <translation>Zum Löschen klicken</translation>
    </message>
</context>
<context>
    <name>AccountSettingsParametersLayout</name>
    <message>
        <source>settings_title</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Kontoeinstellungen</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>contact_editor_saved_changes_toast</source>
        <translation>Änderungen gespeichert</translation>
    </message>
    <message>
        <source>account_settings_mwi_uri_title</source>
        <translation>URI des Voicemail-Servers</translation>
    </message>
    <message>
        <source>mwi_server_address_tooltip</source>
        <translation>Adresse des MWI-Servers, der SIP-Benachrichtigungen sendet, um neue Sprachnachrichten anzuzeigen</translation>
    </message>
    <message>
        <source>account_settings_voicemail_uri_title</source>
        <translation>Voicemail-URI</translation>
    </message>
    <message>
        <source>voicemail_address_tooltip</source>
        <translation>SIP-Adresse, die beim Klick auf die Voicemail-Schaltfläche gewählt wird</translation>
    </message>
    <message>
        <source>account_settings_registrar_uri_title</source>
        <translation>Registrar-URI</translation>
    </message>
    <message>
        <source>account_settings_sip_proxy_url_title</source>
        <translation>URI des ausgehenden SIP-Proxys</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>Wenn dieses Feld ausgefüllt ist, wird der ausgehende Proxy automatisch aktiviert. Lassen Sie es leer, um ihn zu deaktivieren.</translation>
    </message>
    <message>
        <source>account_settings_stun_server_url_title</source>
        <translation>Adresse des STUN-Servers</translation>
    </message>
    <message>
        <source>account_settings_enable_ice_title</source>
        <translation>ICE aktivieren</translation>
    </message>
    <message>
        <source>account_settings_avpf_title</source>
        <translation>AVPF</translation>
    </message>
    <message>
        <source>account_settings_bundle_mode_title</source>
        <translation>Bundle-Modus</translation>
    </message>
    <message>
        <source>account_settings_expire_title</source>
        <translation>Ablauf (in Sekunden)</translation>
    </message>
    <message>
        <source>account_settings_conference_factory_uri_title</source>
        <translation>URI der Konferenz-Factory</translation>
    </message>
    <message>
        <source>account_settings_audio_video_conference_factory_uri_title</source>
        <translation>URI der Videokonferenz-Factory</translation>
    </message>
    <message>
        <source>account_settings_lime_server_url_title</source>
        <translation>URL des Lime-Servers</translation>
    </message>
    <message>
        <source>account_settings_ccmp_server_url_title</source>
        <translation>URL des CCMP-Servers</translation>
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
        <translation>Bearbeiten Sie die Angaben Ihres Kontos.</translation>
    </message>
    <message>
        <source>manage_account_devices_title</source>
        <translation>Ihre Geräte</translation>
    </message>
    <message>
        <source>manage_account_devices_subtitle</source>
        <translation>Die Liste der mit Ihrem Konto verbundenen Geräte. Sie können Geräte entfernen, die Sie nicht mehr verwenden.</translation>
    </message>
    <message>
        <source>manage_account_add_picture</source>
        <translation>Bild hinzufügen</translation>
    </message>
    <message>
        <source>manage_account_edit_picture</source>
        <translation>Bild ändern</translation>
    </message>
    <message>
        <source>manage_account_remove_picture</source>
        <translation>Bild löschen</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>SIP-Adresse</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_message</source>
        <translation>Ihre SIP-Adresse wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_error_message</source>
        <translation>Fehler beim Kopieren Ihrer SIP-Adresse</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>sip_address_display_name_explaination</source>
        <translation>Der Name, den Ihre Kontakte bei der Kommunikation sehen.</translation>
    </message>
    <message>
        <source>manage_account_international_prefix</source>
        <translation>Internationale Vorwahl*</translation>
    </message>
    <message>
        <source>manage_account_delete</source>
        <translation>Mein Konto löschen</translation>
    </message>
    <message>
        <source>manage_account_delete_message</source>
        <translation>Ihr Konto wird aus diesem Talvio-Client entfernt, bleibt aber auf Ihren anderen Clients verbunden.</translation>
    </message>
    <message>
        <source>manage_account_dialog_remove_account_title</source>
        <translation>Vom Konto abmelden?</translation>
    </message>
    <message>
        <source>no_device_message</source>
        <translation>Keine Geräte abgerufen</translation>
    </message>
    <message>
        <source>manage_account_device_remove</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>manage_account_device_remove_confirm_dialog</source>
        <translation>%1 löschen?</translation>
    </message>
    <message>
        <source>manage_account_device_last_connection</source>
        <translation>Letzte Anmeldung:</translation>
    </message>
    <message>
        <source>device_last_updated_time_no_info</source>
        <translation>Keine Angaben</translation>
    </message>
    <message>
        <source>sip_address_label</source>
        <translation>SIP-Adresse:</translation>
    </message>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Bild für das Konto wählen</translation>
    </message>
</context>
<context>
    <name>CallSettingsLayout</name>
    <message>
        <source>settings_call_devices_title</source>
        <translation>Geräte</translation>
    </message>
    <message>
        <source>settings_call_devices_subtitle</source>
        <translation>Hier können Sie Audioausgabegeräte, Mikrofon und Kamera ändern.</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_title</source>
        <translation>Echounterdrückung</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_subtitle</source>
        <translation>Verhindert, dass Ihr Gesprächspartner ein Echo hört</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_title</source>
        <translation>Töne</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_subtitle</source>
        <translation>Töne aktivieren</translation>
    </message>
    <message>
        <source>settings_calls_change_ringtone_title</source>
        <translation>Klingelton ändern</translation>
    </message>
    <message>
        <source>settings_calls_current_ringtone_filename</source>
        <translation>Aktueller Klingelton:</translation>
    </message>
    <message>
        <source>choose_ringtone_file_accessible_name</source>
        <translation>Klingeltondatei auswählen</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_wav_filter</source>
        <translation>WAV-Dateien (*.wav)</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_mkv_filter</source>
        <translation>MKV-Dateien (*.mkv)</translation>
    </message>
    <message>
        <source>CTI Mode</source>
        <translation>CTI-Modus</translation>
    </message>
    <message>
        <source>Use your desk phone for calls started from this app</source>
        <translation>Anrufe aus dieser App über Ihr Tischtelefon führen</translation>
    </message>
    <message>
        <source>Do Not Disturb (DND)</source>
        <translation>Nicht stören (DND)</translation>
    </message>
    <message>
        <source>Turn Do Not Disturb on or off for your PBX extension</source>
        <translation>„Nicht stören“ für Ihre Nebenstelle der Telefonanlage ein- oder ausschalten</translation>
    </message>
    <message>
        <source>Sending DND…</source>
        <translation>DND wird gesendet…</translation>
    </message>
    <message>
        <source>DND ON</source>
        <translation>DND EIN</translation>
    </message>
    <message>
        <source>DND OFF</source>
        <translation>DND AUS</translation>
    </message>
    <message>
        <source>Last DND ON</source>
        <translation>Zuletzt DND EIN</translation>
    </message>
    <message>
        <source>Last DND OFF</source>
        <translation>Zuletzt DND AUS</translation>
    </message>
    <message>
        <source>Sending DND request</source>
        <translation>DND-Anfrage wird gesendet</translation>
    </message>
    <message>
        <source>PBX DND is not configured</source>
        <translation>DND der Telefonanlage ist nicht eingerichtet</translation>
    </message>
    <message>
        <source>DND on requested, unconfirmed. Click to request off</source>
        <translation>DND ein angefordert, unbestätigt. Klicken, um aus anzufordern</translation>
    </message>
    <message>
        <source>DND off requested, unconfirmed. Click to request on</source>
        <translation>DND aus angefordert, unbestätigt. Klicken, um ein anzufordern</translation>
    </message>
    <message>
        <source>Last known DND on. Click to request off</source>
        <translation>Zuletzt bekannt: DND ein. Klicken, um aus anzufordern</translation>
    </message>
    <message>
        <source>Last known DND off. Click to request on</source>
        <translation>Zuletzt bekannt: DND aus. Klicken, um ein anzufordern</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrate</source>
        <translation>Kalibrieren</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrating</source>
        <translation>Echo wird gemessen…</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_delay</source>
        <translation>Gemessene Echoverzögerung: %1 ms</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_no_echo</source>
        <translation>Es war kein Echo zu hören</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_not_measured</source>
        <translation>Nicht gemessen</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_failed</source>
        <translation>Die Kalibrierung ist fehlgeschlagen: Die Audiogeräte konnten nicht verwendet werden</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_in_call</source>
        <translation>Die Kalibrierung ist während eines Anrufs nicht möglich</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_chooser_title</source>
        <translation>Klingelton wählen</translation>
    </message>
</context>
<context>
    <name>MeetingsSettingsLayout</name>
    <message>
        <source>settings_meetings_display_title</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_title</source>
        <translation>Standard-Anzeigemodus</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_subtitle</source>
        <translation>Wie Teilnehmende in Besprechungen angezeigt werden</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_title</source>
        <translation>Vergangene Besprechungen anzeigen</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_subtitle</source>
        <translation>Vergangene Besprechungen in der Besprechungsliste anzeigen</translation>
    </message>
</context>
<context>
    <name>ChatSettingsLayout</name>
    <message>
        <source>settings_chat_attached_files_title</source>
        <translation>Angehängte Dateien</translation>
    </message>
    <message>
        <source>settings_chat_notifications_title</source>
        <translation>Benachrichtigungen</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_title</source>
        <translation>Automatischer Download</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_subtitle</source>
        <translation>Übertragene oder empfangene Dateien in Unterhaltungen automatisch herunterladen</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_title</source>
        <translation>Download-Ordner für Dateien</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_browse_button</source>
        <translation>Ordner durchsuchen</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_title</source>
        <translation>Inhalt anzeigen</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_subtitle</source>
        <translation>Den Inhalt der empfangenen Nachricht anzeigen</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_chooser_title</source>
        <translation>Ordner für heruntergeladene Dateien wählen</translation>
    </message>
</context>
<context>
    <name>AiSettingsLayout</name>
    <message>
        <source>settings_ai_title</source>
        <translation>KI-Anrufanalysen</translation>
    </message>
    <message>
        <source>settings_ai_openai_features_title</source>
        <translation>OpenAI-Funktionen</translation>
    </message>
    <message>
        <source>settings_ai_configured_subtitle</source>
        <translation>Ihr Dienstanbieter hat den KI-Zugang für diesen Mandanten sicher bereitgestellt. Wenn aktiviert, werden verfügbare Anrufaufzeichnungen der Telefonanlage automatisch verarbeitet.</translation>
    </message>
    <message>
        <source>settings_ai_not_configured_subtitle</source>
        <translation>Die sichere Konfiguration des Dienstes für KI-Anrufanalysen wurde noch nicht bereitgestellt.</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_title</source>
        <translation>Anruftranskripte</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_subtitle</source>
        <translation>Verfügbare Anrufaufzeichnungen der Telefonanlage automatisch mit OpenAI transkribieren</translation>
    </message>
    <message>
        <source>settings_ai_summaries_title</source>
        <translation>Anrufzusammenfassungen</translation>
    </message>
    <message>
        <source>settings_ai_summaries_subtitle</source>
        <translation>Automatisch eine knappe Zusammenfassung mit Aufgaben, Entscheidungen und nächsten Schritten erstellen</translation>
    </message>
    <message>
        <source>settings_ai_unavailable_notice</source>
        <translation>Wenden Sie sich an Ihren Dienstanbieter, wenn die KI nach der Aktualisierung der Fernkonfiguration weiterhin nicht verfügbar ist.</translation>
    </message>
    <message>
        <source>settings_ai_disclaimer</source>
        <translation>KI-Funktionen können Anrufaudio und Transkriptinhalte an das von Ihrem Dienstanbieter eingerichtete OpenAI-Konto senden. Nutzen Sie diese Funktionen gemäß den Richtlinien Ihrer Organisation zu Aufzeichnung, Datenschutz und Einwilligung.</translation>
    </message>
</context>
<context>
    <name>CallForwardSettingsLayout</name>
    <message>
        <source>settings_call_forward_address_cannot_be_empty</source>
        <translation>Eine Nummer oder SIP-Adresse ist erforderlich</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_title</source>
        <translation>Anrufe weiterleiten</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_subtitle</source>
        <translation>Anrufe an die Voicemail oder eine Nummer / SIP-Adresse weiterleiten</translation>
    </message>
    <message>
        <source>settings_call_forward_destination_choose</source>
        <translation>Anrufe weiterleiten an:</translation>
    </message>
    <message>
        <source>settings_call_forward_to_voicemail</source>
        <translation>Voicemail</translation>
    </message>
    <message>
        <source>settings_call_forward_to_sipaddress</source>
        <translation>Nummer / SIP-Adresse</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_title</source>
        <translation>Nummer / SIP-Adresse:</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_placeholder</source>
        <translation>Max.Mustermann</translation>
    </message>
</context>
<context>
    <name>CallControlSettingsLayout</name>
    <message>
        <source>Call Control</source>
        <translation>Anrufsteuerung</translation>
    </message>
    <message>
        <source>Open a customer or CRM webpage automatically at selected call events.</source>
        <translation>Bei ausgewählten Anrufereignissen automatisch eine Kunden- oder CRM-Webseite öffnen.</translation>
    </message>
    <message>
        <source>Enable Call Control</source>
        <translation>Anrufsteuerung aktivieren</translation>
    </message>
    <message>
        <source>Master switch for all automatic webpage actions</source>
        <translation>Hauptschalter für alle automatischen Webseitenaktionen</translation>
    </message>
    <message>
        <source>Available variables: {number} or $1 = remote number; {displayName} or $2 = remote display name. Values are safely URL encoded before the page is opened.</source>
        <translation>Verfügbare Variablen: {number} oder $1 = Nummer der Gegenstelle; {displayName} oder $2 = Anzeigename der Gegenstelle. Die Werte werden vor dem Öffnen der Seite sicher URL-kodiert.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Eingehender Anruf</translation>
    </message>
    <message>
        <source>Open when an incoming call starts ringing</source>
        <translation>Öffnen, wenn ein eingehender Anruf zu klingeln beginnt</translation>
    </message>
    <message>
        <source>Incoming call URL</source>
        <translation>URL bei eingehendem Anruf</translation>
    </message>
    <message>
        <source>Incoming answered</source>
        <translation>Eingehender Anruf angenommen</translation>
    </message>
    <message>
        <source>Open when an incoming call is answered</source>
        <translation>Öffnen, wenn ein eingehender Anruf angenommen wird</translation>
    </message>
    <message>
        <source>Incoming answered URL</source>
        <translation>URL bei angenommenem eingehendem Anruf</translation>
    </message>
    <message>
        <source>Outgoing answered</source>
        <translation>Ausgehender Anruf angenommen</translation>
    </message>
    <message>
        <source>Open when the person you called answers</source>
        <translation>Öffnen, wenn die angerufene Person antwortet</translation>
    </message>
    <message>
        <source>Outgoing answered URL</source>
        <translation>URL bei angenommenem ausgehendem Anruf</translation>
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
        <translation>Fernkonfiguration</translation>
    </message>
    <message>
        <source>settings_security_title</source>
        <translation>Sicherheit / Verschlüsselung</translation>
    </message>
    <message>
        <source>settings_advanced_audio_codecs_title</source>
        <translation>Audio-Codecs</translation>
    </message>
    <message>
        <source>settings_advanced_video_codecs_title</source>
        <translation>Video-Codecs</translation>
    </message>
    <message>
        <source>settings_advanced_auto_start_title</source>
        <translation>%1 automatisch starten</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>URL der Fernkonfiguration</translation>
    </message>
    <message>
        <source>download_apply_remote_provisioning_accessible_name</source>
        <translation>Fernkonfiguration herunterladen und anwenden</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_title</source>
        <translation>Medienverschlüsselung</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_mandatory_title</source>
        <translation>Medienverschlüsselung erzwingen</translation>
    </message>
    <message>
        <source>settings_advanced_hide_fps_title</source>
        <translation>FPS ausblenden</translation>
    </message>
    <message>
        <source>settings_advanced_invalid_url_message</source>
        <translation>Ungültiges URL-Format</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Refresh and apply</source>
        <translation>Aktualisieren und anwenden</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Wird aktualisiert…</translation>
    </message>
    <message>
        <source>Configuration refreshes hourly. Changes wait until active calls finish.</source>
        <translation>Die Konfiguration wird stündlich aktualisiert. Änderungen warten, bis laufende Anrufe beendet sind.</translation>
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
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>settings_network_allow_ipv6</source>
        <translation>IPv6 aktivieren</translation>
    </message>
</context>
<context>
    <name>DebugSettingsLayout</name>
    <message>
        <source>settings_debug_app_version_title</source>
        <translation>App-Version</translation>
    </message>
    <message>
        <source>settings_debug_sdk_version_title</source>
        <translation>SDK-Version</translation>
    </message>
    <message>
        <source>settings_debug_qt_version_title</source>
        <translation>Qt-Version</translation>
    </message>
    <message>
        <source>settings_debug_enable_logs_title</source>
        <translation>Debug-Protokolle aktivieren</translation>
    </message>
    <message>
        <source>settings_debug_enable_full_logs_title</source>
        <translation>Vollständige Protokolle aktivieren</translation>
    </message>
    <message>
        <source>settings_debug_delete_logs_title</source>
        <translation>Debug-Protokolle löschen</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_title</source>
        <translation>Debug-Protokolle teilen</translation>
    </message>
    <message>
        <source>settings_debug_clean_logs_message</source>
        <translation>Die Debug-Protokolle werden gelöscht. Möchten Sie fortfahren?</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_message</source>
        <translation>Die Debug-Protokolle wurden hochgeladen. Wie möchten Sie den Link teilen?</translation>
    </message>
    <message>
        <source>settings_debug_clipboard</source>
        <translation>Zwischenablage</translation>
    </message>
    <message>
        <source>settings_debug_email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_loading_message</source>
        <translation>Protokolle werden hochgeladen…</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_error</source>
        <translation>Das Hochladen der Protokolle ist fehlgeschlagen. Sie können die Protokolldateien direkt aus diesem Ordner teilen: %1</translation>
    </message>
    <message>
        <source>debug_settings_trace</source>
        <translation>%1-Protokolle</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Ein Fehler ist aufgetreten.</translation>
    </message>
    <message>
        <source>information_popup_email_sharing_failed</source>
        <translation>Das Teilen per E-Mail ist fehlgeschlagen. Bitte senden Sie den Link %1 direkt an %2.</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copied_message</source>
        <translation>Der Link zu den Protokollen wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copy_error_message</source>
        <translation>Der Link zu den Protokollen konnte nicht in die Zwischenablage kopiert werden</translation>
    </message>
</context>
<context>
    <name>CrmSettingsLayout</name>
    <message>
        <source>Switch to %1?</source>
        <translation>Zu %1 wechseln?</translation>
    </message>
    <message>
        <source>%1 will be signed out and its stored sign-in deleted.</source>
        <translation>%1 wird abgemeldet und die gespeicherte Anmeldung gelöscht.</translation>
    </message>
    <message>
        <source>Reapit access is stored in the desktop&apos;s secret store. A Reapit client ID and journal entry type must be supplied by your service provider; no client secret is stored by Brevane.</source>
        <translation>Der Reapit-Zugang wird im Geheimnisspeicher des Desktops abgelegt. Eine Reapit-Client-ID und ein Journaleintragstyp müssen von Ihrem Dienstanbieter bereitgestellt werden; Brevane speichert kein Client-Geheimnis.</translation>
    </message>
    <message>
        <source>Salesforce access is stored in the desktop&apos;s secret store. Your service provider supplies the OAuth app client ID; no Salesforce password or client secret is stored by Brevane.</source>
        <translation>Der Salesforce-Zugang wird im Geheimnisspeicher des Desktops abgelegt. Ihr Dienstanbieter stellt die Client-ID der OAuth-App bereit; Brevane speichert weder ein Salesforce-Passwort noch ein Client-Geheimnis.</translation>
    </message>
    <message>
        <source>Jupix access is stored in the desktop&apos;s secret store. Your service provider supplies the client ID and secure OAuth broker; no Jupix client secret is stored by Brevane.</source>
        <translation>Der Jupix-Zugang wird im Geheimnisspeicher des Desktops abgelegt. Ihr Dienstanbieter stellt die Client-ID und den sicheren OAuth-Broker bereit; Brevane speichert kein Jupix-Client-Geheimnis.</translation>
    </message>
    <message>
        <source>OpenCRM API credentials are stored in the desktop&apos;s secret store. The system URL and assigned user ID are non-secret settings. Incoming screen pops use OpenCRM&apos;s supported Unified Search page.</source>
        <translation>Die OpenCRM-API-Zugangsdaten werden im Geheimnisspeicher des Desktops abgelegt. System-URL und zugewiesene Benutzer-ID sind keine geheimen Einstellungen. Eingehende Anrufe öffnen die unterstützte Unified-Search-Seite von OpenCRM.</translation>
    </message>
    <message>
        <source>Zoho access is stored in the desktop&apos;s secret store. No Zoho password or client secret is stored by Brevane.</source>
        <translation>Der Zoho-Zugang wird im Geheimnisspeicher des Desktops abgelegt. Brevane speichert weder ein Zoho-Passwort noch ein Client-Geheimnis.</translation>
    </message>
    <message>
        <source>CRM connector</source>
        <translation>CRM-Connector</translation>
    </message>
    <message>
        <source>Connect one CRM account for contact lookup, screen pop, call activities and AI call insights.</source>
        <translation>Verbinden Sie ein CRM-Konto für Kontaktsuche, Anzeige bei Anrufen, Anrufaktivitäten und KI-Anrufanalysen.</translation>
    </message>
    <message>
        <source>Active connector</source>
        <translation>Aktiver Connector</translation>
    </message>
    <message>
        <source>OpenCRM connection</source>
        <translation>OpenCRM-Verbindung</translation>
    </message>
    <message>
        <source>OpenCRM system URL</source>
        <translation>URL des OpenCRM-Systems</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>API-Schlüssel</translation>
    </message>
    <message>
        <source>Stored securely — leave blank to keep</source>
        <translation>Sicher gespeichert – leer lassen, um beizubehalten</translation>
    </message>
    <message>
        <source>OpenCRM API key</source>
        <translation>OpenCRM-API-Schlüssel</translation>
    </message>
    <message>
        <source>API passkey</source>
        <translation>API-Passkey</translation>
    </message>
    <message>
        <source>OpenCRM API passkey</source>
        <translation>OpenCRM-API-Passkey</translation>
    </message>
    <message>
        <source>Activity assigned user ID</source>
        <translation>Benutzer-ID für Aktivitäten</translation>
    </message>
    <message>
        <source>Numeric OpenCRM user ID required for call logging</source>
        <translation>Numerische OpenCRM-Benutzer-ID, für die Anrufprotokollierung erforderlich</translation>
    </message>
    <message>
        <source>Save and connect</source>
        <translation>Speichern und verbinden</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>Verbindungsstatus</translation>
    </message>
    <message>
        <source>No %1 account is connected</source>
        <translation>Kein %1-Konto verbunden</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Connect to %1</source>
        <translation>Mit %1 verbinden</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Trennen</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>CardDAV-Adressbuch</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Fügen Sie ein CardDAV-Adressbuch hinzu, um Ihre Talvio-Kontakte mit einem Adressbuch eines Drittanbieters zu synchronisieren.</translation>
    </message>
    <message>
        <source>settings_contacts_add_carddav_server_title</source>
        <translation>CardDAV-Adressbuch hinzufügen</translation>
    </message>
    <message>
        <source>settings_contacts_edit_carddav_server_title</source>
        <translation>CardDAV-Adressbuch bearbeiten</translation>
    </message>
    <message>
        <source>edit_cardav_server_accessible_name</source>
        <translation>CardDAV-Adressbuch %1 bearbeiten</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>LDAP-Server</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Fügen Sie Ihre LDAP-Server hinzu, um sie über die Suchleiste zu durchsuchen.</translation>
    </message>
    <message>
        <source>settings_contacts_add_ldap_server_title</source>
        <translation>LDAP-Server hinzufügen</translation>
    </message>
    <message>
        <source>settings_contacts_edit_ldap_server_title</source>
        <translation>LDAP-Server bearbeiten</translation>
    </message>
    <message>
        <source>edit_ldap_server_accessible_name</source>
        <translation>LDAP-Server %1 bearbeiten</translation>
    </message>
    <message>
        <source>use_ldap_server_accessible_name</source>
        <translation>LDAP-Server %1 verwenden</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Die Änderungen wurden gespeichert</translation>
    </message>
    <message>
        <source>use_cardav_server_accessible_name</source>
        <translation>CardDAV-Adressbuch %1 verwenden</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsProviderLayout</name>
    <message>
        <source>add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Die Änderungen wurden gespeichert</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>Ein Fehler ist aufgetreten, die LDAP-Konfiguration wurde nicht gespeichert!</translation>
    </message>
</context>
<context>
    <name>CarddavSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_last_sync_failed</source>
        <translation>Die letzte Synchronisierung ist fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_kept_placeholder</source>
        <translation>Passwort gespeichert: Geben Sie ein neues ein, um es zu ändern</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>CardDAV-Adressbuch</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Fügen Sie ein CardDAV-Adressbuch hinzu, um Ihre Talvio-Kontakte mit einem Adressbuch eines Drittanbieters zu synchronisieren.</translation>
    </message>
    <message>
        <source>settings_contacts_delete_carddav_server_title</source>
        <translation>CardDAV-Adressbuch löschen?</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_invalid_error</source>
        <translation>Prüfen Sie, ob alle Angaben eingetragen sind.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_https_error</source>
        <translation>Die Adresse des Adressbuchs muss mit https:// beginnen (einfaches http nur zu diesem Computer).</translation>
    </message>
    <message>
        <source>information_popup_synchronization_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_synchronization_success_message</source>
        <translation>Das CardDAV-Adressbuch ist synchronisiert.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_message</source>
        <translation>Synchronisierungsfehler: %1</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Anzeigename</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_server_url_title</source>
        <translation>Server-URL</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_realm_title</source>
        <translation>Authentifizierungsbereich</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_use_as_default_title</source>
        <translation>Neu erstellte Kontakte hier speichern</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_still_preparing_toast</source>
        <translation>Das Adressbuch wird noch vorbereitet. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_preparing_text</source>
        <translation>Das Adressbuch wird vorbereitet…</translation>
    </message>
</context>
<context>
    <name>ProvisioningManager</name>
    <message>
        <source>Enter a valid HTTPS provisioning URL.</source>
        <translation>Geben Sie eine gültige HTTPS-Provisioning-URL ein.</translation>
    </message>
    <message>
        <source>Downloading configuration…</source>
        <translation>Konfiguration wird heruntergeladen…</translation>
    </message>
    <message>
        <source>Configuration server rejected authentication (HTTP %1). Current settings retained.</source>
        <translation>Der Konfigurationsserver hat die Authentifizierung abgelehnt (HTTP %1). Die aktuellen Einstellungen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Configuration download failed or returned invalid XML. Current settings retained.</source>
        <translation>Der Download der Konfiguration ist fehlgeschlagen oder lieferte ungültiges XML. Die aktuellen Einstellungen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Configuration is up to date.</source>
        <translation>Die Konfiguration ist aktuell.</translation>
    </message>
    <message>
        <source>Downloaded. Waiting for calls to finish before applying.</source>
        <translation>Heruntergeladen. Die Anwendung wartet, bis die Anrufe beendet sind.</translation>
    </message>
    <message>
        <source>Configuration could not be applied. Current settings retained.</source>
        <translation>Die Konfiguration konnte nicht angewendet werden. Die aktuellen Einstellungen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Could not back up settings. Current settings retained.</source>
        <translation>Die Einstellungen konnten nicht gesichert werden. Die aktuellen Einstellungen bleiben erhalten.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored.</source>
        <translation>Die neue Konfiguration konnte nicht gestartet werden. Die vorherigen Einstellungen wurden wiederhergestellt.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration is reconnecting.</source>
        <translation>Konfiguration angewendet. Die SIP-Registrierung wird neu verbunden.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration reconnected.</source>
        <translation>Konfiguration angewendet. Die SIP-Registrierung ist wieder verbunden.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration failed.</source>
        <translation>Konfiguration angewendet. Die SIP-Registrierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Configuration applied.</source>
        <translation>Konfiguration angewendet.</translation>
    </message>
    <message>
        <source>Could not start the new configuration, nor the previous settings. The SIP core is stopped.</source>
        <translation>Die neue Konfiguration konnte nicht gestartet werden, die vorherigen Einstellungen ebenfalls nicht. Der SIP-Kern ist angehalten.</translation>
    </message>
    <message>
        <source>Configuration is up to date, but its address was not saved: the configuration file could not be written.</source>
        <translation>Die Konfiguration ist aktuell, ihre Adresse wurde aber nicht gespeichert: Die Konfigurationsdatei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored, but the configuration file could not be written.</source>
        <translation>Die neue Konfiguration konnte nicht gestartet werden. Die vorherigen Einstellungen wurden wiederhergestellt, die Konfigurationsdatei konnte aber nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved: the configuration file could not be written, so it holds only until the program ends. SIP registration is reconnecting.</source>
        <translation>Konfiguration angewendet, aber nicht gespeichert: Die Konfigurationsdatei konnte nicht geschrieben werden, sie gilt daher nur bis zum Ende des Programms. Die SIP-Registrierung wird neu verbunden.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration reconnected.</source>
        <translation>Konfiguration angewendet, aber nicht gespeichert. Die SIP-Registrierung ist wieder verbunden.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration failed.</source>
        <translation>Konfiguration angewendet, aber nicht gespeichert. Die SIP-Registrierung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved.</source>
        <translation>Konfiguration angewendet, aber nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>LdapSettingsLayout</name>
    <message>
        <source>settings_contacts_ldap_password_in_clear_warning</source>
        <translation>Ohne TLS geht das Anmeldepasswort unverschlüsselt über das Netzwerk: Jeder auf dem Weg kann es lesen. Schalten Sie „TLS verwenden“ ein oder nutzen Sie eine ldaps://-Adresse. Das Verzeichnis wird mit diesem Passwort nur durchsucht, wenn Sie es unten bestätigen.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_title</source>
        <translation>Passwort unverschlüsselt senden</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_subtitle</source>
        <translation>Nur für einen Server, den Sie über ein vertrauenswürdiges Netzwerk erreichen</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>LDAP-Server</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Fügen Sie Ihre LDAP-Server hinzu, um sie über die Suchleiste zu durchsuchen.</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>delete_ldap_server_accessible_name</source>
        <translation>LDAP-Server löschen</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_delete_confirmation_message</source>
        <translation>LDAP-Server löschen?</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_success_toast</source>
        <translation>Der LDAP-Server wurde gespeichert</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>Ein Fehler ist aufgetreten, die LDAP-Konfiguration wurde nicht gespeichert!</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_stored_toast</source>
        <translation>Das Passwort konnte nicht im Schlüsselbund des Desktops gespeichert werden: Es gilt nur bis zum Beenden des Programms.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted_toast</source>
        <translation>Das frühere Passwort konnte nicht aus dem Schlüsselbund des Desktops gelöscht werden.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_server_url_title</source>
        <translation>Server-URL (darf nicht leer sein)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_bind_dn_title</source>
        <translation>Bind-DN</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_title</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_use_tls_title</source>
        <translation>TLS verwenden</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_base_title</source>
        <translation>Suchbasis (darf nicht leer sein)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_filter_title</source>
        <translation>Suchfilter</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_max_results_title</source>
        <translation>Höchstzahl an Ergebnissen</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_delay_title</source>
        <translation>Verzögerung zwischen zwei Anfragen (in Millisekunden)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_timeout_title</source>
        <translation>Zeitlimit (in Sekunden)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_min_characters_title</source>
        <translation>Mindestanzahl an Zeichen für die Suche</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_name_attributes_title</source>
        <translation>Namensattribute</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_attributes_title</source>
        <translation>SIP-Attribute</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_domain_title</source>
        <translation>SIP-Domäne</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_debug_title</source>
        <translation>Fehlersuche</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_still_preparing_toast</source>
        <translation>Der LDAP-Server wird noch vorbereitet. Versuchen Sie es gleich noch einmal.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_preparing_text</source>
        <translation>Der LDAP-Server wird vorbereitet…</translation>
    </message>
</context>
<context>
    <name>GroupChatInfoParticipants</name>
    <message>
        <source>group_infos_participants_show_accessible_name</source>
        <translation>Teilnehmer anzeigen</translation>
    </message>
    <message>
        <source>group_infos_participants_hide_accessible_name</source>
        <translation>Teilnehmer ausblenden</translation>
    </message>
    <message>
        <source>group_infos_participant_menu_title</source>
        <translation>Teilnehmeroptionen</translation>
    </message>
    <message>
        <source>group_infos_participant_is_admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Kontakt anzeigen</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Zu Kontakten hinzufügen</translation>
    </message>
    <message>
        <source>group_infos_remove_admin_rights</source>
        <translation>Administratorrechte entziehen</translation>
    </message>
    <message>
        <source>group_infos_give_admin_rights</source>
        <translation>Administratorrechte geben</translation>
    </message>
    <message>
        <source>group_infos_copy_sip_address</source>
        <translation>SIP-Adresse kopieren</translation>
    </message>
    <message>
        <source>group_infos_remove_participant</source>
        <translation>Teilnehmer entfernen</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_title</source>
        <translation>Teilnehmer entfernen?</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_message</source>
        <translation>Der Teilnehmer wird aus der Unterhaltung entfernt.</translation>
    </message>
    <message>
        <source>group_infos_manage_participants_title</source>
        <translation>Teilnehmer verwalten</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copied_message</source>
        <translation>Die SIP-Adresse wurde in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copy_error_message</source>
        <translation>Die SIP-Adresse konnte nicht in die Zwischenablage kopiert werden</translation>
    </message>
</context>
<context>
    <name>ManageParticipants</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Zurück zu den Details</translation>
    </message>
    <message>
        <source>group_infos_manage_participants</source>
        <translation>Teilnehmer</translation>
    </message>
    <message>
        <source>apply_button_text</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_error_message</source>
        <translation>Fehler beim Festlegen der Teilnehmer!</translation>
    </message>
    <message>
        <source>manage_participant_waiting_popup</source>
        <translation>Teilnehmer werden aktualisiert ...</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_timeout_message</source>
        <translation>Die Teilnehmer konnten nicht aktualisiert werden: Der Server hat nicht geantwortet.</translation>
    </message>
</context>
<context>
    <name>ContactSharedFiles</name>
    <message>
        <source>close_accessible_name</source>
        <translation>Schließe %1</translation>
    </message>
    <message>
        <source>contact_shared_documents_title</source>
        <translation>Geteilte Dokumente</translation>
    </message>
    <message>
        <source>contact_shared_medias_title</source>
        <translation>Geteilte Medien</translation>
    </message>
</context>
<context>
    <name>ContactDetail</name>
    <message>
        <source>contact_details_documents_subtitle</source>
        <translation>Geteilte Dokumente anzeigen</translation>
    </message>
    <message>
        <source>contact_details_medias_and_documents_title</source>
        <translation>Medien &amp; Dokumente</translation>
    </message>
    <message>
        <source>contact_details_medias_subtitle</source>
        <translation>Geteilte Medien anzeigen</translation>
    </message>
    <message>
        <source>call_adress_accessible_name</source>
        <translation>Adresse %1 anrufen</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Anrufen</translation>
    </message>
    <message>
        <source>contact_details_actions_title</source>
        <translation>Weitere Aktionen</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Zu Favoriten hinzufügen</translation>
    </message>
    <message>
        <source>contact_details_company_name</source>
        <translation>Firma:</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>contact_details_job_title</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>contact_details_no_device_found</source>
        <translation>Kein Gerät</translation>
    </message>
    <message>
        <source>contact_details_numbers_and_addresses_title</source>
        <translation>Kontaktdaten</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Aus Favoriten entfernen</translation>
    </message>
    <message>
        <source>contact_details_share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>contact_details_share_email_title</source>
        <translation>Kontakt teilen</translation>
    </message>
    <message>
        <source>contact_details_share_error_mesage</source>
        <translation>vCard konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>contact_details_share_success_mesage</source>
        <translation>Die vCard wurde in %1 gespeichert</translation>
    </message>
    <message>
        <source>contact_details_share_success_title</source>
        <translation>vCard erstellt</translation>
    </message>
    <message>
        <source>contact_details_trust_title</source>
        <translation>Vertrauen</translation>
    </message>
    <message>
        <source>contact_device_without_name</source>
        <translation>Unbekanntes Gerät</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_title</source>
        <translation>Vertrauensstufe – überprüfte Geräte</translation>
    </message>
    <message>
        <source>contact_make_call_check_device_trust</source>
        <translation>Überprüfen</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Videoanruf</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Vergrößern %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>more_info_accessible_name</source>
        <translation>Mehr Informationen %1</translation>
    </message>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Verkleinern %1</translation>
    </message>
    <message>
        <source>verify_device_accessible_name</source>
        <translation>Gerät %1 überprüfen</translation>
    </message>
</context>
<context>
    <name>MeetingForm</name>
    <message>
        <source>meeting_form_remove_participant_accessible_name</source>
        <translation>%1 entfernen</translation>
    </message>
    <message>
        <source>day_accessible_name</source>
        <translation>Tag</translation>
    </message>
    <message>
        <source>end_time_accessible_name</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Teilnehmer hinzufügen</translation>
    </message>
    <message>
        <source>meeting_schedule_broadcast_label</source>
        <translation>Webinar (Übertragung)</translation>
    </message>
    <message>
        <source>meeting_schedule_description_hint</source>
        <translation>Beschreibung hinzufügen</translation>
    </message>
    <message>
        <source>meeting_schedule_meeting_label</source>
        <translation>Besprechung</translation>
    </message>
    <message>
        <source>meeting_schedule_send_invitations_title</source>
        <translation>Einladung an die Teilnehmer senden</translation>
    </message>
    <message>
        <source>meeting_schedule_subject_hint</source>
        <translation>Titel hinzufügen</translation>
    </message>
    <message>
        <source>start_time_accessible_name</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>timezone_accessible_name</source>
        <translation>Zeitzone</translation>
    </message>
</context>
<context>
    <name>ConferenceInfoCore</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>information_popup_disconnected_account_message</source>
        <translation>Ihr Konto ist getrennt</translation>
    </message>
    <message>
        <source>information_popup_invalid_participant_message</source>
        <translation>Diese Teilnehmer haben keine gültige SIP-Adresse: %1</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Besprechung konnte nicht erstellt werden!</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Besprechung konnte nicht aktualisiert werden!</translation>
    </message>
    <message>
        <source>meeting_info_invitations_not_confirmed_toast</source>
        <translation>Die Besprechung wurde gespeichert, aber das Senden ihrer Einladungen wurde nicht bestätigt</translation>
    </message>
</context>
<context>
    <name>ChatMessage</name>
    <message>
        <source>chat_message_emoji_picker_title</source>
        <translation>Emoji-Auswahl</translation>
    </message>
    <message>
        <source>chat_message_reactions_title</source>
        <translation>Reaktionen</translation>
    </message>
    <message>
        <source>chat_message_options_title</source>
        <translation>Nachrichtenoptionen</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>in die Zwischenablage</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Empfangsinfo</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Erneut senden</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>chat_message_copy_selection</source>
        <translation>Auswahl kopieren</translation>
    </message>
    <message>
        <source>chat_message_forward</source>
        <translation>Weiterleiten</translation>
    </message>
    <message>
        <source>chat_message_forwarded</source>
        <translation>Weitergeleitet</translation>
    </message>
    <message>
        <source>chat_message_remote_replied_to</source>
        <translation>%1 hat %2 geantwortet</translation>
    </message>
    <message>
        <source>chat_message_remote_replied</source>
        <translation>%1 hat geantwortet auf</translation>
    </message>
    <message>
        <source>chat_message_user_replied_to</source>
        <translation>Sie haben %1 geantwortet</translation>
    </message>
    <message>
        <source>chat_message_user_replied</source>
        <translation>Sie haben geantwortet</translation>
    </message>
    <message>
        <source>conversation_message_edited_label</source>
        <translation>Bearbeitet</translation>
    </message>
</context>
<context>
    <name>ChatMessagesListView</name>
    <message>
        <source>chat_message_list_jump_to_unread_accessible_name</source>
        <translation>Zur ersten ungelesenen Nachricht</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Diese Nachricht löschen?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>Für mich</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>Für alle</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Gelöscht</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>Die Nachricht wurde gelöscht</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 schreibt…</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_title</source>
        <translation>Ende-zu-Ende-verschlüsselter Chat</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_message</source>
        <translation>Die Nachrichten dieser Unterhaltung sind Ende-zu-Ende-verschlüsselt.
Nur Ihr Gesprächspartner kann sie entschlüsseln.</translation>
    </message>
    <message>
        <source>unencrypted_conversation_warning</source>
        <translation>Diese Unterhaltung ist nicht verschlüsselt!</translation>
    </message>
    <message>
        <source>chat_message_list_not_encrypted_header_message</source>
        <translation>Die Nachrichten sind nicht Ende-zu-Ende-verschlüsselt, 
teilen Sie keine vertraulichen Informationen!</translation>
    </message>
    <message>
        <source>popup_info_find_message_title</source>
        <translation>Nachricht suchen</translation>
    </message>
    <message>
        <source>info_popup_last_result_message</source>
        <translation>Letztes Ergebnis erreicht</translation>
    </message>
    <message>
        <source>info_popup_first_result_message</source>
        <translation>Erstes Ergebnis erreicht</translation>
    </message>
    <message>
        <source>info_popup_no_result_message</source>
        <translation>Kein Ergebnis gefunden</translation>
    </message>
</context>
<context>
    <name>ChatMessageInvitationBubble</name>
    <message>
        <source>chat_message_invitation_export_accessible_name</source>
        <translation>Zu meinem Kalender hinzufügen</translation>
    </message>
    <message>
        <source>ics_bubble_description_title</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>ics_bubble_join</source>
        <translation>Beitreten</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_cancelled</source>
        <translation>Das Meeting wurde abgesagt:</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_modified</source>
        <translation>Das Meeting wurde geändert:</translation>
    </message>
    <message numerus="yes">
        <source>ics_bubble_participants</source>
        <translation>
            <numerusform>%1 Teilnehmer</numerusform>
            <numerusform>%1 Teilnehmer</numerusform>
        </translation>
    </message>
    <message>
        <source></source>
        <translation>von %1 bis %2 (UTC%3)</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>meeting_export_error_message</source>
        <translation>Das Meeting konnte nicht in eine Kalenderdatei exportiert werden.</translation>
    </message>
</context>
<context>
    <name>ContactStatusPopup</name>
    <message>
        <source>presence_not_published</source>
        <translation>%1, nicht veröffentlicht</translation>
    </message>
    <message>
        <source>Presence not published</source>
        <translation>Status nicht veröffentlicht</translation>
    </message>
    <message>
        <source>The server refused the presence: %1</source>
        <translation>Der Server hat den Status abgelehnt: %1</translation>
    </message>
</context>
<context>
    <name>ScreenCastPortal</name>
    <message>
        <source>screencast_portal_no_bus</source>
        <translation>Die Bildschirmfreigabe braucht den Sitzungsbus des Desktops, der nicht verfügbar ist.</translation>
    </message>
    <message>
        <source>screencast_portal_missing</source>
        <translation>Ihr Desktop bietet keine Bildschirmfreigabe an (sein Screencast-Portal fehlt).</translation>
    </message>
    <message>
        <source>screencast_portal_kind_unavailable</source>
        <translation>Ihr Desktop kann diese Art von Quelle nicht teilen.</translation>
    </message>
    <message>
        <source>screencast_portal_refused</source>
        <translation>Ihr Desktop hat die Bildschirmfreigabe abgelehnt: %1</translation>
    </message>
    <message>
        <source>screencast_portal_ended</source>
        <translation>Ihr Desktop hat die Bildschirmfreigabe beendet.</translation>
    </message>
    <message>
        <source>screencast_portal_no_stream</source>
        <translation>Ihr Desktop hat keinen Stream zum Teilen geliefert.</translation>
    </message>
</context>
<context>
    <name>LdapModel</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_failed</source>
        <translation>Der LDAP-Server wurde nicht gelöscht: Die Konfigurationsdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted</source>
        <translation>Der LDAP-Server wurde entfernt, aber sein Passwort konnte nicht aus dem Schlüsselbund des Desktops gelöscht werden.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_restarting</source>
        <translation>Der LDAP-Server wurde nicht gelöscht: Die Telefonverbindung startet neu. Versuchen Sie es gleich noch einmal.</translation>
    </message>
</context>
<context>
    <name>AccountListView</name>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Bild für das Konto wählen</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>calendar_next_month_accessible_name</source>
        <translation>Nächster Monat</translation>
    </message>
    <message>
        <source>calendar_previous_month_accessible_name</source>
        <translation>Vorheriger Monat</translation>
    </message>
</context>
<context>
    <name>InformationPopup</name>
    <message>
        <source>information_popup_close_accessible_name</source>
        <translation>Hinweis schließen</translation>
    </message>
</context>
<context>
    <name>MessageInfosLayout</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Zurück zu den Details</translation>
    </message>
</context>
<context>
    <name>Carousel</name>
    <message>
        <source>carousel_slide_accessible_name</source>
        <translation>Folie %1 von %2</translation>
    </message>
</context>
</TS>
