<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AccountDeviceList</name>
    <message>
        <source>manage_account_no_device_found_error_message</source>
        <translation>Erreur lors de la récupération des appareils : %1</translation>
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
        <translation>Outbound proxy uri is invalid. Please make sure it matches the following format : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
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
        <translation>Registrar uri is invalid. Please make sure it matches the following format : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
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
</context>
<context>
    <name>AccountModel</name>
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
        <translation>Unable to set outbound proxy uri from address %1. Please make sure it matches the following format : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; is optional)</translation>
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
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_configuration_failed_message</source>
        <translation>Échec de la configuration à distance : %1</translation>
    </message>
    <message>
        <source>remote_provisioning_dialog</source>
        <translation>Voulez-vous télécharger et appliquer la configuration distante depuis cette adresse ?</translation>
    </message>
    <message>
        <source>configuration_error_detail</source>
        <translation>injoignable</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_title</source>
        <translation>À jour</translation>
    </message>
    <message>
        <source>info_popup_version_up_to_date_message</source>
        <translation>À jour Votre version est à jour</translation>
    </message>
    <message>
        <source>info_popup_new_version_download_label</source>
        <translation>Téléchargez-la !</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_title</source>
        <translation>Nouvelle version disponible !</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_message</source>
        <translation>Une nouvelle version de Talvio (%1) est disponible sur %2</translation>
    </message>
    <message>
        <source>info_popup_error_checking_update</source>
        <translation>Une erreur est survenue lors de la recherche de mise à jour. Veuillez réessayer plus tard ou contacter le support.</translation>
    </message>
    <message>
        <source>show_action</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>hide_action</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>mark_all_read_action</source>
        <translation>Tout marquer comme lu</translation>
    </message>
    <message>
        <source>quit_action</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>application_description</source>
        <translation>Un visiophone SIP libre et open source.</translation>
    </message>
    <message>
        <source>command_line_arg_order</source>
        <translation>Envoyer un ordre à l'application via une ligne de commande</translation>
    </message>
    <message>
        <source>command_line_option_show_help</source>
        <translation>Afficher cette aide</translation>
    </message>
    <message>
        <source>command_line_option_show_app_version</source>
        <translation>Afficher la version de l'application</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch</source>
        <translation>Indiquer le fichier de configuration talvio à récupérer. Il sera fusionné avec la configuration actuelle.</translation>
    </message>
    <message>
        <source>command_line_option_config_to_fetch_arg</source>
        <translation>URL, chemin ou fichier</translation>
    </message>
    <message>
        <source>command_line_option_minimized</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>command_line_option_log_to_stdout</source>
        <translation>Afficher des informations de débogage sur stdout pendant l'exécution</translation>
    </message>
    <message>
        <source>command_line_option_print_app_logs_only</source>
        <translation>N'afficher que les journaux de l'application</translation>
    </message>
</context>
<context>
    <name>AuthenticationDialog</name>
    <message>
        <source>account_settings_dialog_invalid_password_title</source>
        <translation>Authentification requise</translation>
    </message>
    <message>
        <source>account_settings_dialog_invalid_password_message</source>
        <translation>La connexion a échoué pour le compte %1. Vous pouvez saisir à nouveau votre mot de passe ou vérifier les paramètres de votre compte.</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 obligatoire</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Veuillez saisir un mot de passe</translation>
    </message>
</context>
<context>
    <name>CallCore</name>
    <message>
        <source>call_record_end_message</source>
        <translation>Enregistrement terminé</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>L'enregistrement a été sauvegardé dans le fichier : %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>CallList</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Échec de la fusion des appels !</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_partial_message</source>
        <translation>Certains appels n'ont pas pu être ajoutés à l'appel de groupe.</translation>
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
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>ComboBox</name>
    <message>
        <source>combobox_with_value_accessible_name</source>
        <translation>%1 valeur actuelle %2</translation>
    </message>
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Impossible d'obtenir le chemin du fichier de configuration, abandon</translation>
    </message>
</context>
<context>
    <name>AddParticipantsForm</name>
    <message>
        <source>search_bar_search_contacts_placeholder</source>
        <translation>Rechercher des contacts</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Aucun résultat…</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>Aucun contact</translation>
    </message>
    <message numerus="yes">
        <source>add_participant_selected_count</source>
        <translation>
            <numerusform>%1 participant sélectionné</numerusform>
            <numerusform>%1 participants sélectionnés</numerusform>
        </translation>
    </message>
    <message>
        <source>remove_participant_accessible_name</source>
        <translation>Retirer le participant %1</translation>
    </message>
</context>
<context>
    <name>AllContactListView</name>
    <message>
        <source>car_favorites_contacts_title</source>
        <translation>Favoris</translation>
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
        <translation>Réduire %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Étendre %1</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Enlever des favoris</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>contact_sharing_email_title</source>
        <translation>Partage de contact</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_error</source>
        <translation>La création du fichier vcard a échoué</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_title</source>
        <translation>VCard créée</translation>
    </message>
    <message>
        <source>information_popup_vcard_creation_success</source>
        <translation>VCard du contact enregistrée dans %1</translation>
    </message>
</context>
<context>
    <name>CreationFormLayout</name>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Rechercher un contact</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>dialog_confirm</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FriendCore</name>
    <message>
        <source>device_id</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>Adresse SIP</translation>
    </message>
