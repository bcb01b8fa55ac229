<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AccountDeviceList</name>
    <message>
        <source>manage_account_no_device_found_error_message</source>
        <translation>Erreur lors de la récupération des appareils : %1</translation>
    </message>
</context>
<context>
    <name>AccountManager</name>
    <message>
        <source>assistant_account_add_error</source>
        <translation>Impossible d&apos;ajouter le compte.</translation>
    </message>
    <message>
        <source>assistant_account_login_address_configuration_error</source>
        <translation>Impossible de configurer l&apos;adresse : `%1`.</translation>
    </message>
    <message>
        <source>assistant_account_login_already_connected_error</source>
        <translation>Le compte est déjà connecté</translation>
    </message>
    <message>
        <source>assistant_account_login_error</source>
        <translation>Erreur lors de la connexion</translation>
    </message>
    <message>
        <source>assistant_account_login_forbidden_error</source>
        <translation>Le nom d&apos;utilisateur et le mot de passe ne correspondent pas</translation>
    </message>
    <message>
        <source>assistant_account_login_outbound_proxy_uri_error</source>
        <translation>L&apos;URI du proxy sortant n&apos;est pas valide. Veuillez respecter le format suivant : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; est facultatif)</translation>
    </message>
    <message>
        <source>assistant_account_login_params_configuration_error</source>
        <translation>Impossible de configurer les paramètres du compte.</translation>
    </message>
    <message>
        <source>assistant_account_login_proxy_address_error</source>
        <translation>Impossible de créer l&apos;adresse du proxy. Veuillez vérifier le nom de domaine.</translation>
    </message>
    <message>
        <source>assistant_account_login_registrar_uri_error</source>
        <translation>L&apos;URI du registrar n&apos;est pas valide. Veuillez respecter le format suivant : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; est facultatif)</translation>
    </message>
    <message>
        <source>assistant_create_account_address_error</source>
        <translation>Le service de création de compte a fourni une adresse SIP non valide.</translation>
    </message>
    <message>
        <source>assistant_create_account_services_error</source>
        <translation>Le service de création de compte n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>assistant_create_account_timeout_error</source>
        <translation>La création du compte n&apos;a pas été confirmée à temps. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>assistant_create_account_url_error</source>
        <translation>Le service de création de compte a fourni une adresse qui ne peut pas être ouverte en toute sécurité.</translation>
    </message>
    <message>
        <source>assistant_account_login_in_progress_error</source>
        <translation>Une connexion est déjà en cours.</translation>
    </message>
    <message>
        <source>assistant_account_login_core_stopped_error</source>
        <translation>Le service téléphonique n’est pas en marche (il s’arrête ou redémarre). Veuillez vous reconnecter dans un instant.</translation>
    </message>
</context>
<context>
    <name>AccountModel</name>
    <message>
        <source>save_configuration_failed_error_message</source>
        <translation>Le compte n&apos;a pas pu être enregistré : le fichier de configuration %1 n&apos;a pas pu être écrit</translation>
    </message>
    <message>
        <source>set_audio_conference_factory_address_failed_error_message</source>
        <translation>Impossible de définir l&apos;adresse du serveur de réunions : impossible de créer une adresse à partir de %1</translation>
    </message>
    <message>
        <source>set_conference_factory_address_failed_error_message</source>
        <translation>Impossible de définir l&apos;adresse du serveur de conversations : impossible de créer une adresse à partir de %1</translation>
    </message>
    <message>
        <source>set_mwi_server_address_failed_error_message</source>
        <translation>Impossible de définir l&apos;adresse du serveur de messagerie vocale : impossible de créer une adresse à partir de %1</translation>
    </message>
    <message>
        <source>set_outbound_proxy_uri_failed_error_message</source>
        <translation>Impossible de définir l&apos;URI du proxy sortant à partir de l&apos;adresse %1. Veuillez respecter le format suivant : sip:host&gt;:&lt;port&gt;;transport=&lt;transport&gt; (:&lt;port&gt; est facultatif)</translation>
    </message>
    <message>
        <source>set_server_address_failed_error_message</source>
        <translation>Impossible de définir l&apos;adresse du serveur : impossible de créer une adresse à partir de %1</translation>
    </message>
    <message>
        <source>set_voicemail_address_failed_error_message</source>
        <translation>Impossible de définir l&apos;adresse de la messagerie vocale : impossible de créer une adresse à partir de %1</translation>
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
        <translation>Échec de la configuration à distance : %1</translation>
    </message>
    <message>
        <source>remote_provisioning_dialog</source>
        <translation>Voulez-vous télécharger et appliquer la configuration distante depuis cette adresse ?</translation>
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
        <translation>Téléchargez-la !</translation>
    </message>
    <message>
        <source>info_popup_new_version_available_title</source>
        <translation>Nouvelle version disponible !</translation>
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
        <translation>Envoyer un ordre à l&apos;application via une ligne de commande</translation>
    </message>
    <message>
        <source>command_line_option_show_help</source>
        <translation>Afficher cette aide</translation>
    </message>
    <message>
        <source>command_line_option_show_app_version</source>
        <translation>Afficher la version de l&apos;application</translation>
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
        <translation>Afficher des informations de débogage sur stdout pendant l&apos;exécution</translation>
    </message>
    <message>
        <source>command_line_option_print_app_logs_only</source>
        <translation>N&apos;afficher que les journaux de l&apos;application</translation>
    </message>
    <message>
        <source>configuration_not_saved_message</source>
        <translation>Appliqué, mais non enregistré : le fichier de configuration %1 n&apos;a pas pu être écrit, la modification ne vaut donc que jusqu&apos;à la fermeture du programme.</translation>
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
        <source>call_screen_sharing_ended_by_desktop</source>
        <translation>Le bureau a mis fin au partage d’écran.</translation>
    </message>
    <message>
        <source>call_screen_sharing_title</source>
        <translation>Partage d’écran</translation>
    </message>
    <message>
        <source>call_record_end_message</source>
        <translation>Enregistrement terminé</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>L&apos;enregistrement a été sauvegardé dans le fichier : %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>call_stats_codec_label</source>
        <translation>Codec : %1 / %2 kHz</translation>
    </message>
    <message>
        <source>call_stats_bandwidth_label</source>
        <translation>Bande passante : %1 %2 kbits/s %3 %4 kbits/s</translation>
    </message>
    <message>
        <source>call_stats_loss_rate_label</source>
        <translation>Taux de perte : %1 %2% %3 %4%</translation>
    </message>
    <message>
        <source>call_stats_jitter_buffer_label</source>
        <translation>Tampon de gigue : %1 ms</translation>
    </message>
    <message>
        <source>call_stats_resolution_label</source>
        <translation>Résolution vidéo : %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>call_stats_fps_label</source>
        <translation>IPS : %1 %2 %3 %4</translation>
    </message>
    <message>
        <source>media_encryption_none</source>
        <translation>Aucun</translation>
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
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Échec de la fusion des appels !</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_partial_message</source>
        <translation>Certains appels n&apos;ont pas pu être ajoutés à l&apos;appel de groupe.</translation>
    </message>
    <message>
        <source>remote_group_call</source>
        <translation>Appel de groupe distant</translation>
    </message>
    <message>
        <source>local_group_call</source>
        <translation>Appel de groupe local</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Conférence téléphonique</translation>
    </message>
    <message>
        <source>Completing transfer…</source>
        <translation>Finalisation du transfert…</translation>
    </message>
    <message>
        <source>Second caller connected. Original caller is on hold.</source>
        <translation>Deuxième correspondant connecté. L&apos;appelant initial est en attente.</translation>
    </message>
    <message>
        <source>Calling the second person. Original caller is on hold.</source>
        <translation>Appel de la deuxième personne. L&apos;appelant initial est en attente.</translation>
    </message>
    <message>
        <source>Putting the original caller on hold…</source>
        <translation>Mise en attente de l&apos;appelant initial…</translation>
    </message>
    <message>
        <source>Call controls</source>
        <translation>Commandes d&apos;appel</translation>
    </message>
    <message>
        <source>The original call could not be put on hold. No second call was started.</source>
        <translation>L&apos;appel initial n&apos;a pas pu être mis en attente. Aucun deuxième appel n&apos;a été lancé.</translation>
    </message>
    <message>
        <source>Start with one connected or locally held call before adding another person.</source>
        <translation>Commencez par un appel connecté ou mis en attente localement avant d&apos;ajouter une autre personne.</translation>
    </message>
    <message>
        <source>Enter a valid extension or telephone number.</source>
        <translation>Saisissez un poste ou un numéro de téléphone valide.</translation>
    </message>
    <message>
        <source>Could not hold the original call. No second call was started.</source>
        <translation>Impossible de mettre l&apos;appel initial en attente. Aucun deuxième appel n&apos;a été lancé.</translation>
    </message>
    <message>
        <source>The second call could not be started.</source>
        <translation>Le deuxième appel n&apos;a pas pu être lancé.</translation>
    </message>
    <message>
        <source>Could not end the second call. The original caller remains on hold.</source>
        <translation>Impossible de terminer le deuxième appel. L&apos;appelant initial reste en attente.</translation>
    </message>
    <message>
        <source>Finish any other call before completing this transfer or conference.</source>
        <translation>Terminez tout autre appel avant de finaliser ce transfert ou cette conférence.</translation>
    </message>
    <message>
        <source>Could not start the attended transfer. Both calls are still available.</source>
        <translation>Impossible de lancer le transfert supervisé. Les deux appels sont toujours disponibles.</translation>
    </message>
    <message>
        <source>The PBX rejected the attended transfer. You can retry or return to the original call.</source>
        <translation>Le PBX a refusé le transfert supervisé. Vous pouvez réessayer ou revenir à l&apos;appel initial.</translation>
    </message>
    <message>
        <source>Local three-way calling is not available with the current conference configuration.</source>
        <translation>L&apos;appel à trois local n&apos;est pas disponible avec la configuration de conférence actuelle.</translation>
    </message>
    <message>
        <source>The conference was created but local audio could not be joined. Try Resume.</source>
        <translation>La conférence a été créée mais l&apos;audio local n&apos;a pas pu la rejoindre. Essayez « Reprendre ».</translation>
    </message>
    <message>
        <source>The calls were merged, but your microphone and speaker could not join. Try Resume.</source>
        <translation>Les appels ont été fusionnés, mais votre micro et votre haut-parleur n&apos;ont pas pu les rejoindre. Essayez « Reprendre ».</translation>
    </message>
    <message>
        <source>Could not join the conference. The two calls have not been transferred.</source>
        <translation>Impossible de rejoindre la conférence. Les deux appels n&apos;ont pas été transférés.</translation>
    </message>
    <message>
        <source>Could not change the conference hold state.</source>
        <translation>Impossible de modifier la mise en attente de la conférence.</translation>
    </message>
    <message>
        <source>Could not complete the transfer or conference: one of the calls has ended.</source>
        <translation>Impossible de terminer le transfert ou la conférence : l&apos;un des appels est terminé.</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_none_message</source>
        <translation>Il n&apos;y a aucun appel à fusionner : ils sont terminés.</translation>
    </message>
</context>
<context>
    <name>CliModel</name>
    <message>
        <source>info_popup_cli_unsupported_scheme_message</source>
        <translation>URI non valide : `%1` Schéma non pris en charge : `%2`.</translation>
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
        <translation>Impossible d&apos;obtenir le chemin du fichier de configuration, abandon</translation>
    </message>
    <message>
        <source>fetching_config_plain_http_error_message</source>
        <translation>La configuration à distance demande une adresse https : un lien http est refusé.</translation>
    </message>
    <message>
        <source>fetching_config_not_saved_error_message</source>
        <translation>Le fichier de configuration %1 n&apos;a pas pu être écrit : la configuration distante n&apos;a pas été récupérée.</translation>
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
        <source>contact_list_limit_reached</source>
        <translation>Seuls les %1 premiers contacts sont affichés. Recherchez un nom pour trouver les autres.</translation>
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
        <source>phone_label_work</source>
        <translation>Travail</translation>
    </message>
    <message>
        <source>phone_label_home</source>
        <translation>Domicile</translation>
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
        <translation>Bipeur</translation>
    </message>
    <message>
        <source>phone_label_main</source>
        <translation>Principal</translation>
    </message>
    <message>
        <source>phone_label_other</source>
        <translation>Autre</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>Adresse SIP</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_invalid_address_message</source>
        <translation>L&apos;adresse n&apos;est pas une adresse SIP valide.</translation>
    </message>
    <message>
        <source>The contact could not be saved</source>
        <translation>Le contact n&apos;a pas pu être enregistré</translation>
    </message>
    <message>
        <source>The contact could not be saved: it has been deleted</source>
        <translation>Le contact n&apos;a pas pu être enregistré : il a été supprimé</translation>
    </message>
