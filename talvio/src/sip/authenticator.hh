#pragma once

#include <memory>
#include <string>

struct sip_s;

namespace talvio {

class AuthInfo;

/// One digest challenge (RFC 7616) of a WWW-Authenticate or Proxy-Authenticate header, SIP or HTTP.
struct DigestChallenge {
    std::string realm, nonce, opaque, algorithm = "MD5", qop;
    bool stale = false;
    bool proxy = false; // Proxy-Authenticate (407)
};

/// Reads the first digest challenge of a 401 or 407 SIP answer; false when it has none.
bool readDigestChallenge(int status, const sip_s *sip, DigestChallenge &out);

/// The Authorization header value answering the challenge for the request (method, request URI) from an HA1 of the
/// challenge's algorithm (MD5 or SHA-256), qop "auth" or none; "" when the challenge cannot be answered
/// (auth-int only, values that cannot be quoted).
std::string digestAuthorization(const DigestChallenge &challenge, const std::string &user, const std::string &ha1,
                                const std::string &method, const std::string &uri);

/// Answers the digest challenges of one request (REGISTER, INVITE and re-INVITE, MESSAGE, SUBSCRIBE, PUBLISH,
/// REFER) from the core's credentials: the password, or a stored HA1 of the challenge's algorithm. The stack answers
/// an MD5 challenge itself from a password (and keeps answering the request's later challenges); an HA1, or SHA-256,
/// gives a header that the request's owner sends in a new request. A bounded number of tries per request.
class Authenticator {
public:
    static constexpr int MaxTries = 3;

    struct Answer {
        enum class Kind { None, Stack, Header } kind = Kind::None;
        std::string stackCredentials; // Kind::Stack: what nua_authenticate takes
        std::string header;           // Kind::Header: Authorization or Proxy-Authorization value
        bool proxy = false;           // the header is a Proxy-Authorization
        std::string realm;            // of the challenge
        std::string why;              // Kind::None: why nothing was sent
        bool ha1 = false;             // answered from a stored HA1
        ~Answer();
    };

    /// The answer to a 401/407 of the request (method, request URI) with the credentials found for the
    /// challenge's realm (null: none); counts a try when something is sent.
    Answer answer(int status, const sip_s *sip, const std::shared_ptr<const AuthInfo> &info, const std::string &method,
                  const std::string &uri);
    /// The request was accepted: the next challenge starts a new count.
    void succeeded() {
        mTries = 0;
        mLastRealm.clear();
    }
    int tries() const { return mTries; }

private:
    int mTries = 0;
    std::string mLastRealm; // of the challenge last answered
    bool mLastProxy = false;
};

} // namespace talvio