</context>
<context>
    <name>GroupCreationFormLayout</name>
    <message>
        <source>group_start_dialog_subject_hint</source>
        <translation>Nom du groupe</translation>
    </message>
    <message>
        <source>required</source>
        <translation>Requis</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>LoadingPopup</name>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>default_account_connection_state_error_toast</source>
        <translation>Error during connection</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Tentative de connexion à l'authentification unique sur la page web ...</translation>
    </message>
    <message>
        <source>information_popup_connexion_succeed_title</source>
        <translation>Connexion réussie</translation>
    </message>
    <message>
        <source>information_popup_connexion_succeed_message</source>
        <translation>Vous êtes connecté en mode %1</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>Notifier</name>
    <message>
        <source>new_call_alert_accessible_name</source>
        <translation>Nouvel appel de %1</translation>
    </message>
    <message>
        <source>new_chat_room_message</source>
        <translation>Nouveau message reçu !</translation>
    </message>
    <message>
        <source>new_chat_room_messages</source>
        <translation>Nouveaux messages reçus !</translation>
    </message>
    <message>
        <source>new_file_message</source>
        <translation>Fichier reçu !</translation>
    </message>
    <message>
        <source>new_message_alert_accessible_name</source>
        <translation>Nouveau message sur la conversation %1</translation>
    </message>
    <message>
        <source>new_voice_message</source>
        <translation>Message vocal reçu !</translation>
    </message>
</context>
<context>
    <name>NumericPadPopup</name>
    <message>
        <source>numeric_pad_accessible_name</source>
        <translation>Pavé numérique</translation>
    </message>
    <message>
        <source>close_numeric_pad_accessible_name</source>
        <translation>Fermer le pavé numérique</translation>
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
        <translation>OIDC reply is empty !</translation>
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
        <translation>Ouvrir la fenêtre %1</translation>
    </message>
    <message>
        <source>close_popup_panel_accessible_name</source>
        <translation>Fermer la fenêtre %1</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>outgoing</source>
        <translation>Sortant</translation>
    </message>
    <message>
        <source>incoming</source>
        <translation>Entrant</translation>
    </message>
    <message>
        <source>message_state_idle</source>
        <translation>inactif</translation>
    </message>
    <message>
        <source>message_state_in_progress</source>
        <translation>envoi en cours</translation>
    </message>
    <message>
        <source>message_state_delivered</source>
        <translation>envoyé</translation>
    </message>
    <message>
        <source>message_state_not_delivered</source>
        <translation>en erreur</translation>
    </message>
    <message>
        <source>message_state_file_transfer_error</source>
        <translation>impossible de récupérer le fichier depuis le serveur</translation>
    </message>
    <message>
        <source>message_state_file_transfer_done</source>
        <translation>fichier transféré avec succès</translation>
    </message>
    <message>
        <source>message_state_delivered_to_user</source>
        <translation>reçu</translation>
    </message>
    <message>
        <source>message_state_displayed</source>
        <translation>lu</translation>
    </message>
    <message>
        <source>message_state_file_transfer__in_progress</source>
        <translation>transfert du fichier en cours</translation>
    </message>
    <message>
        <source>message_state_pending_delivery</source>
        <translation>envoi en attente</translation>
    </message>
    <message>
        <source>message_state_file_transfer_cancelling</source>
        <translation>transfert du fichier annulé</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Mosaïque</translation>
    </message>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Intervenant actif</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Audio uniquement</translation>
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
        <translation>ZRTP - Post quantique</translation>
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
        <translation>Effacer le texte</translation>
    </message>
    <message>
        <source>open_dialer_acccessibility_label</source>
        <translation>Ouvrir le clavier</translation>
    </message>
    <message>
        <source>search_bar_accessible_name</source>
        <translation>Barre de recherche : %1</translation>
    </message>
</context>
<context>
    <name>SettingsCore</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>SettingsModel</name>
    <message>
        <source>Cannot set Capture device. The ID cannot be matched with an existant device : %1</source>
        <translation>Cannot set Capture device. The ID cannot be matched with an existant device : %1</translation>
    </message>
    <message>
        <source>Cannot set Playback device. The ID cannot be matched with an existant device : %1</source>
        <translation>Cannot set Playback device. The ID cannot be matched with an existant device : %1</translation>
    </message>
    <message>
        <source>set_capture_device_error</source>
        <translation>Cannot set Capture device. The ID cannot be matched with an existant device : %1</translation>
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
</context>
<context>
    <name>TextField</name>
    <message>
        <source>show_accessible_name</source>
        <translation>Afficher %1</translation>
    </message>
    <message>
        <source>hide_accessible_name</source>
        <translation>Masquer %1</translation>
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
        <translation>The calling address is not an interpretable SIP address : %1</translation>
    </message>
    <message>
        <source>group_call_error_creation</source>
        <translation>Group call couldn't be created</translation>
    </message>
    <message>
        <source>group_call_error_no_account</source>
        <translation>No default account found, can't create group call</translation>
    </message>
    <message>
        <source>group_call_error_participants_invite</source>
        <translation>Couldn't invite participants to group call</translation>
    </message>
    <message>
        <source>unknown_audio_device_name</source>
        <translation>Unknown device name</translation>
    </message>
