/*
 * Defines the shared constants that the class only declares, and the constructor that turns the
 * URI pattern into the expression the documents read. The strings and lists are built during
 * static initialisation, from top to bottom within this file. The order between source files is
 * not fixed, so a static object elsewhere must not read them in its own initialiser: it could find
 * them still empty.
 */
#include "app/Constants.hpp"

// ---- Image provider identifiers ----------------------------------------------------------------
const QString Constants::AvatarProviderId = QStringLiteral("avatar");
const QString Constants::EmojiProviderId = QStringLiteral("emoji");
const QString Constants::ImageProviderId = QStringLiteral("internal");
const QString Constants::ScreenProviderId = QStringLiteral("screen");
const QString Constants::WindowProviderId = QStringLiteral("window");
const QString Constants::WindowIconProviderId = QStringLiteral("window_icon");
const QString Constants::ThumbnailProviderId = QStringLiteral("thumbnail");

// ---- CRM connectors ----------------------------------------------------------------------------
// The client identifier of a public (installed-application) client: not a secret.
const QString Constants::ZohoClientId = QStringLiteral("1000.QHT3WRB8ZPLX5DNAJ6GSVE2YOKF7MU");
const QString Constants::ZohoAccountsServer = QStringLiteral("https://accounts.zoho.eu");
const QString Constants::ZohoBrokerUrl =
        QStringLiteral("https://www.brevane-pbx.invalid/softphone/zoho-oauth-broker.php");
// Each loopback redirect has its own port, 17777 here up to 17780 for Jupix, so sign-ins to two
// connectors do not compete for one. OAuth servers compare this address with the registered one,
// so a changed port or path must be changed there too.
const QString Constants::ZohoRedirectUri = QStringLiteral("http://127.0.0.1:17777/zoho/callback");
// A refresh token cannot gain scopes after it was granted: a scope added here reaches existing
// users only once they sign in again.
const QStringList Constants::ZohoScopes = {QStringLiteral("ZohoCRM.modules.Contacts.READ"),
                                           QStringLiteral("ZohoCRM.modules.Leads.READ"),
                                           QStringLiteral("ZohoCRM.modules.Calls.CREATE"),
                                           QStringLiteral("ZohoCRM.modules.Calls.UPDATE"),
                                           QStringLiteral("ZohoCRM.users.READ"),
                                           QStringLiteral("ZohoCRM.org.READ")};
const QString Constants::ZohoCredentialTarget = QStringLiteral("Brevane/ZohoCRM/refreshToken");
const QString Constants::ReapitPlatformApiBase = QStringLiteral("https://platform.reapit.cloud");
const QString Constants::ReapitAuthorizationEndpoint = QStringLiteral("https://connect.reapit.cloud/authorize");
const QString Constants::ReapitTokenEndpoint = QStringLiteral("https://connect.reapit.cloud/token");
const QString Constants::ReapitRedirectUri = QStringLiteral("http://127.0.0.1:17778/reapit/callback");
const QString Constants::ReapitCredentialTarget = QStringLiteral("Brevane/ReapitCRM/refreshToken");
const QString Constants::SalesforceRedirectUri = QStringLiteral("http://127.0.0.1:17779/salesforce/callback");
const QString Constants::SalesforceCredentialTarget = QStringLiteral("Brevane/SalesforceCRM/refreshToken");
const QString Constants::JupixAuthorizationEndpoint = QStringLiteral("https://api.jupix.co.uk/auth/authorize");
// The base has no trailing slash, so an appended path must bring its own. Resolving the relative
// "contacts" against it as a URL would drop the "v1" and give "/contacts".
const QString Constants::JupixApiBase = QStringLiteral("https://api.jupix.co.uk/v1");
const QString Constants::JupixRedirectUri = QStringLiteral("http://127.0.0.1:17780/jupix/callback");
const QString Constants::JupixCredentialTarget = QStringLiteral("Brevane/JupixCRM/refreshToken");
const QString Constants::OpenCrmCredentialTarget = QStringLiteral("Brevane/OpenCRM/apiCredentials");
const QStringList Constants::OpenCrmSearchActions = {QStringLiteral("get_contact_list_full"),
                                                     QStringLiteral("get_lead_list_full"),
                                                     QStringLiteral("get_company_list_full")};
// Lines up with OpenCrmSearchActions: index 1 is get_lead_list_full there and Leads here. Change
// both lists together and in the same order.
const QStringList Constants::OpenCrmRecordModules = {QStringLiteral("Contacts"), QStringLiteral("Leads"),
                                                     QStringLiteral("Companies")};

// ---- Autostart ---------------------------------------------------------------------------------
const QString Constants::AutoStartRunPath =
        QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run");

// ---- Settings sections -------------------------------------------------------------------------
const QString Constants::UiSection = QStringLiteral("ui");
const QString Constants::AppSection = QStringLiteral("app");
const QString Constants::CardDavSection = QStringLiteral("carddav_0");

// ---- In-app notifications ----------------------------------------------------------------------
const QString Constants::NotificationDocumentFolder =
        QStringLiteral("qrc:/qt/qml/Talvio/view/Control/Popup/Notification/");
// The position is the notification kind, so a new document goes at the end; inserted first, it
// would turn kind 0 into something other than a received message. The folder above ends in a
// slash, so folder plus fileName is a complete qrc URL.
const QList<Constants::NotificationDocument> Constants::NotificationDocuments = {
        {QStringLiteral("NotificationReceivedMessage.qml"), 10, 0},
        {QStringLiteral("NotificationReceivedCall.qml"), 30, 1}};

// ---- Embedded resources ------------------------------------------------------------------------
const QString Constants::LanguagesFolder = QStringLiteral(":/data/languages/");
// These are ":/" paths, the form QFile and QDir accept; the "qrc:/" form used for the notification
// documents is a URL for the QML engine.
const QStringList Constants::FontFolders = {QStringLiteral(":/font/"), QStringLiteral(":/emoji/font/"),
                                            QStringLiteral(":/other/font/")};

// ---- QML singleton -----------------------------------------------------------------------------
const QString Constants::UriRegExpPattern = QStringLiteral(
        "(sip|sips):[[:alnum:]]+[.]*[[[:alnum:]]+[.]*[[:alnum:]]+]*:?[0-9]*?;transport=(tls|tcp|udp|dtls)");

// The expression is set once per instance and is const, which matches the CONSTANT property: no
// change signal exists for it.
Constants::Constants(QObject *parent) : QObject(parent), mUriRegExp(UriRegExpPattern) {}
