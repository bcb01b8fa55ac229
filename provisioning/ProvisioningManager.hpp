#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <list>
#include <memory>
#include <string>

class QNetworkReply;
class QUrl;
namespace talvio {
class Account;
class Config;
class Core;
} // namespace talvio

// Remote provisioning: downloads the PBX's configuration document over https on a schedule or when asked, checks it,
// and applies it to the SIP core once no call runs, with a backup and a roll-back when the core does not start with
// it. Lives on the GUI thread; the application step runs on the SIP-core thread.
//
// The credential: a Basic authorization goes only with an https request to the provisioning domain (section "app",
// key "provisioning_domain") or one of its sub-domains, with the user name of "provisioning_username" ("brevanepbx"
// by default) and the password kept in the desktop's secret store under "provisioning/password". It is never logged.
class ProvisioningManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ getUrl NOTIFY changed)
    Q_PROPERTY(QString status READ getStatus NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
    // True from the moment a document is handed to the SIP core until the core runs again (or is known not to): the
    // core may stop and start meanwhile, within a moment, and the window keeps its pages through it.
    Q_PROPERTY(bool replacingCore READ isReplacingCore NOTIFY changed)

public:
    static constexpr qint64 MaxDocumentBytes = 4194304;
    static constexpr int TransferTimeoutMs = 30000;
    static constexpr int ApplyRetryMs = 2000;
    // The entry of the secret store that holds the provisioning password; the SIP core's start-up provisioning
    // reads the same one.
    static constexpr char PasswordKey[] = "provisioning/password";

    explicit ProvisioningManager(QObject *parent = nullptr);
    ~ProvisioningManager() override;

    QString getUrl() const;
    QString getStatus() const;
    bool isBusy() const;
    bool isReplacingCore() const;

    // Starts a run: with an address (the user's), the document is applied even when it is the one applied last.
    Q_INVOKABLE void refresh(const QString &url = QString());

    void onCoreStartedChanged(bool started);
    // GUI thread: the provisioning address, the refresh period and the credential's domain and user name read from the
    // core.
    void applyConfiguration(const QString &url, int periodSeconds, const QString &domain, const QString &userName);
    void tryApplyPending();

    // A document of the SIP core's XML configuration format: well-formed, without a document type or an entity
    // reference, its root "config" in the format's namespace (talvio::Config::XmlNamespace). The SIP core's own
    // provisioning at its start takes the same documents.
    static bool isValidConfigurationDocument(const QByteArray &body);
    // Why the body is no such document (for the log), or an empty text when it is one.
    static QString configurationDocumentError(const QByteArray &body);
    // Whether the credential goes with a request to the address.
    static bool sendsCredentialTo(const QUrl &url, const QString &domain);

    // The roll-back of an application that did not start (SIP-core thread): the core stopped, every section of the
    // live configuration emptied, the backup read back, the core started again. When the backup cannot be read, the
    // running core gets the dump text it was made from, the file is kept and nothing is written to the configuration
    // file, which still holds the previous settings (written when the core stopped before the change). Whether the
    // backup was read, and whether the core started again with the previous settings.
    struct RollBack {
        bool backupRead = false;
        bool started = false;
    };
    // Where the registrations of the accounts that register stand after the SIP core started again: some still under
    // way, all registered, one or more failed, or no account registers at all.
    enum class Registration { Pending, Registered, Failed, NoAccount };
    static Registration registrationOf(const std::list<std::shared_ptr<talvio::Account>> &accounts);

    static RollBack rollBack(const std::shared_ptr<talvio::Core> &core, const std::shared_ptr<talvio::Config> &config,
                             const QString &backupPath, const std::string &dump);

signals:
    void changed();

protected:
    enum class Outcome { Deferred, Rejected, AlreadyInForce, BackupFailed, Applied, NotRestarted };

    void loadConfiguration();
    void sendRequest(const QUrl &url, bool forced, const QByteArray &authorization);
    void onDownloadFinished(QNetworkReply *reply, bool forced);
    void finishWithStatus(const QString &status);
    // saved: whether the configuration file holds what the core now runs with (or no write was needed).
    void onApplyOutcome(Outcome outcome, const QByteArray &document, const QString &url, int result, bool saved);
    // After an applied configuration: the status line follows the registrations until they have come back or failed.
    void followRegistration();
    void stopFollowingRegistration();
    void onRegistrationSettled(Registration registration);
    static void applyPendingOnCore(QPointer<ProvisioningManager> manager, const QByteArray &document,
                                   const QString &url);

    QNetworkAccessManager networkManager;
    QTimer refreshTimer;
    QTimer applyRetryTimer;
    QString url;
    QString pendingUrl;
    QString status;
    QByteArray pendingDocument;
    QByteArray lastAppliedHash;
    // The documents that could not be applied since the last one that was, each with its address and how its run
    // ended: a timer's run that downloads one of them again ends the same way without touching the core (the user's
    // run tries again). The latest MaxFailures are kept.
    struct Failure {
        QByteArray hash;
        QString url;
        QString status;
    };
    static constexpr int MaxFailures = 8;
    QList<Failure> failures;
    QString domain;
    QString userName = QStringLiteral("brevanepbx");
    bool busy = false;
    bool applying = false;
    bool replacingCore = false;
    bool followingRegistration = false;
    // The configuration last applied could not be written to the file.
    bool appliedNotSaved = false;
    QMetaObject::Connection registrationWatch;
};