</context>
<context>
    <name>UnreadNotification</name>
    <message>
        <source>unread</source>
        <translation>Non lu</translation>
    </message>
    <message>
        <source>unread_notification_accessible_name</source>
        <translation>Badge de notification %1 : %2 non lus</translation>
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
</context>
<context>
    <name>Utils</name>
    <message>
        <source>call_zrtp_token_verification_possible_characters</source>
        <translation>ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_call_not_created_message</source>
        <translation>L'appel n'a pas pu être créé</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>today</source>
        <translation>Aujourd'hui</translation>
    </message>
    <message>
        <source>yesterday</source>
        <translation>Hier</translation>
    </message>
    <message>
        <source>Monday</source>
        <translation>Lundi</translation>
    </message>
    <message>
        <source>Tuesday</source>
        <translation>Mardi</translation>
    </message>
    <message>
        <source>Wednesday</source>
        <translation>Mercredi</translation>
    </message>
    <message>
        <source>Thursday</source>
        <translation>Jeudi</translation>
    </message>
    <message>
        <source>Friday</source>
        <translation>Vendredi</translation>
    </message>
    <message>
        <source>Saturday</source>
        <translation>Samedi</translation>
    </message>
    <message>
        <source>Sunday</source>
        <translation>Dimanche</translation>
    </message>
    <message>
        <source>duration_tomorrow</source>
        <translation>Demain</translation>
    </message>
    <message>
        <source>contact_presence_status_available</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>contact_presence_status_busy</source>
        <translation>Occupé</translation>
    </message>
    <message>
        <source>contact_presence_status_do_not_disturb</source>
        <translation>Ne pas déranger</translation>
    </message>
    <message>
        <source>contact_presence_status_offline</source>
        <translation>Hors ligne</translation>
    </message>
    <message>
        <source>contact_presence_status_away</source>
        <translation>Absent</translation>
    </message>
    <message numerus="yes">
        <source>number_of_years</source>
        <translation>
            <numerusform>%1 an</numerusform>
            <numerusform>%1 ans</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_month</source>
        <translation>
            <numerusform>%1 mois</numerusform>
            <numerusform>%1 mois</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_weeks</source>
        <translation>
            <numerusform>%1 semaine</numerusform>
            <numerusform>%1 semaines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>number_of_days</source>
        <translation>
            <numerusform>%1 jour</numerusform>
            <numerusform>%1 jours</numerusform>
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
            <numerusform>%1 heure</numerusform>
            <numerusform>%1 heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nDay</source>
        <translation>
            <numerusform>%1 jour</numerusform>
            <numerusform>%1 jours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nWeek</source>
        <translation>
            <numerusform>%1 semaine</numerusform>
            <numerusform>%1 semaines</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>nSeconds</source>
        <translation>
            <numerusform>%1 seconde</numerusform>
            <numerusform>%1 secondes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>duration_number_of_days</source>
        <translation>
            <numerusform>%n jour</numerusform>
            <numerusform>%n jours</numerusform>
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
        <translation>Could not send edited message : %1</translation>
    </message>
    <message>
        <source>info_popup_forward_message_error</source>
        <translation>Could not forward message : %1</translation>
    </message>
    <message>
        <source>info_popup_reply_message_error</source>
        <translation>Could not send reply message : %1</translation>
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
        <translation>Failed to create 1-1 conversation with %1 !</translation>
    </message>
    <message>
        <source>information_popup_group_call_not_created_message</source>
        <translation>Group call couldn't be created</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_error_message</source>
        <translation>Could not send voice message : %1</translation>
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
        <translation>Albanie</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>Algérie</translation>
    </message>
    <message>
        <source>AmericanSamoa</source>
        <translation>Samoa américaines</translation>
    </message>
    <message>
        <source>Andorra</source>
        <translation>Andorre</translation>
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
        <translation>Antigua-et-Barbuda</translation>
    </message>
    <message>
        <source>Argentina</source>
        <translation>Argentine</translation>
    </message>
    <message>
        <source>Armenia</source>
        <translation>Arménie</translation>
    </message>
    <message>
        <source>Aruba</source>
        <translation>Aruba</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>Australie</translation>
    </message>
    <message>
        <source>Austria</source>
        <translation>Autriche</translation>
    </message>
    <message>
        <source>Azerbaijan</source>
        <translation>Azerbaïdjan</translation>
    </message>
    <message>
        <source>Bahamas</source>
        <translation>Bahamas</translation>
    </message>
    <message>
        <source>Bahrain</source>
        <translation>Bahreïn</translation>
    </message>
    <message>
        <source>Bangladesh</source>
        <translation>Bangladesh</translation>
    </message>
    <message>
        <source>Barbados</source>
        <translation>Barbade</translation>
    </message>
    <message>
        <source>Belarus</source>
        <translation>Biélorussie</translation>
    </message>
    <message>
        <source>Belgium</source>
        <translation>Belgique</translation>
    </message>
    <message>
        <source>Belize</source>
        <translation>Belize</translation>
    </message>
    <message>
        <source>Benin</source>
        <translation>Bénin</translation>
    </message>
    <message>
        <source>Bermuda</source>
        <translation>Bermudes</translation>
    </message>
    <message>
        <source>Bhutan</source>
        <translation>Bhoutan</translation>
    </message>
    <message>
        <source>Bolivia</source>
        <translation>Bolivie</translation>
    </message>
    <message>
        <source>BosniaAndHerzegowina</source>
        <translation>Bosnie-Herzégovine</translation>
    </message>
    <message>
        <source>Botswana</source>
        <translation>Botswana</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brésil</translation>
    </message>
    <message>
        <source>Brunei</source>
        <translation>Brunei</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>Bulgarie</translation>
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
        <translation>Cambodge</translation>
    </message>
    <message>
        <source>Cameroon</source>
        <translation>Cameroun</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canada</translation>
    </message>
    <message>
        <source>CapeVerde</source>
        <translation>Cap-Vert</translation>
    </message>
    <message>
        <source>CaymanIslands</source>
        <translation>Îles Caïmans</translation>
    </message>
    <message>
        <source>CentralAfricanRepublic</source>
        <translation>République centrafricaine</translation>
    </message>
    <message>
        <source>Chad</source>
        <translation>Tchad</translation>
    </message>
    <message>
        <source>Chile</source>
        <translation>Chili</translation>
    </message>
    <message>
        <source>China</source>
        <translation>Chine</translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation>Colombie</translation>
    </message>
    <message>
        <source>Comoros</source>
        <translation>Comores</translation>
    </message>
    <message>
        <source>PeoplesRepublicOfCongo</source>
        <translation>Congo-Brazzaville</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfCongo</source>
        <translation>Congo-Kinshasa</translation>
    </message>
    <message>
        <source>CookIslands</source>
        <translation>Îles Cook</translation>
    </message>
    <message>
        <source>CostaRica</source>
        <translation>Costa Rica</translation>
    </message>
    <message>
        <source>Croatia</source>
        <translation>Croatie</translation>
    </message>
    <message>
        <source>Cuba</source>
        <translation>Cuba</translation>
    </message>
    <message>
        <source>Cyprus</source>
        <translation>Chypre</translation>
    </message>
    <message>
        <source>CzechRepublic</source>
        <translation>Tchéquie</translation>
    </message>
    <message>
        <source>Denmark</source>
        <translation>Danemark</translation>
    </message>
    <message>
        <source>Djibouti</source>
        <translation>Djibouti</translation>
    </message>
    <message>
        <source>Dominica</source>
        <translation>Dominique</translation>
    </message>
    <message>
        <source>DominicanRepublic</source>
        <translation>République dominicaine</translation>
    </message>
    <message>
        <source>Ecuador</source>
        <translation>Équateur</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>Égypte</translation>
    </message>
    <message>
        <source>ElSalvador</source>
        <translation>Salvador</translation>
    </message>
    <message>
        <source>EquatorialGuinea</source>
        <translation>Guinée équatoriale</translation>
    </message>
    <message>
        <source>Eritrea</source>
        <translation>Érythrée</translation>
    </message>
    <message>
        <source>Estonia</source>
        <translation>Estonie</translation>
    </message>
    <message>
        <source>Swaziland</source>
        <translation>Eswatini</translation>
    </message>
    <message>
        <source>Ethiopia</source>
        <translation>Éthiopie</translation>
    </message>
    <message>
        <source>FalklandIslands</source>
        <translation>Îles Malouines</translation>
    </message>
    <message>
        <source>FaroeIslands</source>
        <translation>Îles Féroé</translation>
    </message>
    <message>
        <source>Fiji</source>
        <translation>Fidji</translation>
    </message>
    <message>
        <source>Finland</source>
        <translation>Finlande</translation>
    </message>
    <message>
        <source>France</source>
        <translation>France</translation>
    </message>
    <message>
        <source>FrenchGuiana</source>
        <translation>Guyane française</translation>
    </message>
    <message>
        <source>FrenchPolynesia</source>
        <translation>Polynésie française</translation>
    </message>
    <message>
        <source>Gabon</source>
        <translation>Gabon</translation>
    </message>
    <message>
        <source>Gambia</source>
        <translation>Gambie</translation>
    </message>
    <message>
        <source>Georgia</source>
        <translation>Géorgie</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>Allemagne</translation>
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
        <translation>Grèce</translation>
    </message>
    <message>
        <source>Greenland</source>
        <translation>Groenland</translation>
    </message>
    <message>
        <source>Grenada</source>
        <translation>Grenade</translation>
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
        <translation>Guinée-Bissau</translation>
    </message>
    <message>
        <source>Guinea</source>
        <translation>Guinée</translation>
    </message>
    <message>
        <source>Guyana</source>
        <translation>Guyana</translation>
    </message>
    <message>
        <source>Haiti</source>
        <translation>Haïti</translation>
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
        <translation>Hongrie</translation>
    </message>
    <message>
        <source>Iceland</source>
        <translation>Islande</translation>
    </message>
    <message>
        <source>India</source>
        <translation>Inde</translation>
    </message>
    <message>
        <source>Indonesia</source>
        <translation>Indonésie</translation>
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
        <translation>Irlande</translation>
    </message>
    <message>
        <source>Israel</source>
        <translation>Israël</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Italie</translation>
    </message>
    <message>
        <source>IvoryCoast</source>
        <translation>Côte d’Ivoire</translation>
    </message>
    <message>
        <source>Jamaica</source>
        <translation>Jamaïque</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>Japon</translation>
    </message>
    <message>
        <source>Jordan</source>
        <translation>Jordanie</translation>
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
        <translation>Koweït</translation>
    </message>
    <message>
        <source>Kyrgyzstan</source>
        <translation>Kirghizistan</translation>
    </message>
    <message>
        <source>Laos</source>
        <translation>Laos</translation>
    </message>
    <message>
        <source>Latvia</source>
        <translation>Lettonie</translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation>Liban</translation>
    </message>
    <message>
        <source>Lesotho</source>
        <translation>Lesotho</translation>
    </message>
    <message>
        <source>Liberia</source>
        <translation>Libéria</translation>
    </message>
    <message>
        <source>Libya</source>
        <translation>Libye</translation>
    </message>
    <message>
        <source>Liechtenstein</source>
        <translation>Liechtenstein</translation>
    </message>
    <message>
        <source>Lithuania</source>
        <translation>Lituanie</translation>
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
        <translation>Macédoine du Nord</translation>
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
        <translation>Malaisie</translation>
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
        <translation>Malte</translation>
    </message>
    <message>
        <source>MarshallIslands</source>
        <translation>Îles Marshall</translation>
    </message>
    <message>
        <source>Martinique</source>
        <translation>Martinique</translation>
    </message>
    <message>
        <source>Mauritania</source>
        <translation>Mauritanie</translation>
    </message>
    <message>
        <source>Mauritius</source>
        <translation>Maurice</translation>
    </message>
    <message>
        <source>Mayotte</source>
        <translation>Mayotte</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>Mexique</translation>
    </message>
    <message>
        <source>Micronesia</source>
        <translation>Micronésie</translation>
    </message>
    <message>
        <source>Moldova</source>
        <translation>Moldavie</translation>
    </message>
    <message>
        <source>Monaco</source>
        <translation>Monaco</translation>
    </message>
    <message>
        <source>Mongolia</source>
        <translation>Mongolie</translation>
    </message>
    <message>
        <source>Montenegro</source>
        <translation>Monténégro</translation>
    </message>
    <message>
        <source>Montserrat</source>
        <translation>Montserrat</translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation>Maroc</translation>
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
        <translation>Namibie</translation>
    </message>
    <message>
        <source>NauruCountry</source>
        <translation>Nauru</translation>
    </message>
    <message>
        <source>Nepal</source>
        <translation>Népal</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>Pays-Bas</translation>
    </message>
    <message>
        <source>NewCaledonia</source>
        <translation>Nouvelle-Calédonie</translation>
    </message>
    <message>
        <source>NewZealand</source>
        <translation>Nouvelle-Zélande</translation>
    </message>
    <message>
        <source>Nicaragua</source>
        <translation>Nicaragua</translation>
    </message>
    <message>
        <source>Nigeria</source>
        <translation>Nigéria</translation>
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
        <translation>Île Norfolk</translation>
    </message>
    <message>
        <source>NorthernMarianaIslands</source>
        <translation>Îles Mariannes du Nord</translation>
    </message>
    <message>
        <source>DemocraticRepublicOfKorea</source>
        <translation>Corée du Nord</translation>
    </message>
    <message>
        <source>Norway</source>
        <translation>Norvège</translation>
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
        <translation>Palaos</translation>
    </message>
    <message>
        <source>PalestinianTerritories</source>
        <translation>Territoires palestiniens</translation>
    </message>
    <message>
        <source>Panama</source>
        <translation>Panama</translation>
    </message>
    <message>
        <source>PapuaNewGuinea</source>
        <translation>Papouasie-Nouvelle-Guinée</translation>
    </message>
    <message>
        <source>Paraguay</source>
        <translation>Paraguay</translation>
    </message>
    <message>
        <source>Peru</source>
        <translation>Pérou</translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation>Philippines</translation>
    </message>
    <message>
        <source>Poland</source>
        <translation>Pologne</translation>
    </message>
    <message>
        <source>Portugal</source>
        <translation>Portugal</translation>
    </message>
    <message>
        <source>PuertoRico</source>
        <translation>Porto Rico</translation>
    </message>
    <message>
        <source>Qatar</source>
        <translation>Qatar</translation>
    </message>
    <message>
        <source>Reunion</source>
        <translation>La Réunion</translation>
    </message>
    <message>
        <source>Romania</source>
        <translation>Roumanie</translation>
    </message>
    <message>
        <source>RussianFederation</source>
        <translation>Russie</translation>
    </message>
    <message>
        <source>Rwanda</source>
        <translation>Rwanda</translation>
    </message>
    <message>
        <source>SaintHelena</source>
        <translation>Sainte-Hélène</translation>
    </message>
    <message>
        <source>SaintKittsAndNevis</source>
        <translation>Saint-Christophe-et-Niévès</translation>
    </message>
    <message>
        <source>SaintLucia</source>
        <translation>Sainte-Lucie</translation>
    </message>
    <message>
        <source>SaintPierreAndMiquelon</source>
        <translation>Saint-Pierre-et-Miquelon</translation>
    </message>
    <message>
        <source>SaintVincentAndTheGrenadines</source>
        <translation>Saint-Vincent-et-les-Grenadines</translation>
    </message>
    <message>
        <source>Samoa</source>
        <translation>Samoa</translation>
    </message>
    <message>
        <source>SanMarino</source>
        <translation>Saint-Marin</translation>
    </message>
    <message>
        <source>SaoTomeAndPrincipe</source>
        <translation>Sao Tomé-et-Principe</translation>
    </message>
    <message>
        <source>SaudiArabia</source>
        <translation>Arabie saoudite</translation>
    </message>
    <message>
        <source>Senegal</source>
        <translation>Sénégal</translation>
    </message>
    <message>
        <source>Serbia</source>
        <translation>Serbie</translation>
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
        <translation>Singapour</translation>
    </message>
    <message>
        <source>Slovakia</source>
        <translation>Slovaquie</translation>
    </message>
    <message>
        <source>Slovenia</source>
        <translation>Slovénie</translation>
    </message>
    <message>
        <source>SolomonIslands</source>
        <translation>Îles Salomon</translation>
    </message>
    <message>
        <source>Somalia</source>
        <translation>Somalie</translation>
    </message>
    <message>
        <source>SouthAfrica</source>
        <translation>Afrique du Sud</translation>
    </message>
    <message>
        <source>RepublicOfKorea</source>
        <translation>Corée du Sud</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>Espagne</translation>
    </message>
    <message>
        <source>SriLanka</source>
        <translation>Sri Lanka</translation>
    </message>
    <message>
        <source>Sudan</source>
        <translation>Soudan</translation>
    </message>
    <message>
        <source>Suriname</source>
        <translation>Suriname</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>Suède</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>Suisse</translation>
    </message>
    <message>
        <source>Syria</source>
        <translation>Syrie</translation>
    </message>
    <message>
        <source>Taiwan</source>
        <translation>Taïwan</translation>
    </message>
    <message>
        <source>Tajikistan</source>
        <translation>Tadjikistan</translation>
    </message>
    <message>
        <source>Tanzania</source>
        <translation>Tanzanie</translation>
    </message>
    <message>
        <source>Thailand</source>
        <translation>Thaïlande</translation>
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
        <translation>Trinité-et-Tobago</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>Tunisie</translation>
    </message>
    <message>
        <source>Turkey</source>
        <translation>Turquie</translation>
    </message>
    <message>
        <source>Turkmenistan</source>
        <translation>Turkménistan</translation>
    </message>
    <message>
        <source>TurksAndCaicosIslands</source>
        <translation>Îles Turques-et-Caïques</translation>
    </message>
    <message>
        <source>Tuvalu</source>
        <translation>Tuvalu</translation>
    </message>
    <message>
        <source>Uganda</source>
        <translation>Ouganda</translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation>Ukraine</translation>
    </message>
    <message>
        <source>UnitedArabEmirates</source>
        <translation>Émirats arabes unis</translation>
    </message>
    <message>
        <source>UnitedKingdom</source>
        <translation>Royaume-Uni</translation>
    </message>
    <message>
        <source>UnitedStates</source>
        <translation>États-Unis</translation>
    </message>
    <message>
        <source>Uruguay</source>
        <translation>Uruguay</translation>
    </message>
    <message>
        <source>Uzbekistan</source>
        <translation>Ouzbékistan</translation>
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
        <translation>Viêt Nam</translation>
    </message>
    <message>
        <source>WallisAndFutunaIslands</source>
        <translation>Wallis-et-Futuna</translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation>Yémen</translation>
    </message>
    <message>
        <source>Zambia</source>
        <translation>Zambie</translation>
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
        <translation>Installation du codec</translation>
    </message>
    <message>
        <source>download_codec</source>
        <translation>Télécharger le codec %1 (%2) ?</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_codec_install_success_text</source>
        <translation>Le codec a été installé avec succès.</translation>
    </message>
    <message>
        <source>information_popup_codec_install_error_text</source>
        <translation>Le codec n'a pas pu être installé.</translation>
    </message>
    <message>
        <source>information_popup_codec_save_error_text</source>
        <translation>Le codec n'a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>information_popup_codec_download_error_text</source>
        <translation>Le codec n'a pas pu être téléchargé.</translation>
    </message>
    <message>
        <source>loading_popup_codec_install_progress</source>
        <translation>Téléchargement en cours…</translation>
    </message>
