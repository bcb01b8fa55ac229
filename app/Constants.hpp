#pragma once

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Fixed values of the program.
//
// The static members are the process-wide constants that the units share (image provider
// identifiers, CRM connector defaults, settings sections, autostart location, in-app
// notification documents); they are built once before main() and never change.
//
// An instance is the QML singleton "ConstantsCpp": constant properties that the documents read.
class Constants : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString PasswordRecoveryUrl READ getPasswordRecoveryUrl CONSTANT)
    Q_PROPERTY(QString CguUrl READ getCguUrl CONSTANT)
    Q_PROPERTY(QString PrivatePolicyUrl READ getPrivatePolicyUrl CONSTANT)
    Q_PROPERTY(QString ContactUrl READ getContactUrl CONSTANT)
    Q_PROPERTY(QString TranslationUrl READ getTranslationUrl CONSTANT)
    Q_PROPERTY(bool publicTalvioAccountCreation READ getPublicTalvioAccountCreation CONSTANT)
    Q_PROPERTY(bool publicTalvioServiceLinks READ getPublicTalvioServiceLinks CONSTANT)
    Q_PROPERTY(bool thirdPartySipAccounts READ getThirdPartySipAccounts CONSTANT)
    Q_PROPERTY(bool remoteProvisioning READ getRemoteProvisioning CONSTANT)
    Q_PROPERTY(bool remoteProvisioningOnly READ getRemoteProvisioningOnly CONSTANT)
    Q_PROPERTY(bool updateChecks READ getUpdateChecks CONSTANT)
    Q_PROPERTY(QString DefaultFont READ getDefaultFont CONSTANT)
    Q_PROPERTY(QString DefaultLocale READ getDefaultLocale CONSTANT)
    Q_PROPERTY(int maxMosaicParticipants READ getMaxMosaicParticipants CONSTANT)
    Q_PROPERTY(QStringList reactionsList READ getReactionsList CONSTANT)
    Q_PROPERTY(QRegularExpression uriRegExp READ getUriRegExp CONSTANT)

public:
    explicit Constants(QObject *parent = nullptr);

    QRegularExpression getUriRegExp() const { return mUriRegExp; }
    QString getPasswordRecoveryUrl() const { return PasswordRecoveryUrl; }
    QString getCguUrl() const { return CguUrl; }
    QString getPrivatePolicyUrl() const { return PrivatePolicyUrl; }
    QString getContactUrl() const { return ContactUrl; }
    QString getTranslationUrl() const { return TranslationUrl; }
    bool getPublicTalvioAccountCreation() const { return publicTalvioAccountCreation; }
    bool getPublicTalvioServiceLinks() const { return publicTalvioServiceLinks; }
    bool getThirdPartySipAccounts() const { return thirdPartySipAccounts; }
    bool getRemoteProvisioning() const { return remoteProvisioning; }
    bool getRemoteProvisioningOnly() const { return remoteProvisioningOnly; }
    bool getUpdateChecks() const { return updateChecks; }
    QString getDefaultFont() const { return DefaultFont; }
    QString getDefaultLocale() const { return DefaultLocale; }
    int getMaxMosaicParticipants() const { return maxMosaicParticipants; }
    QStringList getReactionsList() const { return reactionsList; }

    // ---- Values of the QML singleton ----------------------------------------------------------
    static inline const QString PasswordRecoveryUrl = QStringLiteral("https://account.brevane.example/recovery/email");
    static inline const QString CguUrl = QStringLiteral("https://account.brevane.example/en/terms-of-use/");
    static inline const QString PrivatePolicyUrl = QStringLiteral("https://brevane-pbx.invalid/brevane-pbx");
    static inline const QString ContactUrl = QStringLiteral("https://brevane-pbx.invalid/brevane-pbx");
    static inline const QString TranslationUrl = QStringLiteral("https://brevane-pbx.invalid/brevane-pbx");
    static inline const bool publicTalvioAccountCreation = false;
    static inline const bool publicTalvioServiceLinks = false;
    static inline const bool thirdPartySipAccounts = false;
    static inline const bool remoteProvisioning = true;
    static inline const bool remoteProvisioningOnly = true;
    // Offered to the documents, but no look-up for updates follows it: those follow the user's setting (at start),
    // the help page's button and a provisioned manifest address.
    static inline const bool updateChecks = false;
    static inline const QString DefaultFont = QStringLiteral("Noto Sans");
    static inline const QString DefaultLocale = QStringLiteral("en_EN");
    static inline const int maxMosaicParticipants = 6;
    static inline const QStringList reactionsList = {QStringLiteral("\u2764\uFE0F"), QStringLiteral("\U0001F44D"),
                                                     QStringLiteral("\U0001F602"),   QStringLiteral("\U0001F62E"),
                                                     QStringLiteral("\U0001F622"),   QStringLiteral("\U0001F620")};
    static const QString UriRegExpPattern;

    // ---- Image provider identifiers ("image://<id>/<path>") -----------------------------------
    static const QString AvatarProviderId;     // AvatarProvider
    static const QString EmojiProviderId;      // EmojiProvider
    static const QString ImageProviderId;      // ImageProvider
    static const QString ScreenProviderId;     // ScreenProvider
    static const QString WindowProviderId;     // WindowProvider
    static const QString WindowIconProviderId; // WindowIconProvider
    static const QString ThumbnailProviderId;  // ThumbnailProvider

    // ---- CRM connectors -----------------------------------------------------------------------
    static const QString ZohoClientId;
    static const QString ZohoAccountsServer;
    static const QString ZohoBrokerUrl;
    static const QString ZohoRedirectUri;
    static const QStringList ZohoScopes;
    static const QString ZohoCredentialTarget;
    static const QString ReapitPlatformApiBase;
    static const QString ReapitAuthorizationEndpoint;
    static const QString ReapitTokenEndpoint;
    static const QString ReapitRedirectUri;
    static const QString ReapitCredentialTarget;
    static const QString SalesforceRedirectUri;
    static const QString SalesforceCredentialTarget;
    static const QString JupixAuthorizationEndpoint;
    static const QString JupixApiBase;
    static const QString JupixRedirectUri;
    static const QString JupixCredentialTarget;
    static const QString OpenCrmCredentialTarget;
    static const QStringList OpenCrmSearchActions;
    static const QStringList OpenCrmRecordModules;

    // ---- Autostart ----------------------------------------------------------------------------
    static const QString AutoStartRunPath;

    // ---- Settings sections of the SIP core configuration --------------------------------------
    static const QString UiSection;
    static const QString AppSection;
    static const QString CardDavSection;

    // ---- In-app notifications -----------------------------------------------------------------
    struct NotificationDocument {
        QString fileName;
        int first;  // meaning owned by Notifier
        int second; // meaning owned by Notifier
    };
    static const QString NotificationDocumentFolder;
    // Indexed by notification kind: 0 received message, 1 received call.
    static const QList<NotificationDocument> NotificationDocuments;

    // ---- Embedded resources -------------------------------------------------------------------
    static const QString LanguagesFolder; // ":/data/languages/"
    static const QStringList FontFolders; // loaded by initFonts, in this order

private:
    const QRegularExpression mUriRegExp;
};
