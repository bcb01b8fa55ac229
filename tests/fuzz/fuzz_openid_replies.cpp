// The replies of an OpenID provider, which a SIP server's challenge names, as the sign-in reads them: the discovery
// document, the token endpoint's answer with the claims of its tokens, and the published key set, checked against ID
// tokens of every algorithm the sign-in takes (and the answer's own ID token).
#include "accounts/IdTokenSignature.hpp"
#include "accounts/OpenIdReplies.hpp"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
QByteArray base64Url(const QByteArray &bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Tokens whose header names each algorithm and a key id of the seeds, with a signature of the algorithm's size.
const std::vector<QByteArray> &signedTokens() {
    static const std::vector<QByteArray> tokens = [] {
        struct Kind {
            const char *alg, *kid;
            int signatureBytes;
        };
        const Kind kinds[] = {{"RS256", "r1", 256}, {"RS512", "r1", 256},   {"PS256", "r1", 256},
                              {"ES256", "e1", 64},  {"ES384", "e2", 96},    {"ES512", "e3", 132},
                              {"EdDSA", "d1", 64},  {"RS256", nullptr, 256}};
        const QByteArray claims = base64Url(R"({"iss":"https://idp.example/realm","aud":"c","exp":1767229200})");
        std::vector<QByteArray> made;
        for (const Kind &kind : kinds) {
            QJsonObject header{{"alg", kind.alg}, {"typ", "JWT"}};
            if (kind.kid) header["kid"] = kind.kid;
            made.push_back(base64Url(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' + claims + '.' +
                           base64Url(QByteArray(kind.signatureBytes, '\x5a')));
        }
        return made;
    }();
    return tokens;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const QUrl server(QStringLiteral("https://idp.example/realm?client_id=c&scope=openid"));
    const QString client = QStringLiteral("c");
    const qint64 now = 1767225600;

    const openid::Discovery discovery = openid::readDiscovery(body, server);
    const QString issuer = discovery.issuer.isEmpty() ? QStringLiteral("https://idp.example/realm") : discovery.issuer;
    (void)openid::isAllowedEndpoint(discovery.keysUrl);

    const openid::Tokens tokens = openid::readTokens(body);
    (void)openid::tokenError(body);
    for (const QString &token : {tokens.accessToken, tokens.idToken})
        for (const bool idToken : {false, true})
            (void)openid::claimsProblem(openid::jwtClaims(token), issuer, client, idToken, now);

    const QJsonObject keys = openid::readKeySet(body);
    for (const QByteArray &token : signedTokens())
        (void)idTokenSignatureProblem(token, keys);
    if (!tokens.idToken.isEmpty()) (void)idTokenSignatureProblem(tokens.idToken.toLatin1(), keys);
    return 0;
}