</context>
<context>
    <name>VerticalTabBar</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>ZrtpAuthenticationDialog</name>
    <message>
        <source>call_dialog_zrtp_validate_trust_title</source>
        <translation>Vérification de sécurité</translation>
    </message>
    <message>
        <source>call_zrtp_sas_validation_skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_warning_message</source>
        <translation>Pour garantir le chiffrement, nous devons authentifier à nouveau l'appareil de votre contact. Échangez vos codes :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_message</source>
        <translation>Pour garantir le chiffrement, nous devons authentifier l'appareil de votre contact. Veuillez échanger vos codes :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_local_code_label</source>
        <translation>Votre code :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_remote_code_label</source>
        <translation>Code correspondant :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match_text</source>
        <translation>Le code fourni ne correspond pas.</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_message</source>
        <translation>La confidentialité de votre appel peut être compromise !</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match</source>
        <translation>Aucune correspondance</translation>
    </message>
    <message>
        <source>call_action_hang_up</source>
        <translation>Raccrocher</translation>
    </message>
</context>
<context>
    <name>NotificationReceivedCall</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>dialog_accept</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>dialog_deny</source>
        <translation>Refuser</translation>
    </message>
</context>
<context>
    <name>Sticker</name>
    <message>
        <source>conference_participant_joining_text</source>
        <translation>connexion…</translation>
    </message>
    <message>
        <source>conference_participant_paused_text</source>
        <translation>En pause</translation>
    </message>
