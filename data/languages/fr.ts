<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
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
    <name>CallCore</name>
    <message>
        <source>call_record_end_message</source>
        <translation>Enregistrement terminé</translation>
    </message>
    <message>
        <source>call_record_saved_in_file_message</source>
        <translation>L'enregistrement a été sauvegardé dans le fichier : %1</translation>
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
</context>
<context>
    <name>CoreModel</name>
    <message>
        <source>fetching_config_empty_path_failure_error_message</source>
        <translation>Impossible d'obtenir le chemin du fichier de configuration, abandon</translation>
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
</context>
<context>
    <name>Utils</name>
    <message>
        <source>info_popup_error_title</source>
        <translation>Erreur</translation>
    </message>
</context>
</TS>
