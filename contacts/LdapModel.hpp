#pragma once

#include "bridge/AbstractObject.hpp"

#include "talvio/remote_contact_directory.hh"

#include <QObject>
#include <QString>
#include <memory>

// The SIP-core-thread side of one LDAP directory: its values read and written in a copy of the SIP core's directory
// and LDAP parameters, which the SIP core searches once saved, and the directory put into (save) or taken out of
// (remove) the SIP core's searched directories.
class LdapModel : public QObject, public AbstractObject {
    Q_OBJECT
public:
    // An existing directory of the SIP core, or none for a new one (made with the usual defaults, not yet added).
    explicit LdapModel(const std::shared_ptr<talvio::RemoteContactDirectory> &directory, QObject *parent = nullptr);
    ~LdapModel() override;

    // The bind passwords are kept in the desktop's secret store, one entry per server and bind DN ("ldap/<server>
    // <bind DN>"), like the other secrets of the program; the SIP core holds them in memory only and never writes
    // them to its configuration. SIP-core thread, once the core has started: a password that the configuration still
    // holds (an older version's, a deployment's) moves into the secret store and leaves the file once stored (until
    // then the SIP core keeps it there with its directory); the others are read from the secret store into their
    // directories.
    static void keepPasswordsInSecretStore();
    static QString passwordKey(const QString &serverUrl, const QString &bindDn);
    // SIP-core thread: the secret store's answer for that entry, which reaches the directories of the SIP core under
    // it that have no password yet, and the drafts of the pages opened on them before it came.
    static void giveStoredPassword(const QString &key, const std::string &password);

    bool getEnabled() const;
    void setEnabled(const bool &enabled);
    QString getServerUrl() const;
    void setServerUrl(const QString &serverUrl);
    QString getBindDn() const;
    void setBindDn(const QString &bindDn);
    QString getPassword() const;
    void setPassword(const QString &password);
    // Undoes the password's edits: the value of the last save, taken as unchanged.
    void revertPassword(const QString &saved);
    talvio::Ldap::AuthMethod getAuthMethod() const;
    void setAuthMethod(const talvio::Ldap::AuthMethod &authMethod);
    bool getTls() const;
    void setTls(const bool &tls);
    // The user's confirmation that the bind password may go without TLS (ldap:// with StartTLS off): without it
    // the SIP core sends nothing to such a server.
    bool getPasswordWithoutTls() const;
    void setPasswordWithoutTls(const bool &allowed);
    talvio::Ldap::CertVerificationMode getServerCertificatesVerificationMode() const;
    void setServerCertificatesVerificationMode(const talvio::Ldap::CertVerificationMode &mode);
    QString getBaseObject() const;
    void setBaseObject(const QString &baseObject);
    QString getFilter() const;
    void setFilter(const QString &filter);
    int getLimit() const;
    void setLimit(const int &limit);
    int getTimeout() const;
    void setTimeout(const int &timeout);
    int getDelay() const;
    void setDelay(const int &delay);
    int getMinCharacters() const;
    void setMinCharacters(const int &minCharacters);
    QString getNameAttribute() const;
    void setNameAttribute(const QString &nameAttribute);
    QString getSipAttribute() const;
    void setSipAttribute(const QString &sipAttribute);
    QString getSipDomain() const;
    void setSipDomain(const QString &sipDomain);
    bool getDebug() const;
    void setDebug(const bool &debug);

    // Replaces the directory in the SIP core by one made from the current values (every value carried over): the new
    // one is added first, and the old one removed only once the SIP core lists the new one. saved, or saveFailed (the
    // directory in the SIP core stays as it was) and false.
    bool save();
    // Takes the directory out of the SIP core; the model keeps it, and a later save adds it again.
    void remove();

    std::shared_ptr<talvio::RemoteContactDirectory> getDirectory() const { return mDirectory; }

Q_SIGNALS:
    void enabledChanged(bool enabled);
    void serverUrlChanged(QString serverUrl);
    void bindDnChanged(QString bindDn);
    void passwordChanged(QString password);
    void authMethodChanged(talvio::Ldap::AuthMethod authMethod);
    void tlsChanged(bool tls);
    void passwordWithoutTlsChanged(bool passwordWithoutTls);
    void serverCertificatesVerificationModeChanged(talvio::Ldap::CertVerificationMode mode);
    void baseObjectChanged(QString baseObject);
    void filterChanged(QString filter);
    void limitChanged(int limit);
    void timeoutChanged(int timeout);
    void delayChanged(int delay);
    void minCharactersChanged(int minCharacters);
    void nameAttributeChanged(QString nameAttribute);
    void sipAttributeChanged(QString sipAttribute);
    void sipDomainChanged(QString sipDomain);
    void debugChanged(bool debug);
    void saved();
    void saveFailed();
    void removed();
    // A password saved with the directory could not be written to the secret store: it serves this run only.
    void passwordNotStored();
    // A password the user removed, or the entry of the directory's former server or bind DN, is still in the secret
    // store: it could not be deleted there.
    void passwordNotDeleted();
    // The draft took the password the secret store gave after the page opened: the page's undo goes back to it.
    void storedPasswordRead(QString password);

private:
    // Puts the replacement in the SIP core in place of the directory; false when the SIP core did not take it.
    bool replaceDirectory(const std::shared_ptr<talvio::RemoteContactDirectory> &replacement);

    // The directory of the SIP core (mAdded: the SIP core holds it), and the edited copy with its parameters.
    std::shared_ptr<talvio::RemoteContactDirectory> mDirectory;
    bool mAdded = false;
    std::shared_ptr<talvio::RemoteContactDirectory> mDraft;
    std::shared_ptr<talvio::LdapParams> mParams;
    // The secret-store entry of the last saved password (empty for a directory never saved).
    QString mPasswordKey;
    bool mPasswordChanged = false;
    // The password the page's field shows as saved: one the user typed there and saved (the page never reads the
    // saved password, so a page opens with an empty field). Only a field that showed one can remove it by being
    // emptied.
    std::string mShownPassword;
    // Gives the draft the secret store's answer, unless the user typed a password meanwhile.
    void takeStoredPassword(const std::string &password);

    DECLARE_ABSTRACT_OBJECT
};