</context>
<context>
    <name>CarddavModel</name>
    <message>
        <source>carddav_sync_error_credentials_needed</source>
        <translation>Le serveur du carnet d'adresses demande un nom d'utilisateur et un mot de passe (%1) : saisissez ceux du carnet d'adresses sur sa page dans Paramètres &gt; Contacts.</translation>
    </message>
    <message>
        <source>carddav_sync_error_credentials_refused</source>
        <translation>Le serveur du carnet d'adresses a refusé le nom d'utilisateur ou le mot de passe (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_forbidden</source>
        <translation>Le serveur du carnet d'adresses a refusé l'accès au carnet d'adresses (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_found</source>
        <translation>Il n'y a pas de carnet d'adresses à cette adresse (%1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_http</source>
        <translation>Le serveur du carnet d'adresses a répondu par une erreur (HTTP %1).</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreachable</source>
        <translation>Le serveur du carnet d'adresses est injoignable : vérifiez son adresse et le réseau.</translation>
    </message>
    <message>
        <source>carddav_sync_error_no_address_book</source>
        <translation>Aucun carnet d'adresses n'a été trouvé à cette adresse.</translation>
    </message>
    <message>
        <source>carddav_sync_error_unreadable</source>
        <translation>Le serveur du carnet d'adresses a envoyé une réponse illisible.</translation>
    </message>
    <message>
        <source>carddav_sync_error_not_synchronisable</source>
        <translation>Le carnet d'adresses ne peut pas être synchronisé : son adresse n'est pas une adresse http:// ou https://.</translation>
    </message>
    <message>
        <source>carddav_sync_error_cancelled</source>
        <translation>La synchronisation a été arrêtée avant sa fin.</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_title</source>
        <translation>Carnet d'adresses non synchronisé</translation>
    </message>
    <message>
        <source>carddav_contact_sync_failed_message</source>
        <translation>La modification est conservée ici, mais le carnet d'adresses « %1 » n'a pas pu être synchronisé : %2 Elle sera envoyée à sa prochaine synchronisation.</translation>
    </message>
    <message>
        <source>carddav_credentials_need_https_error</source>
        <translation>Le nom d&apos;utilisateur et le mot de passe ne sont envoyés qu&apos;à une adresse https:// : changez l&apos;adresse ou laissez ces deux champs vides.</translation>
    </message>
    <message>
        <source>carddav_configuration_not_written_error</source>
        <translation>le fichier de configuration %1 n&apos;a pas pu être écrit, le carnet d&apos;adresses n&apos;a donc pas été enregistré</translation>
    </message>
    <message>
        <source>carddav_choice_not_written_error</source>
        <translation>le fichier de configuration %1 n&apos;a pas pu être écrit, le choix de ce carnet d&apos;adresses pour les nouveaux contacts ne vaut donc que jusqu&apos;à la fermeture du programme</translation>
    </message>
    <message>
        <source>carddav_core_stopped_error</source>
        <translation>la connexion téléphonique redémarre, le carnet d&apos;adresses n&apos;a donc pas été enregistré</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_failed</source>
        <translation>Le carnet d&apos;adresses n&apos;a pas été supprimé : le fichier de configuration %1 n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_not_deleted</source>
        <translation>Le carnet d&apos;adresses a été supprimé, mais son mot de passe n&apos;a pas pu être effacé du trousseau du bureau.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_remove_restarting</source>
        <translation>Le carnet d&apos;adresses n&apos;a pas été supprimé : la connexion téléphonique redémarre. Réessayez dans un instant.</translation>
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
    <name>SecureProvisioningDialog</name>
    <message>
        <source>provisioning_plain_http_title</source>
        <translation>Lien de configuration sécurisé requis</translation>
    </message>
    <message>
        <source>provisioning_plain_http_message</source>
        <translation>Votre lien de configuration est une adresse http non chiffrée : n’importe qui sur le réseau pourrait modifier les paramètres qu’il envoie. Il n’a pas été utilisé, et vos paramètres actuels sont conservés. Veuillez saisir le lien https de votre configuration :</translation>
    </message>
    <message>
        <source>provisioning_plain_http_later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Lien de configuration à distance</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>Le lien de configuration doit être une adresse https.</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Confirmer</translation>
    </message>
</context>
<context>
    <name>LoginPage</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>assistant_login_download_remote_config</source>
        <translation>Télécharger une configuration distante</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning</source>
        <translation>Configuration à distance</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_invalid_url</source>
        <translation>Le lien de configuration doit être une adresse https.</translation>
    </message>
    <message>
        <source>assistant_login_remote_provisioning_url</source>
        <translation>Veuillez saisir le lien de configuration qui vous a été fourni :</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>Compte SIP tiers</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>Pas encore de compte ?</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>default_account_connection_state_error_toast</source>
        <translation>Erreur lors de la connexion</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>Lien de configuration à distance</translation>
    </message>
    <message>
        <source>validate</source>
        <translation>Confirmer</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domaine</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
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
    <message>
        <source>call_transfer_successful_toast_message</source>
        <translation>Votre correspondant a été transféré vers le contact sélectionné</translation>
    </message>
    <message>
        <source>call_transfer_successful_toast_title</source>
        <translation>Appel transféré</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Les modifications ont été enregistrées</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>interoperable</source>
        <translation>interopérable</translation>
    </message>
    <message>
        <source>information_popup_changes_not_saved</source>
        <translation>Les modifications n&apos;ont pas pu être enregistrées</translation>
    </message>
</context>
<context>
    <name>MainWindowSsoPage</name>
    <message>
        <source>oidc_connection_waiting_message</source>
        <translation>Tentative de connexion à l&apos;authentification unique sur la page web ...</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterCheckingPage</name>
    <message>
        <source>assistant_register_success_title</source>
        <translation>Compte créé</translation>
    </message>
    <message>
        <source>assistant_register_success_message</source>
        <translation>Le compte a été créé. Vous pouvez maintenant vous connecter.</translation>
    </message>
    <message>
        <source>assistant_register_error_code</source>
        <translation>Erreur dans le code de validation</translation>
    </message>
</context>
<context>
    <name>MainWindowRegisterPage</name>
    <message>
        <source>captcha_validation_loading_message</source>
        <translation>Veuillez valider le captcha sur la page web</translation>
    </message>
    <message>
        <source>assistant_register_error_title</source>
        <translation>Erreur lors de la création</translation>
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
        <translation>Nouveau message reçu !</translation>
    </message>
    <message>
        <source>new_chat_room_messages</source>
        <translation>Nouveaux messages reçus !</translation>
    </message>
    <message>
        <source>new_file_message</source>
        <translation>Fichier reçu !</translation>
    </message>
    <message>
        <source>new_message_alert_accessible_name</source>
        <translation>Nouveau message sur la conversation %1</translation>
    </message>
    <message>
        <source>new_voice_message</source>
        <translation>Message vocal reçu !</translation>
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
        <translation>Le récepteur de la réponse d&apos;authentification n&apos;est pas à l&apos;écoute</translation>
    </message>
    <message>
        <source>oidc_authentication_callback_not_verified_error</source>
        <translation>Rappel OAuth non vérifié</translation>
    </message>
    <message>
        <source>oidc_authentication_empty_reply_error</source>
        <translation>La réponse OIDC est vide !</translation>
    </message>
    <message>
        <source>oidc_authentication_granted_message</source>
        <translation>Authentification accordée</translation>
    </message>
    <message>
        <source>oidc_authentication_insecure_endpoint_error</source>
        <translation>Le fournisseur OpenID doit être joint en https</translation>
    </message>
    <message>
        <source>oidc_authentication_id_token_unverified_error</source>
        <translation>Le jeton d&apos;identité du fournisseur n&apos;a pas pu être vérifié : la connexion est refusée</translation>
    </message>
    <message>
        <source>oidc_authentication_network_error</source>
        <translation>Erreur réseau</translation>
    </message>
    <message>
        <source>oidc_authentication_no_auth_found_in_config_error</source>
        <translation>Aucun point de terminaison d&apos;autorisation dans la configuration OpenID</translation>
    </message>
    <message>
        <source>oidc_authentication_no_token_found_in_config_error</source>
        <translation>Aucun point de terminaison de jeton dans la configuration OpenID</translation>
    </message>
    <message>
        <source>oidc_authentication_not_authenticated_message</source>
        <translation>Non authentifié</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_message</source>
        <translation>Actualisation du jeton</translation>
    </message>
    <message>
        <source>oidc_authentication_refresh_token_message</source>
        <translation>Actualisation du jeton d&apos;accès</translation>
    </message>
    <message>
        <source>oidc_authentication_request_auth_message</source>
        <translation>Demande d&apos;autorisation via le navigateur</translation>
    </message>
    <message>
        <source>oidc_authentication_request_authorization_message</source>
        <translation>Demande d&apos;autorisation</translation>
    </message>
    <message>
        <source>oidc_authentication_request_temporary_credentials_message</source>
        <translation>Demande d&apos;identifiants temporaires</translation>
    </message>
    <message>
        <source>oidc_authentication_request_token_message</source>
        <translation>Demande du jeton d&apos;accès</translation>
    </message>
    <message>
        <source>oidc_authentication_server_error</source>
        <translation>Erreur du serveur</translation>
    </message>
    <message>
        <source>oidc_authentication_temporary_credentials_message</source>
        <translation>Identifiants temporaires reçus</translation>
    </message>
    <message>
        <source>oidc_authentication_timeout_message</source>
        <translation>Délai dépassé : non authentifié</translation>
    </message>
    <message>
        <source>oidc_authentication_token_not_found_error</source>
        <translation>Jeton OAuth introuvable</translation>
    </message>
    <message>
        <source>oidc_authentication_token_secret_not_found_error</source>
        <translation>Secret du jeton OAuth introuvable</translation>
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
        <translation>Aucun</translation>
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
        <translation>Décrochez votre téléphone de bureau pour passer l&apos;appel.</translation>
    </message>
    <message>
        <source>CTI call already starting</source>
        <translation>Appel CTI déjà en cours de lancement</translation>
    </message>
    <message>
        <source>CTI call failed</source>
        <translation>Échec de l&apos;appel CTI</translation>
    </message>
    <message>
        <source>CTI is not configured</source>
        <translation>La CTI n&apos;est pas configurée</translation>
    </message>
    <message>
        <source>Desk phone call started</source>
        <translation>Appel lancé sur le téléphone de bureau</translation>
    </message>
    <message>
        <source>Please wait for your desk phone to ring.</source>
        <translation>Veuillez attendre que votre téléphone de bureau sonne.</translation>
    </message>
    <message>
        <source>The PBX provisioning file is missing CTI settings.</source>
        <translation>Le fichier de configuration du PBX ne contient pas les paramètres CTI.</translation>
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
        <translation>Barre de recherche : %1</translation>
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
        <translation>Impossible de choisir le périphérique d&apos;enregistrement. L&apos;identifiant ne correspond à aucun périphérique existant : %1</translation>
    </message>
    <message>
        <source>Cannot set Playback device. The ID cannot be matched with an existant device : %1</source>
        <translation>Impossible de choisir le périphérique de lecture. L&apos;identifiant ne correspond à aucun périphérique existant : %1</translation>
    </message>
    <message>
        <source>set_capture_device_error</source>
        <translation>Impossible de choisir le périphérique d&apos;enregistrement. L&apos;identifiant ne correspond à aucun périphérique existant : %1</translation>
    </message>
    <message>
        <source>set_playback_device_error</source>
        <translation>Impossible de choisir le périphérique de lecture. L'identifiant ne correspond à aucun périphérique existant : %1</translation>
    </message>
</context>
<context>
    <name>SoundPlayerModel</name>
    <message>
        <source>Unable to open: `%1`</source>
        <translation>Impossible d&apos;ouvrir : `%1`</translation>
    </message>
    <message>
        <source>Unable to pause</source>
        <translation>Impossible de mettre en pause</translation>
    </message>
    <message>
        <source>Unable to play %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>sound_player_open_error</source>
        <translation>Impossible d&apos;ouvrir : `%1`</translation>
    </message>
    <message>
        <source>sound_player_play_error</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>sound_player_pause_error</source>
        <translation>Impossible de mettre en pause</translation>
    </message>
    <message>
        <source>sound_player_unavailable_error</source>
        <translation>Aucun son ne peut être lu : le périphérique audio ne peut pas être utilisé.</translation>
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
    <message>
        <source>textfield_custom_button_accessible_name</source>
        <translation>Bouton %1 de %2</translation>
    </message>
</context>
<context>
    <name>ToolModel</name>
    <message>
        <source>Dummy subject</source>
        <translation>Sujet fictif</translation>
    </message>
    <message>
        <source>Unknown device name</source>
        <translation>Nom d&apos;appareil inconnu</translation>
    </message>
    <message>
        <source>call_error_uninterpretable_sip_address</source>
        <translation>L&apos;adresse appelée n&apos;est pas une adresse SIP interprétable : %1</translation>
    </message>
    <message>
        <source>group_call_error_creation</source>
        <translation>L&apos;appel de groupe n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>group_call_error_no_account</source>
        <translation>Aucun compte par défaut trouvé, impossible de créer l&apos;appel de groupe</translation>
    </message>
    <message>
        <source>group_call_error_participants_invite</source>
        <translation>Impossible d&apos;inviter les participants à l&apos;appel de groupe</translation>
    </message>
    <message>
        <source>unknown_audio_device_name</source>
        <translation>Nom d&apos;appareil inconnu</translation>
    </message>
    <message>
        <source>conference_invitation</source>
        <translation>Invitation à une réunion</translation>
    </message>
    <message>
        <source>conference_invitation_updated</source>
        <translation>Modification de la réunion</translation>
    </message>
    <message>
        <source>conference_invitation_cancelled</source>
        <translation>Annulation de la réunion</translation>
    </message>
    <message>
        <source>voice_recording_duration</source>
        <translation>Enregistrement vocal (%1)</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_by_us_label</source>
        <translation>Vous avez supprimé ce message</translation>
    </message>
    <message>
        <source>conversation_message_content_deleted_label</source>
        <translation>Ce message a été supprimé</translation>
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
        <translation>Badge de notification %1 : %2 non lus</translation>
    </message>
</context>
<context>
    <name>UpdateManager</name>
    <message>
        <source>An update is already downloading or waiting to install. Installation will wait until calls have finished.</source>
        <translation>Une mise à jour est déjà en cours de téléchargement ou en attente d&apos;installation. L&apos;installation attendra la fin des appels.</translation>
    </message>
    <message>
        <source>Brevane could not check for updates. Please try again later.</source>
        <translation>Brevane n&apos;a pas pu rechercher de mises à jour. Veuillez réessayer plus tard.</translation>
    </message>
    <message>
        <source>Brevane is up to date</source>
        <translation>Brevane est à jour</translation>
    </message>
    <message>
        <source>Brevane update available</source>
        <translation>Mise à jour de Brevane disponible</translation>
    </message>
    <message>
        <source>Install now</source>
        <translation>Installer maintenant</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>The downloaded update could not be verified and was not executed.

%1

The currently installed version is unchanged.</source>
        <translation>La mise à jour téléchargée n&apos;a pas pu être vérifiée et n&apos;a pas été exécutée.

%1

La version installée reste inchangée.</translation>
    </message>
    <message>
        <source>The update service has not been configured for this application.</source>
        <translation>Le service de mise à jour n&apos;est pas configuré pour cette application.</translation>
    </message>
    <message>
        <source>The update service returned an invalid response.</source>
        <translation>Le service de mise à jour a renvoyé une réponse non valide.</translation>
    </message>
    <message>
        <source>Update check failed</source>
        <translation>Échec de la recherche de mises à jour</translation>
    </message>
    <message>
        <source>Update check unavailable</source>
        <translation>Recherche de mises à jour indisponible</translation>
    </message>
    <message>
        <source>Update in progress</source>
        <translation>Mise à jour en cours</translation>
    </message>
    <message>
        <source>Update verification failed</source>
        <translation>Échec de la vérification de la mise à jour</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it until %3?</source>
        <translation>La version %1 est disponible.

%2

L&apos;installer maintenant ou la reporter jusqu&apos;au %3 ?</translation>
    </message>
    <message>
        <source>You already have the latest version installed.</source>
        <translation>Vous avez déjà la dernière version installée.</translation>
    </message>
    <message>
        <source>Update installation failed</source>
        <translation>Échec de l&apos;installation de la mise à jour</translation>
    </message>
    <message>
        <source>The secure update helper is not installed. The current version will continue to run.</source>
        <translation>L&apos;assistant de mise à jour sécurisé n&apos;est pas installé. La version actuelle reste en service.</translation>
    </message>
    <message>
        <source>The update helper could not be prepared. The app will remain open.</source>
        <translation>L&apos;assistant de mise à jour n&apos;a pas pu être préparé. L&apos;application reste ouverte.</translation>
    </message>
    <message>
        <source>The secure update helper could not be started. The current version will continue to run.</source>
        <translation>L&apos;assistant de mise à jour sécurisé n&apos;a pas pu être lancé. La version actuelle reste en service.</translation>
    </message>
    <message>
        <source>Version %1 is available.

%2

Install it now, or defer it for up to one hour?</source>
        <translation>La version %1 est disponible.

%2

L&apos;installer maintenant ou la reporter d&apos;une heure au plus ?</translation>
    </message>
</context>
<context>
    <name>Utils</name>
    <message>
        <source>Licence of the emoji data (names, keywords, groups):</source>
        <translation>Licence des données d&apos;emoji (noms, mots-clés, groupes) :</translation>
    </message>
    <message>
        <source>Licence of the emoji drawings:</source>
        <translation>Licence des dessins d&apos;emoji :</translation>
    </message>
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
        <translation>L&apos;appel n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>information_popup_call_pending_message</source>
        <translation>Appel de %1 dès la connexion</translation>
    </message>
    <message>
        <source>information_popup_call_not_placed_message</source>
        <translation>L’appel à %1 n’a pas été passé : aucun compte n’a été connecté à temps.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>today</source>
        <translation>Aujourd&apos;hui</translation>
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
        <translation>Erreur dans la conversation</translation>
    </message>
    <message>
        <source>chat_message_edit_error</source>
        <translation>Impossible de modifier un message non valide</translation>
    </message>
    <message>
        <source>chat_message_forward_error</source>
        <translation>Impossible de transférer un message non valide</translation>
    </message>
    <message>
        <source>chat_message_reply_error</source>
        <translation>Impossible de répondre à un message non valide</translation>
    </message>
    <message>
        <source>info_popup_edited_message_error</source>
        <translation>Le message modifié n&apos;a pas pu être envoyé : %1</translation>
    </message>
    <message>
        <source>info_popup_forward_message_error</source>
        <translation>Le message n&apos;a pas pu être transféré : %1</translation>
    </message>
    <message>
        <source>info_popup_reply_message_error</source>
        <translation>La réponse n&apos;a pas pu être envoyée : %1</translation>
    </message>
    <message>
        <source>info_popup_send_edited_message_error_message</source>
        <translation>Impossible de créer le message modifié</translation>
    </message>
    <message>
        <source>info_popup_send_forward_message_error_message</source>
        <translation>Impossible de créer le message transféré</translation>
    </message>
    <message>
        <source>info_popup_send_reply_message_error_message</source>
        <translation>Impossible de créer la réponse</translation>
    </message>
    <message>
        <source>information_popup_chatroom_creation_error_message</source>
        <translation>Impossible de créer la conversation privée avec %1 !</translation>
    </message>
    <message>
        <source>information_popup_group_call_not_created_message</source>
        <translation>L&apos;appel de groupe n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_error_message</source>
        <translation>Le message vocal n&apos;a pas pu être envoyé : %1</translation>
    </message>
    <message>
        <source>info_popup_send_voice_message_sending_error_message</source>
        <translation>Impossible de créer un message à partir de l&apos;enregistrement</translation>
    </message>
    <message>
        <source>recorder_error</source>
        <translation>Erreur de l&apos;enregistreur</translation>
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
        <translation>Télécharger le codec %1 (%2) ?</translation>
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
        <translation>Le codec n&apos;a pas pu être installé.</translation>
    </message>
    <message>
        <source>information_popup_codec_save_error_text</source>
        <translation>Le codec n&apos;a pas pu être enregistré.</translation>
    </message>
    <message>
        <source>information_popup_codec_download_error_text</source>
        <translation>Le codec n&apos;a pas pu être téléchargé.</translation>
    </message>
    <message>
        <source>loading_popup_codec_install_progress</source>
        <translation>Téléchargement en cours…</translation>
    </message>
    <message>
        <source>file_chooser_unavailable_message</source>
        <translation>Le sélecteur de fichiers ne peut pas s&apos;ouvrir : il manque au système une partie de Qt dont il a besoin (%1).</translation>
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
        <translation>Pour garantir le chiffrement, nous devons authentifier à nouveau l&apos;appareil de votre contact. Échangez vos codes :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_message</source>
        <translation>Pour garantir le chiffrement, nous devons authentifier l&apos;appareil de votre contact. Veuillez échanger vos codes :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_local_code_label</source>
        <translation>Votre code :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_remote_code_label</source>
        <translation>Code correspondant :</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match_text</source>
        <translation>Le code fourni ne correspond pas.</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_message</source>
        <translation>La confidentialité de votre appel peut être compromise !</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_validate_trust_letters_do_not_match</source>
        <translation>Aucune correspondance</translation>
    </message>
    <message>
        <source>call_action_hang_up</source>
        <translation>Raccrocher</translation>
    </message>
    <message>
        <source>call_dialog_zrtp_security_alert_close</source>
        <translation>Fermer</translation>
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
        <translation>Vous avez terminé l&apos;appel</translation>
    </message>
    <message>
        <source>call_ended_by_remote</source>
        <translation>Votre correspondant a terminé l&apos;appel</translation>
    </message>
    <message>
        <source>conference_call_empty</source>
        <translation>En attente d&apos;autres participants…</translation>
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
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>Le lien de la réunion n&apos;a pas pu être copié dans le presse-papier</translation>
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
        <translation>Open source</translation>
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
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>contact_address_chooser_failed_message</source>
        <translation>Ce contact a plusieurs adresses, mais la liste pour en choisir une n&apos;a pas pu être ouverte : rien n&apos;a été lancé.</translation>
    </message>
</context>
<context>
    <name>WindowAddressChooser</name>
    <message>
        <source>address_chooser_close_accessible_name</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>contact_dialog_pick_phone_number_or_sip_address_title</source>
        <translation>Choisissez un numéro ou une adresse SIP</translation>
    </message>
    <message>
        <source>address_chooser_label</source>
        <translation>%1 :</translation>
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
        <translation>Renvoyer les appels vers : </translation>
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
        <translation>Historique d&apos;appels vide</translation>
    </message>
    <message>
        <source>call_history_list_options_accessible_name</source>
        <translation>Options de l&apos;historique d&apos;appels</translation>
    </message>
    <message>
        <source>call_history_options_accessible_name</source>
        <translation>Options de l&apos;historique d&apos;appels</translation>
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
        <translation>Un nom doit être donné à l&apos;appel</translation>
    </message>
    <message>
        <source>group_call_error_no_participant</source>
        <translation>Choisissez au moins un participant</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>Vous n&apos;êtes pas connecté</translation>
    </message>
    <message>
        <source>history_call_start_title</source>
        <translation>Nouvel appel</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_message</source>
        <translation>L&apos;historique d&apos;appels sera définitivement supprimé.</translation>
    </message>
    <message>
        <source>history_dialog_delete_all_call_logs_title</source>
        <translation>Supprimer l&apos;historique d&apos;appels ?</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_message</source>
        <translation>L&apos;historique d&apos;appels avec cet utilisateur sera définitivement supprimé.</translation>
    </message>
    <message>
        <source>history_dialog_delete_call_logs_title</source>
        <translation>Supprimer l&apos;historique d&apos;appels ?</translation>
    </message>
    <message>
        <source>history_list_empty_history</source>
        <translation>Aucun appel dans l&apos;historique</translation>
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
        <translation>Copier l&apos;adresse SIP</translation>
    </message>
    <message>
        <source>menu_delete_history</source>
        <translation>Supprimer l&apos;historique</translation>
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
        <translation>Retour à l&apos;historique d&apos;appels</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_message</source>
        <translation>L&apos;adresse a été copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>sip_address_copied_to_clipboard_toast</source>
        <translation>Adresse SIP copiée</translation>
    </message>
    <message>
        <source>sip_address_copy_to_clipboard_error</source>
        <translation>Erreur lors de la copie de l&apos;adresse</translation>
    </message>
</context>
<context>
    <name>CallHistoryListView</name>
    <message>
        <source>call_audio_incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>call_history_cut_off</source>
        <translation>%1, interrompu</translation>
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
        <source>call_incoming_ringing</source>
        <translation>Appel entrant, sonnerie en cours</translation>
    </message>
    <message>
        <source>answer_call_name_accessible_name</source>
        <translation>Répondre à %1</translation>
    </message>
    <message>
        <source>decline_call_name_accessible_name</source>
        <translation>Refuser %1</translation>
    </message>
    <message>
        <source>call</source>
        <translation>Appel</translation>
    </message>
    <message>
        <source>end_call_name_accessible_name</source>
        <translation>Terminer l&apos;appel avec %1</translation>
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
        <translation>Mettre en attente l&apos;appel avec %1</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 en attente</translation>
    </message>
    <message>
        <source>resume_call_name_accessible_name</source>
        <translation>Reprendre l&apos;appel avec %1</translation>
    </message>
    <message>
        <source>transfer_call_name_accessible_name</source>
        <translation>Transférer l&apos;appel avec %1</translation>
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
        <translation>Rejoindre :</translation>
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
        <translation>Chiffrement des médias : %1%2</translation>
    </message>
    <message>
        <source>call_stats_media_encryption_title</source>
        <translation>Chiffrement :</translation>
    </message>
    <message>
        <source>call_stats_zrtp_auth_tag_algo</source>
        <translation>Algorithme d&apos;authentification : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_cipher_algo</source>
        <translation>Algorithme de chiffrement : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_hash_algo</source>
        <translation>Algorithme de hachage : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_key_agreement_algo</source>
        <translation>Algorithme d&apos;échange de clés : %1</translation>
    </message>
    <message>
        <source>call_stats_zrtp_sas_algo</source>
        <translation>Algorithme SAS : %1</translation>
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
        <translation>Choisir : %1</translation>
    </message>
    <message>
        <source>device_volume_accessible_name</source>
        <translation>Volume : %1</translation>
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
        <translation>Paramètres : %1</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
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
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>Vous avez des modifications non enregistrées. Si vous quittez cette page, elles seront perdues. Voulez-vous les enregistrer avant de continuer ?</translation>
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
        <source>return_to_previous_page</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>MainCallPanel</name>
    <message>
        <source>Open in the calls window</source>
        <translation>Ouvrir dans la fenêtre d&apos;appel</translation>
    </message>
    <message>
        <source>Open in the calls window: video, recording, screen sharing and statistics</source>
        <translation>Ouvrir dans la fenêtre d&apos;appel : vidéo, enregistrement, partage d&apos;écran et statistiques</translation>
    </message>
    <message>
        <source>CONFERENCE CALL</source>
        <translation>CONFÉRENCE TÉLÉPHONIQUE</translation>
    </message>
    <message>
        <source>Conference call</source>
        <translation>Conférence téléphonique</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>APPEL ENTRANT</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>APPEL SORTANT</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Ouvrir la fiche</translation>
    </message>
</context>
<context>
    <name>CallStates</name>
    <message>
        <source>In call</source>
        <translation>En communication</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Sonnerie en cours</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Appel en cours</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>En attente</translation>
    </message>
    <message>
        <source>Held by the other side</source>
        <translation>Mis en attente par l&apos;autre côté</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Appel terminé</translation>
    </message>
</context>
<context>
    <name>MainHeaderActions</name>
    <message>
        <source>Call Pick-Up</source>
        <translation>Interception</translation>
    </message>
    <message>
        <source>Call Pick-Up. Dial *98</source>
        <translation>Interception d&apos;appel. Composez le *98</translation>
    </message>
    <message>
        <source>Pick up a ringing call (*98)</source>
        <translation>Intercepter un appel qui sonne (*98)</translation>
    </message>
    <message>
        <source>account_list_accessible_name</source>
        <translation>liste des comptes</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>no_voicemail_uri_error_message</source>
        <translation>L&apos;adresse de la messagerie vocale n&apos;est pas définie.</translation>
    </message>
</context>
<context>
    <name>MainSearchBar</name>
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
</context>
<context>
    <name>MainTabBar</name>
    <message>
        <source>Chat</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Open recordings page</source>
        <translation>Ouvrir les enregistrements</translation>
    </message>
    <message>
        <source>Open team presence page</source>
        <translation>Ouvrir la présence de l&apos;équipe</translation>
    </message>
    <message>
        <source>Open tenant reporting</source>
        <translation>Ouvrir les rapports de l&apos;organisation</translation>
    </message>
    <message>
        <source>Open voicemail page</source>
        <translation>Ouvrir la messagerie vocale</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>Team</source>
        <translation>Équipe</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Messagerie</translation>
    </message>
    <message>
        <source>bottom_navigation_calls_label</source>
        <translation>Appels</translation>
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
        <source>open_contact_page_accessible_name</source>
        <translation>Ouvrir la page des réunions</translation>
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
        <source>quit_app_call_in_progress</source>
        <translation>Un appel est en cours et sera terminé.</translation>
    </message>
    <message>
        <source>quit_app_calls_in_progress</source>
        <translation>%1 appels sont en cours et seront terminés.</translation>
    </message>
    <message>
        <source>quit_app_question</source>
        <translation>Quitter %1 ?</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Paramètres</translation>
    </message>
</context>
<context>
    <name>PreCallDialer</name>
    <message>
        <source>Delete the last digit</source>
        <translation>Effacer le dernier chiffre</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Close the dialler</source>
        <translation>Fermer le clavier de numérotation</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>Enter a number or name</source>
        <translation>Saisissez un numéro ou un nom</translation>
    </message>
    <message>
        <source>NEW CALL</source>
        <translation>NOUVEL APPEL</translation>
    </message>
</context>
<context>
    <name>CallPanelControls</name>
    <message>
        <source>Add Call</source>
        <translation>Ajouter un appel</translation>
    </message>
    <message>
        <source>Attended Transfer</source>
        <translation>Transfert supervisé</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Transfert direct</translation>
    </message>
    <message>
        <source>Cancel / Return to Original Call</source>
        <translation>Annuler / Revenir à l&apos;appel initial</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Complete Transfer</source>
        <translation>Terminer le transfert</translation>
    </message>
    <message>
        <source>Conference</source>
        <translation>Conférence</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>Terminer le second appel</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Attente</translation>
    </message>
    <message>
        <source>Join Conference</source>
        <translation>Réunir en conférence</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Réactiver</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsLayout</name>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>save_settings_accessible_name</source>
        <translation>Enregistrer les paramètres « %1 »</translation>
    </message>
    <message>
        <source>settings_family_unavailable</source>
        <translation>Ces paramètres ne sont pas disponibles dans cette version.</translation>
    </message>
</context>
<context>
    <name>AccountSettingsPage</name>
    <message>
        <source>contact_editor_dialog_abort_confirmation_do_not_save</source>
        <translation>Ne pas enregistrer</translation>
    </message>
    <message>
        <source>contact_editor_dialog_abort_confirmation_save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_message</source>
        <translation>Vous avez des modifications non enregistrées. Si vous quittez cette page, vos modifications seront perdues. Voulez-vous enregistrer vos modifications avant de continuer ?</translation>
    </message>
    <message>
        <source>contact_editor_popup_abort_confirmation_title</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>drawer_menu_manage_account</source>
        <translation>Mon compte</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Paramètres du compte</translation>
    </message>
    <message>
        <source>settings_general_title</source>
        <translation>Général</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>settings_advanced_title</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>settings_calls_title</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>settings_conversations_title</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>settings_meetings_title</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>settings_title</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>settings_network_title</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>settings_contacts_title</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Call Control</source>
        <translation>Contrôle d'appel</translation>
    </message>
    <message>
        <source>CRM</source>
        <translation>CRM</translation>
    </message>
    <message>
        <source>AI</source>
        <translation>IA</translation>
    </message>
    <message>
        <source>Call forwarding</source>
        <translation>Renvoi d'appel</translation>
    </message>
</context>
<context>
    <name>AbstractMainPage</name>
    <message>
        <source>main_page_back_to_list_accessible_name</source>
        <translation>Retour à la liste</translation>
    </message>
</context>
<context>
    <name>AbstractSettingsMenu</name>
    <message>
        <source>back_previous_menu_accessible_name</source>
        <translation>Retour au menu précédent</translation>
    </message>
    <message>
        <source>settings_page_selection_accessible_name</source>
        <translation>Choix de la page de paramètres</translation>
    </message>
</context>
<context>
    <name>ScreencastSettings</name>
    <message>
        <source>screencast_settings_all_screen_label</source>
        <translation>Plein écran</translation>
    </message>
    <message>
        <source>screencast_settings_choose_window_text</source>
        <translation>Veuillez choisir l&apos;écran ou la fenêtre que vous souhaitez partager avec les autres participants.</translation>
    </message>
    <message>
        <source>screencast_settings_one_window_label</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>screencast_settings_screen</source>
        <translation>Écran %1</translation>
    </message>
    <message>
        <source>share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>screencast_settings_unavailable_text</source>
        <translation>Le partage d&apos;écran n&apos;est pas disponible dans une conférence mixée sur cet ordinateur.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_screen_text</source>
        <translation>« Partager » ouvre la fenêtre de votre bureau, où vous choisissez l&apos;écran à partager.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_window_text</source>
        <translation>« Partager » ouvre la fenêtre de votre bureau, où vous choisissez la fenêtre à partager.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_caption</source>
        <translation>Choisi dans votre bureau</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_waiting</source>
        <translation>En attente de votre bureau : choisissez dans sa fenêtre ce qui est partagé.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_window</source>
        <translation>Votre bureau ne partage que des écrans entiers.</translation>
    </message>
    <message>
        <source>screencast_settings_desktop_no_screen</source>
        <translation>Votre bureau ne partage que des fenêtres.</translation>
    </message>
</context>
<context>
    <name>SelectedChatView</name>
    <message>
        <source>chat_view_forward_show_conversations_accessible_name</source>
        <translation>Afficher les conversations</translation>
    </message>
    <message>
        <source>chat_view_forward_hide_conversations_accessible_name</source>
        <translation>Masquer les conversations</translation>
    </message>
    <message>
        <source>chat_view_details_close_accessible_name</source>
        <translation>Fermer les détails</translation>
    </message>
    <message>
        <source>chat_view_remove_all_attached_files_accessible_name</source>
        <translation>Retirer tous les fichiers joints</translation>
    </message>
    <message>
        <source>chat_view_cancel_edit_accessible_name</source>
        <translation>Annuler la modification</translation>
    </message>
    <message>
        <source>chat_view_cancel_reply_accessible_name</source>
        <translation>Annuler la réponse</translation>
    </message>
    <message>
        <source>chat_view_search_close_accessible_name</source>
        <translation>Fermer la recherche</translation>
    </message>
    <message>
        <source>chat_view_search_next_accessible_name</source>
        <translation>Résultat suivant</translation>
    </message>
    <message>
        <source>chat_view_search_previous_accessible_name</source>
        <translation>Résultat précédent</translation>
    </message>
    <message>
        <source>chat_view_details_accessible_name</source>
        <translation>Détails de la conversation</translation>
    </message>
    <message>
        <source>chat_view_video_call_accessible_name</source>
        <translation>Appel vidéo</translation>
    </message>
    <message>
        <source>chat_view_search_accessible_name</source>
        <translation>Rechercher dans la conversation</translation>
    </message>
    <message>
        <source>chat_view_call_accessible_name</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>chat_view_back_accessible_name</source>
        <translation>Retour aux conversations</translation>
    </message>
    <message>
        <source>chat_view_group_call_toast_message</source>
        <translation>Démarrer un appel de groupe ?</translation>
    </message>
    <message>
        <source>chat_view_history_unavailable</source>
        <translation>Les messages de cette conversation ne peuvent pas être affichés dans cette version.</translation>
    </message>
    <message>
        <source>chat_view_send_unavailable</source>
        <translation>Dans cette version, aucun message ne peut être envoyé depuis cette conversation.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>chat_view_remove_attached_file_accessible_name</source>
        <translation>Retirer ce fichier</translation>
    </message>
    <message>
        <source>chat_view_history_empty</source>
        <translation>Aucun message pour le moment.</translation>
    </message>
    <message>
        <source>chat_view_search_no_result</source>
        <translation>Aucun message ne correspond à la recherche.</translation>
    </message>
    <message>
        <source>chat_view_search_no_more_result</source>
        <translation>Aucun autre message ne correspond à la recherche.</translation>
    </message>
    <message>
        <source>chat_view_replying_to</source>
        <translation>Réponse à %1</translation>
    </message>
    <message>
        <source>chat_view_editing_message</source>
        <translation>Modifier le message</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Supprimer ce message ?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>Pour moi</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>Pour tout le monde</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>shared_medias_title</source>
        <translation>Médias partagés</translation>
    </message>
    <message>
        <source>shared_documents_title</source>
        <translation>Documents partagés</translation>
    </message>
    <message>
        <source>forward_to_title</source>
        <translation>Transférer à…</translation>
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
        <translation>Continuer</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_message</source>
        <translation>Vous pourrez changer de mode plus tard.</translation>
    </message>
    <message>
        <source>manage_account_choose_mode_title</source>
        <translation>Choisissez votre mode</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_summary</source>
        <translation>Ce mode garantit la confidentialité de toutes vos communications. Notre technologie de chiffrement de bout en bout assure une sécurité maximale à toutes vos communications.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_default_title</source>
        <translation>Chiffrement de bout en bout</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_summary</source>
        <translation>Ce mode vous permet de profiter de toutes les fonctionnalités de Talvio tout en restant interopérable avec tout autre service SIP.</translation>
    </message>
    <message>
        <source>manage_account_e2e_encrypted_mode_interoperable_title</source>
        <translation>Interopérable</translation>
    </message>
</context>
<context>
    <name>SIPLoginPage</name>
    <message>
        <source>Certaines fonctionnalités telles que les conversations de groupe, les vidéo-conférences, etc… nécessitent un compte %1.

Ces fonctionnalités seront masquées si vous utilisez un compte SIP tiers.

Pour les activer dans un projet commercial, merci de nous contacter.</source>
        <translation>Certaines fonctionnalités telles que les conversations de groupe, les vidéoconférences, etc. nécessitent un compte %1.

Ces fonctionnalités seront masquées si vous utilisez un compte SIP tiers.

Pour les activer dans un projet commercial, merci de nous contacter.</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_domain</source>
        <translation>Veuillez saisir un domaine</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Veuillez saisir un mot de passe</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Veuillez saisir un nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>assistant_login_third_party_sip_account_title</source>
        <translation>Compte SIP tiers</translation>
    </message>
    <message>
        <source>assistant_no_account_yet</source>
        <translation>Pas encore de compte ?</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_create_talvio_account</source>
        <translation>Créer un compte talvio</translation>
    </message>
    <message>
        <source>assistant_third_party_sip_account_warning_ok</source>
        <translation>J&apos;ai compris</translation>
    </message>
    <message>
        <source>login_advanced_parameters_label</source>
        <translation>Paramètres avancés</translation>
    </message>
    <message>
        <source>login_id</source>
        <translation>Identifiant d&apos;authentification (s&apos;il est différent)</translation>
    </message>
    <message>
        <source>login_proxy_server_url</source>
        <translation>URI du proxy SIP sortant</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>Si ce champ est renseigné, le proxy sortant sera activé automatiquement. Laissez-le vide pour le désactiver.</translation>
    </message>
    <message>
        <source>login_registrar_uri</source>
        <translation>URI du registrar</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 obligatoire</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Nom d&apos;affichage</translation>
    </message>
    <message>
        <source>sip_address_domain</source>
        <translation>Domaine</translation>
    </message>
    <message>
        <source>sip_address_domain_tooltip</source>
        <translation>Domaine de l&apos;identité SIP (ex. : sip.example.org)</translation>
    </message>
    <message>
        <source>transport</source>
        <translation>Protocole de transport</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
</context>
<context>
    <name>LoginForm</name>
    <message>
        <source>assistant_account_login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_password</source>
        <translation>Veuillez saisir un mot de passe</translation>
    </message>
    <message>
        <source>assistant_account_login_missing_username</source>
        <translation>Veuillez saisir un nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>assistant_forgotten_password</source>
        <translation>Mot de passe oublié ?</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 obligatoire</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>assistant_account_login_no_answer_error</source>
        <translation>Le serveur n’a pas répondu. Veuillez réessayer.</translation>
    </message>
</context>
<context>
    <name>LoginLayout</name>
    <message>
        <source>close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>help_about_copyright_title</source>
        <translation>Droits d&apos;auteur</translation>
    </message>
    <message>
        <source>help_about_licence_title</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_link</source>
        <translation>Consulter notre politique de confidentialité</translation>
    </message>
    <message>
        <source>help_about_privacy_policy_title</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>help_about_title</source>
        <translation>À propos de %1</translation>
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
        <translation>Aucun message pour l’instant. Ce que vous écrivez ici commence la conversation.</translation>
    </message>
    <message>
        <source>Files can be sent once the conversation has started: write a first message.</source>
        <translation>Les fichiers peuvent être envoyés une fois la conversation commencée : écrivez un premier message.</translation>
    </message>
    <message>
        <source>The conversation could not be started: your message was not sent.</source>
        <translation>La conversation n’a pas pu commencer : votre message n’a pas été envoyé.</translation>
    </message>
    <message>
        <source>call_transfer_target_called_toast</source>
        <translation>L’autre côté appelle le destinataire du transfert ; l’issue du transfert sera indiquée ici.</translation>
    </message>
    <message>
        <source>Transfer not confirmed</source>
        <translation>Transfert non confirmé</translation>
    </message>
    <message>
        <source>The other side ended the call before the transfer was confirmed.</source>
        <translation>L&apos;autre côté a mis fin à l&apos;appel avant que le transfert ne soit confirmé.</translation>
    </message>
    <message>
        <source>No audio from the other side</source>
        <translation>Aucun son de l&apos;autre côté</translation>
    </message>
    <message>
        <source>information_popup_meeting_address_copy_failed</source>
        <translation>Le lien de la réunion n&apos;a pas pu être copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>call_action_accept_call</source>
        <translation>Accepter l&apos;appel</translation>
    </message>
    <message>
        <source>call_action_change_layout</source>
        <translation>Changer la disposition</translation>
    </message>
    <message>
        <source>call_action_change_conference_layout</source>
        <translation>Changer la disposition</translation>
    </message>
    <message>
        <source>call_action_end_call</source>
        <translation>Terminer l&apos;appel</translation>
    </message>
    <message>
        <source>call_action_full_screen</source>
        <translation>Mode plein écran</translation>
    </message>
    <message>
        <source>call_action_go_to_calls_list</source>
        <translation>Liste des appels</translation>
    </message>
    <message>
        <source>call_action_go_to_settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>call_deactivate_speaker_hint</source>
        <translation>Couper le haut-parleur</translation>
    </message>
    <message>
        <source>call_action_pause_call</source>
        <translation>Mettre l&apos;appel en attente</translation>
    </message>
    <message>
        <source>call_action_record</source>
        <translation>Enregistrer l&apos;appel</translation>
    </message>
    <message>
        <source>call_action_resume_call</source>
        <translation>Reprendre l&apos;appel</translation>
    </message>
    <message>
        <source>call_action_show_dialer</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>call_action_stop_recording</source>
        <translation>Arrêter l&apos;enregistrement</translation>
    </message>
    <message>
        <source>call_action_transfer_call</source>
        <translation>Transférer l&apos;appel</translation>
    </message>
    <message>
        <source>call_activate_speaker_hint</source>
        <translation>Activer le haut-parleur</translation>
    </message>
    <message>
        <source>call_display_call_list_hint</source>
        <translation>Afficher la liste des appels</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_message</source>
        <translation>Vous allez transférer %1 vers %2.</translation>
    </message>
    <message>
        <source>call_transfer_confirm_dialog_tittle</source>
        <translation>Confirmer le transfert</translation>
    </message>
    <message>
        <source>call_transfer_current_call_title</source>
        <translation>Transférer %1 vers…</translation>
    </message>
    <message>
        <source>call_transfer_failed_toast</source>
        <translation>Échec du transfert</translation>
    </message>
    <message>
        <source>call_transfer_in_progress_toast</source>
        <translation>Transfert en cours, veuillez patienter</translation>
    </message>
    <message>
        <source>conference_action_participants</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>conference_action_screen_sharing</source>
        <translation>Partager votre écran</translation>
    </message>
    <message>
        <source>conference_error_empty_uri</source>
        <translation>La réunion n&apos;a pas pu démarrer à cause d&apos;une erreur d&apos;URI.</translation>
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
        <source>conference_layout_grid</source>
        <translation>Mosaïque</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_merge_calls_failed_message</source>
        <translation>Échec de la fusion des appels !</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>ongoing_call_or_meeting</source>
        <translation>%1 en cours</translation>
    </message>
    <message>
        <source>paused_call_or_meeting</source>
        <translation>%1 en pause</translation>
    </message>
    <message>
        <source>call_encryption_title</source>
        <translation>Chiffrement</translation>
    </message>
    <message>
        <source>call_stats_title</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>conference_participants_list_title</source>
        <translation>Participants (%1)</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Ajouter des participants</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 participant sélectionné</numerusform>
            <numerusform>%1 participants sélectionnés</numerusform>
        </translation>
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
        <translation>Le lien de la réunion a été copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>call_deactivate_video_hint</source>
        <translation>Désactiver la vidéo</translation>
    </message>
    <message>
        <source>call_activate_video_hint</source>
        <translation>Activer la vidéo</translation>
    </message>
    <message>
        <source>call_activate_microphone</source>
        <translation>Activer le micro</translation>
    </message>
    <message>
        <source>call_deactivate_microphone</source>
        <translation>Couper le micro</translation>
    </message>
    <message>
        <source>call_share_screen_hint</source>
        <translation>Partager l&apos;écran…</translation>
    </message>
    <message>
        <source>call_open_chat_hint</source>
        <translation>Ouvrir la conversation…</translation>
    </message>
    <message>
        <source>call_manage_participants_hint</source>
        <translation>Gérer les participants</translation>
    </message>
    <message>
        <source>call_more_options_hint</source>
        <translation>Plus d&apos;options…</translation>
    </message>
    <message>
        <source>This call action is not available.</source>
        <translation>Cette action d&apos;appel n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Add Call</source>
        <translation>Ajouter un appel</translation>
    </message>
    <message>
        <source>Open record</source>
        <translation>Ouvrir la fiche</translation>
    </message>
    <message>
        <source>INCOMING CALL</source>
        <translation>APPEL ENTRANT</translation>
    </message>
    <message>
        <source>OUTGOING CALL</source>
        <translation>APPEL SORTANT</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Hold</source>
        <translation>Attente</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Réactiver</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <source>Keypad</source>
        <translation>Clavier</translation>
    </message>
    <message>
        <source>Transfer</source>
        <translation>Transférer</translation>
    </message>
    <message>
        <source>Calls</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Video on</source>
        <translation>Vidéo activée</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vidéo</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Refuser</translation>
    </message>
    <message>
        <source>Answer</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>End call</source>
        <translation>Terminer l&apos;appel</translation>
    </message>
    <message>
        <source>End Second Call</source>
        <translation>Terminer le second appel</translation>
    </message>
    <message>
        <source>call_list_merge_menu_title</source>
        <translation>Fusionner les appels</translation>
    </message>
    <message>
        <source>Merge all calls</source>
        <translation>Fusionner tous les appels</translation>
    </message>
    <message>
        <source>The conversation of this call is not available yet.</source>
        <translation>La conversation de cet appel n&apos;est pas encore disponible.</translation>
    </message>
    <message>
        <source>Device trusted</source>
        <translation>Appareil de confiance</translation>
    </message>
    <message>
        <source>Park or retrieve a call</source>
        <translation>Parquer ou récupérer un appel</translation>
    </message>
    <message>
        <source>Park</source>
        <translation>Parquer</translation>
    </message>
    <message>
        <source>Parking slots</source>
        <translation>Emplacements de parcage</translation>
    </message>
    <message>
        <source>Slot %1</source>
        <translation>Emplacement %1</translation>
    </message>
    <message>
        <source>Retrieve</source>
        <translation>Récupérer</translation>
    </message>
    <message>
        <source>Call another person while the original caller stays on hold</source>
        <translation>Appeler une autre personne pendant que l&apos;appelant initial reste en attente</translation>
    </message>
    <message>
        <source>Video off</source>
        <translation>Vidéo désactivée</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>call_can_be_trusted_toast</source>
        <translation>Appareil de confiance</translation>
    </message>
    <message>
        <source>call_zrtp_check_failed_mark</source>
        <translation>Échec de la vérification de sécurité : cet appel n&apos;est pas vérifié</translation>
    </message>
    <message>
        <source>conference_participant_devices_title</source>
        <translation>Appareils</translation>
    </message>
    <message>
        <source>call_transfer_target_ringing_toast</source>
        <translation>Le destinataire du transfert sonne</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement en cours</translation>
    </message>
    <message>
        <source>You are sharing your screen</source>
        <translation>Vous partagez votre écran</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>call_transfer_ringing_title</source>
        <translation>Transfert en cours</translation>
    </message>
    <message>
        <source>calls_window_title</source>
        <translation>Appels</translation>
    </message>
    <message>
        <source>calls_window_title_call</source>
        <translation>Appel avec %1</translation>
    </message>
    <message>
        <source>calls_window_title_conference</source>
        <translation>Conférence</translation>
    </message>
</context>
<context>
    <name>ChatDroppableTextArea</name>
    <message>
        <source>chat_composer_attach_accessible_name</source>
        <translation>Joindre un fichier</translation>
    </message>
    <message>
        <source>chat_composer_cancel_voice_accessible_name</source>
        <translation>Abandonner le message vocal</translation>
    </message>
    <message>
        <source>chat_composer_edit_accessible_name</source>
        <translation>Enregistrer le message modifié</translation>
    </message>
    <message>
        <source>chat_composer_emoji_title</source>
        <translation>Sélecteur d&apos;émojis</translation>
    </message>
    <message>
        <source>chat_composer_record_accessible_name</source>
        <translation>Enregistrer un message vocal</translation>
    </message>
    <message>
        <source>chat_composer_send_accessible_name</source>
        <translation>Envoyer le message</translation>
    </message>
    <message>
        <source>chat_composer_send_voice_accessible_name</source>
        <translation>Envoyer le message vocal</translation>
    </message>
    <message>
        <source>cannot_record_while_in_call_tooltip</source>
        <translation>Impossible d&apos;enregistrer un message pendant un appel</translation>
    </message>
    <message>
        <source>chat_view_send_area_placeholder_text</source>
        <translation>Votre message…</translation>
    </message>
    <message>
        <source>chat_view_voice_message_unavailable</source>
        <translation>Les messages vocaux ne peuvent pas être envoyés depuis cette conversation dans cette version.</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>chat_attachment_chooser_title</source>
        <translation>Choisir des fichiers à envoyer</translation>
    </message>
</context>
<context>
    <name>RegisterCheckingPage</name>
    <message>
        <source>assistant_account_creation_confirmation_explanation</source>
        <translation>Nous vous avons envoyé un code de vérification sur votre %1 %2&lt;br&gt;Veuillez le saisir ci-dessous</translation>
    </message>
    <message>
        <source>confirm_register_title</source>
        <translation>Inscription | Confirmez votre %1</translation>
    </message>
    <message>
        <source>email</source>
        <translation>adresse e-mail</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>numéro de téléphone</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>S&apos;inscrire</translation>
    </message>
</context>
<context>
    <name>RegisterPage</name>
    <message>
        <source>assistant_account_create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>assistant_account_create_confirm_password_error</source>
        <translation>Les mots de passe ne correspondent pas</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_email_error</source>
        <translation>Veuillez saisir une adresse e-mail</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_number_error</source>
        <translation>Veuillez saisir un numéro de téléphone</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_password_error</source>
        <translation>Veuillez saisir un mot de passe</translation>
    </message>
    <message>
        <source>assistant_account_create_missing_username_error</source>
        <translation>Veuillez saisir un nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>assistant_account_login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>assistant_account_register</source>
        <translation>S&apos;inscrire</translation>
    </message>
    <message>
        <source>assistant_account_register_password_confirmation</source>
        <translation>Confirmation du mot de passe</translation>
    </message>
    <message>
        <source>assistant_account_register_with_email</source>
        <translation>Inscription par e-mail</translation>
    </message>
    <message>
        <source>assistant_account_register_with_phone_number</source>
        <translation>Inscription avec un numéro de téléphone</translation>
    </message>
    <message>
        <source>assistant_already_have_an_account</source>
        <translation>Vous avez déjà un compte ?</translation>
    </message>
    <message>
        <source>assistant_dialog_cgu_and_privacy_policy_message</source>
        <translation>J&apos;accepte les %1 et la %2</translation>
    </message>
    <message>
        <source>assistant_dialog_general_terms_label</source>
        <translation>conditions d&apos;utilisation</translation>
    </message>
    <message>
        <source>assistant_dialog_privacy_policy_label</source>
        <translation>politique de confidentialité</translation>
    </message>
    <message>
        <source>domain</source>
        <translation>Domaine</translation>
    </message>
    <message>
        <source>email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>mandatory_field_accessible_name</source>
        <translation>%1 obligatoire</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>phone_number</source>
        <translation>Numéro de téléphone</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_text</source>
        <translation>La validation par numéro de téléphone n&apos;est pas disponible, veuillez créer votre compte avec une adresse e-mail</translation>
    </message>
    <message>
        <source>phone_number_validation_not_available_title</source>
        <translation>Validation par numéro de téléphone indisponible</translation>
    </message>
    <message>
        <source>register_with_email_button</source>
        <translation>Inscription avec une adresse e-mail</translation>
    </message>
    <message>
        <source>return_accessible_name</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
</context>
<context>
    <name>DecoratedTextField</name>
    <message>
        <source>textfield_error_message_cannot_be_empty</source>
        <translation>ne peut pas être vide</translation>
    </message>
    <message>
        <source>textfield_error_message_unknown_format</source>
        <translation>Format inconnu</translation>
    </message>
</context>
<context>
    <name>PhoneNumberInput</name>
    <message>
        <source>number_phone_number_accessible_name</source>
        <translation>Numéro %1</translation>
    </message>
    <message>
        <source>prefix_phone_number_accessible_name</source>
        <translation>Indicatif %1</translation>
    </message>
</context>
<context>
    <name>HelpPage</name>
    <message>
        <source>The licence text is not installed. It is published at %1.</source>
        <translation>Le texte de la licence n&apos;est pas installé. Il est publié à l&apos;adresse %1.</translation>
    </message>
    <message>
        <source>No program of your desktop could open the licence. It is the file %1.</source>
        <translation>Aucun programme de votre bureau n&apos;a pu ouvrir la licence. Il s&apos;agit du fichier %1.</translation>
    </message>
    <message>
        <source>Licence unavailable</source>
        <translation>Licence indisponible</translation>
    </message>
    <message>
        <source>No program of your desktop could open the customer guide. It is the file %1.</source>
        <translation>Aucun programme de votre bureau n&apos;a pu ouvrir le guide client. Il s&apos;agit du fichier %1.</translation>
    </message>
    <message>
        <source>help_legal_notice_emoji_attribution</source>
        <translation>Graphismes des émojis : Twemoji, Copyright 2019 Twitter, Inc et autres contributeurs, sous licence CC-BY 4.0 (https://creativecommons.org/licenses/by/4.0/). Les licences du jeu d&apos;émojis suivent.</translation>
    </message>
    <message>
        <source>help_title</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>help_about_version_title</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>help_check_for_update_button_label</source>
        <translation>Rechercher une mise à jour</translation>
    </message>
    <message>
        <source>help_about_contribute_translations_title</source>
        <translation>Contribuer à la traduction de %1</translation>
    </message>
    <message>
        <source>help_troubleshooting_title</source>
        <translation>Dépannage</translation>
    </message>
    <message>
        <source>return_to_previous_page</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Legal Notice</source>
        <translation>Mentions légales</translation>
    </message>
    <message>
        <source>Copyright and open-source licences</source>
        <translation>Droits d&apos;auteur et licences open source</translation>
    </message>
    <message>
        <source>User manual</source>
        <translation>Manuel d&apos;utilisation</translation>
    </message>
    <message>
        <source>Open the complete customer guide</source>
        <translation>Ouvrir le guide client complet</translation>
    </message>
    <message>
        <source>User manual unavailable</source>
        <translation>Manuel d&apos;utilisation indisponible</translation>
    </message>
    <message>
        <source>The customer guide could not be opened. Please reinstall the application or contact support.</source>
        <translation>Le guide client n&apos;a pas pu être ouvert. Veuillez réinstaller l&apos;application ou contacter l&apos;assistance.</translation>
    </message>
    <message>
        <source>Copyright © 2026 Brevane Communications Ltd.

Brevane PBX, including its branding, its user interface and the software developed by Brevane Communications, is the copyright of Brevane Communications Ltd.</source>
        <translation>Copyright © 2026 Brevane Communications Ltd.

Brevane PBX, y compris son identité visuelle, son interface utilisateur et les logiciels développés par Brevane Communications, est la propriété intellectuelle de Brevane Communications Ltd.</translation>
    </message>
    <message>
        <source>Brevane PBX includes open-source software: the open-source desktop softphone project it is built on, that project&apos;s SIP SDK and other open-source components. The copyright in those components remains with their authors and contributors.</source>
        <translation>Brevane PBX intègre des logiciels open source : le projet de softphone de bureau open source sur lequel il repose, le SDK SIP de ce projet et d&apos;autres composants open source. Les droits d&apos;auteur sur ces composants restent la propriété de leurs auteurs et contributeurs.</translation>
    </message>
    <message>
        <source>Brevane PBX includes software licensed under the GNU GPLv3, the GNU AGPLv3 and other open-source licences. Nothing in this copyright notice restricts the rights and obligations under those licences. The software is provided without warranty, to the extent permitted by law.</source>
        <translation>Brevane PBX intègre des logiciels distribués sous licence GNU GPLv3, GNU AGPLv3 et d&apos;autres licences open source. Rien dans cette mention de droits d&apos;auteur ne restreint les droits et obligations découlant de ces licences. Le logiciel est fourni sans garantie, dans les limites autorisées par la loi.</translation>
    </message>
    <message>
        <source>Licence texts, attribution notices, and corresponding-source information must remain available with distributed copies.</source>
        <translation>Les textes de licence, les mentions d&apos;attribution et les informations sur le code source correspondant doivent rester disponibles avec les copies distribuées.</translation>
    </message>
    <message>
        <source>View GPLv3 licence</source>
        <translation>Voir la licence GPLv3</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Voicemail</name>
    <message>
        <source>voicemail_accessible_name</source>
        <translation>Messagerie vocale</translation>
    </message>
</context>
<context>
    <name>Contact</name>
    <message>
        <source>account_choose_picture_accessible_name</source>
        <translation>Choisir une image pour %1</translation>
    </message>
    <message>
        <source>account_settings_name_accessible_name</source>
        <translation>Paramètres du compte de %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_voicemail_address_undefined_message</source>
        <translation>L&apos;adresse de la messagerie vocale n&apos;est pas définie.</translation>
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
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>contact_new_title</source>
        <translation>Nouveau contact</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>contact_edit_title</source>
        <translation>Modifier contact</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>create_contact_accessible_name</source>
        <translation>Créer un nouveau contact</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Refresh remote contacts</source>
        <translation>Actualiser les contacts distants</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>contact_delete_error_message</source>
        <translation>%1 n&apos;a pas pu être supprimé</translation>
    </message>
    <message>
        <source>contact_deleted_message</source>
        <translation>%1 a été supprimé</translation>
    </message>
    <message>
        <source>contact_deleted_toast</source>
        <translation>Contact supprimé</translation>
    </message>
    <message>
        <source>contact_dialog_delete_message</source>
        <translation>Ce contact sera définitivement supprimé.</translation>
    </message>
    <message>
        <source>contact_dialog_delete_title</source>
        <translation>Supprimer %1 ?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_message</source>
        <translation>Vérifiez les appareils de votre contact pour vous assurer que vos communications seront sûres et intègres. Lorsque tous sont vérifiés, vous atteignez le niveau de confiance maximal.</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_help_title</source>
        <translation>Niveau de confiance</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_message</source>
        <translation>Pour augmenter le niveau de confiance, vous devez appeler les appareils de votre contact et valider un code.
Vous allez appeler « %1 ». Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_popup_title</source>
        <translation>Augmenter le niveau de confiance</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Les changements seront annulés. Souhaitez-vous continuer ?</translation>
    </message>
    <message>
        <source>contact_list_empty</source>
        <translation>Aucun contact</translation>
    </message>
    <message>
        <source>contacts_add</source>
        <translation>Ajouter un contact</translation>
    </message>
    <message>
        <source>contacts_list_empty</source>
        <translation>Aucun contact pour le moment</translation>
    </message>
    <message>
        <source>dialog_call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>dialog_ok</source>
        <translation>D&apos;accord</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Aucun résultat…</translation>
    </message>
    <message>
        <source>popup_do_not_show_again</source>
        <translation>Ne plus afficher</translation>
    </message>
    <message>
        <source>search_bar_look_for_contact_text</source>
        <translation>Rechercher un contact</translation>
    </message>
</context>
<context>
    <name>ChatPage</name>
    <message>
        <source>new_chat_back_accessible_name</source>
        <translation>Retour aux conversations</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>%1 cannot be shown in this version.</source>
        <translation>%1 ne peut pas être affiché dans cette version.</translation>
    </message>
    <message>
        <source>The conversation with %1</source>
        <translation>La conversation avec %1</translation>
    </message>
    <message>
        <source>The conversation</source>
        <translation>La conversation</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>chat_start_title</source>
        <translation>Nouvelle conversation</translation>
    </message>
    <message>
        <source>chat_empty_title</source>
        <translation>Aucune conversation</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_chatroom_creation_failed</source>
        <translation>La création de la conversation a échoué !</translation>
    </message>
    <message>
        <source>group_chat_error_must_have_name</source>
        <translation>Le groupe doit avoir un nom</translation>
    </message>
    <message>
        <source>group_chat_error_no_participant</source>
        <translation>Veuillez choisir au moins un participant</translation>
    </message>
    <message>
        <source>group_call_error_not_connected</source>
        <translation>Vous n&apos;êtes pas connecté</translation>
    </message>
    <message>
        <source>chat_creation_in_progress</source>
        <translation>Création de la conversation…</translation>
    </message>
    <message>
        <source>loading_popup_chatroom_creation_pending_message</source>
        <translation>La conversation est en cours de création...</translation>
    </message>
    <message>
        <source>information_popup_chat_creation_failed_message</source>
        <translation>La création a échoué</translation>
    </message>
    <message>
        <source>chat_list_title</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>chat_option_acccessibility_label</source>
        <translation>Options des conversations</translation>
    </message>
    <message>
        <source>menu_mark_all_as_read</source>
        <translation>Tout marquer comme lu</translation>
    </message>
    <message>
        <source>new_chat_acccessibility_label</source>
        <translation>Nouvelle conversation</translation>
    </message>
    <message>
        <source>chat_search_in_history</source>
        <translation>Rechercher une conversation</translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Aucun résultat…</translation>
    </message>
    <message>
        <source>chat_list_empty_history</source>
        <translation>Aucune conversation dans l&apos;historique</translation>
    </message>
    <message>
        <source>chat_action_start_new_chat</source>
        <translation>Nouvelle conversation</translation>
    </message>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>Nouveau groupe</translation>
    </message>
    <message>
        <source>chat_action_start_group_chat</source>
        <translation>Créer</translation>
    </message>
</context>
<context>
    <name>MeetingPage</name>
    <message>
        <source>meeting_info_copy_link_accessible_name</source>
        <translation>Copier le lien de la réunion</translation>
    </message>
    <message>
        <source>meeting_info_menu_title</source>
        <translation>Options de la réunion</translation>
    </message>
    <message>
        <source>meeting_info_edit_accessible_name</source>
        <translation>Modifier la réunion</translation>
    </message>
    <message>
        <source>meeting_participant_picker_back_accessible_name</source>
        <translation>Retour à la réunion</translation>
    </message>
    <message>
        <source>meeting_form_back_accessible_name</source>
        <translation>Revenir sans enregistrer</translation>
    </message>
    <message>
        <source>meeting_list_today_accessible_name</source>
        <translation>Aller à aujourd&apos;hui</translation>
    </message>
    <message>
        <source>bottom_navigation_meetings_label</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>%1 cannot be shown in this version.</source>
        <translation>%1 ne peut pas être affiché dans cette version.</translation>
    </message>
    <message>
        <source>The meeting form</source>
        <translation>Le formulaire de réunion</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>back_action</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>export_conference_info_ics_tooltip</source>
        <translation>Exporter en ICS</translation>
    </message>
    <message numerus="yes">
        <source>group_call_participant_selected</source>
        <translation>
            <numerusform>%1 participant sélectionné</numerusform>
            <numerusform>%1 participants sélectionnés</numerusform>
        </translation>
    </message>
    <message>
        <source>list_filter_no_result_found</source>
        <translation>Aucun résultat…</translation>
    </message>
    <message>
        <source>meeting_address_copied_to_clipboard_toast</source>
        <translation>Adresse de la réunion copiée</translation>
    </message>
    <message>
        <source>meeting_creation_cancel_failed_toast</source>
        <translation>La réunion n&apos;a pas pu être annulée sur le serveur</translation>
    </message>
    <message>
        <source>meeting_creation_cancelled_toast</source>
        <translation>Création de la réunion annulée</translation>
    </message>
    <message>
        <source>meeting_export_failed_toast</source>
        <translation>La réunion n&apos;a pas pu être exportée</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Échec de la mise à jour de la réunion !</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Échec de la création de la réunion !</translation>
    </message>
    <message>
        <source>meeting_info_created_toast</source>
        <translation>Réunion créée</translation>
    </message>
    <message>
        <source>meeting_info_invitations_failed_toast</source>
        <translation>La réunion a été enregistrée, mais les invitations à %1 n&apos;ont pas pu être envoyées</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Supprimer la réunion</translation>
    </message>
    <message>
        <source>meeting_info_join_title</source>
        <translation>Rejoindre la réunion</translation>
    </message>
    <message>
        <source>meeting_info_organizer_label</source>
        <translation>Organisateur</translation>
    </message>
    <message>
        <source>meeting_info_updated_toast</source>
        <translation>Réunion mise à jour</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Ajouter des participants</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_and_delete_action</source>
        <translation>Annuler et supprimer</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_dialog_message</source>
        <translation>Voulez-vous annuler et supprimer cette réunion ?</translation>
    </message>
    <message>
        <source>meeting_schedule_cancel_in_progress</source>
        <translation>Annulation de la création…</translation>
    </message>
    <message>
        <source>meeting_cancel_in_progress</source>
        <translation>Annulation de la réunion…</translation>
    </message>
    <message>
        <source>meeting_progress_close_action</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>meeting_schedule_creation_in_progress</source>
        <translation>Création en cours…</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_action</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_dialog_message</source>
        <translation>Voulez-vous supprimer cette réunion ?</translation>
    </message>
    <message>
        <source>meeting_schedule_delete_only_action</source>
        <translation>Supprimer seulement</translation>
    </message>
    <message>
        <source>meeting_schedule_duration_error_toast</source>
        <translation>La fin de la réunion doit être postérieure à son début</translation>
    </message>
    <message>
        <source>meeting_schedule_discard_edition_message</source>
        <translation>La réunion en cours de création ou de modification sera perdue. Souhaitez-vous continuer ?</translation>
    </message>
    <message>
        <source>meeting_schedule_edit_in_progress</source>
        <translation>Mise à jour de la réunion en cours…</translation>
    </message>
    <message>
        <source>meeting_schedule_mandatory_field_not_filled_toast</source>
        <translation>Veuillez saisir un titre et choisir au moins un participant</translation>
    </message>
    <message>
        <source>meeting_schedule_timezone_title</source>
        <translation>Fuseau horaire</translation>
    </message>
    <message>
        <source>meeting_schedule_title</source>
        <translation>Nouvelle réunion</translation>
    </message>
    <message>
        <source>meetings_add</source>
        <translation>Créer une réunion</translation>
    </message>
    <message>
        <source>meetings_empty_list</source>
        <translation>Aucune réunion</translation>
    </message>
    <message>
        <source>meetings_list_empty</source>
        <translation>Aucune réunion</translation>
    </message>
    <message>
        <source>meetings_list_title</source>
        <translation>Réunions</translation>
    </message>
    <message>
        <source>meetings_search_hint</source>
        <translation>Rechercher une réunion</translation>
    </message>
    <message>
        <source>new_meeting_acccessibility_label</source>
        <translation>Nouvelle réunion</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>saved</source>
        <translation>Enregistré</translation>
    </message>
</context>
<context>
    <name>NewChatForm</name>
    <message>
        <source>chat_start_group_chat_title</source>
        <translation>Nouveau groupe</translation>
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
        <translation>Retirer</translation>
    </message>
    <message>
        <source>meeting_add_participants_title</source>
        <translation>Ajouter des participants</translation>
    </message>
</context>
<context>
    <name>EmojiPicker</name>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
</context>
<context>
    <name>InCallKeypad</name>
    <message>
        <source>Press a digit to send a tone</source>
        <translation>Appuyez sur un chiffre pour envoyer une tonalité</translation>
    </message>
    <message>
        <source>Blind transfer to extension or number</source>
        <translation>Transfert direct vers un poste ou un numéro</translation>
    </message>
    <message>
        <source>Call a colleague; the original caller stays on hold</source>
        <translation>Appeler un collègue ; l&apos;appelant initial reste en attente</translation>
    </message>
    <message>
        <source>Add person to conference</source>
        <translation>Ajouter une personne à la conférence</translation>
    </message>
    <message>
        <source>Attended transfer to extension or number</source>
        <translation>Transfert supervisé vers un poste ou un numéro</translation>
    </message>
    <message>
        <source>Staff name, extension or number</source>
        <translation>Nom, poste ou numéro</translation>
    </message>
    <message>
        <source>Digits sent</source>
        <translation>Chiffres envoyés</translation>
    </message>
    <message>
        <source>Delete last digit</source>
        <translation>Effacer le dernier chiffre</translation>
    </message>
    <message>
        <source>Blind Transfer</source>
        <translation>Transfert direct</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
</context>
<context>
    <name>MagicSearchList</name>
    <message>
        <source>device_id</source>
        <translation>Téléphone</translation>
    </message>
</context>
<context>
    <name>ParticipantProxy</name>
    <message>
        <source>This call is not a conference: nobody can be added to it.</source>
        <translation>Cet appel n&apos;est pas une conférence : personne ne peut y être ajouté.</translation>
    </message>
    <message>
        <source>Not a SIP address: %1</source>
        <translation>Pas une adresse SIP : %1</translation>
    </message>
    <message>
        <source>The conference could not invite new participants.</source>
        <translation>La conférence n&apos;a pas pu inviter de nouveaux participants.</translation>
    </message>
    <message>
        <source>%1 could not be invited: the conference has ended or cannot call them.</source>
        <translation>%1 n&apos;a pas pu être invité : la conférence est terminée ou ne peut pas appeler cette personne.</translation>
    </message>
</context>
<context>
    <name>RecordPage</name>
    <message>
        <source>This recording is not among those listed now: clear or change the search to generate its AI insights.</source>
        <translation>Cet enregistrement ne figure pas dans la liste actuelle : effacez ou modifiez la recherche pour générer son analyse par l’IA.</translation>
    </message>
    <message>
        <source>Recordings</source>
        <translation>Enregistrements</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>Unable to play recording</source>
        <translation>Impossible de lire l&apos;enregistrement</translation>
    </message>
    <message>
        <source>AI processing unavailable</source>
        <translation>Traitement par IA indisponible</translation>
    </message>
    <message>
        <source>AI insights not forgotten</source>
        <translation>Analyse IA non oubliée</translation>
    </message>
    <message>
        <source>Search recordings…</source>
        <translation>Rechercher des enregistrements…</translation>
    </message>
    <message>
        <source>Refresh recordings</source>
        <translation>Actualiser les enregistrements</translation>
    </message>
    <message>
        <source>Play %1 recording with %2</source>
        <translation>Lire l&apos;enregistrement (%1) avec %2</translation>
    </message>
    <message>
        <source>Checking PBX recordings…</source>
        <translation>Vérification des enregistrements de l&apos;autocommutateur…</translation>
    </message>
    <message>
        <source>No recordings for this user</source>
        <translation>Aucun enregistrement pour cet utilisateur</translation>
    </message>
    <message>
        <source>Recordings are not configured</source>
        <translation>Les enregistrements ne sont pas configurés</translation>
    </message>
    <message>
        <source>Select a recording</source>
        <translation>Sélectionnez un enregistrement</translation>
    </message>
    <message>
        <source>Choose a call from the list to play its PBX recording.</source>
        <translation>Choisissez un appel dans la liste pour lire son enregistrement.</translation>
    </message>
    <message>
        <source>Downloading recording…</source>
        <translation>Téléchargement de l&apos;enregistrement…</translation>
    </message>
    <message>
        <source>Pause recording</source>
        <translation>Mettre l&apos;enregistrement en pause</translation>
    </message>
    <message>
        <source>Play recording</source>
        <translation>Lire l&apos;enregistrement</translation>
    </message>
    <message>
        <source>Processing with AI…</source>
        <translation>Traitement par IA…</translation>
    </message>
    <message>
        <source>Generate AI insights</source>
        <translation>Générer une analyse IA</translation>
    </message>
    <message>
        <source>AI summary</source>
        <translation>Résumé IA</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcription</translation>
    </message>
    <message>
        <source>Forget AI insights</source>
        <translation>Oublier l’analyse IA</translation>
    </message>
    <message>
        <source>Removes the transcript and summary kept on this computer. What your CRM was given stays there.</source>
        <translation>Supprime la transcription et le résumé conservés sur cet ordinateur. Ce que votre CRM a reçu y reste.</translation>
    </message>
    <message>
        <source>Calls you record yourself are saved in %1</source>
        <translation>Les appels que vous enregistrez vous-même sont conservés dans %1</translation>
    </message>
    <message>
        <source>No folder for your own recordings is available.</source>
        <translation>Aucun dossier n&apos;est disponible pour vos propres enregistrements.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Folder not opened</source>
        <translation>Dossier non ouvert</translation>
    </message>
    <message>
        <source>No program of your desktop could open the folder. It is %1.</source>
        <translation>Aucun programme de votre bureau n&apos;a pu ouvrir le dossier. Il se trouve dans %1.</translation>
    </message>
</context>
<context>
    <name>ReportingPage</name>
    <message>
        <source>Refresh the report</source>
        <translation>Actualiser le rapport</translation>
    </message>
    <message>
        <source>Back to the reports</source>
        <translation>Retour aux rapports</translation>
    </message>
    <message>
        <source>Reporting</source>
        <translation>Rapports</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>Call Log</source>
        <translation>Journal des appels</translation>
    </message>
    <message>
        <source>Call Reports</source>
        <translation>Rapports d&apos;appels</translation>
    </message>
    <message>
        <source>Inbound Calls</source>
        <translation>Appels entrants</translation>
    </message>
    <message>
        <source>Outbound Calls</source>
        <translation>Appels sortants</translation>
    </message>
    <message>
        <source>Internal Calls</source>
        <translation>Appels internes</translation>
    </message>
    <message>
        <source>Answered Calls</source>
        <translation>Appels répondus</translation>
    </message>
    <message>
        <source>No Answer Calls</source>
        <translation>Appels sans réponse</translation>
    </message>
    <message>
        <source>Abandoned Calls</source>
        <translation>Appels abandonnés</translation>
    </message>
    <message>
        <source>Congestion / Failed Calls</source>
        <translation>Appels saturés / échoués</translation>
    </message>
    <message>
        <source>Extension Statistics</source>
        <translation>Statistiques des postes</translation>
    </message>
    <message>
        <source>Extension Activity</source>
        <translation>Activité des postes</translation>
    </message>
    <message>
        <source>Extension Answered Calls</source>
        <translation>Appels répondus par poste</translation>
    </message>
    <message>
        <source>Extension Unanswered Calls</source>
        <translation>Appels sans réponse par poste</translation>
    </message>
    <message>
        <source>Queue Statistics</source>
        <translation>Statistiques des files d&apos;attente</translation>
    </message>
    <message>
        <source>Queue Call History</source>
        <translation>Historique des files d&apos;attente</translation>
    </message>
    <message>
        <source>Answered Queue Calls</source>
        <translation>Appels de file répondus</translation>
    </message>
    <message>
        <source>Abandoned Queue Calls</source>
        <translation>Appels de file abandonnés</translation>
    </message>
    <message>
        <source>CSV report exported</source>
        <translation>Rapport CSV exporté</translation>
    </message>
    <message>
        <source>CSV export failed</source>
        <translation>Échec de l&apos;export CSV</translation>
    </message>
    <message>
        <source>Select a report to review tenant-wide call performance and export the results.</source>
        <translation>Choisissez un rapport pour examiner les appels de toute l&apos;organisation et en exporter les résultats.</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <translation>Exporter en CSV</translation>
    </message>
    <message>
        <source>Total calls</source>
        <translation>Appels au total</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Répondus</translation>
    </message>
    <message>
        <source>Not answered</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Inbound answer rate</source>
        <translation>Taux de réponse entrant</translation>
    </message>
    <message>
        <source>Queue answer rate</source>
        <translation>Taux de réponse des files</translation>
    </message>
    <message>
        <source>Connection rate</source>
        <translation>Taux de connexion</translation>
    </message>
    <message>
        <source>Completion rate</source>
        <translation>Taux d&apos;aboutissement</translation>
    </message>
    <message>
        <source>Talk time</source>
        <translation>Temps de conversation</translation>
    </message>
    <message>
        <source>Search number, caller, extension or queue…</source>
        <translation>Rechercher un numéro, un appelant, un poste ou une file…</translation>
    </message>
    <message>
        <source>All directions</source>
        <translation>Tous les sens</translation>
    </message>
    <message>
        <source>Inbound</source>
        <translation>Entrants</translation>
    </message>
    <message>
        <source>Outbound</source>
        <translation>Sortants</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internes</translation>
    </message>
    <message>
        <source>All outcomes</source>
        <translation>Tous les résultats</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>Abandoned</source>
        <translation>Abandonnés</translation>
    </message>
    <message>
        <source>Congestion</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Today</source>
        <translation>Aujourd&apos;hui</translation>
    </message>
    <message>
        <source>7 days</source>
        <translation>7 jours</translation>
    </message>
    <message>
        <source>30 days</source>
        <translation>30 jours</translation>
    </message>
    <message>
        <source>90 days</source>
        <translation>90 jours</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date et heure</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Sens</translation>
    </message>
    <message>
        <source>Caller</source>
        <translation>Appelant</translation>
    </message>
    <message>
        <source>Destination / queue</source>
        <translation>Destination / file</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Statut</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Origine</translation>
    </message>
    <message>
        <source>Extension / queue</source>
        <translation>Poste / file</translation>
    </message>
    <message>
        <source>Talk</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>Loading tenant report…</source>
        <translation>Chargement du rapport…</translation>
    </message>
    <message>
        <source>No calls match these filters</source>
        <translation>Aucun appel ne correspond à ces filtres</translation>
    </message>
    <message>
        <source>Reporting is not configured</source>
        <translation>Les rapports ne sont pas configurés</translation>
    </message>
    <message>
        <source>No calls to export</source>
        <translation>Aucun appel à exporter</translation>
    </message>
</context>
<context>
    <name>TeamPage</name>
    <message>
        <source>Team</source>
        <translation>Équipe</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tous</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Occupé</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>Call %1</source>
        <translation>Appeler %1</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>Chat with %1</source>
        <translation>Discuter avec %1</translation>
    </message>
    <message>
        <source>Refresh team presence</source>
        <translation>Actualiser la présence de l&apos;équipe</translation>
    </message>
    <message>
        <source>Search people or enter number…</source>
        <translation>Rechercher une personne ou saisir un numéro…</translation>
    </message>
    <message>
        <source>Loading the team…</source>
        <translation>Chargement de l&apos;équipe…</translation>
    </message>
    <message>
        <source>No team member matches the search</source>
        <translation>Aucun membre de l&apos;équipe ne correspond à la recherche</translation>
    </message>
    <message>
        <source>The team directory lists no one</source>
        <translation>L&apos;annuaire de l&apos;équipe ne liste personne</translation>
    </message>
    <message>
        <source>The team directory is not configured</source>
        <translation>L&apos;annuaire de l&apos;équipe n&apos;est pas configuré</translation>
    </message>
</context>
<context>
    <name>TeamSearchResults</name>
    <message>
        <source>Select team member %1, extension %2</source>
        <translation>Sélectionner le membre de l&apos;équipe %1, poste %2</translation>
    </message>
</context>
<context>
    <name>TextArea</name>
    <message>
        <source>Call this address?</source>
        <translation>Appeler cette adresse ?</translation>
    </message>
</context>
<context>
    <name>VoicemailPage</name>
    <message>
        <source>Play the voicemail</source>
        <translation>Écouter le message vocal</translation>
    </message>
    <message>
        <source>Pause the voicemail</source>
        <translation>Mettre le message vocal en pause</translation>
    </message>
    <message>
        <source>Voicemail</source>
        <translation>Messagerie vocale</translation>
    </message>
    <message>
        <source>This page is not available in this version.</source>
        <translation>Cette page n&apos;est pas disponible dans cette version.</translation>
    </message>
    <message>
        <source>Unable to play voicemail</source>
        <translation>Impossible de lire le message vocal</translation>
    </message>
    <message>
        <source>%1 new</source>
        <translation>Nouveaux : %1</translation>
    </message>
    <message>
        <source>Refresh voicemail</source>
        <translation>Actualiser la messagerie vocale</translation>
    </message>
    <message>
        <source>Play voicemail from %1</source>
        <translation>Lire le message vocal de %1</translation>
    </message>
    <message>
        <source>Unknown caller</source>
        <translation>Appelant inconnu</translation>
    </message>
    <message>
        <source>Checking PBX voicemail…</source>
        <translation>Vérification de la messagerie de l&apos;autocommutateur…</translation>
    </message>
    <message>
        <source>No voicemail messages</source>
        <translation>Aucun message vocal</translation>
    </message>
    <message>
        <source>Visual voicemail is not configured</source>
        <translation>La messagerie vocale visuelle n&apos;est pas configurée</translation>
    </message>
    <message>
        <source>Select a voicemail</source>
        <translation>Sélectionnez un message vocal</translation>
    </message>
    <message>
        <source>Loading audio…</source>
        <translation>Chargement de l&apos;audio…</translation>
    </message>
    <message>
        <source>Playing voicemail</source>
        <translation>Lecture du message vocal</translation>
    </message>
    <message>
        <source>Play voicemail</source>
        <translation>Lire le message vocal</translation>
    </message>
    <message>
        <source>Call voicemail service</source>
        <translation>Appeler la messagerie vocale</translation>
    </message>
    <message>
        <source>No voicemail number is set up for your account.</source>
        <translation>Aucun numéro de messagerie vocale n&apos;est configuré pour votre compte.</translation>
    </message>
</context>
<context>
    <name>NumericPad</name>
    <message>
        <source>numpad_longpress_accessible_name</source>
        <translation>%1, appui long pour %2</translation>
    </message>
    <message>
        <source>call_accessible_name</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>erase_accessible_name</source>
        <translation>Effacer</translation>
    </message>
</context>
<context>
    <name>AccountCore</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>account_presence_note_refused_message</source>
        <translation>Votre note de présence n&apos;a pas pu être publiée : la note enregistrée est de nouveau affichée.</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refreshing</source>
        <translation>Actualisation…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_progress</source>
        <translation>Connexion…</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_failed</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_no_answer</source>
        <translation>Pas de réponse du serveur</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_refused</source>
        <translation>Refusé (%1)</translation>
    </message>
    <message>
        <source>drawer_menu_account_connection_status_cleared</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>manage_account_status_connected_summary</source>
        <translation>Vous êtes en ligne et joignable.</translation>
    </message>
    <message>
        <source>manage_account_status_failed_summary</source>
        <translation>Erreur de connexion, vérifiez vos paramètres.</translation>
    </message>
    <message>
        <source>manage_account_status_no_answer_summary</source>
        <translation>Le serveur ne répond pas : vérifiez son adresse et votre réseau.</translation>
    </message>
    <message>
        <source>manage_account_status_refused_summary</source>
        <translation>Le serveur a refusé l&apos;enregistrement : %1.</translation>
    </message>
    <message>
        <source>manage_account_status_cleared_summary</source>
        <translation>Compte désactivé, vous ne recevrez ni appels ni messages.</translation>
    </message>
</context>
<context>
    <name>CallModel</name>
    <message>
        <source>call_transfer_failed_reason_toast</source>
        <translation>Échec du transfert : %1 (%2).</translation>
    </message>
    <message>
        <source>call_transfer_failed_status_toast</source>
        <translation>Échec du transfert (%1).</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_found</source>
        <translation>le numéro est introuvable</translation>
    </message>
    <message>
        <source>call_transfer_failure_incomplete</source>
        <translation>le numéro est incomplet</translation>
    </message>
    <message>
        <source>call_transfer_failure_unreachable</source>
        <translation>le destinataire est injoignable</translation>
    </message>
    <message>
        <source>call_transfer_failure_no_answer</source>
        <translation>le destinataire n’a pas répondu</translation>
    </message>
    <message>
        <source>call_transfer_failure_busy</source>
        <translation>le destinataire est occupé</translation>
    </message>
    <message>
        <source>call_transfer_failure_declined</source>
        <translation>le transfert a été refusé</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_acceptable</source>
        <translation>le destinataire ne peut pas prendre cet appel</translation>
    </message>
    <message>
        <source>call_transfer_failure_not_supported</source>
        <translation>l’autre côté ne peut pas transférer d’appels</translation>
    </message>
    <message>
        <source>call_transfer_failure_call_gone</source>
        <translation>l’appel n’existe plus</translation>
    </message>
    <message>
        <source>call_transfer_failure_unavailable</source>
        <translation>le service est indisponible</translation>
    </message>
    <message>
        <source>call_error_no_audio_toast</source>
        <translation>L&apos;appel a été terminé, aucun son de l&apos;autre côté</translation>
    </message>
    <message>
        <source>call_record_no_folder_message</source>
        <translation>L&apos;appel ne peut pas être enregistré : aucun dossier d&apos;enregistrements n&apos;est disponible.</translation>
    </message>
    <message>
        <source>call_record_failed_message</source>
        <translation>L&apos;appel ne peut pas être enregistré.</translation>
    </message>
    <message>
        <source>call_hold_failed_message</source>
        <translation>L&apos;appel n&apos;a pas pu être mis en attente (%1).</translation>
    </message>
    <message>
        <source>call_resume_failed_message</source>
        <translation>L&apos;appel n&apos;a pas pu être repris (%1).</translation>
    </message>
    <message>
        <source>call_update_failed_message</source>
        <translation>L&apos;appel n&apos;a pas pu être modifié (%1).</translation>
    </message>
    <message>
        <source>call_conference_layout_refused</source>
        <translation>La disposition ne peut être choisie que pour une conférence mixée sur cet ordinateur.</translation>
    </message>
    <message>
        <source>call_screen_sharing_conference</source>
        <translation>Une conférence mixée sur cet ordinateur ne partage ni écran ni fenêtre.</translation>
    </message>
    <message>
        <source>call_screen_sharing_failed</source>
        <translation>L&apos;écran ou la fenêtre ne peut pas être partagé.</translation>
    </message>
    <message>
        <source>call_screen_sharing_other</source>
        <translation>Un autre participant partage déjà un écran.</translation>
    </message>
    <message>
        <source>call_error_no_response_toast</source>
        <translation>Pas de réponse</translation>
    </message>
    <message>
        <source>call_error_forbidden_resource_toast</source>
        <translation>403 : Ressource interdite</translation>
    </message>
    <message>
        <source>call_error_user_declined_toast</source>
        <translation>L&apos;utilisateur a refusé l&apos;appel</translation>
    </message>
    <message>
        <source>call_error_user_not_found_toast</source>
        <translation>Utilisateur introuvable</translation>
    </message>
    <message>
        <source>call_error_not_answered_toast</source>
        <translation>Délai de la requête dépassé</translation>
    </message>
    <message>
        <source>call_error_user_busy_toast</source>
        <translation>L&apos;utilisateur est occupé</translation>
    </message>
    <message>
        <source>call_error_io_error_toast</source>
        <translation>Service indisponible ou erreur réseau</translation>
    </message>
    <message>
        <source>call_error_do_not_disturb_toast</source>
        <translation>L&apos;utilisateur ne peut pas être dérangé</translation>
    </message>
    <message>
        <source>call_error_incompatible_media_params_toast</source>
        <translation>L&apos;utilisateur ne peut pas accepter votre appel</translation>
    </message>
    <message>
        <source>call_error_temporarily_unavailable_toast</source>
        <translation>Temporairement indisponible</translation>
    </message>
    <message>
        <source>call_error_server_timeout_toast</source>
        <translation>Délai du serveur dépassé</translation>
    </message>
    <message>
        <source>call_screen_sharing_unavailable</source>
        <translation>L&apos;écran ou la fenêtre ne peut pas être partagé : cette version n&apos;envoie pas de vidéo.</translation>
    </message>
    <message>
        <source>call_hold_refused_ended</source>
        <translation>L&apos;appel n&apos;a pas pu être mis en attente : il est terminé.</translation>
    </message>
    <message>
        <source>call_hold_refused_now</source>
        <translation>L&apos;appel n&apos;a pas pu être mis en attente pour l&apos;instant. Réessayez dans un moment.</translation>
    </message>
    <message>
        <source>call_resume_refused_ended</source>
        <translation>L&apos;appel n&apos;a pas pu être repris : il est terminé.</translation>
    </message>
    <message>
        <source>call_resume_refused_now</source>
        <translation>L&apos;appel n&apos;a pas pu être repris pour l&apos;instant. Réessayez dans un moment.</translation>
    </message>
    <message>
        <source>call_transfer_refused_address</source>
        <translation>L&apos;appel n&apos;a pas pu être transféré : %1 n&apos;est pas une adresse valide.</translation>
    </message>
    <message>
        <source>call_transfer_refused_ended</source>
        <translation>L&apos;appel n&apos;a pas pu être transféré : il est terminé.</translation>
    </message>
    <message>
        <source>call_transfer_refused_not_connected</source>
        <translation>L&apos;appel n&apos;a pas pu être transféré : il n&apos;est pas connecté.</translation>
    </message>
    <message>
        <source>call_transfer_refused_call_ended</source>
        <translation>L&apos;appel n&apos;a pas pu être transféré : l&apos;appel qui devait le reprendre est terminé.</translation>
    </message>
    <message>
        <source>call_transfer_refused_calls_not_connected</source>
        <translation>L&apos;appel n&apos;a pas pu être transféré : les deux appels doivent être connectés.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_ended</source>
        <translation>La tonalité n&apos;a pas pu être envoyée : l&apos;appel est terminé.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_connected</source>
        <translation>La tonalité n&apos;a pas pu être envoyée : l&apos;appel n&apos;est pas encore connecté.</translation>
    </message>
    <message>
        <source>call_dtmf_refused_not_a_key</source>
        <translation>La tonalité n&apos;a pas pu être envoyée : « %1 » n&apos;est pas une touche du clavier.</translation>
    </message>
</context>
<context>
    <name>NotificationBackend</name>
    <message>
        <source>incoming_call</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>accept_button</source>
        <translation>Accepter</translation>
    </message>
    <message>
        <source>decline_button</source>
        <translation>Décliner</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_error_creating_notification</source>
        <translation>La notification n&apos;a pas pu être affichée.</translation>
    </message>
</context>
<context>
    <name>ChatAudioContent</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>voice_message_stop_recording_accessible_name</source>
        <translation>Arrêter l&apos;enregistrement</translation>
    </message>
    <message>
        <source>voice_message_play_accessible_name</source>
        <translation>Écouter le message vocal</translation>
    </message>
    <message>
        <source>voice_message_pause_accessible_name</source>
        <translation>Mettre le message vocal en pause</translation>
    </message>
    <message>
        <source>information_popup_voice_message_error_message</source>
        <translation>Échec de la création du message vocal : erreur de l'enregistreur</translation>
    </message>
    <message>
        <source>voice_message_not_made_error</source>
        <translation>Le message vocal n'a pas pu être créé à partir de l'enregistrement.</translation>
    </message>
</context>
<context>
    <name>RecorderCore</name>
    <message>
        <source>recorder_unavailable_error</source>
        <translation>Aucun message vocal ne peut être enregistré : aucun son ne peut être capté.</translation>
    </message>
</context>
<context>
    <name>RemotePhonebookSync</name>
    <message>
        <source>Available</source>
        <translation>Disponible</translation>
    </message>
    <message>
        <source>On a call</source>
        <translation>En communication</translation>
    </message>
    <message>
        <source>Ringing</source>
        <translation>Sonne</translation>
    </message>
    <message>
        <source>Unavailable</source>
        <translation>Indisponible</translation>
    </message>
    <message>
        <source>Directory entities are not supported.</source>
        <translation>Les entités ne sont pas prises en charge dans les annuaires.</translation>
    </message>
    <message>
        <source>Unexpected directory document.</source>
        <translation>Document d&apos;annuaire inattendu.</translation>
    </message>
    <message>
        <source>Missing directory document.</source>
        <translation>Document d&apos;annuaire manquant.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>Incoming call from %1 on your desk phone.</source>
        <translation>Appel entrant de %1 sur votre téléphone de bureau.</translation>
    </message>
    <message>
        <source>Your desk phone is ringing.</source>
        <translation>Votre téléphone de bureau sonne.</translation>
    </message>
    <message>
        <source>The call parked in slot %1 was not retrieved: no account is connected.</source>
        <translation>L’appel parqué à l’emplacement %1 n’a pas été récupéré : aucun compte n’est connecté.</translation>
    </message>
</context>
<context>
    <name>PresenceSetCustomStatus</name>
    <message>
        <source>contact_presence_button_set_custom_status_title</source>
        <translation>Définir un statut personnalisé</translation>
    </message>
    <message>
        <source>contact_presence_button_save_custom_status</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>contact_presence_custom_status_not_published_toast</source>
        <translation>Ce compte ne publie pas sa présence : le statut personnalisé ne peut pas être défini.</translation>
    </message>
</context>
<context>
    <name>PresenceStatusItem</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>contact_presence_status_not_published_toast</source>
        <translation>Ce compte ne publie pas sa présence : son statut ne peut pas être modifié.</translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message>
        <source>contact_presence_reset_status</source>
        <translation>Réinitialiser le statut</translation>
    </message>
    <message>
        <source>contact_presence_custom_status</source>
        <translation>Statut personnalisé</translation>
    </message>
    <message>
        <source>contact_presence_button_set_custom_status</source>
        <translation>Définir</translation>
    </message>
    <message>
        <source>contact_presence_button_edit_custom_status</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>contact_presence_button_delete_custom_status</source>
        <translation>Supprimer</translation>
    </message>
</context>
<context>
    <name>ContactEdition</name>
    <message>
        <source>contact_editor_title</source>
        <translation>Modifier contact</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>close_accessible_name</source>
        <translation>Fermer %1</translation>
    </message>
    <message>
        <source>contact_editor_dialog_cancel_change_message</source>
        <translation>Les changements seront annulés. Souhaitez-vous continuer ?</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_first_name_or_company_not_filled</source>
        <translation>Veuillez saisir un prénom ou un nom d&apos;entreprise</translation>
    </message>
    <message>
        <source>contact_editor_mandatory_address_or_number_not_filled</source>
        <translation>Veuillez saisir une adresse ou un numéro de téléphone</translation>
    </message>
    <message>
        <source>contact_editor_add_image_label</source>
        <translation>Ajouter une image</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>edit_contact_image_accessible_name</source>
        <translation>Modifier l&apos;image du contact</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>delete_contact_image_accessible_name</source>
        <translation>Supprimer l&apos;image du contact</translation>
    </message>
    <message>
        <source>contact_editor_first_name</source>
        <translation>Prénom</translation>
    </message>
    <message>
        <source>contact_editor_last_name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>contact_editor_company</source>
        <translation>Entreprise</translation>
    </message>
    <message>
        <source>contact_editor_job_title</source>
        <translation>Fonction</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>Adresse SIP</translation>
    </message>
    <message>
        <source>sip_address_number_accessible_name</source>
        <translation>Adresse SIP numéro %1</translation>
    </message>
    <message>
        <source>remove_sip_address_accessible_name</source>
        <translation>Retirer l&apos;adresse SIP %1</translation>
    </message>
    <message>
        <source>new_sip_address_accessible_name</source>
        <translation>Nouvelle adresse SIP</translation>
    </message>
    <message>
        <source>phone</source>
        <translation>Téléphone</translation>
    </message>
    <message>
        <source>phone_number_number_accessible_name</source>
        <translation>Numéro de téléphone numéro %1</translation>
    </message>
    <message>
        <source>remove_phone_number_accessible_name</source>
        <translation>Retirer le numéro de téléphone %1</translation>
    </message>
    <message>
        <source>new_phone_number_accessible_name</source>
        <translation>Nouveau numéro de téléphone</translation>
    </message>
    <message>
        <source>contact_editor_existing_contact_message</source>
        <translation>%1 a déjà l&apos;adresse %2. Remplacer ce contact par celui-ci ?</translation>
    </message>
    <message>
        <source>contact_picture_chooser_title</source>
        <translation>Choisir une image pour le contact</translation>
    </message>
</context>
<context>
    <name>ContactListView</name>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Réduire %1</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Étendre %1</translation>
    </message>
</context>
<context>
    <name>ContactListItem</name>
    <message>
        <source>contact_list_item_menu_title</source>
        <translation>Options du contact</translation>
    </message>
    <message>
        <source>Partager</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>call_with_contact_name_accessible_button</source>
        <translation>Appeler %1</translation>
    </message>
    <message>
        <source>video_call_with_contact_name_accessible_button</source>
        <translation>Appel vidéo %1</translation>
    </message>
    <message>
        <source>message_with_contact_name_accessible_button</source>
        <translation>Message à %1</translation>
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
    <name>CrmConnector</name>
    <message>
        <source>the CRM did not tell which account signed in</source>
        <translation>le CRM n’a pas indiqué quel compte est connecté</translation>
    </message>
    <message>
        <source>%1 could not be reached. The connection will be renewed in a minute.</source>
        <translation>%1 n’a pas pu être joint. La connexion sera renouvelée dans une minute.</translation>
    </message>
    <message>
        <source>%1 is not available for the moment (HTTP %2). The connection will be renewed in a minute.</source>
        <translation>%1 n’est pas disponible pour le moment (HTTP %2). La connexion sera renouvelée dans une minute.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion en cours...</translation>
    </message>
    <message>
        <source>Connected</source>
        <translation>Connecté</translation>
    </message>
    <message>
        <source>Not connected</source>
        <translation>Non connecté</translation>
    </message>
    <message>
        <source>%1 could not log the call with %2 (%3): it is not in the CRM.</source>
        <translation>%1 n&apos;a pas pu consigner l&apos;appel avec %2 (%3) : il ne figure pas dans le CRM.</translation>
    </message>
    <message>
        <source>CRM call log</source>
        <translation>Journal d&apos;appels CRM</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>pas de réponse</translation>
    </message>
    <message>
        <source>the look-up of the caller failed</source>
        <translation>la recherche de l&apos;appelant a échoué</translation>
    </message>
    <message>
        <source>signed out</source>
        <translation>déconnecté</translation>
    </message>
    <message>
        <source>another sign-in replaced the account it was taken for</source>
        <translation>une autre connexion a remplacé le compte pour lequel il avait été pris</translation>
    </message>
    <message>
        <source>the CRM settings were changed for another account</source>
        <translation>les réglages du CRM ont été changés pour un autre compte</translation>
    </message>
</context>
<context>
    <name>JupixCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Try again after registration.</source>
        <translation>La configuration CRM n&apos;est pas prête. Réessayez après l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Jupix sign-in timed out. Click Connect to try again.</source>
        <translation>La connexion à Jupix a expiré. Cliquez sur Connecter pour réessayer.</translation>
    </message>
    <message>
        <source>Jupix is not configured. Provision its client ID and secure OAuth broker URL first.</source>
        <translation>Jupix n&apos;est pas configuré. Fournissez d&apos;abord son identifiant client et l&apos;adresse sécurisée de son courtier OAuth.</translation>
    </message>
    <message>
        <source>The Jupix callback port 17780 is unavailable.</source>
        <translation>Le port de rappel Jupix 17780 n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Unable to open the Jupix authorization page.</source>
        <translation>Impossible d&apos;ouvrir la page d&apos;autorisation Jupix.</translation>
    </message>
    <message>
        <source>Jupix returned an invalid authorization state.</source>
        <translation>Jupix a renvoyé un état d&apos;autorisation non valide.</translation>
    </message>
    <message>
        <source>Jupix authorization was not completed: %1</source>
        <translation>L&apos;autorisation Jupix n&apos;a pas abouti : %1</translation>
    </message>
    <message>
        <source>Jupix did not return an authorization code.</source>
        <translation>Jupix n&apos;a pas renvoyé de code d&apos;autorisation.</translation>
    </message>
    <message>
        <source>Jupix token exchange failed: %1</source>
        <translation>L&apos;échange de jetons Jupix a échoué : %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Jupix refresh token.</source>
        <translation>Le trousseau du bureau n&apos;a pas pu conserver le jeton d&apos;actualisation Jupix.</translation>
    </message>
    <message>
        <source>Jupix</source>
        <translation>Jupix</translation>
    </message>
    <message>
        <source>Jupix connection has expired. Connect the account again.</source>
        <translation>La connexion Jupix a expiré. Reconnectez le compte.</translation>
    </message>
    <message>
        <source>The rotated Jupix refresh token could not be stored securely.</source>
        <translation>Le nouveau jeton d&apos;actualisation Jupix n&apos;a pas pu être enregistré de façon sûre.</translation>
    </message>
    <message>
        <source>Jupix contact search failed (%1).</source>
        <translation>La recherche de contacts Jupix a échoué (%1).</translation>
    </message>
    <message>
        <source>Jupix contact</source>
        <translation>Contact Jupix</translation>
    </message>
</context>
<context>
    <name>OpenCrmModel</name>
    <message>
        <source>OpenCRM record</source>
        <translation>Fiche OpenCRM</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>La configuration CRM n&apos;est pas prête. Veuillez réessayer après l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Enter a valid HTTPS OpenCRM system URL.</source>
        <translation>Saisissez une adresse HTTPS valide du système OpenCRM.</translation>
    </message>
    <message>
        <source>Enter the OpenCRM API key and passkey.</source>
        <translation>Saisissez la clé et le mot de passe de l&apos;API OpenCRM.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the OpenCRM API credentials.</source>
        <translation>Le trousseau du bureau n&apos;a pas pu conserver les identifiants de l&apos;API OpenCRM.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM system URL first.</source>
        <translation>Configurez d&apos;abord l&apos;adresse du système OpenCRM.</translation>
    </message>
    <message>
        <source>Configure the OpenCRM API key and passkey first.</source>
        <translation>Configurez d&apos;abord la clé et le mot de passe de l&apos;API OpenCRM.</translation>
    </message>
    <message>
        <source>OpenCRM connection failed (%1). Check the tenant URL and API credentials.</source>
        <translation>La connexion OpenCRM a échoué (%1). Vérifiez l&apos;adresse du locataire et les identifiants de l&apos;API.</translation>
    </message>
    <message>
        <source>OpenCRM search failed (%1).</source>
        <translation>La recherche OpenCRM a échoué (%1).</translation>
    </message>
    <message>
        <source>OpenCRM call logging requires an assigned user ID in CRM settings.</source>
        <translation>La journalisation des appels OpenCRM nécessite un identifiant d&apos;utilisateur attribué dans les paramètres CRM.</translation>
    </message>
    <message>
        <source>%1 call %2 %3</source>
        <translation>%1 %2 %3</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Appel sortant</translation>
    </message>
    <message>
        <source>from</source>
        <translation>de</translation>
    </message>
    <message>
        <source>to</source>
        <translation>vers</translation>
    </message>
    <message>
        <source>Agent: %1
Telephone: %2
Duration: %3 seconds</source>
        <translation>Agent : %1
Téléphone : %2
Durée : %3 secondes</translation>
    </message>
    <message>
        <source>OpenCRM could not create the call Activity (%1).</source>
        <translation>OpenCRM n&apos;a pas pu créer l&apos;activité d&apos;appel (%1).</translation>
    </message>
</context>
<context>
    <name>ReapitCrmModel</name>
    <message>
        <source>Reapit contact</source>
        <translation>Contact Reapit</translation>
    </message>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>La configuration CRM n&apos;est pas prête. Veuillez réessayer après l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Reapit is not configured. Provision the Reapit application client ID first.</source>
        <translation>Reapit n&apos;est pas configuré. Fournissez d&apos;abord l&apos;identifiant client de l&apos;application Reapit.</translation>
    </message>
    <message>
        <source>The Reapit callback port 17778 is unavailable.</source>
        <translation>Le port de rappel Reapit 17778 n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Unable to open the Reapit authorization page.</source>
        <translation>Impossible d&apos;ouvrir la page d&apos;autorisation Reapit.</translation>
    </message>
    <message>
        <source>Reapit sign-in timed out. Click Connect to try again.</source>
        <translation>La connexion à Reapit a expiré. Cliquez sur Connecter pour réessayer.</translation>
    </message>
    <message>
        <source>Reapit returned an invalid authorization state.</source>
        <translation>Reapit a renvoyé un état d&apos;autorisation non valide.</translation>
    </message>
    <message>
        <source>Reapit authorization was not completed: %1</source>
        <translation>L&apos;autorisation Reapit n&apos;a pas abouti : %1</translation>
    </message>
    <message>
        <source>Reapit did not return an authorization code.</source>
        <translation>Reapit n&apos;a pas renvoyé de code d&apos;autorisation.</translation>
    </message>
    <message>
        <source>Reapit token exchange failed: %1</source>
        <translation>L&apos;échange de jetons Reapit a échoué : %1</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Reapit refresh token.</source>
        <translation>Le trousseau du bureau n&apos;a pas pu conserver le jeton d&apos;actualisation Reapit.</translation>
    </message>
    <message>
        <source>Reapit connection has expired. Connect the account again.</source>
        <translation>La connexion Reapit a expiré. Reconnectez le compte.</translation>
    </message>
    <message>
        <source>The rotated Reapit refresh token could not be stored securely.</source>
        <translation>Le nouveau jeton d&apos;actualisation Reapit n&apos;a pas pu être enregistré de façon sûre.</translation>
    </message>
    <message>
        <source>Reapit contact search failed (%1).</source>
        <translation>La recherche de contacts Reapit a échoué (%1).</translation>
    </message>
    <message>
        <source>Reapit call logging requires a provisioned journal entry type ID.</source>
        <translation>La journalisation des appels Reapit nécessite un identifiant de type d&apos;entrée de journal fourni.</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 %2 %3. Agent : %4. Durée : %5 secondes.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Appel sortant</translation>
    </message>
    <message>
        <source>from</source>
        <translation>de</translation>
    </message>
    <message>
        <source>to</source>
        <translation>vers</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry (%1).</source>
        <translation>Reapit n&apos;a pas pu créer l&apos;entrée de journal de l&apos;appel (%1).</translation>
    </message>
    <message>
        <source>Reapit could not create the call journal entry: %1</source>
        <translation>Reapit n&apos;a pas pu créer l&apos;entrée de journal de l&apos;appel : %1</translation>
    </message>
    <message>
        <source>The matching Reapit call activity could not be found for these AI insights.</source>
        <translation>L&apos;activité d&apos;appel Reapit correspondant à ces analyses IA est introuvable.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>Résumé IA
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transcription
%1</translation>
    </message>
</context>
<context>
    <name>SalesforceCrmModel</name>
    <message>
        <source>CRM configuration is not ready. Please try again after registration.</source>
        <translation>La configuration CRM n&apos;est pas prête. Veuillez réessayer après l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>Salesforce session renewal failed (%1). Retry or connect the account again.</source>
        <translation>Le renouvellement de la session Salesforce a échoué (%1). Réessayez ou reconnectez le compte.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the replacement Salesforce token. Connect again.</source>
        <translation>Le trousseau du bureau n&apos;a pas pu conserver le nouveau jeton Salesforce. Reconnectez-vous.</translation>
    </message>
    <message>
        <source>Salesforce is not configured. Provision the Salesforce OAuth client ID first.</source>
        <translation>Salesforce n&apos;est pas configuré. Fournissez d&apos;abord l&apos;identifiant client OAuth Salesforce.</translation>
    </message>
    <message>
        <source>Salesforce callback must be %1.</source>
        <translation>L&apos;adresse de rappel Salesforce doit être %1.</translation>
    </message>
    <message>
        <source>The Salesforce sign-in address must be an https address.</source>
        <translation>L&apos;adresse de connexion Salesforce doit être une adresse HTTPS.</translation>
    </message>
    <message>
        <source>The Salesforce callback port 17779 is unavailable.</source>
        <translation>Le port de rappel Salesforce 17779 n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>Unable to open the Salesforce authorization page.</source>
        <translation>Impossible d&apos;ouvrir la page d&apos;autorisation Salesforce.</translation>
    </message>
    <message>
        <source>Salesforce sign-in timed out. Connect the account again.</source>
        <translation>La connexion à Salesforce a expiré. Reconnectez le compte.</translation>
    </message>
    <message>
        <source>Salesforce returned an invalid authorization state.</source>
        <translation>Salesforce a renvoyé un état d&apos;autorisation non valide.</translation>
    </message>
    <message>
        <source>Salesforce authorization was not completed.</source>
        <translation>L&apos;autorisation Salesforce n&apos;a pas abouti.</translation>
    </message>
    <message>
        <source>Salesforce did not return an authorization code.</source>
        <translation>Salesforce n&apos;a pas renvoyé de code d&apos;autorisation.</translation>
    </message>
    <message>
        <source>Salesforce token exchange failed (%1). Check the OAuth app settings.</source>
        <translation>L&apos;échange de jetons Salesforce a échoué (%1). Vérifiez les paramètres de l&apos;application OAuth.</translation>
    </message>
    <message>
        <source>The desktop&apos;s secret store could not keep the Salesforce refresh token.</source>
        <translation>Le trousseau du bureau n&apos;a pas pu conserver le jeton d&apos;actualisation Salesforce.</translation>
    </message>
    <message>
        <source>Salesforce contact search failed (%1).</source>
        <translation>La recherche de contacts Salesforce a échoué (%1).</translation>
    </message>
    <message>
        <source>%1 call %2 %3. Agent: %4. Duration: %5 seconds.</source>
        <translation>%1 %2 %3. Agent : %4. Durée : %5 secondes.</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Appel sortant</translation>
    </message>
    <message>
        <source>from</source>
        <translation>de</translation>
    </message>
    <message>
        <source>to</source>
        <translation>vers</translation>
    </message>
    <message>
        <source>Incoming call from %1</source>
        <translation>Appel entrant de %1</translation>
    </message>
    <message>
        <source>Outgoing call to %1</source>
        <translation>Appel sortant vers %1</translation>
    </message>
    <message>
        <source>Salesforce could not create the call activity (%1).</source>
        <translation>Salesforce n&apos;a pas pu créer l&apos;activité d&apos;appel (%1).</translation>
    </message>
    <message>
        <source>Signed out of Salesforce before it could write the waiting call activities (%1).</source>
        <translation>Déconnecté de Salesforce avant l&apos;écriture des activités d&apos;appel en attente (%1).</translation>
    </message>
    <message>
        <source>The matching Salesforce call activity could not be found for these AI insights.</source>
        <translation>L&apos;activité d&apos;appel Salesforce correspondant à ces analyses IA est introuvable.</translation>
    </message>
    <message>
        <source>

AI Summary
%1</source>
        <translation>

Résumé IA
%1</translation>
    </message>
    <message>
        <source>

Transcript
%1</source>
        <translation>

Transcription
%1</translation>
    </message>
    <message>
        <source>Salesforce could not update the call activity with AI insights (%1).</source>
        <translation>Salesforce n&apos;a pas pu compléter l&apos;activité d&apos;appel avec les analyses IA (%1).</translation>
    </message>
</context>
<context>
    <name>ZohoCrmModel</name>
    <message>
        <source>Zoho CRM record</source>
        <translation>Fiche Zoho CRM</translation>
    </message>
    <message>
        <source>Zoho CRM is not configured. Provision the Zoho client ID and the secure token broker address first.</source>
        <translation>Zoho CRM n&apos;est pas configuré. Fournissez d&apos;abord l&apos;identifiant client Zoho et l&apos;adresse sécurisée du courtier de jetons.</translation>
    </message>
    <message>
        <source>The Zoho callback port 17777 is unavailable. Close any other Brevane instance and try again.</source>
        <translation>Le port de rappel Zoho 17777 n&apos;est pas disponible. Fermez toute autre instance de Brevane et réessayez.</translation>
    </message>
    <message>
        <source>Zoho sign-in timed out. Click Connect to try again.</source>
        <translation>La connexion à Zoho a expiré. Cliquez sur Connecter pour réessayer.</translation>
    </message>
    <message>
        <source>Unable to open the Zoho authorization page.</source>
        <translation>Impossible d&apos;ouvrir la page d&apos;autorisation Zoho.</translation>
    </message>
    <message>
        <source>Zoho returned an invalid authorization state.</source>
        <translation>Zoho a renvoyé un état d&apos;autorisation non valide.</translation>
    </message>
    <message>
        <source>Zoho authorization was not completed: %1</source>
        <translation>L&apos;autorisation Zoho n&apos;a pas abouti : %1</translation>
    </message>
    <message>
        <source>Zoho did not return an authorization code.</source>
        <translation>Zoho n&apos;a pas renvoyé de code d&apos;autorisation.</translation>
    </message>
    <message>
        <source>Zoho returned an accounts server that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho a indiqué un serveur de comptes qui n&apos;est pas une adresse sécurisée de Zoho.</translation>
    </message>
    <message>
        <source>Zoho token exchange failed.</source>
        <translation>L&apos;échange de jetons Zoho a échoué.</translation>
    </message>
    <message>
        <source>Zoho connection failed: %1</source>
        <translation>La connexion Zoho a échoué : %1</translation>
    </message>
    <message>
        <source>Zoho returned an API domain that is not one of Zoho&apos;s secure addresses.</source>
        <translation>Zoho a indiqué un domaine d&apos;API qui n&apos;est pas une adresse sécurisée de Zoho.</translation>
    </message>
    <message>
        <source>Zoho connected, but the desktop&apos;s secret store could not keep the refresh token.</source>
        <translation>Zoho est connecté, mais le trousseau du bureau n&apos;a pas pu conserver le jeton d&apos;actualisation.</translation>
    </message>
    <message>
        <source>Zoho could not be reached. The connection will be renewed in a minute.</source>
        <translation>Zoho est injoignable. La connexion sera renouvelée dans une minute.</translation>
    </message>
    <message>
        <source>Zoho connection has expired. Connect the account again.</source>
        <translation>La connexion Zoho a expiré. Reconnectez le compte.</translation>
    </message>
    <message>
        <source>CRM contact</source>
        <translation>Contact CRM</translation>
    </message>
    <message>
        <source>Brevane user</source>
        <translation>Utilisateur Brevane</translation>
    </message>
    <message>
        <source>Incoming Call From %1 answered by Agent %2</source>
        <translation>Appel entrant de %1 pris par l&apos;agent %2</translation>
    </message>
    <message>
        <source>Outgoing Call To %1 made by Agent %2</source>
        <translation>Appel sortant vers %1 passé par l&apos;agent %2</translation>
    </message>
    <message>
        <source>%1 call with %2. Answered by %3. Actual duration: %4 seconds.</source>
        <translation>Appel %1 avec %2. Pris par %3. Durée réelle : %4 secondes.</translation>
    </message>
    <message>
        <source>Zoho could not create the call activity. Reconnect Zoho CRM to grant call logging access.</source>
        <translation>Zoho n&apos;a pas pu créer l&apos;activité d&apos;appel. Reconnectez Zoho CRM pour autoriser la journalisation des appels.</translation>
    </message>
    <message>
        <source>Zoho returned an error while creating the call activity.</source>
        <translation>Zoho a renvoyé une erreur lors de la création de l&apos;activité d&apos;appel.</translation>
    </message>
    <message>
        <source>The matching Zoho call activity could not be found for these AI insights.</source>
        <translation>L&apos;activité d&apos;appel Zoho correspondant à ces analyses IA est introuvable.</translation>
    </message>
    <message>
        <source>AI Summary
%1</source>
        <translation>Résumé IA
%1</translation>
    </message>
    <message>
        <source>Transcript
%1</source>
        <translation>Transcription
%1</translation>
    </message>
    <message>
        <source>Zoho could not save the AI summary. Reconnect Zoho CRM to grant call update access.</source>
        <translation>Zoho n&apos;a pas pu enregistrer le résumé IA. Reconnectez Zoho CRM pour autoriser la mise à jour des appels.</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentModel</name>
    <message>
        <source>download_error_object_doesnt_exist</source>
        <translation>Erreur interne : le message de ce contenu n&apos;existe plus !</translation>
    </message>
    <message>
        <source>download_file_server_error</source>
        <translation>Erreur lors du téléchargement du contenu : %1</translation>
    </message>
    <message>
        <source>download_file_error_no_safe_file_path</source>
        <translation>Impossible de créer un chemin de fichier sûr pour : %1</translation>
    </message>
    <message>
        <source>download_file_error_file_transfer_unavailable</source>
        <translation>Ce fichier a déjà été téléchargé et n&apos;est plus sur le serveur. Votre correspondant doit le renvoyer pour que vous puissiez l&apos;obtenir</translation>
    </message>
    <message>
        <source>download_file_error_null_name</source>
        <translation>Le contenu n&apos;a pas de nom, impossible de le télécharger !</translation>
    </message>
    <message>
        <source>download_file_error_unable_to_download</source>
        <translation>Impossible de télécharger le fichier de l&apos;entrée %1</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentCore</name>
    <message>
        <source>download_file_default_error</source>
        <translation>Erreur lors du téléchargement du fichier %1</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>popup_open_file_error_does_not_exist_message</source>
        <translation>Impossible d&apos;ouvrir le fichier : chemin inconnu %1</translation>
    </message>
</context>
<context>
    <name>ChatMessageContentList</name>
    <message>
        <source>popup_error_title</source>
        <translation>Erreur lors de l&apos;ajout du fichier</translation>
    </message>
    <message>
        <source>popup_error_path_does_not_exist_message</source>
        <translation>Fichier introuvable : %1</translation>
    </message>
    <message>
        <source>popup_error_nb_files_not_found_message</source>
        <translation>%1 fichiers sont introuvables</translation>
    </message>
    <message numerus="yes">
        <source>popup_error_max_files_count_message</source>
        <translation>
            <numerusform>Vous pouvez envoyer 12 fichiers au maximum à la fois. %n fichier a été ignoré</numerusform>
            <numerusform>Vous pouvez envoyer 12 fichiers au maximum à la fois. %n fichiers ont été ignorés</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>popup_error_file_too_big_message</source>
        <translation>
            <numerusform>%n fichier a été ignoré car il dépasse la taille maximale. (Taille limite=%2)</numerusform>
            <numerusform>%n fichiers ont été ignorés car ils dépassent la taille maximale. (Taille limite=%2)</numerusform>
        </translation>
    </message>
    <message>
        <source>popup_error_unsupported_file_message</source>
        <translation>Impossible d&apos;obtenir un type MIME pris en charge pour : `%1`.</translation>
    </message>
    <message>
        <source>popup_error_unsupported_files_message</source>
        <translation>Impossible d&apos;obtenir un type MIME pris en charge pour %1 fichiers.</translation>
    </message>
</context>
<context>
    <name>ChatCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>info_toast_deleted_message_history</source>
        <translation>L&apos;historique des messages a été supprimé</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>chat_read_only_send_refused</source>
        <translation>Aucun message ne peut être envoyé dans cette conversation.</translation>
    </message>
    <message>
        <source>chat_group_operation_unavailable</source>
        <translation>Seule une conversation de groupe a des participants à gérer, un sujet, et peut être quittée.</translation>
    </message>
    <message>
        <source>chat_history_deletion_failed</source>
        <translation>L&apos;historique de cette conversation n&apos;a pas pu être supprimé : il est conservé tel quel.</translation>
    </message>
</context>
<context>
    <name>ChatMessageCore</name>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>Le message a été supprimé</translation>
    </message>
    <message>
        <source>all_reactions_label</source>
        <translation>Réactions</translation>
    </message>
    <message>
        <source>chat_message_not_delivered</source>
        <translation>Non distribué : %1</translation>
    </message>
    <message>
        <source>chat_message_not_sent</source>
        <translation>Non envoyé : %1</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered</source>
        <translation>Modification non distribuée : %1</translation>
    </message>
    <message>
        <source>chat_message_not_delivered_no_reason</source>
        <translation>Non distribué</translation>
    </message>
    <message>
        <source>chat_message_not_sent_no_reason</source>
        <translation>Non envoyé</translation>
    </message>
    <message>
        <source>chat_message_edit_not_delivered_no_reason</source>
        <translation>Modification non distribuée</translation>
    </message>
    <message>
        <source>chat_message_failure_plain_text_only</source>
        <translation>votre correspondant n’accepte que du texte brut</translation>
    </message>
    <message>
        <source>chat_message_failure_no_answer</source>
        <translation>pas de réponse de votre correspondant</translation>
    </message>
    <message>
        <source>chat_message_failure_no_file_server</source>
        <translation>aucun serveur de fichiers n’est configuré</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_unreachable</source>
        <translation>le serveur de fichiers est injoignable</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_answer</source>
        <translation>la réponse du serveur de fichiers est illisible</translation>
    </message>
    <message>
        <source>chat_message_failure_file_server_refused</source>
        <translation>le serveur de fichiers a refusé le fichier</translation>
    </message>
    <message>
        <source>chat_message_failure_file_unreadable</source>
        <translation>le fichier est illisible</translation>
    </message>
    <message>
        <source>chat_message_failure_not_sent</source>
        <translation>cette conversation ne peut pas envoyer de messages pour le moment</translation>
    </message>
    <message>
        <source>chat_message_failure_not_found</source>
        <translation>personne à cette adresse</translation>
    </message>
    <message>
        <source>chat_message_failure_unreachable</source>
        <translation>votre correspondant est injoignable</translation>
    </message>
    <message>
        <source>chat_message_failure_busy</source>
        <translation>votre correspondant est occupé</translation>
    </message>
    <message>
        <source>chat_message_failure_refused</source>
        <translation>votre correspondant l’a refusé</translation>
    </message>
</context>
<context>
    <name>EventLogCore</name>
    <message>
        <source>conference_created_event</source>
        <translation>Vous avez rejoint le groupe</translation>
    </message>
    <message>
        <source>conference_created_terminated</source>
        <translation>Vous avez quitté le groupe</translation>
    </message>
    <message>
        <source>conference_participant_added_event</source>
        <translation>%1 a rejoint le groupe</translation>
    </message>
    <message>
        <source>conference_participant_removed_event</source>
        <translation>%1 n&apos;est plus dans la conversation</translation>
    </message>
    <message>
        <source>conference_participant_set_admin_event</source>
        <translation>%1 est maintenant administrateur</translation>
    </message>
    <message>
        <source>conference_participant_unset_admin_event</source>
        <translation>%1 n&apos;est plus administrateur</translation>
    </message>
    <message>
        <source>conference_subject_changed_event</source>
        <translation>Nouveau sujet : %1</translation>
    </message>
    <message>
        <source>conference_security_event</source>
        <translation>Niveau de sécurité dégradé par %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_lifetime_changed_event</source>
        <translation>Messages éphémères mis à jour
Expiration : %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_enabled_event</source>
        <translation>Messages éphémères activés
Expiration : %1</translation>
    </message>
    <message>
        <source>conference_ephemeral_message_disabled_event</source>
        <translation>Messages éphémères désactivés</translation>
    </message>
</context>
<context>
    <name>EventLogProxy</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_reply_message_not_found_error</source>
        <translation>Message d&apos;origine introuvable. Il a peut-être été supprimé</translation>
    </message>
</context>
<context>
    <name>HistoryEntry</name>
    <message>
        <source>chat_message_edited_label</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>dans le presse-papiers</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Renvoyer</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Informations de réception</translation>
    </message>
</context>
<context>
    <name>ProvisioningManager</name>
    <message>
        <source>Enter a valid HTTPS provisioning URL.</source>
        <translation>Saisissez une URL de provisionnement HTTPS valide.</translation>
    </message>
    <message>
        <source>Downloading configuration…</source>
        <translation>Téléchargement de la configuration…</translation>
    </message>
    <message>
        <source>Configuration server rejected authentication (HTTP %1). Current settings retained.</source>
        <translation>Le serveur de configuration a refusé l&apos;authentification (HTTP %1). Les paramètres actuels sont conservés.</translation>
    </message>
    <message>
        <source>Configuration download failed or returned invalid XML. Current settings retained.</source>
        <translation>Le téléchargement de la configuration a échoué ou a renvoyé un XML non valide. Les paramètres actuels sont conservés.</translation>
    </message>
    <message>
        <source>Configuration is up to date.</source>
        <translation>La configuration est à jour.</translation>
    </message>
    <message>
        <source>Downloaded. Waiting for calls to finish before applying.</source>
        <translation>Téléchargée. Application dès la fin des appels en cours.</translation>
    </message>
    <message>
        <source>Configuration could not be applied. Current settings retained.</source>
        <translation>La configuration n&apos;a pas pu être appliquée. Les paramètres actuels sont conservés.</translation>
    </message>
    <message>
        <source>Could not back up settings. Current settings retained.</source>
        <translation>Impossible de sauvegarder les paramètres. Les paramètres actuels sont conservés.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored.</source>
        <translation>Impossible de démarrer la nouvelle configuration. Les paramètres précédents ont été rétablis.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration is reconnecting.</source>
        <translation>Configuration appliquée. L&apos;enregistrement SIP se reconnecte.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration reconnected.</source>
        <translation>Configuration appliquée. L&apos;enregistrement SIP est reconnecté.</translation>
    </message>
    <message>
        <source>Configuration applied. SIP registration failed.</source>
        <translation>Configuration appliquée. L&apos;enregistrement SIP a échoué.</translation>
    </message>
    <message>
        <source>Configuration applied.</source>
        <translation>Configuration appliquée.</translation>
    </message>
    <message>
        <source>Could not start the new configuration, nor the previous settings. The SIP core is stopped.</source>
        <translation>Impossible de démarrer la nouvelle configuration, ni les paramètres précédents. Le cœur SIP est arrêté.</translation>
    </message>
    <message>
        <source>Configuration is up to date, but its address was not saved: the configuration file could not be written.</source>
        <translation>La configuration est à jour, mais son adresse n&apos;a pas été enregistrée : le fichier de configuration n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>Could not start the new configuration. Previous settings restored, but the configuration file could not be written.</source>
        <translation>Impossible de démarrer la nouvelle configuration. Les paramètres précédents ont été rétablis, mais le fichier de configuration n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved: the configuration file could not be written, so it holds only until the program ends. SIP registration is reconnecting.</source>
        <translation>Configuration appliquée, mais non enregistrée : le fichier de configuration n&apos;a pas pu être écrit, elle ne vaut donc que jusqu&apos;à la fin du programme. L&apos;enregistrement SIP se reconnecte.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration reconnected.</source>
        <translation>Configuration appliquée, mais non enregistrée. L&apos;enregistrement SIP est reconnecté.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved. SIP registration failed.</source>
        <translation>Configuration appliquée, mais non enregistrée. L&apos;enregistrement SIP a échoué.</translation>
    </message>
    <message>
        <source>Configuration applied, but not saved.</source>
        <translation>Configuration appliquée, mais non enregistrée.</translation>
    </message>
</context>
<context>
    <name>PbxCallHistoryModel</name>
    <message>
        <source>Incoming</source>
        <translation>Entrant</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Sortant</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Interne</translation>
    </message>
    <message>
        <source>Answered</source>
        <translation>Répondu</translation>
    </message>
    <message>
        <source>Busy</source>
        <translation>Occupé</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Échoué</translation>
    </message>
    <message>
        <source>Missed</source>
        <translation>Manqué</translation>
    </message>
    <message>
        <source>No answer</source>
        <translation>Sans réponse</translation>
    </message>
    <message>
        <source>PBX call history is temporarily unavailable.</source>
        <translation>L&apos;historique des appels de l&apos;autocommutateur est temporairement indisponible.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid call history response.</source>
        <translation>L&apos;autocommutateur a renvoyé un historique des appels non valide.</translation>
    </message>
</context>
<context>
    <name>PbxChatSyncModel</name>
    <message>
        <source>PBX chat history is temporarily unavailable.</source>
        <translation>L&apos;historique des messages de l&apos;autocommutateur est temporairement indisponible.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid chat history response.</source>
        <translation>L&apos;autocommutateur a renvoyé un historique des messages non valide.</translation>
    </message>
</context>
<context>
    <name>PbxRecordingModel</name>
    <message>
        <source>Outgoing</source>
        <translation>Sortant</translation>
    </message>
    <message>
        <source>Incoming</source>
        <translation>Entrant</translation>
    </message>
    <message>
        <source>PBX recordings are temporarily unavailable.</source>
        <translation>Les enregistrements de l&apos;autocommutateur sont temporairement indisponibles.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid recordings response.</source>
        <translation>L&apos;autocommutateur a renvoyé une liste d&apos;enregistrements non valide.</translation>
    </message>
    <message>
        <source>This recording could not be downloaded from the PBX.</source>
        <translation>Cet enregistrement n&apos;a pas pu être téléchargé depuis l&apos;autocommutateur.</translation>
    </message>
    <message>
        <source>The recording could not be prepared for playback.</source>
        <translation>L&apos;enregistrement n&apos;a pas pu être préparé pour la lecture.</translation>
    </message>
    <message>
        <source>The recording could not be downloaded for AI processing.</source>
        <translation>L&apos;enregistrement n&apos;a pas pu être téléchargé pour le traitement par IA.</translation>
    </message>
    <message>
        <source>The licensed AI service could not process this recording.</source>
        <translation>Le service d&apos;IA sous licence n&apos;a pas pu traiter cet enregistrement.</translation>
    </message>
    <message>
        <source>OpenAI could not transcribe this recording.</source>
        <translation>OpenAI n&apos;a pas pu transcrire cet enregistrement.</translation>
    </message>
    <message>
        <source>OpenAI could not summarise this transcript.</source>
        <translation>OpenAI n&apos;a pas pu résumer cette transcription.</translation>
    </message>
    <message>
        <source>The transcript and summary stay on this computer: the settings file %1 could not be written.</source>
        <translation>La transcription et le résumé restent sur cet ordinateur : le fichier de réglages %1 n&apos;a pas pu être écrit.</translation>
    </message>
</context>
<context>
    <name>PbxReportingModel</name>
    <message>
        <source>Tenant reporting is temporarily unavailable.</source>
        <translation>Les rapports de l&apos;organisation sont temporairement indisponibles.</translation>
    </message>
    <message>
        <source>The PBX returned an invalid reporting response.</source>
        <translation>L&apos;autocommutateur a renvoyé un rapport non valide.</translation>
    </message>
    <message>
        <source>PBX call reports loaded, but queue history is temporarily unavailable.</source>
        <translation>Les rapports d&apos;appels sont chargés, mais l&apos;historique des files d&apos;attente est temporairement indisponible.</translation>
    </message>
    <message>
        <source>There are no reporting rows to export.</source>
        <translation>Il n&apos;y a aucune ligne à exporter.</translation>
    </message>
    <message>
        <source>The CSV report could not be written.</source>
        <translation>Le rapport CSV n&apos;a pas pu être écrit.</translation>
    </message>
</context>
<context>
    <name>PbxVoicemailModel</name>
    <message>
        <source>The PBX voicemail list could not be downloaded.</source>
        <translation>La liste des messages vocaux n&apos;a pas pu être téléchargée depuis l&apos;autocommutateur.</translation>
    </message>
    <message>
        <source>The PBX rejected the voicemail API credentials.</source>
        <translation>L&apos;autocommutateur a refusé les identifiants de la messagerie vocale.</translation>
    </message>
    <message>
        <source>The PBX voicemail API does not support this request.</source>
        <translation>L&apos;interface de messagerie vocale de l&apos;autocommutateur ne prend pas en charge cette requête.</translation>
    </message>
    <message>
        <source>The PBX returned an unsupported voicemail response.</source>
        <translation>L&apos;autocommutateur a renvoyé une réponse de messagerie vocale non prise en charge.</translation>
    </message>
    <message>
        <source>Date unavailable</source>
        <translation>Date inconnue</translation>
    </message>
    <message>
        <source>The voicemail audio could not be downloaded from the PBX.</source>
        <translation>Le message vocal n&apos;a pas pu être téléchargé depuis l&apos;autocommutateur.</translation>
    </message>
    <message>
        <source>The voicemail audio could not be prepared for playback.</source>
        <translation>Le message vocal n&apos;a pas pu être préparé pour la lecture.</translation>
    </message>
</context>
<context>
    <name>MeetingListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Réunion annulée</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>Aucune réunion aujourd&apos;hui</translation>
    </message>
    <message>
        <source>meeting_info_delete</source>
        <translation>Supprimer la réunion</translation>
    </message>
</context>
<context>
    <name>RecordListView</name>
    <message>
        <source>meeting_info_cancelled</source>
        <translation>Réunion annulée</translation>
    </message>
    <message>
        <source>meetings_list_no_meeting_for_today</source>
        <translation>Aucune réunion aujourd&apos;hui</translation>
    </message>
</context>
<context>
    <name>AccountSettingsParametersLayout</name>
    <message>
        <source>settings_title</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>settings_account_title</source>
        <translation>Paramètres du compte</translation>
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
        <source>contact_editor_saved_changes_toast</source>
        <translation>Modifications enregistrées</translation>
    </message>
    <message>
        <source>account_settings_mwi_uri_title</source>
        <translation>URI du serveur de messagerie vocale</translation>
    </message>
    <message>
        <source>mwi_server_address_tooltip</source>
        <translation>Adresse du serveur MWI qui envoie les notifications SIP signalant les nouveaux messages vocaux</translation>
    </message>
    <message>
        <source>account_settings_voicemail_uri_title</source>
        <translation>URI de la messagerie vocale</translation>
    </message>
    <message>
        <source>voicemail_address_tooltip</source>
        <translation>Adresse SIP appelée par le bouton de messagerie vocale</translation>
    </message>
    <message>
        <source>account_settings_registrar_uri_title</source>
        <translation>URI du registrar</translation>
    </message>
    <message>
        <source>account_settings_sip_proxy_url_title</source>
        <translation>URI du proxy SIP sortant</translation>
    </message>
    <message>
        <source>login_proxy_server_url_tooltip</source>
        <translation>Si ce champ est renseigné, le proxy sortant sera activé automatiquement. Laissez-le vide pour le désactiver.</translation>
    </message>
    <message>
        <source>account_settings_stun_server_url_title</source>
        <translation>Adresse du serveur STUN</translation>
    </message>
    <message>
        <source>account_settings_enable_ice_title</source>
        <translation>Activer ICE</translation>
    </message>
    <message>
        <source>account_settings_avpf_title</source>
        <translation>AVPF</translation>
    </message>
    <message>
        <source>account_settings_bundle_mode_title</source>
        <translation>Mode bundle</translation>
    </message>
    <message>
        <source>account_settings_expire_title</source>
        <translation>Expiration (en secondes)</translation>
    </message>
    <message>
        <source>account_settings_conference_factory_uri_title</source>
        <translation>URI du serveur de conférences</translation>
    </message>
    <message>
        <source>account_settings_audio_video_conference_factory_uri_title</source>
        <translation>URI du serveur de visioconférences</translation>
    </message>
    <message>
        <source>account_settings_lime_server_url_title</source>
        <translation>URL du serveur Lime</translation>
    </message>
    <message>
        <source>account_settings_ccmp_server_url_title</source>
        <translation>URL du serveur CCMP</translation>
    </message>
</context>
<context>
    <name>AccountSettingsGeneralLayout</name>
    <message>
        <source>manage_account_details_title</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>manage_account_details_subtitle</source>
        <translation>Modifiez les informations de votre compte.</translation>
    </message>
    <message>
        <source>manage_account_devices_title</source>
        <translation>Vos appareils</translation>
    </message>
    <message>
        <source>manage_account_devices_subtitle</source>
        <translation>La liste des appareils connectés à votre compte. Vous pouvez retirer ceux que vous n&apos;utilisez plus.</translation>
    </message>
    <message>
        <source>manage_account_add_picture</source>
        <translation>Ajouter une image</translation>
    </message>
    <message>
        <source>manage_account_edit_picture</source>
        <translation>Modifier l&apos;image</translation>
    </message>
    <message>
        <source>manage_account_remove_picture</source>
        <translation>Supprimer l&apos;image</translation>
    </message>
    <message>
        <source>sip_address</source>
        <translation>Adresse SIP</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_message</source>
        <translation>Votre adresse SIP a été copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>account_settings_sip_address_copied_error_message</source>
        <translation>Erreur lors de la copie de votre adresse SIP</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Nom d&apos;affichage</translation>
    </message>
    <message>
        <source>sip_address_display_name_explaination</source>
        <translation>Le nom affiché à vos contacts lors de vos échanges.</translation>
    </message>
    <message>
        <source>manage_account_international_prefix</source>
        <translation>Indicatif international*</translation>
    </message>
    <message>
        <source>manage_account_delete</source>
        <translation>Supprimer mon compte</translation>
    </message>
    <message>
        <source>manage_account_delete_message</source>
        <translation>Votre compte sera retiré de ce client Talvio, mais vous resterez connecté sur vos autres clients.</translation>
    </message>
    <message>
        <source>manage_account_dialog_remove_account_title</source>
        <translation>Se déconnecter du compte ?</translation>
    </message>
    <message>
        <source>no_device_message</source>
        <translation>Aucun appareil récupéré</translation>
    </message>
    <message>
        <source>manage_account_device_remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>manage_account_device_remove_confirm_dialog</source>
        <translation>Supprimer %1 ?</translation>
    </message>
    <message>
        <source>manage_account_device_last_connection</source>
        <translation>Dernière connexion :</translation>
    </message>
    <message>
        <source>device_last_updated_time_no_info</source>
        <translation>Aucune information</translation>
    </message>
    <message>
        <source>sip_address_label</source>
        <translation>Adresse SIP :</translation>
    </message>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Choisir une image pour le compte</translation>
    </message>
</context>
<context>
    <name>CallSettingsLayout</name>
    <message>
        <source>settings_call_devices_title</source>
        <translation>Périphériques</translation>
    </message>
    <message>
        <source>settings_call_devices_subtitle</source>
        <translation>Vous pouvez changer les sorties audio, le microphone et la caméra.</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_title</source>
        <translation>Annulateur d&apos;écho</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_subtitle</source>
        <translation>Évite que votre correspondant entende un écho</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_title</source>
        <translation>Tonalités</translation>
    </message>
    <message>
        <source>settings_call_enable_tones_subtitle</source>
        <translation>Activer les tonalités</translation>
    </message>
    <message>
        <source>settings_calls_change_ringtone_title</source>
        <translation>Changer la sonnerie</translation>
    </message>
    <message>
        <source>settings_calls_current_ringtone_filename</source>
        <translation>Sonnerie actuelle :</translation>
    </message>
    <message>
        <source>choose_ringtone_file_accessible_name</source>
        <translation>Choisir le fichier de sonnerie</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_wav_filter</source>
        <translation>Fichiers WAV (*.wav)</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_mkv_filter</source>
        <translation>Fichiers MKV (*.mkv)</translation>
    </message>
    <message>
        <source>CTI Mode</source>
        <translation>Mode CTI</translation>
    </message>
    <message>
        <source>Use your desk phone for calls started from this app</source>
        <translation>Utiliser votre téléphone de bureau pour les appels lancés depuis cette application</translation>
    </message>
    <message>
        <source>Do Not Disturb (DND)</source>
        <translation>Ne pas déranger (DND)</translation>
    </message>
    <message>
        <source>Turn Do Not Disturb on or off for your PBX extension</source>
        <translation>Activer ou désactiver Ne pas déranger pour votre poste du PBX</translation>
    </message>
    <message>
        <source>Sending DND…</source>
        <translation>Envoi DND…</translation>
    </message>
    <message>
        <source>DND ON</source>
        <translation>DND ACTIVÉ</translation>
    </message>
    <message>
        <source>DND OFF</source>
        <translation>DND DÉSACTIVÉ</translation>
    </message>
    <message>
        <source>Last DND ON</source>
        <translation>Dernier DND : oui</translation>
    </message>
    <message>
        <source>Last DND OFF</source>
        <translation>Dernier DND : non</translation>
    </message>
    <message>
        <source>Sending DND request</source>
        <translation>Envoi de la demande DND</translation>
    </message>
    <message>
        <source>PBX DND is not configured</source>
        <translation>Le DND du PBX n&apos;est pas configuré</translation>
    </message>
    <message>
        <source>DND on requested, unconfirmed. Click to request off</source>
        <translation>Activation du DND demandée, non confirmée. Cliquez pour demander la désactivation</translation>
    </message>
    <message>
        <source>DND off requested, unconfirmed. Click to request on</source>
        <translation>Désactivation du DND demandée, non confirmée. Cliquez pour demander l&apos;activation</translation>
    </message>
    <message>
        <source>Last known DND on. Click to request off</source>
        <translation>Dernier état connu : DND activé. Cliquez pour demander la désactivation</translation>
    </message>
    <message>
        <source>Last known DND off. Click to request on</source>
        <translation>Dernier état connu : DND désactivé. Cliquez pour demander l&apos;activation</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrate</source>
        <translation>Calibrer</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibrating</source>
        <translation>Mesure de l’écho…</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_delay</source>
        <translation>Délai d’écho mesuré : %1 ms</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_no_echo</source>
        <translation>Aucun écho n’a été entendu</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_not_measured</source>
        <translation>Non mesuré</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_failed</source>
        <translation>La calibration a échoué : les périphériques audio n’ont pas pu être utilisés</translation>
    </message>
    <message>
        <source>settings_calls_echo_canceller_calibration_in_call</source>
        <translation>La calibration n’est pas disponible pendant un appel</translation>
    </message>
    <message>
        <source>settings_calls_ringtone_chooser_title</source>
        <translation>Choisir une sonnerie</translation>
    </message>
</context>
<context>
    <name>MeetingsSettingsLayout</name>
    <message>
        <source>settings_meetings_display_title</source>
        <translation>Affichage</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_title</source>
        <translation>Mode d&apos;affichage par défaut</translation>
    </message>
    <message>
        <source>settings_meetings_default_layout_subtitle</source>
        <translation>Comment les participants sont affichés dans les réunions</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_title</source>
        <translation>Afficher les réunions passées</translation>
    </message>
    <message>
        <source>settings_meetings_show_past_meetings_subtitle</source>
        <translation>Afficher les réunions passées dans la liste des réunions</translation>
    </message>
</context>
<context>
    <name>ChatSettingsLayout</name>
    <message>
        <source>settings_chat_attached_files_title</source>
        <translation>Fichiers joints</translation>
    </message>
    <message>
        <source>settings_chat_notifications_title</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_title</source>
        <translation>Téléchargement automatique</translation>
    </message>
    <message>
        <source>settings_chat_attached_files_auto_download_subtitle</source>
        <translation>Télécharger automatiquement les fichiers transférés ou reçus dans les conversations</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_title</source>
        <translation>Dossier de téléchargement des fichiers</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_browse_button</source>
        <translation>Parcourir les dossiers</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_title</source>
        <translation>Afficher le contenu</translation>
    </message>
    <message>
        <source>settings_chat_display_notification_content_subtitle</source>
        <translation>Afficher le contenu du message reçu</translation>
    </message>
    <message>
        <source>settings_chat_download_folder_chooser_title</source>
        <translation>Choisir le dossier des fichiers téléchargés</translation>
    </message>
</context>
<context>
    <name>AiSettingsLayout</name>
    <message>
        <source>settings_ai_title</source>
        <translation>Analyses d&apos;appels par IA</translation>
    </message>
    <message>
        <source>settings_ai_openai_features_title</source>
        <translation>Fonctions OpenAI</translation>
    </message>
    <message>
        <source>settings_ai_configured_subtitle</source>
        <translation>Votre fournisseur de services a configuré de façon sécurisée l&apos;accès à l&apos;IA pour ce client. Une fois activé, les enregistrements d&apos;appels disponibles du PBX sont traités automatiquement.</translation>
    </message>
    <message>
        <source>settings_ai_not_configured_subtitle</source>
        <translation>La configuration sécurisée du service d&apos;analyse d&apos;appels par IA n&apos;a pas encore été fournie.</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_title</source>
        <translation>Transcriptions d&apos;appels</translation>
    </message>
    <message>
        <source>settings_ai_transcripts_subtitle</source>
        <translation>Transcrire automatiquement avec OpenAI les enregistrements d&apos;appels disponibles du PBX</translation>
    </message>
    <message>
        <source>settings_ai_summaries_title</source>
        <translation>Résumés d&apos;appels</translation>
    </message>
    <message>
        <source>settings_ai_summaries_subtitle</source>
        <translation>Créer automatiquement un résumé concis, les actions, les décisions et le suivi</translation>
    </message>
    <message>
        <source>settings_ai_unavailable_notice</source>
        <translation>Contactez votre fournisseur de services si l&apos;IA reste indisponible après l&apos;actualisation de la configuration à distance.</translation>
    </message>
    <message>
        <source>settings_ai_disclaimer</source>
        <translation>Les fonctions d&apos;IA peuvent envoyer l&apos;audio des appels et le contenu des transcriptions au compte OpenAI configuré par votre fournisseur de services. Utilisez-les conformément aux règles de votre organisation en matière d&apos;enregistrement, de confidentialité et de consentement.</translation>
    </message>
</context>
<context>
    <name>CallForwardSettingsLayout</name>
    <message>
        <source>settings_call_forward_address_cannot_be_empty</source>
        <translation>Un numéro ou une adresse SIP est obligatoire</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_title</source>
        <translation>Transférer les appels</translation>
    </message>
    <message>
        <source>settings_call_forward_activate_subtitle</source>
        <translation>Transférer les appels vers la messagerie vocale ou un numéro / une adresse SIP</translation>
    </message>
    <message>
        <source>settings_call_forward_destination_choose</source>
        <translation>Transférer les appels vers :</translation>
    </message>
    <message>
        <source>settings_call_forward_to_voicemail</source>
        <translation>Messagerie vocale</translation>
    </message>
    <message>
        <source>settings_call_forward_to_sipaddress</source>
        <translation>Numéro / adresse SIP</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_title</source>
        <translation>Numéro / adresse SIP :</translation>
    </message>
    <message>
        <source>settings_call_forward_sipaddress_placeholder</source>
        <translation>Jean.dupont</translation>
    </message>
</context>
<context>
    <name>CallControlSettingsLayout</name>
    <message>
        <source>Call Control</source>
        <translation>Contrôle d&apos;appel</translation>
    </message>
    <message>
        <source>Open a customer or CRM webpage automatically at selected call events.</source>
        <translation>Ouvrir automatiquement une page web client ou CRM lors des événements d&apos;appel choisis.</translation>
    </message>
    <message>
        <source>Enable Call Control</source>
        <translation>Activer le contrôle d&apos;appel</translation>
    </message>
    <message>
        <source>Master switch for all automatic webpage actions</source>
        <translation>Interrupteur général de toutes les ouvertures automatiques de pages web</translation>
    </message>
    <message>
        <source>Available variables: {number} or $1 = remote number; {displayName} or $2 = remote display name. Values are safely URL encoded before the page is opened.</source>
        <translation>Variables disponibles : {number} ou $1 = numéro distant ; {displayName} ou $2 = nom affiché distant. Les valeurs sont encodées de façon sûre dans l&apos;URL avant l&apos;ouverture de la page.</translation>
    </message>
    <message>
        <source>Incoming call</source>
        <translation>Appel entrant</translation>
    </message>
    <message>
        <source>Open when an incoming call starts ringing</source>
        <translation>Ouvrir quand un appel entrant commence à sonner</translation>
    </message>
    <message>
        <source>Incoming call URL</source>
        <translation>URL d&apos;appel entrant</translation>
    </message>
    <message>
        <source>Incoming answered</source>
        <translation>Appel entrant décroché</translation>
    </message>
    <message>
        <source>Open when an incoming call is answered</source>
        <translation>Ouvrir quand un appel entrant est décroché</translation>
    </message>
    <message>
        <source>Incoming answered URL</source>
        <translation>URL d&apos;appel entrant décroché</translation>
    </message>
    <message>
        <source>Outgoing answered</source>
        <translation>Appel sortant décroché</translation>
    </message>
    <message>
        <source>Open when the person you called answers</source>
        <translation>Ouvrir quand la personne appelée répond</translation>
    </message>
    <message>
        <source>Outgoing answered URL</source>
        <translation>URL d&apos;appel sortant décroché</translation>
    </message>
</context>
<context>
    <name>AdvancedSettingsLayout</name>
    <message>
        <source>settings_system_title</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>settings_remote_provisioning_title</source>
        <translation>Configuration à distance</translation>
    </message>
    <message>
        <source>settings_security_title</source>
        <translation>Sécurité / chiffrement</translation>
    </message>
    <message>
        <source>settings_advanced_audio_codecs_title</source>
        <translation>Codecs audio</translation>
    </message>
    <message>
        <source>settings_advanced_video_codecs_title</source>
        <translation>Codecs vidéo</translation>
    </message>
    <message>
        <source>settings_advanced_auto_start_title</source>
        <translation>Démarrage automatique de %1</translation>
    </message>
    <message>
        <source>settings_advanced_remote_provisioning_url</source>
        <translation>URL de configuration à distance</translation>
    </message>
    <message>
        <source>download_apply_remote_provisioning_accessible_name</source>
        <translation>Télécharger et appliquer la configuration à distance</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_title</source>
        <translation>Chiffrement des médias</translation>
    </message>
    <message>
        <source>settings_advanced_media_encryption_mandatory_title</source>
        <translation>Chiffrement des médias obligatoire</translation>
    </message>
    <message>
        <source>settings_advanced_hide_fps_title</source>
        <translation>Masquer les FPS</translation>
    </message>
    <message>
        <source>settings_advanced_invalid_url_message</source>
        <translation>Format d&apos;URL invalide</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Refresh and apply</source>
        <translation>Actualiser et appliquer</translation>
    </message>
    <message>
        <source>Refreshing…</source>
        <translation>Actualisation…</translation>
    </message>
    <message>
        <source>Configuration refreshes hourly. Changes wait until active calls finish.</source>
        <translation>La configuration est actualisée toutes les heures. Les changements attendent la fin des appels en cours.</translation>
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
        <translation>Réseau</translation>
    </message>
    <message>
        <source>settings_network_allow_ipv6</source>
        <translation>Activer IPv6</translation>
    </message>
</context>
<context>
    <name>DebugSettingsLayout</name>
    <message>
        <source>settings_debug_app_version_title</source>
        <translation>Version de l&apos;application</translation>
    </message>
    <message>
        <source>settings_debug_sdk_version_title</source>
        <translation>Version du SDK</translation>
    </message>
    <message>
        <source>settings_debug_qt_version_title</source>
        <translation>Version de Qt</translation>
    </message>
    <message>
        <source>settings_debug_enable_logs_title</source>
        <translation>Activer les traces de débogage</translation>
    </message>
    <message>
        <source>settings_debug_enable_full_logs_title</source>
        <translation>Activer les journaux complets</translation>
    </message>
    <message>
        <source>settings_debug_delete_logs_title</source>
        <translation>Supprimer les traces de débogage</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_title</source>
        <translation>Partager les traces de débogage</translation>
    </message>
    <message>
        <source>settings_debug_clean_logs_message</source>
        <translation>Les traces de débogage vont être supprimées. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_message</source>
        <translation>Les traces de débogage ont été envoyées. Comment voulez-vous partager le lien ?</translation>
    </message>
    <message>
        <source>settings_debug_clipboard</source>
        <translation>Presse-papiers</translation>
    </message>
    <message>
        <source>settings_debug_email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_loading_message</source>
        <translation>Envoi des traces…</translation>
    </message>
    <message>
        <source>settings_debug_share_logs_error</source>
        <translation>L&apos;envoi des traces a échoué. Vous pouvez partager les fichiers de traces directement depuis ce dossier : %1</translation>
    </message>
    <message>
        <source>debug_settings_trace</source>
        <translation>Traces %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Une erreur s&apos;est produite.</translation>
    </message>
    <message>
        <source>information_popup_email_sharing_failed</source>
        <translation>Le partage par e-mail a échoué. Envoyez directement le lien %1 à %2.</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Application</translation>
    </message>
    <message>
        <source>SIP core</source>
        <translation>Cœur SIP</translation>
    </message>
    <message>
        <source>Qt</source>
        <translation>Qt</translation>
    </message>
    <message>
        <source>Log settings cannot be changed in this version.</source>
        <translation>Les paramètres de journalisation ne peuvent pas être modifiés dans cette version.</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copied_message</source>
        <translation>Le lien vers les journaux a été copié dans le presse-papiers</translation>
    </message>
    <message>
        <source>settings_debug_logs_link_copy_error_message</source>
        <translation>Le lien vers les journaux n'a pas pu être copié dans le presse-papiers</translation>
    </message>
</context>
<context>
    <name>CrmSettingsLayout</name>
    <message>
        <source>Switch to %1?</source>
        <translation>Passer à %1 ?</translation>
    </message>
    <message>
        <source>%1 will be signed out and its stored sign-in deleted.</source>
        <translation>%1 sera déconnecté et sa connexion enregistrée supprimée.</translation>
    </message>
    <message>
        <source>Reapit access is stored in the desktop&apos;s secret store. A Reapit client ID and journal entry type must be supplied by your service provider; no client secret is stored by Brevane.</source>
        <translation>L&apos;accès Reapit est conservé dans le coffre de secrets du bureau. Un identifiant client Reapit et un type d&apos;entrée de journal doivent être fournis par votre fournisseur de services ; Brevane ne conserve aucun secret client.</translation>
    </message>
    <message>
        <source>Salesforce access is stored in the desktop&apos;s secret store. Your service provider supplies the OAuth app client ID; no Salesforce password or client secret is stored by Brevane.</source>
        <translation>L&apos;accès Salesforce est conservé dans le coffre de secrets du bureau. Votre fournisseur de services fournit l&apos;identifiant client de l&apos;application OAuth ; Brevane ne conserve ni mot de passe Salesforce ni secret client.</translation>
    </message>
    <message>
        <source>Jupix access is stored in the desktop&apos;s secret store. Your service provider supplies the client ID and secure OAuth broker; no Jupix client secret is stored by Brevane.</source>
        <translation>L&apos;accès Jupix est conservé dans le coffre de secrets du bureau. Votre fournisseur de services fournit l&apos;identifiant client et le courtier OAuth sécurisé ; Brevane ne conserve aucun secret client Jupix.</translation>
    </message>
    <message>
        <source>OpenCRM API credentials are stored in the desktop&apos;s secret store. The system URL and assigned user ID are non-secret settings. Incoming screen pops use OpenCRM&apos;s supported Unified Search page.</source>
        <translation>Les identifiants API OpenCRM sont conservés dans le coffre de secrets du bureau. L&apos;URL du système et l&apos;identifiant de l&apos;utilisateur assigné ne sont pas secrets. Les appels entrants ouvrent la page Unified Search prise en charge par OpenCRM.</translation>
    </message>
    <message>
        <source>Zoho access is stored in the desktop&apos;s secret store. No Zoho password or client secret is stored by Brevane.</source>
        <translation>L&apos;accès Zoho est conservé dans le coffre de secrets du bureau. Brevane ne conserve ni mot de passe Zoho ni secret client.</translation>
    </message>
    <message>
        <source>CRM connector</source>
        <translation>Connecteur CRM</translation>
    </message>
    <message>
        <source>Connect one CRM account for contact lookup, screen pop, call activities and AI call insights.</source>
        <translation>Connectez un compte CRM pour la recherche de contacts, l&apos;affichage à l&apos;appel, les activités d&apos;appel et les analyses d&apos;appels par IA.</translation>
    </message>
    <message>
        <source>Active connector</source>
        <translation>Connecteur actif</translation>
    </message>
    <message>
        <source>OpenCRM connection</source>
        <translation>Connexion OpenCRM</translation>
    </message>
    <message>
        <source>OpenCRM system URL</source>
        <translation>URL du système OpenCRM</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>Clé API</translation>
    </message>
    <message>
        <source>Stored securely — leave blank to keep</source>
        <translation>Conservé en sécurité — laisser vide pour garder</translation>
    </message>
    <message>
        <source>OpenCRM API key</source>
        <translation>Clé API OpenCRM</translation>
    </message>
    <message>
        <source>API passkey</source>
        <translation>Code d&apos;accès API</translation>
    </message>
    <message>
        <source>OpenCRM API passkey</source>
        <translation>Code d&apos;accès API OpenCRM</translation>
    </message>
    <message>
        <source>Activity assigned user ID</source>
        <translation>Identifiant de l&apos;utilisateur des activités</translation>
    </message>
    <message>
        <source>Numeric OpenCRM user ID required for call logging</source>
        <translation>Identifiant numérique de l&apos;utilisateur OpenCRM, requis pour journaliser les appels</translation>
    </message>
    <message>
        <source>Save and connect</source>
        <translation>Enregistrer et connecter</translation>
    </message>
    <message>
        <source>Connection status</source>
        <translation>État de la connexion</translation>
    </message>
    <message>
        <source>No %1 account is connected</source>
        <translation>Aucun compte %1 n&apos;est connecté</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Connect to %1</source>
        <translation>Se connecter à %1</translation>
    </message>
    <message>
        <source>Disconnect</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>Carnet d&apos;adresses CardDAV</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Ajoutez un carnet d&apos;adresses CardDAV pour synchroniser vos contacts Talvio avec un carnet d&apos;adresses tiers.</translation>
    </message>
    <message>
        <source>settings_contacts_add_carddav_server_title</source>
        <translation>Ajouter un carnet d&apos;adresses CardDAV</translation>
    </message>
    <message>
        <source>settings_contacts_edit_carddav_server_title</source>
        <translation>Modifier un carnet d&apos;adresses CardDAV</translation>
    </message>
    <message>
        <source>edit_cardav_server_accessible_name</source>
        <translation>Modifier le carnet d&apos;adresses CardDAV %1</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>Serveurs LDAP</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Ajoutez vos serveurs LDAP pour pouvoir y chercher depuis la barre de recherche.</translation>
    </message>
    <message>
        <source>settings_contacts_add_ldap_server_title</source>
        <translation>Ajouter un serveur LDAP</translation>
    </message>
    <message>
        <source>settings_contacts_edit_ldap_server_title</source>
        <translation>Modifier un serveur LDAP</translation>
    </message>
    <message>
        <source>edit_ldap_server_accessible_name</source>
        <translation>Modifier le serveur LDAP %1</translation>
    </message>
    <message>
        <source>use_ldap_server_accessible_name</source>
        <translation>Utiliser le serveur LDAP %1</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Les modifications ont été enregistrées</translation>
    </message>
    <message>
        <source>use_cardav_server_accessible_name</source>
        <translation>Utiliser le carnet d&apos;adresses CardDAV %1</translation>
    </message>
</context>
<context>
    <name>ContactsSettingsProviderLayout</name>
    <message>
        <source>add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>information_popup_success_title</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>information_popup_changes_saved</source>
        <translation>Les modifications ont été enregistrées</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>Une erreur est survenue, la configuration LDAP n&apos;a pas été enregistrée !</translation>
    </message>
</context>
<context>
    <name>CarddavSettingsLayout</name>
    <message>
        <source>settings_contacts_carddav_last_sync_failed</source>
        <translation>La dernière synchronisation a échoué : %1</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_password_kept_placeholder</source>
        <translation>Mot de passe conservé : saisissez-en un nouveau pour le changer</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_title</source>
        <translation>Carnet d&apos;adresses CardDAV</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_subtitle</source>
        <translation>Ajoutez un carnet d&apos;adresses CardDAV pour synchroniser vos contacts Talvio avec un carnet d&apos;adresses tiers.</translation>
    </message>
    <message>
        <source>settings_contacts_delete_carddav_server_title</source>
        <translation>Supprimer le carnet d&apos;adresses CardDAV ?</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_invalid_error</source>
        <translation>Vérifiez que toutes les informations ont été saisies.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_https_error</source>
        <translation>L&apos;adresse du carnet doit commencer par https:// (http simple uniquement vers cet ordinateur).</translation>
    </message>
    <message>
        <source>information_popup_synchronization_success_title</source>
        <translation>Succès</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_synchronization_success_message</source>
        <translation>Le carnet d&apos;adresses CardDAV est synchronisé.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_popup_synchronization_error_message</source>
        <translation>Erreur de synchronisation : %1</translation>
    </message>
    <message>
        <source>sip_address_display_name</source>
        <translation>Nom d&apos;affichage</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_server_url_title</source>
        <translation>URL du serveur</translation>
    </message>
    <message>
        <source>username</source>
        <translation>Nom d&apos;utilisateur</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_realm_title</source>
        <translation>Domaine d&apos;authentification</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_use_as_default_title</source>
        <translation>Enregistrer ici les nouveaux contacts</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_still_preparing_toast</source>
        <translation>Le carnet d’adresses est encore en préparation. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>settings_contacts_carddav_preparing_text</source>
        <translation>Le carnet d’adresses est en préparation…</translation>
    </message>
</context>
<context>
    <name>ChatListView</name>
    <message>
        <source>chat_list_item_menu_title</source>
        <translation>Options de la conversation</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 est en train d&apos;écrire…</translation>
    </message>
    <message>
        <source>chat_message_draft_sending_text</source>
        <translation>Brouillon : %1</translation>
    </message>
    <message>
        <source>chat_unread_badge_type</source>
        <translation>conversation %1</translation>
    </message>
    <message>
        <source>chat_room_unmute</source>
        <translation>Réactiver les notifications</translation>
    </message>
    <message>
        <source>chat_room_mute</source>
        <translation>Mettre en sourdine</translation>
    </message>
    <message>
        <source>chat_room_mark_as_read</source>
        <translation>Marquer comme lu</translation>
    </message>
    <message>
        <source>chat_room_leave</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_title</source>
        <translation>Quitter la conversation ?</translation>
    </message>
    <message>
        <source>chat_list_leave_chat_popup_message</source>
        <translation>Vous ne pourrez plus envoyer ni recevoir de messages dans cette conversation. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>chat_room_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_title</source>
        <translation>Supprimer la conversation ?</translation>
    </message>
    <message>
        <source>chat_list_delete_chat_popup_message</source>
        <translation>Cette conversation et tous ses messages seront supprimés. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>focused_chat_accessible_label</source>
        <translation>Conversation %1 %2</translation>
    </message>
    <message>
        <source>unread_messages_accessible_label</source>
        <translation> : %1 messages non lus</translation>
    </message>
</context>
<context>
    <name>ConversationInfos</name>
    <message>
        <source>conversation_infos_address_title</source>
        <translation>Adresse de la conversation</translation>
    </message>
    <message>
        <source>group_infos_participants</source>
        <translation>Participants (%1)</translation>
    </message>
    <message>
        <source>one_one_infos_call</source>
        <translation>Appeler</translation>
    </message>
    <message>
        <source>one_one_infos_mute</source>
        <translation>Mettre en sourdine</translation>
    </message>
    <message>
        <source>one_one_infos_unmute</source>
        <translation>Réactiver les notifications</translation>
    </message>
    <message>
        <source>group_infos_meeting</source>
        <translation>Planifier une réunion</translation>
    </message>
    <message>
        <source>one_one_infos_open_contact</source>
        <translation>Voir le contact</translation>
    </message>
    <message>
        <source>one_one_infos_create_contact</source>
        <translation>Créer un contact</translation>
    </message>
    <message>
        <source>group_infos_media_docs</source>
        <translation>Médias &amp; documents</translation>
    </message>
    <message>
        <source>group_infos_shared_medias</source>
        <translation>Médias partagés</translation>
    </message>
    <message>
        <source>group_infos_shared_docs</source>
        <translation>Documents partagés</translation>
    </message>
    <message>
        <source>group_infos_other_actions</source>
        <translation>Autres actions</translation>
    </message>
    <message>
        <source>group_infos_ephemerals</source>
        <translation>Messages éphémères : </translation>
    </message>
    <message>
        <source>group_infos_enable_ephemerals</source>
        <translation>Activer les messages éphémères</translation>
    </message>
    <message>
        <source>group_infos_leave_room</source>
        <translation>Quitter la conversation</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_title</source>
        <translation>Quitter la conversation ?</translation>
    </message>
    <message>
        <source>group_infos_leave_room_toast_message</source>
        <translation>Tous les messages seront supprimés de la conversation. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>group_infos_delete_history</source>
        <translation>Supprimer l&apos;historique</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_title</source>
        <translation>Supprimer l&apos;historique ?</translation>
    </message>
    <message>
        <source>group_infos_delete_history_toast_message</source>
        <translation>Tous les messages seront supprimés de la conversation. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>one_one_infos_ephemerals</source>
        <translation>Messages éphémères : </translation>
    </message>
    <message>
        <source>one_one_infos_enable_ephemerals</source>
        <translation>Activer les messages éphémères</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history</source>
        <translation>Supprimer l&apos;historique</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_title</source>
        <translation>Supprimer l&apos;historique ?</translation>
    </message>
    <message>
        <source>one_one_infos_delete_history_toast_message</source>
        <translation>Tous les messages seront supprimés de la conversation. Voulez-vous continuer ?</translation>
    </message>
    <message>
        <source>group_infos_subject_empty_error</source>
        <translation>Un groupe a besoin d'un sujet.</translation>
    </message>
    <message>
        <source>chat_room_address_copy_accessible_name</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>chat_room_address_copied_message</source>
        <translation>L'adresse de la conversation a été copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>chat_room_address_copy_error_message</source>
        <translation>L'adresse de la conversation n'a pas pu être copiée dans le presse-papiers</translation>
    </message>
</context>
<context>
    <name>EphemeralSettings</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Retour aux détails</translation>
    </message>
    <message>
        <source>one_minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>one_hour</source>
        <translation>1 heure</translation>
    </message>
    <message>
        <source>one_day</source>
        <translation>1 jour</translation>
    </message>
    <message>
        <source>one_week</source>
        <translation>1 semaine</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>custom</source>
        <translation>Personnalisé : </translation>
    </message>
    <message>
        <source>title</source>
        <translation>Messages éphémères</translation>
    </message>
    <message>
        <source>explanations</source>
        <translation>En activant les messages éphémères dans cette conversation, les messages envoyés seront automatiquement supprimés après la durée définie.</translation>
    </message>
</context>
<context>
    <name>MessageSharedFilesInfos</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Retour aux détails</translation>
    </message>
    <message>
        <source>no_shared_medias</source>
        <translation>Aucun média</translation>
    </message>
    <message>
        <source>no_shared_documents</source>
        <translation>Aucun document</translation>
    </message>
</context>
<context>
    <name>MessageImdnStatusInfos</name>
    <message>
        <source>message_details_status_title</source>
        <translation>État du message</translation>
    </message>
</context>
<context>
    <name>MessageReactionsInfos</name>
    <message>
        <source>message_details_reactions_title</source>
        <translation>Réactions</translation>
    </message>
    <message>
        <source>click_to_delete_reaction_info</source>
        <translation>Cliquer pour supprimer</translation>
    </message>
</context>
<context>
    <name>LdapSettingsLayout</name>
    <message>
        <source>settings_contacts_ldap_password_in_clear_warning</source>
        <translation>Sans TLS, le mot de passe de connexion circule en clair sur le réseau : n’importe qui sur le chemin peut le lire. Activez « Utiliser TLS », ou utilisez une adresse ldaps://. L’annuaire n’est pas interrogé avec ce mot de passe sans votre confirmation ci-dessous.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_title</source>
        <translation>Envoyer le mot de passe sans chiffrement</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_without_tls_subtitle</source>
        <translation>Uniquement pour un serveur joint par un réseau de confiance</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_title</source>
        <translation>Serveurs LDAP</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_subtitle</source>
        <translation>Ajoutez vos serveurs LDAP pour pouvoir y chercher depuis la barre de recherche.</translation>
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
        <source>delete_ldap_server_accessible_name</source>
        <translation>Supprimer le serveur LDAP</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_delete_confirmation_message</source>
        <translation>Supprimer le serveur LDAP ?</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_success_toast</source>
        <translation>Le serveur LDAP a été enregistré</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_error_toast</source>
        <translation>Une erreur est survenue, la configuration LDAP n&apos;a pas été enregistrée !</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_stored_toast</source>
        <translation>Le mot de passe n&apos;a pas pu être conservé dans le trousseau du bureau : il ne sert que jusqu&apos;à la fermeture du programme.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted_toast</source>
        <translation>L&apos;ancien mot de passe n&apos;a pas pu être effacé du trousseau du bureau.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_server_url_title</source>
        <translation>URL du serveur (ne peut pas être vide)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_bind_dn_title</source>
        <translation>DN de liaison</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_title</source>
        <translation>Mot de passe</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_use_tls_title</source>
        <translation>Utiliser TLS</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_base_title</source>
        <translation>Base de recherche (ne peut pas être vide)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_search_filter_title</source>
        <translation>Filtre</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_max_results_title</source>
        <translation>Nombre maximal de résultats</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_delay_title</source>
        <translation>Délai entre deux requêtes (en millisecondes)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_request_timeout_title</source>
        <translation>Délai d&apos;attente (en secondes)</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_min_characters_title</source>
        <translation>Nombre minimal de caractères pour la requête</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_name_attributes_title</source>
        <translation>Attributs de nom</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_attributes_title</source>
        <translation>Attributs SIP</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_sip_domain_title</source>
        <translation>Domaine SIP</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_debug_title</source>
        <translation>Débogage</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_still_preparing_toast</source>
        <translation>Le serveur LDAP est encore en préparation. Réessayez dans un instant.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_preparing_text</source>
        <translation>Le serveur LDAP est en préparation…</translation>
    </message>
</context>
<context>
    <name>GroupChatInfoParticipants</name>
    <message>
        <source>group_infos_participants_show_accessible_name</source>
        <translation>Afficher les participants</translation>
    </message>
    <message>
        <source>group_infos_participants_hide_accessible_name</source>
        <translation>Masquer les participants</translation>
    </message>
    <message>
        <source>group_infos_participant_menu_title</source>
        <translation>Options du participant</translation>
    </message>
    <message>
        <source>group_infos_participant_is_admin</source>
        <translation>Admin</translation>
    </message>
    <message>
        <source>menu_see_existing_contact</source>
        <translation>Voir le contact</translation>
    </message>
    <message>
        <source>menu_add_address_to_contacts</source>
        <translation>Ajouter aux contacts</translation>
    </message>
    <message>
        <source>group_infos_remove_admin_rights</source>
        <translation>Retirer les droits d&apos;administrateur</translation>
    </message>
    <message>
        <source>group_infos_give_admin_rights</source>
        <translation>Donner les droits d&apos;administrateur</translation>
    </message>
    <message>
        <source>group_infos_copy_sip_address</source>
        <translation>Copier l&apos;adresse SIP</translation>
    </message>
    <message>
        <source>group_infos_remove_participant</source>
        <translation>Retirer le participant</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_title</source>
        <translation>Retirer le participant ?</translation>
    </message>
    <message>
        <source>group_infos_remove_participants_toast_message</source>
        <translation>Le participant sera retiré de la conversation.</translation>
    </message>
    <message>
        <source>group_infos_manage_participants_title</source>
        <translation>Gérer les participants</translation>
    </message>
    <message>
        <source>copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copied_message</source>
        <translation>L'adresse SIP a été copiée dans le presse-papiers</translation>
    </message>
    <message>
        <source>group_infos_sip_address_copy_error_message</source>
        <translation>L'adresse SIP n'a pas pu être copiée dans le presse-papiers</translation>
    </message>
</context>
<context>
    <name>ManageParticipants</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Retour aux détails</translation>
    </message>
    <message>
        <source>group_infos_manage_participants</source>
        <translation>Participants</translation>
    </message>
    <message>
        <source>apply_button_text</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_error_message</source>
        <translation>Erreur lors de la modification des participants !</translation>
    </message>
    <message>
        <source>manage_participant_waiting_popup</source>
        <translation>Mise à jour des participants ...</translation>
    </message>
    <message>
        <source>info_popup_manage_participant_timeout_message</source>
        <translation>Les participants n'ont pas pu être mis à jour : le serveur n'a pas répondu.</translation>
    </message>
</context>
<context>
    <name>ContactSharedFiles</name>
    <message>
        <source>close_accessible_name</source>
        <translation>Fermer %1</translation>
    </message>
    <message>
        <source>contact_shared_documents_title</source>
        <translation>Documents partagés</translation>
    </message>
    <message>
        <source>contact_shared_medias_title</source>
        <translation>Médias partagés</translation>
    </message>
</context>
<context>
    <name>ContactDetail</name>
    <message>
        <source>contact_details_documents_subtitle</source>
        <translation>Afficher les documents partagés</translation>
    </message>
    <message>
        <source>contact_details_medias_and_documents_title</source>
        <translation>Médias &amp; documents</translation>
    </message>
    <message>
        <source>contact_details_medias_subtitle</source>
        <translation>Afficher les médias partagés</translation>
    </message>
    <message>
        <source>call_adress_accessible_name</source>
        <translation>Appeler l&apos;adresse %1</translation>
    </message>
    <message>
        <source>contact_call_action</source>
        <translation>Appel</translation>
    </message>
    <message>
        <source>contact_details_actions_title</source>
        <translation>Autres actions</translation>
    </message>
    <message>
        <source>contact_details_add_to_favourites</source>
        <translation>Ajouter aux favoris</translation>
    </message>
    <message>
        <source>contact_details_company_name</source>
        <translation>Entreprise :</translation>
    </message>
    <message>
        <source>contact_details_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>contact_details_edit</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>contact_details_job_title</source>
        <translation>Poste :</translation>
    </message>
    <message>
        <source>contact_details_no_device_found</source>
        <translation>Aucun appareil</translation>
    </message>
    <message>
        <source>contact_details_numbers_and_addresses_title</source>
        <translation>Coordonnées</translation>
    </message>
    <message>
        <source>contact_details_remove_from_favourites</source>
        <translation>Enlever des favoris</translation>
    </message>
    <message>
        <source>contact_details_share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>contact_details_share_email_title</source>
        <translation>Partager le contact</translation>
    </message>
    <message>
        <source>contact_details_share_error_mesage</source>
        <translation>La création de la vCard a échoué</translation>
    </message>
    <message>
        <source>contact_details_share_success_mesage</source>
        <translation>La vCard a été enregistrée dans %1</translation>
    </message>
    <message>
        <source>contact_details_share_success_title</source>
        <translation>vCard créée</translation>
    </message>
    <message>
        <source>contact_details_trust_title</source>
        <translation>Confiance</translation>
    </message>
    <message>
        <source>contact_device_without_name</source>
        <translation>Appareil inconnu</translation>
    </message>
    <message>
        <source>contact_dialog_devices_trust_title</source>
        <translation>Niveau de confiance – appareils vérifiés</translation>
    </message>
    <message>
        <source>contact_make_call_check_device_trust</source>
        <translation>Vérifier</translation>
    </message>
    <message>
        <source>contact_message_action</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>contact_video_call_action</source>
        <translation>Appel Vidéo</translation>
    </message>
    <message>
        <source>expand_accessible_name</source>
        <translation>Étendre %1</translation>
    </message>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>more_info_accessible_name</source>
        <translation>Plus d&apos;informations %1</translation>
    </message>
    <message>
        <source>shrink_accessible_name</source>
        <translation>Réduire %1</translation>
    </message>
    <message>
        <source>verify_device_accessible_name</source>
        <translation>Vérifier l&apos;appareil %1</translation>
    </message>
</context>
<context>
    <name>MeetingForm</name>
    <message>
        <source>meeting_form_remove_participant_accessible_name</source>
        <translation>Retirer %1</translation>
    </message>
    <message>
        <source>day_accessible_name</source>
        <translation>Jour</translation>
    </message>
    <message>
        <source>end_time_accessible_name</source>
        <translation>Heure de fin</translation>
    </message>
    <message>
        <source>meeting_schedule_add_participants_title</source>
        <translation>Ajouter des participants</translation>
    </message>
    <message>
        <source>meeting_schedule_broadcast_label</source>
        <translation>Webinaire</translation>
    </message>
    <message>
        <source>meeting_schedule_description_hint</source>
        <translation>Ajouter une description</translation>
    </message>
    <message>
        <source>meeting_schedule_meeting_label</source>
        <translation>Réunion</translation>
    </message>
    <message>
        <source>meeting_schedule_send_invitations_title</source>
        <translation>Envoyer une invitation aux participants</translation>
    </message>
    <message>
        <source>meeting_schedule_subject_hint</source>
        <translation>Ajouter un titre</translation>
    </message>
    <message>
        <source>start_time_accessible_name</source>
        <translation>Heure de début</translation>
    </message>
    <message>
        <source>timezone_accessible_name</source>
        <translation>Fuseau horaire</translation>
    </message>
</context>
<context>
    <name>ConferenceInfoCore</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>information_popup_disconnected_account_message</source>
        <translation>Votre compte est déconnecté</translation>
    </message>
    <message>
        <source>information_popup_invalid_participant_message</source>
        <translation>Ces participants n’ont pas d’adresse SIP valide : %1</translation>
    </message>
    <message>
        <source>meeting_failed_to_schedule_toast</source>
        <translation>Échec de la création de la réunion !</translation>
    </message>
    <message>
        <source>meeting_failed_to_edit_toast</source>
        <translation>Échec de la mise à jour de la réunion !</translation>
    </message>
    <message>
        <source>meeting_info_invitations_not_confirmed_toast</source>
        <translation>La réunion a été enregistrée, mais l&apos;envoi de ses invitations n&apos;a pas été confirmé</translation>
    </message>
</context>
<context>
    <name>ChatMessage</name>
    <message>
        <source>chat_message_emoji_picker_title</source>
        <translation>Sélecteur d&apos;émojis</translation>
    </message>
    <message>
        <source>chat_message_reactions_title</source>
        <translation>Réactions</translation>
    </message>
    <message>
        <source>chat_message_options_title</source>
        <translation>Options du message</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_title</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>chat_message_copied_to_clipboard_toast</source>
        <translation>dans le presse-papiers</translation>
    </message>
    <message>
        <source>chat_message_copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>chat_message_delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>chat_message_reception_info</source>
        <translation>Informations de réception</translation>
    </message>
    <message>
        <source>chat_message_reply</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>chat_message_send_again</source>
        <translation>Renvoyer</translation>
    </message>
    <message>
        <source>menu_edit_chat_message</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>chat_message_copy_selection</source>
        <translation>Copier la sélection</translation>
    </message>
    <message>
        <source>chat_message_forward</source>
        <translation>Transférer</translation>
    </message>
    <message>
        <source>chat_message_forwarded</source>
        <translation>Transféré</translation>
    </message>
    <message>
        <source>chat_message_remote_replied_to</source>
        <translation>%1 a répondu à %2</translation>
    </message>
    <message>
        <source>chat_message_remote_replied</source>
        <translation>%1 a répondu à</translation>
    </message>
    <message>
        <source>chat_message_user_replied_to</source>
        <translation>Vous avez répondu à %1</translation>
    </message>
    <message>
        <source>chat_message_user_replied</source>
        <translation>Vous avez répondu</translation>
    </message>
    <message>
        <source>conversation_message_edited_label</source>
        <translation>Modifié</translation>
    </message>
</context>
<context>
    <name>ChatMessagesListView</name>
    <message>
        <source>chat_message_list_jump_to_unread_accessible_name</source>
        <translation>Aller au premier message non lu</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_chat_message_title</source>
        <translation>Supprimer ce message ?</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_locally_label</source>
        <translation>Pour moi</translation>
    </message>
    <message>
        <source>conversation_dialog_delete_for_everyone_label</source>
        <translation>Pour tout le monde</translation>
    </message>
    <message>
        <source>dialog_cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>info_toast_deleted_title</source>
        <translation>Supprimé</translation>
    </message>
    <message>
        <source>info_toast_deleted_message</source>
        <translation>Le message a été supprimé</translation>
    </message>
    <message>
        <source>chat_message_is_writing_info</source>
        <translation>%1 est en train d&apos;écrire…</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_title</source>
        <translation>Conversation chiffrée de bout en bout</translation>
    </message>
    <message>
        <source>chat_message_list_encrypted_header_message</source>
        <translation>Les messages de cette conversation sont chiffrés de bout en bout.
Seul votre correspondant peut les déchiffrer.</translation>
    </message>
    <message>
        <source>unencrypted_conversation_warning</source>
        <translation>Cette conversation n&apos;est pas chiffrée !</translation>
    </message>
    <message>
        <source>chat_message_list_not_encrypted_header_message</source>
        <translation>Les messages ne sont pas chiffrés de bout en bout, 
ne partagez aucune information sensible !</translation>
    </message>
    <message>
        <source>popup_info_find_message_title</source>
        <translation>Rechercher un message</translation>
    </message>
    <message>
        <source>info_popup_last_result_message</source>
        <translation>Dernier résultat atteint</translation>
    </message>
    <message>
        <source>info_popup_first_result_message</source>
        <translation>Premier résultat atteint</translation>
    </message>
    <message>
        <source>info_popup_no_result_message</source>
        <translation>Aucun résultat trouvé</translation>
    </message>
</context>
<context>
    <name>ChatMessageInvitationBubble</name>
    <message>
        <source>chat_message_invitation_export_accessible_name</source>
        <translation>Ajouter à mon agenda</translation>
    </message>
    <message>
        <source>ics_bubble_description_title</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>ics_bubble_join</source>
        <translation>Rejoindre</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_cancelled</source>
        <translation>La réunion a été annulée :</translation>
    </message>
    <message>
        <source>ics_bubble_meeting_modified</source>
        <translation>La réunion a été modifiée :</translation>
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
        <translation>de %1 à %2 (UTC%3)</translation>
    </message>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>meeting_export_error_message</source>
        <translation>La réunion n'a pas pu être exportée dans un fichier de calendrier.</translation>
    </message>
</context>
<context>
    <name>ContactStatusPopup</name>
    <message>
        <source>presence_not_published</source>
        <translation>%1, non publié</translation>
    </message>
    <message>
        <source>Presence not published</source>
        <translation>Présence non publiée</translation>
    </message>
    <message>
        <source>The server refused the presence: %1</source>
        <translation>Le serveur a refusé la présence : %1</translation>
    </message>
</context>
<context>
    <name>ScreenCastPortal</name>
    <message>
        <source>screencast_portal_no_bus</source>
        <translation>Le partage d&apos;écran a besoin du bus de session du bureau, qui n&apos;est pas disponible.</translation>
    </message>
    <message>
        <source>screencast_portal_missing</source>
        <translation>Votre bureau n&apos;offre pas de partage d&apos;écran (son portail de capture d&apos;écran manque).</translation>
    </message>
    <message>
        <source>screencast_portal_kind_unavailable</source>
        <translation>Votre bureau ne peut pas partager ce type de source.</translation>
    </message>
    <message>
        <source>screencast_portal_refused</source>
        <translation>Votre bureau a refusé de partager l&apos;écran : %1</translation>
    </message>
    <message>
        <source>screencast_portal_ended</source>
        <translation>Votre bureau a mis fin au partage d&apos;écran.</translation>
    </message>
    <message>
        <source>screencast_portal_no_stream</source>
        <translation>Votre bureau n&apos;a fourni aucun flux à partager.</translation>
    </message>
</context>
<context>
    <name>LdapModel</name>
    <message>
        <source>information_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_failed</source>
        <translation>Le serveur LDAP n&apos;a pas été supprimé : le fichier de configuration %1 n&apos;a pas pu être écrit.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_password_not_deleted</source>
        <translation>Le serveur LDAP a été supprimé, mais son mot de passe n&apos;a pas pu être effacé du trousseau du bureau.</translation>
    </message>
    <message>
        <source>settings_contacts_ldap_remove_restarting</source>
        <translation>Le serveur LDAP n&apos;a pas été supprimé : la connexion téléphonique redémarre. Réessayez dans un instant.</translation>
    </message>
</context>
<context>
    <name>AccountListView</name>
    <message>
        <source>account_picture_chooser_title</source>
        <translation>Choisir une image pour le compte</translation>
    </message>
</context>
<context>
    <name>Calendar</name>
    <message>
        <source>calendar_next_month_accessible_name</source>
        <translation>Mois suivant</translation>
    </message>
    <message>
        <source>calendar_previous_month_accessible_name</source>
        <translation>Mois précédent</translation>
    </message>
</context>
<context>
    <name>InformationPopup</name>
    <message>
        <source>information_popup_close_accessible_name</source>
        <translation>Fermer la notification</translation>
    </message>
</context>
<context>
    <name>MessageInfosLayout</name>
    <message>
        <source>chat_details_back_accessible_name</source>
        <translation>Retour aux détails</translation>
    </message>
</context>
<context>
    <name>Carousel</name>
    <message>
        <source>carousel_slide_accessible_name</source>
        <translation>Diapositive %1 sur %2</translation>
    </message>
</context>
</TS>