</context>
<context>
    <name>CallLayout</name>
    <message>
        <source>meeting_event_conference_destroyed</source>
        <translation>Vous avez quitté la conférence</translation>
    </message>
    <message>
        <source>call_ended_by_user</source>
        <translation>Vous avez terminé l'appel</translation>
    </message>
    <message>
        <source>call_ended_by_remote</source>
        <translation>Votre correspondant a terminé l'appel</translation>
    </message>
    <message>
        <source>conference_call_empty</source>
        <translation>En attente d'autres participants…</translation>
    </message>
    <message>
        <source>conference_share_link_title</source>
        <translation>Partager le lien</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copied_to_clipboard</source>
        <translation>Le lien de la réunion a été copié dans le presse-papier</translation>
    </message>
</context>
<context>
    <name>CallHistoryLayout</name>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Rejoindre la réunion</translation>
    </message>
    <message>
        <source>contact_conversation_action</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Appel</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Appel Vidéo</translation>
    </message>
</context>
<context>
    <name>PresenceNoteLayout</name>
    <message>
        <source>contact_presence_note_title</source>
        <translation>Message personnalisé</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>welcome_page_title</source>
        <translation>Bienvenue</translation>
    </message>
    <message>
        <source>welcome_page_subtitle</source>
        <translation>sur %1</translation>
    </message>
    <message>
        <source>welcome_carousel_skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>next</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>start</source>
        <translation>Commencer</translation>
    </message>
    <message>
        <source>welcome_page_1_message</source>
        <translation>Une application de communication &lt;b&gt;sécurisée&lt;/b&gt;,&lt;br&gt; &lt;b&gt;open source&lt;/b&gt; et &lt;b&gt;française&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>welcome_page_2_title</source>
        <translation>Sécurisé</translation>
    </message>
    <message>
        <source>welcome_page_2_message</source>
        <translation>Vos communications sont en sécurité grâce au &lt;br&gt;&lt;b&gt;chiffrement de bout en bout&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>welcome_page_3_title</source>
        <translation>Open Source</translation>
    </message>
    <message>
        <source>welcome_page_3_message</source>
        <translation>Une application open source et un &lt;b&gt;service gratuit&lt;/b&gt; &lt;br&gt;depuis &lt;b&gt;2001&lt;/b&gt;</translation>
    </message>
