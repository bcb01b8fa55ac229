#pragma once

// AuthInfo, BearerToken: how it behaves.
//
// **Built:** all fields and accessors; `clone`; `isEqualButAlgorithms` (user name, domain, realm when both have one; no
// secrets compared); `setPasswordKeptElsewhere` (the core keeps neither the password nor its HA1 digest in the
// configuration file)
//
// **Not there yet:** —

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace talvio {

/// A bearer token (OAuth access or refresh token) with its expiry time in seconds since the epoch.
class BearerToken {
public:
    BearerToken(const std::string &token, int64_t expirationTime) : mToken(token), mExpirationTime(expirationTime) {}
    std::string getToken() const { return mToken; }
    int64_t getExpirationTime() const { return mExpirationTime; }
    std::shared_ptr<BearerToken> clone() const { return std::make_shared<BearerToken>(*this); }

private:
    std::string mToken;
    int64_t mExpirationTime = 0;
};

/// Credentials for one user at one realm/domain: password or HA1 digest, TLS certificate, or bearer tokens.
class AuthInfo {
public:
    AuthInfo() = default;
    AuthInfo(const std::string &username, const std::string &userid, const std::string &passwd, const std::string &ha1,
             const std::string &realm, const std::string &domain);

    std::shared_ptr<AuthInfo> clone() const { return std::make_shared<AuthInfo>(*this); }

    std::string getUsername() const { return mUsername; }
    void setUsername(const std::string &v) { mUsername = v; }
    std::string getUserid() const { return mUserid; }
    void setUserid(const std::string &v) { mUserid = v; }
    std::string getPassword() const { return mPassword; }
    void setPassword(const std::string &v) { mPassword = v; }
    std::string getHa1() const { return mHa1; }
    void setHa1(const std::string &v) { mHa1 = v; }
    std::string getRealm() const { return mRealm; }
    void setRealm(const std::string &v) { mRealm = v; }
    std::string getDomain() const { return mDomain; }
    void setDomain(const std::string &v) { mDomain = v; }
    /// Digest algorithm ("MD5" or "SHA-256"; empty means MD5).
    std::string getAlgorithm() const { return mAlgorithm; }
    void setAlgorithm(const std::string &v) { mAlgorithm = v; }
    std::list<std::string> getAvailableAlgorithms() const { return mAvailableAlgorithms; }
    void setAvailableAlgorithms(const std::list<std::string> &v) { mAvailableAlgorithms = v; }
    std::string getTlsCertPath() const { return mTlsCertPath; }
    void setTlsCertPath(const std::string &v) { mTlsCertPath = v; }
    std::string getTlsKeyPath() const { return mTlsKeyPath; }
    void setTlsKeyPath(const std::string &v) { mTlsKeyPath = v; }
    std::shared_ptr<const BearerToken> getAccessToken() const { return mAccessToken; }
    void setAccessToken(const std::shared_ptr<const BearerToken> &v) { mAccessToken = v; }
    std::shared_ptr<const BearerToken> getRefreshToken() const { return mRefreshToken; }
    void setRefreshToken(const std::shared_ptr<const BearerToken> &v) { mRefreshToken = v; }
    std::string getAuthorizationServer() const { return mAuthorizationServer; }
    void setAuthorizationServer(const std::string &v) { mAuthorizationServer = v; }
    std::string getTokenEndpointUri() const { return mTokenEndpointUri; }
    void setTokenEndpointUri(const std::string &v) { mTokenEndpointUri = v; }
    std::string getClientId() const { return mClientId; }
    void setClientId(const std::string &v) { mClientId = v; }
    std::string getClientSecret() const { return mClientSecret; }
    void setClientSecret(const std::string &v) { mClientSecret = v; }

    /// Whether the password, and the HA1 digest made of it, stay out of the configuration file: the application keeps
    /// the password elsewhere (the desktop's secret store) and gives it again after each start. The credential's other
    /// values go to the file as usual; a credential read from the file has it false.
    bool isPasswordKeptElsewhere() const { return mPasswordKeptElsewhere; }
    void setPasswordKeptElsewhere(bool v) { mPasswordKeptElsewhere = v; }

    /// Same user name and domain, and same realm when both know one; secrets and algorithms are not compared,
    /// so that a server's request (which carries no secret) matches the stored credentials.
    bool isEqualButAlgorithms(const std::shared_ptr<const AuthInfo> &other) const;

private:
    std::string mUsername, mUserid, mPassword, mHa1, mRealm, mDomain, mAlgorithm;
    std::list<std::string> mAvailableAlgorithms;
    std::string mTlsCertPath, mTlsKeyPath;
    std::shared_ptr<const BearerToken> mAccessToken, mRefreshToken;
    std::string mAuthorizationServer, mTokenEndpointUri, mClientId, mClientSecret;
    bool mPasswordKeptElsewhere = false;
};

} // namespace talvio
