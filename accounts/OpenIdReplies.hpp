#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// What an OpenID Connect sign-in reads of its provider's replies (the discovery document, the token endpoint's answer
// and the published key set), apart from the network: the provider is named by a SIP server's challenge, so every
// reply is outside input.
namespace openid {

// The most a reply may hold: a longer one is aborted while it arrives.
inline constexpr qint64 MaxReplyBytes = 1024 * 1024;
// Seconds of clock difference allowed between this machine and the provider.
inline constexpr qint64 ClockSkewSeconds = 60;

// An endpoint is reached over https only; plain http is accepted for a provider on this machine.
bool isAllowedEndpoint(const QUrl &url);

// The discovery document of the provider whose address is server. On a refusal, problem says why (for the log) and
// errorKey names the user's message (context "OIDCModel"). The issuer is the one the tokens must name: the
// document's, when it is the address discovery was asked of (RFC 8414, OpenID Connect Discovery 4.3: the same but for
// a closing "/"), the server's address when the document names none; empty when the document names another one, so
// that no token of that provider is taken as proof of anything.
struct Discovery {
    QString problem;
    const char *errorKey = nullptr;
    QUrl authorizationUrl;
    QUrl tokenUrl;
    QUrl keysUrl; // empty when none is published over an allowed address
    QString issuer;
    QString documentIssuer; // as the document gives it, for the log
};
Discovery readDiscovery(const QByteArray &body, const QUrl &server);

// The token endpoint's answer (a 2xx reply's body). An empty access token means none was given.
struct Tokens {
    QString accessToken;
    QString idToken;
    QString refreshToken;
    qint64 expiresIn = 0;
    qint64 refreshExpiresIn = 0;
};
Tokens readTokens(const QByteArray &body);
// The "error" code of a refused token request (its description may repeat what was sent: not read).
QString tokenError(const QByteArray &body);

// The claims of a JSON Web Token, unchecked: empty when it is not one.
QJsonObject jwtClaims(const QString &token);

// Why the claims of a token received from the token endpoint cannot tell who signed in, or (for an ID token) cannot be
// handed to the SIP server; empty when they can. The token must come from the provider's issuer, be meant for this
// client and be valid now (exp, and nbf when given, with the clock skew). An ID token is meant for the client when its
// audience names it (and its authorized party, when given, is the client); an access token may name the client as its
// authorized party or client id instead, its audience being the resource server.
QString claimsProblem(const QJsonObject &claims, const QString &issuer, const QString &clientId, bool idToken,
                      qint64 now);

// The published key set (the document that "jwks_uri" names) as a JSON object; empty when the reply is not one.
QJsonObject readKeySet(const QByteArray &body);

} // namespace openid
