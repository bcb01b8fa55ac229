#pragma once

#include "bridge/AbstractObject.hpp"
#include "bridge/SafeConnection.hpp"

#include "talvio/remote_contact_directory.hh"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <memory>

class LdapModel;

// The GUI-thread side of one LDAP directory of the SIP core. Its seventeen directory values are written through: a
// write from QML only asks the model, and the property changes when the model reports the new value back. The
// on/off switch (enabled) is edited here and committed by save; undo brings back every value of the last save.
// The bind password is write-only for QML: it reads as an empty text.
class LdapCore : public QObject, public AbstractObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ getEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool saved READ getSaved WRITE setSaved NOTIFY savedChanged)
    Q_PROPERTY(QString serverUrl READ getServerUrl WRITE setServerUrl NOTIFY serverUrlChanged)
    Q_PROPERTY(QString bindDn READ getBindDn WRITE setBindDn NOTIFY bindDnChanged)
    Q_PROPERTY(QString password READ getPasswordForQml WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(talvio::Ldap::AuthMethod authMethod READ getAuthMethod WRITE setAuthMethod NOTIFY authMethodChanged)
    Q_PROPERTY(bool tls READ getTls WRITE setTls NOTIFY tlsChanged)
    Q_PROPERTY(bool passwordWithoutTls READ getPasswordWithoutTls WRITE setPasswordWithoutTls NOTIFY
                       passwordWithoutTlsChanged)
    // Whether the values as they are would send the bind password without TLS (which the page then says, and which
    // needs passwordWithoutTls).
    Q_PROPERTY(bool passwordInClear READ isPasswordInClear NOTIFY passwordInClearChanged)
    Q_PROPERTY(talvio::Ldap::CertVerificationMode serverCertificatesVerificationMode READ
                       getServerCertificatesVerificationMode WRITE setServerCertificatesVerificationMode NOTIFY
                               serverCertificatesVerificationModeChanged)
    Q_PROPERTY(QString baseObject READ getBaseObject WRITE setBaseObject NOTIFY baseObjectChanged)
    Q_PROPERTY(QString filter READ getFilter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int limit READ getLimit WRITE setLimit NOTIFY limitChanged)
    Q_PROPERTY(int timeout READ getTimeout WRITE setTimeout NOTIFY timeoutChanged)
    Q_PROPERTY(int delay READ getDelay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(int minCharacters READ getMinCharacters WRITE setMinCharacters NOTIFY minCharactersChanged)
    Q_PROPERTY(QString nameAttribute READ getNameAttribute WRITE setNameAttribute NOTIFY nameAttributeChanged)
    Q_PROPERTY(QString sipAttribute READ getSipAttribute WRITE setSipAttribute NOTIFY sipAttributeChanged)
    Q_PROPERTY(QString sipDomain READ getSipDomain WRITE setSipDomain NOTIFY sipDomainChanged)
    Q_PROPERTY(bool debug READ getDebug WRITE setDebug NOTIFY debugChanged)

public:
    // SIP-core thread: made with its model and linked, then moved to the GUI thread. No directory: a new one (the
    // model's defaults, not in the SIP core until saved).
    static QSharedPointer<LdapCore> create(const std::shared_ptr<talvio::RemoteContactDirectory> &directory);
    explicit LdapCore(const std::shared_ptr<talvio::RemoteContactDirectory> &directory);
    ~LdapCore() override;
    void setSelf(QSharedPointer<LdapCore> me);

    bool getEnabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    bool getSaved() const { return mSaved; }
    void setSaved(bool saved);
    QString getServerUrl() const { return mValues.serverUrl; }
    QString getBindDn() const { return mValues.bindDn; }
    QString getPassword() const { return mValues.password; }
    QString getPasswordForQml() const { return QString(); }
    talvio::Ldap::AuthMethod getAuthMethod() const { return mValues.authMethod; }
    bool getTls() const { return mValues.tls; }
    bool getPasswordWithoutTls() const { return mValues.passwordWithoutTls; }
    bool isPasswordInClear() const;
    talvio::Ldap::CertVerificationMode getServerCertificatesVerificationMode() const { return mValues.certMode; }
    QString getBaseObject() const { return mValues.baseObject; }
    QString getFilter() const { return mValues.filter; }
    int getLimit() const { return mValues.limit; }
    int getTimeout() const { return mValues.timeout; }
    int getDelay() const { return mValues.delay; }
    int getMinCharacters() const { return mValues.minCharacters; }
    QString getNameAttribute() const { return mValues.nameAttribute; }
    QString getSipAttribute() const { return mValues.sipAttribute; }
    QString getSipDomain() const { return mValues.sipDomain; }
    bool getDebug() const { return mValues.debug; }

    // Commits enabled and re-creates the directory in the SIP core from its values; saved follows.
    Q_INVOKABLE void save();
    // Brings back every value of the last save (of the construction before any): enabled and the directory values.
    Q_INVOKABLE void undo();
    // Takes the directory out of the SIP core.
    Q_INVOKABLE void remove();
    // A server address and a search base.
    Q_INVOKABLE bool isValid() const;

Q_SIGNALS:
    void setServerUrl(QString data);
    void serverUrlChanged();
    void setBindDn(QString data);
    void bindDnChanged();
    void setPassword(QString data);
    void passwordChanged();
    void setAuthMethod(talvio::Ldap::AuthMethod data);
    void authMethodChanged();
    void setTls(bool data);
    void tlsChanged();
    void setPasswordWithoutTls(bool data);
    void passwordWithoutTlsChanged();
    void passwordInClearChanged();
    void setServerCertificatesVerificationMode(talvio::Ldap::CertVerificationMode data);
    void serverCertificatesVerificationModeChanged();
    void setBaseObject(QString data);
    void baseObjectChanged();
    void setFilter(QString data);
    void filterChanged();
    void setLimit(int data);
    void limitChanged();
    void setTimeout(int data);
    void timeoutChanged();
    void setDelay(int data);
    void delayChanged();
    void setMinCharacters(int data);
    void minCharactersChanged();
    void setNameAttribute(QString data);
    void nameAttributeChanged();
    void setSipAttribute(QString data);
    void sipAttributeChanged();
    void setSipDomain(QString data);
    void sipDomainChanged();
    void setDebug(bool data);
    void debugChanged();
    void enabledChanged();
    void savedChanged();
    // The SIP core did not take the saved directory, or the debug switch's change (or is not there): it keeps the
    // directory it had. saved is false then.
    void saveFailed();
    // The password of a save could not be written to the desktop's secret store: it serves this run only.
    void passwordNotStored();
    // A password removed by a save, or the entry of the directory's former server or bind DN, could not be deleted
    // from the desktop's secret store.
    void passwordNotDeleted();

private:
    struct Values {
        QString serverUrl, bindDn, password;
        talvio::Ldap::AuthMethod authMethod = talvio::Ldap::AuthMethod::Anonymous;
        bool tls = false;
        bool passwordWithoutTls = false;
        talvio::Ldap::CertVerificationMode certMode = talvio::Ldap::CertVerificationMode::Default;
        QString baseObject, filter;
        int limit = 0, timeout = 0, delay = 0, minCharacters = 0;
        QString nameAttribute, sipAttribute, sipDomain;
        bool debug = false;
        bool enabled = false;
    };
    static Values readModel(const LdapModel &model);
    // SIP-core thread: the values of the last save back into the model (undo).
    static void writeValuesIntoModel(LdapModel &model, const Values &values);

    Values mValues;      // the model's values as last reported
    Values mSavedValues; // what the last save committed (construction before any)
    bool mEnabled = false;
    bool mSaved = false;
    std::shared_ptr<LdapModel> mLdapModel;
    QSharedPointer<SafeConnection<LdapCore, LdapModel>> mLdapModelConnection;

    DECLARE_ABSTRACT_OBJECT
};