</context>
<context>
    <name>AbstractWindow</name>
    <message>
        <source>fps_counter</source>
        <translation>%1 IPS</translation>
    </message>
</context>
<context>
    <name>CallPage</name>
    <message>
        <source>call_action_start_group_call</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>call_action_start_new_call</source>
        <translation>Nouvel appel</translation>
    </message>
    <message>
        <source>call_audio_incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>call_forward_to_address_info</source>
        <translation>Renvoyer les appels vers : </translation>
    </message>
    <message>
        <source>call_forward_to_address_info_voicemail</source>
        <translation>Messagerie vocale</translation>
    </message>
    <message>
        <source>call_history_call_list_title</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>call_history_empty_title</source>
        <translation>Historique d'appels vide</translation>
    </message>
    <message>
        <source>call_history_list_options_accessible_name</source>
        <translation>Options de l'historique d'appels</translation>
    </message>
    <message>
        <source>call_history_options_accessible_name</source>
        <translation>Options de l'historique d'appels</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Appel sortant</translation>
    </message>
    <message>
        <source>call_search_in_history</source>
        <translation>Rechercher un appel</translation>
    </message>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Appel de groupe</translation>
    </message>
    <message>
        <source>create_new_call_accessible_name</source>
        <translation>Passer un nouvel appel</translation>
    </message>
    <message>
        <source>group_call_error_must_have_name</source>
        <translation>Un nom doit être donné à l'appel</translation>
    </message>
    <message>
        <source>group_call_error_no_participant</source>
        <translation>Choisissez au moins un participant</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>Vous n'êtes pas connecté</translation>
    </message>
    <message>
        <source>history_call_start_title</source>
        <translation>Nouvel appel</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_message</source>
        <translation>L'historique d'appels sera définitivement supprimé.</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_title</source>
        <translation>Supprimer l'historique d'appels ?</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_message</source>
        <translation>L'historique d'appels avec cet utilisateur sera définitivement supprimé.</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_title</source>
        <translation>Supprimer l'historique d'appels ?</translation>
    </message>
    <message>
        <source>history_list_empty_history</source>
        <translation>Aucun appel dans l'historique</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Aucun résultat trouvé…</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Ajouter aux contacts</translation>
    </message>
    <message>
        <source>menu_copy_sip_address</source>
        <translation>Copier l'adresse SIP</translation>
    </message>
    <message>
        <source>menu_delete_history</source>
        <translation>Supprimer l'historique</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Voir le contact</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Appel manqué</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>return_to_call_history_accessible_name</source>
        <translation>Retour à l'historique d'appels</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_message</source>
        <translation>L'adresse a été copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_toast</source>
        <translation>Adresse SIP copiée</translation>
    </message>
    <message>
        <source>sip_address_copy_to_clipboard_error</source>
        <translation>Erreur lors de la copie de l'adresse</translation>
    </message>
