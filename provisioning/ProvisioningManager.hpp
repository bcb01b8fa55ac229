#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QTimer>

// Remote provisioning: downloads the configuration document on a schedule and
// applies it to the SIP core. Lives on the GUI thread.
class ProvisioningManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ getUrl NOTIFY changed)
    Q_PROPERTY(QString status READ getStatus NOTIFY changed)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed)

public:
    explicit ProvisioningManager(QObject *parent = nullptr);
    ~ProvisioningManager() override;

    QString getUrl() const;
    QString getStatus() const;
    bool isBusy() const;

    Q_INVOKABLE void refresh(const QString &url = QString());

    void onCoreStartedChanged(bool started);
    // GUI thread: applies the provisioning address and refresh period read from the core.
    void applyConfiguration(const QString &url, int periodSeconds);
    void tryApplyPending();

signals:
    void changed();

protected:
    void loadConfiguration();

    QNetworkAccessManager networkManager;
    QTimer refreshTimer;
    QTimer applyRetryTimer;
    QString url;
    QString pendingUrl;
    QString status;
    QByteArray pendingDocument;
    QByteArray lastAppliedHash;
    bool busy = false;
    bool applying = false;
};
