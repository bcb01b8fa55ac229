/*
 * Answers SIP digest challenges from stored credentials. answer reads the challenge through
 * readDigestChallenge, gives up when the same challenger has refused before, and then returns
 * either credentials for the SIP stack to use itself or a complete header made by
 * digestAuthorization. mTries, mLastRealm and mLastProxy carry over between calls, which is how a
 * repeated challenge is told from a new one. A refusal comes with its reason in why.
 */
#include "sip/authenticator.hh"
#include "base/text.hh"
#include "talvio/auth_info.hh"

#include <algorithm>
#include <openssl/rand.h>

#include <sofia-sip/msg_header.h>
#include <sofia-sip/sip.h>

namespace talvio {

namespace {

// These characters would end or break a quoted header parameter, and digestAuthorization inserts
// its values without escaping them.
bool quotable(const std::string &text) { return text.find_first_of("\"\\\r\n") == std::string::npos; }

} // namespace

Authenticator::Answer::~Answer() { std::fill(stackCredentials.begin(), stackCredentials.end(), '\0'); }

bool readDigestChallenge(int status, const sip_s *sip, DigestChallenge &out) {
    if (!sip || (status != 401 && status != 407)) return false;
    const msg_auth_t *challenge = status == 401 ? sip->sip_www_authenticate : sip->sip_proxy_authenticate;
    // Takes the first Digest entry that has parameters and passes over other schemes; later Digest
    // entries are not considered.
    for (; challenge; challenge = challenge->au_next)
        if (challenge->au_scheme && toLower(challenge->au_scheme) == "digest" && challenge->au_params) break;
    if (!challenge) return false;
    out = {};
    out.proxy = status == 407;
    out.realm = unquote(msg_params_find(challenge->au_params, "realm="));
    out.nonce = unquote(msg_params_find(challenge->au_params, "nonce="));
    out.opaque = unquote(msg_params_find(challenge->au_params, "opaque="));
    out.qop = unquote(msg_params_find(challenge->au_params, "qop="));
    // Without this parameter out.algorithm keeps the default of DigestChallenge.
    if (const char *algorithm = msg_params_find(challenge->au_params, "algorithm=")) out.algorithm = unquote(algorithm);
    out.stale = toLower(unquote(msg_params_find(challenge->au_params, "stale="))) == "true";
    return true;
}

std::string digestAuthorization(const DigestChallenge &challenge, const std::string &user, const std::string &ha1,
                                const std::string &method, const std::string &uri) {
    if (challenge.nonce.empty() || !quotable(challenge.nonce) || !quotable(challenge.realm) ||
        !quotable(challenge.opaque) || !quotable(user) || !quotable(uri))
        return {};
    bool qopAuth = false;
    // Splits the list at commas: "auth-int, auth" yields auth after trimming, while auth-int alone
    // does not match. Moving start to one past the size is what ends the loop.
    for (size_t start = 0; start <= challenge.qop.size();) {
        size_t end = challenge.qop.find(',', start);
        if (end == std::string::npos) end = challenge.qop.size();
        std::string token = challenge.qop.substr(start, end - start);
        token.erase(0, token.find_first_not_of(" \t"));
        token.erase(token.find_last_not_of(" \t") + 1);
        if (token == "auth") qopAuth = true;
        start = end + 1;
    }
    if (!challenge.qop.empty() && !qopAuth) return {}; // only auth-int offered
    unsigned char random[8];
    if (RAND_bytes(random, sizeof random) != 1) return {};
    const std::string cnonce = hexText(random, sizeof random);
    const std::string nc = "00000001";
    const std::string &algorithm = challenge.algorithm;
    const std::string ha2 = hexDigest(algorithm, method + ":" + uri);
    // A challenge without qop gets the older form of the response, with no count or client nonce
    // in the hash.
    const std::string response =
            qopAuth ? hexDigest(algorithm, ha1 + ":" + challenge.nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2)
                    : hexDigest(algorithm, ha1 + ":" + challenge.nonce + ":" + ha2);
    std::string header = "Digest username=\"" + user + "\", realm=\"" + challenge.realm + "\", nonce=\"" +
                         challenge.nonce + "\", uri=\"" + uri + "\", response=\"" + response +
                         "\", algorithm=" + algorithm;
    if (qopAuth) header += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\"";
    if (!challenge.opaque.empty()) header += ", opaque=\"" + challenge.opaque + "\"";
    return header;
}

Authenticator::Answer Authenticator::answer(int status, const sip_s *sip, const std::shared_ptr<const AuthInfo> &info,
                                            const std::string &method, const std::string &uri) {
    Answer out;
    DigestChallenge challenge;
    if (!readDigestChallenge(status, sip, challenge)) {
        out.why = "no digest challenge";
        return out;
    }
    out.realm = challenge.realm;
    out.proxy = challenge.proxy;
    // The same challenger asking again without saying that its nonce went stale: what was sent is refused.
    const bool rejected =
            mTries > 0 && !challenge.stale && challenge.realm == mLastRealm && challenge.proxy == mLastProxy;
    // A stale nonce does not count as a refusal, yet answering it still uses up a try, so a server
    // that keeps saying stale is stopped by MaxTries.
    if (rejected || mTries >= MaxTries) {
        out.why = "credentials rejected";
        return out;
    }
    mLastRealm = challenge.realm;
    mLastProxy = challenge.proxy;
    if (!info) {
        out.why = "no credentials for realm " + challenge.realm;
        return out;
    }
    const std::string user = info->getUserid().empty() ? info->getUsername() : info->getUserid();
    // The colon separates realm, user and password in stackCredentials and in the text hashed for
    // ha1, so one inside the user would shift the fields.
    if (user.empty() || user.find_first_of(":\"\\") != std::string::npos || !quotable(challenge.realm)) {
        out.why = "credentials cannot be used for realm " + challenge.realm;
        return out;
    }
    const std::string algorithm = toLower(challenge.algorithm);
    // MD5 with a password is left to the stack, which gets the plain password; a stored hash or
    // another algorithm continues below.
    if (!info->getPassword().empty() && algorithm == "md5") {
        out.kind = Answer::Kind::Stack;
        out.stackCredentials = "Digest:\"" + challenge.realm + "\":" + user + ":" + info->getPassword();
        ++mTries;
        return out;
    }
    std::string ha1;
    if (!info->getPassword().empty()) {
        ha1 = hexDigest(algorithm, user + ":" + challenge.realm + ":" + info->getPassword());
    } else {
        const std::string stored = toLower(info->getAlgorithm().empty() ? "MD5" : info->getAlgorithm());
        const bool realmFits = info->getRealm().empty() || info->getRealm() == challenge.realm;
        // A stored hash already includes the realm and depends on the algorithm, so one made with
        // SHA-256 cannot answer an MD5 challenge. No stored algorithm means MD5, and an empty
        // stored realm is accepted for any challenge.
        if (info->getHa1().empty() || stored != algorithm || !realmFits) {
            out.why = "no credentials for realm " + challenge.realm + " (" + challenge.algorithm + ")";
            return out;
        }
        ha1 = info->getHa1();
    }
    out.ha1 = info->getPassword().empty();
    if (algorithm != "md5" && algorithm != "sha-256") {
        out.why = "unsupported digest algorithm " + challenge.algorithm;
        return out;
    }
    out.header = digestAuthorization(challenge, user, ha1, method, uri);
    if (out.header.empty()) {
        out.why = "unusable challenge for realm " + challenge.realm;
        return out;
    }
    out.kind = Answer::Kind::Header;
    // Counted only once an answer exists, so missing credentials do not make the next challenge
    // look like a refusal.
    ++mTries;
    return out;
}

} // namespace talvio