</context>
<context>
    <name>CallHistoryListView</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>call_history_entry_accessible_name</source>
        <translation>%1 - %2 - %3 - flèche droite pour le bouton de rappel</translation>
    </message>
    <message>
        <source>call_name_accessible_button</source>
        <translation>Appeler %1</translation>
    </message>
    <message>
        <source>call_outgoing</source>
        <translation>Appel sortant</translation>
    </message>
    <message>
        <source>notification_missed_call_title</source>
        <translation>Appel manqué</translation>
    </message>
</context>
<context>
    <name>CallListView</name>
    <message>
        <source>call</source>
        <translation>Appel</translation>
    </message>
    <message>
        <source>end_call_name_accessible_name</source>
        <translation>Terminer l'appel avec %1</translation>
    </message>
    <message>
        <source>meeting</source>
        <translation>Réunion</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>%1 en cours</translation>
    </message>
    <message>
        <source>pause_call_name_accessible_name</source>
        <translation>Mettre en attente l'appel avec %1</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 en attente</translation>
    </message>
    <message>
        <source>resume_call_name_accessible_name</source>
        <translation>Reprendre l'appel avec %1</translation>
    </message>
    <message>
        <source>transfer_call_name_accessible_name</source>
        <translation>Transférer l'appel avec %1</translation>
    </message>
