/*
 * Builds a credentials record and decides whether two such records belong to the same account,
 * leaving user id, password and HA1 out of the comparison.
 */
#include "talvio/auth_info.hh"

#include <algorithm>
#include <cctype>

namespace talvio {

namespace {
// The size test comes first because std::equal() reads b for as many characters as a has.
bool sameCaseless(const std::string &a, const std::string &b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}
} // namespace

AuthInfo::AuthInfo(const std::string &username, const std::string &userid, const std::string &passwd,
                   const std::string &ha1, const std::string &realm, const std::string &domain)
    : mUsername(username), mUserid(userid), mPassword(passwd), mHa1(ha1), mRealm(realm), mDomain(domain) {}

bool AuthInfo::isEqualButAlgorithms(const std::shared_ptr<const AuthInfo> &other) const {
    if (!other) return false;
    if (mUsername != other->mUsername) return false;
    if (!sameCaseless(mDomain, other->mDomain)) return false;
    // An empty realm on either side matches any realm; two set realms must be identical.
    if (!mRealm.empty() && !other->mRealm.empty() && mRealm != other->mRealm) return false;
    return true;
}

} // namespace talvio
