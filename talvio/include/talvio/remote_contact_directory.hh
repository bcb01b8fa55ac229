#pragma once

#include "talvio/types.hh"

#include <memory>
#include <string>

namespace talvio {

class LdapParams;

/// Values of an LDAP directory's settings.
class Ldap {
public:
    enum class AuthMethod { Anonymous = 0, Simple = 1 };
    /// Default: the core's rule (verify, with the core's root CA when it has one).
    enum class CertVerificationMode { Default = -1, Disabled = 0, Enabled = 1 };
    enum class DebugLevel { Off = 0, Verbose = 1 };
};

/// How to query one LDAP directory: bind, search base and filter, and which attributes give a contact's name and
/// addresses. Made by Core::createLdapParams.
class LdapParams {
public:
    LdapParams() = default;
    std::shared_ptr<LdapParams> clone() const { return std::make_shared<LdapParams>(*this); }

    void setBindDn(const std::string &dn) { mBindDn = dn; }
    const std::string &getBindDn() const { return mBindDn; }
    void setPassword(const std::string &password) { mPassword = password; }
    const std::string &getPassword() const { return mPassword; }
    void setAuthMethod(Ldap::AuthMethod method) { mAuthMethod = method; }
    Ldap::AuthMethod getAuthMethod() const { return mAuthMethod; }
    /// StartTLS on an ldap:// server (an ldaps:// server always speaks TLS).
    void enableTls(bool enable) { mTls = enable; }
    bool tlsEnabled() const { return mTls; }
    /// A simple bind whose password would cross a connection without TLS (ldap:// with StartTLS off) is refused,
    /// before anything is sent, unless the user confirmed it here (see ldapPasswordWouldGoInClear).
    void allowPasswordWithoutTls(bool allow) { mPasswordWithoutTls = allow; }
    bool passwordWithoutTlsAllowed() const { return mPasswordWithoutTls; }
    void setServerCertificatesVerificationMode(Ldap::CertVerificationMode mode) { mVerification = mode; }
    Ldap::CertVerificationMode getServerCertificatesVerificationMode() const { return mVerification; }
    void setBaseObject(const std::string &base) { mBaseObject = base; }
    const std::string &getBaseObject() const { return mBaseObject; }
    /// The search filter; each "%s" stands for the searched text, escaped before it is put in.
    void setFilter(const std::string &filter) { mFilter = filter; }
    const std::string &getFilter() const { return mFilter; }
    /// Attributes that make the display name, comma separated (their values joined by a blank).
    void setNameAttribute(const std::string &attributes) { mNameAttribute = attributes; }
    const std::string &getNameAttribute() const { return mNameAttribute; }
    /// Attributes that hold SIP addresses or phone numbers, comma separated.
    void setSipAttribute(const std::string &attributes) { mSipAttribute = attributes; }
    const std::string &getSipAttribute() const { return mSipAttribute; }
    /// Domain given to values without one ("1234" -> "sip:1234@domain").
    void setSipDomain(const std::string &domain) { mSipDomain = domain; }
    const std::string &getSipDomain() const { return mSipDomain; }
    void setDebugLevel(Ldap::DebugLevel level) { mDebugLevel = level; }
    Ldap::DebugLevel getDebugLevel() const { return mDebugLevel; }

private:
    std::string mBindDn;
    std::string mPassword;
    Ldap::AuthMethod mAuthMethod = Ldap::AuthMethod::Simple;
    bool mTls = true;
    bool mPasswordWithoutTls = false;
    Ldap::CertVerificationMode mVerification = Ldap::CertVerificationMode::Default;
    std::string mBaseObject = "dc=example,dc=com";
    std::string mFilter = "(sn=*%s*)";
    std::string mNameAttribute = "sn";
    std::string mSipAttribute = "mobile,telephoneNumber,homePhone,sn";
    std::string mSipDomain;
    Ldap::DebugLevel mDebugLevel = Ldap::DebugLevel::Off;
};

/// Whether a search of the server with these parameters would send the bind password in clear: a simple bind with a
/// bind DN and a password, to an ldap:// address with StartTLS off. Such a search needs the user's confirmation
/// (LdapParams::allowPasswordWithoutTls).
bool ldapPasswordWouldGoInClear(const std::string &serverUrl, const LdapParams &params);

/// A directory that MagicSearch queries over the network (source LdapServers). Made by
/// Core::createLdapRemoteContactDirectory; searched once added with Core::addRemoteContactDirectory.
class RemoteContactDirectory {
public:
    enum class Type { CardDAV = 0, Ldap = 1 };

    /// Use Core::createLdapRemoteContactDirectory.
    explicit RemoteContactDirectory(std::shared_ptr<LdapParams> params) : mLdap(std::move(params)) {}

    Type getType() const { return Type::Ldap; }
    /// The LDAP parameters (shared: changing them changes this directory).
    std::shared_ptr<LdapParams> getLdapRemoteContactDirectory() const { return mLdap; }

    void enable(bool enable) { mEnabled = enable; }
    bool enabled() const { return mEnabled; }
    /// "ldap://host:port" or "ldaps://host:port".
    void setServerUrl(const std::string &url) { mServerUrl = url; }
    const std::string &getServerUrl() const { return mServerUrl; }
    /// Results asked of the server at most (0: the server's own limit).
    void setLimit(unsigned int limit) { mLimit = limit; }
    unsigned int getLimit() const { return mLimit; }
    /// Seconds a connection or a search may take.
    void setTimeout(unsigned int seconds) { mTimeout = seconds; }
    unsigned int getTimeout() const { return mTimeout; }
    /// Milliseconds a search waits before querying; a newer search in that time replaces it.
    void setDelay(unsigned int milliseconds) { mDelay = milliseconds; }
    unsigned int getDelay() const { return mDelay; }
    /// Shorter search texts do not query the directory.
    void setMinCharacters(unsigned int count) { mMinCharacters = count; }
    unsigned int getMinCharacters() const { return mMinCharacters; }

private:
    std::shared_ptr<LdapParams> mLdap;
    bool mEnabled = true;
    std::string mServerUrl = "ldap://127.0.0.1";
    unsigned int mLimit = 50;
    unsigned int mTimeout = 5;
    unsigned int mDelay = 500;
    unsigned int mMinCharacters = 0;
};

} // namespace talvio