</context>
<context>
    <name>NewCallForm</name>
    <message>
        <source>call_start_group_call_title</source>
        <translation>Appel de groupe</translation>
    </message>
    <message>
        <source>call_transfer_active_calls_label</source>
        <translation>Appel en cours</translation>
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
        <translation>Vidéo</translation>
    </message>
</context>
<context>
    <name>WaitingRoom</name>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>meeting_waiting_room_join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_title</source>
        <translation>Connexion en cours…</translation>
    </message>
    <message>
        <source>meeting_waiting_room_joining_subtitle</source>
        <translation>Vous allez rejoindre la réunion dans quelques instants...</translation>
    </message>
    <message>
        <source>meeting_waiting_room_title</source>
        <translation>Rejoindre :</translation>
    </message>
</context>
<context>
    <name>CallSettingsPanel</name>
    <message>
        <source>close_name_panel_accessible_button</source>
        <translation>Fermer le panneau %1</translation>
    </message>
</context>
<context>
    <name>ChangeLayoutForm</name>
    <message>
        <source>conference_layout_active_speaker</source>
        <translation>Intervenant actif</translation>
    </message>
    <message>
        <source>conference_layout_audio_only</source>
        <translation>Audio uniquement</translation>
    </message>
    <message>
        <source>conference_layout_grid</source>
        <translation>Mosaïque</translation>
    </message>
</context>
<context>
    <name>EncryptionSettings</name>
    <message>
        <source>call_stats_media_encryption</source>
        <translation>Chiffrement des médias : %1%2</translation>
    </message>
    <message>
        <source>call_stats_media_encryption_title</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>call_stats_zrtp_auth_tag_algo</source>
        <translation>Algorithme d'authentification : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_cipher_algo</source>
        <translation>Algorithme de chiffrement : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_hash_algo</source>
        <translation>Algorithme de hachage : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_key_agreement_algo</source>
        <translation>Algorithme d'échange de clés : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_sas_algo</source>
        <translation>Algorithme SAS : %1</translation>
    </message>
    <message>
        <source>call_zrtp_validation_button_label</source>
        <translation>Validation du chiffrement</translation>
    </message>
</context>
<context>
    <name>MultimediaSettings</name>
    <message>
        <source>choose_something_accessible_name</source>
        <translation>Choisir : %1</translation>
    </message>
    <message>
        <source>device_volume_accessible_name</source>
        <translation>Volume : %1</translation>
    </message>
    <message>
        <source>multimedia_settings_camera_title</source>
        <translation>Caméra</translation>
    </message>
    <message>
        <source>multimedia_settings_microphone_title</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>multimedia_settings_ringer_title</source>
        <translation>Sonnerie - Appels entrants</translation>
    </message>
    <message>
        <source>multimedia_settings_speaker_title</source>
        <translation>Haut-parleurs</translation>
    </message>
</context>
<context>
    <name>SettingsMenuItem</name>
    <message>
        <source>setting_tab_accessible_name</source>
        <translation>Paramètres : %1</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>bottom_navigation_calls_label</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>call_action_start_new_call</source>
        <translation>Nouvel appel</translation>
    </message>
    <message>
        <source>call_search_contact_placeholder</source>
        <translation>Nom, numéro ou adresse</translation>
    </message>
    <message>
        <source>drawer_menu_add_account</source>
        <translation>Ajouter un compte</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>bottom_navigation_contacts_label</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>open_calls_page_accessible_name</source>
        <translation>Ouvrir la page des appels</translation>
    </message>
    <message>
        <source>open_contacts_page_accessible_name</source>
        <translation>Ouvrir la page des contacts</translation>
    </message>
    <message>
        <source>open_conversations_page_accessible_name</source>
        <translation>Ouvrir la page des conversations</translation>
    </message>
    <message>
        <source>open_contact_page_accessible_name</source>
        <translation>Ouvrir la page des réunions</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>quit_app_question</source>
        <translation>Quitter %1 ?</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>Vous avez des modifications non enregistrées. Si vous quittez cette page, elles seront perdues. Voulez-vous les enregistrer avant de continuer ?</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>searchbar_placeholder_text</source>
        <translation>Rechercher un contact, un appel %1</translation>
    </message>
    <message>
        <source>searchbar_placeholder_text_chat_feature_enabled</source>
        <translation>ou envoyer un message …</translation>
    </message>
    <message>
        <source>searchbar_suggestions_accessible_name</source>
        <translation>Suggestions de recherche</translation>
    </message>
    <message>
        <source>no_voicemail_uri_error_message</source>
        <translation>L'adresse de la messagerie vocale n'est pas définie.</translation>
    </message>
    <message>
        <source>account_list_accessible_name</source>
        <translation>liste des comptes</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>ScreencastSettings</name>
    <message>
        <source>screencast_settings_unavailable_text</source>
        <translation>Le partage d'écran n'est pas encore disponible : les appels ne transportent pas de vidéo.</translation>
    </message>
</context>
<context>
    <name>CallModel</name>
    <message>
        <source>call_conference_layout_refused</source>
        <translation>La disposition ne peut être choisie que pour une conférence mixée sur cet ordinateur.</translation>
    </message>
</context>
</TS>
