/*
 * Turns the raw reply bodies of an OpenID Connect provider into plain values and judges whether a
 * token may be used, with no network access and no stored state. The results feed one another:
 * readDiscovery settles the endpoints and the issuer, readTokens splits the token answer,
 * jwtClaims unpacks one token, and claimsProblem weighs those claims against that issuer. In the
 * token functions malformed JSON reads as an empty object, so it shows as empty or zero fields
 * rather than as an error.
 */
#include "accounts/OpenIdReplies.hpp"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

namespace openid {

namespace {

// A lifetime in seconds, as a number or a text; 0 when there is none, and at most a century (a larger one, or a number
// beyond what the clock counts, is taken as that).
qint64 toSeconds(const QJsonValue &value) {
    // The LL suffix makes the whole product 64-bit: 3,162,240,000 does not fit a 32-bit int.
    constexpr qint64 Century = 100LL * 366 * 24 * 3600;
    double seconds = 0;
    if (value.isDouble())
        seconds = value.toDouble();
    else if (value.isString())
        seconds = value.toString().toDouble();
    // Written as a negation so that NaN, which fails every ordered comparison, gives 0 too.
    if (!(seconds > 0)) return 0;
    // The cap is tested before the cast, because converting a double beyond the range of qint64 is
    // undefined. The text "3600" gives 3600, and 1e30 gives the cap.
    return seconds >= double(Century) ? Century : qint64(seconds);
}

// The "aud" claim may be one string or an array of them; a missing claim, another type or a
// non-string entry does not match.
bool audienceContains(const QJsonValue &audience, const QString &clientId) {
    if (audience.isString()) return audience.toString() == clientId;
    if (audience.isArray())
        for (const QJsonValue &entry : audience.toArray())
            if (entry.isString() && entry.toString() == clientId) return true;
    return false;
}

// An address as issuers are compared: without its query, fragment and closing "/".
QString issuerForm(const QUrl &url) {
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash).toString();
}

// Whether a URL's host is this machine: "localhost", an IPv4 address of 127.0.0.0/8 (as the URL writes it, in four
// decimal parts), "::1" or such an IPv4 address mapped into IPv6.
bool isLoopbackHost(QString host) {
    host = host.toLower();
    if (host == QLatin1String("localhost") || host == QLatin1String("::1")) return true;
    if (host.startsWith(QLatin1String("::ffff:"))) host = host.mid(7);
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127")) return false;
    for (const QString &part : parts) {
        bool number = false;
        // toUInt sets number before the last condition reads it, so their order matters. "256"
        // fails on its value and "1a" on number, which keeps out host names that merely begin with
        // "127.".
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&number) > 255 || !number) return false;
    }
    return true;
}

} // namespace

bool isAllowedEndpoint(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

Discovery readDiscovery(const QByteArray &body, const QUrl &server) {
    Discovery discovery;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // Null means the body did not parse. A JSON array does parse, gives an empty object below and
    // is refused for its absent authorization endpoint.
    if (document.isNull()) {
        discovery.problem = QStringLiteral("Reply is empty");
        discovery.errorKey = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_empty_reply_error");
        return discovery;
    }
    const QJsonObject object = document.object();
    if (!object.contains(QLatin1String("authorization_endpoint"))) {
        discovery.problem = QStringLiteral("No authorization endpoint found in OpenID configuration");
        discovery.errorKey = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_no_auth_found_in_config_error");
        return discovery;
    }
    if (!object.contains(QLatin1String("token_endpoint"))) {
        discovery.problem = QStringLiteral("No token endpoint found in OpenID configuration");
        discovery.errorKey = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_no_token_found_in_config_error");
        return discovery;
    }
    const QUrl authorizationUrl(object.value(QLatin1String("authorization_endpoint")).toString());
    const QUrl tokenUrl(object.value(QLatin1String("token_endpoint")).toString());
    // The page opened in the browser and the address that receives the code and the client secret must be secure.
    if (!isAllowedEndpoint(authorizationUrl) || !isAllowedEndpoint(tokenUrl)) {
        discovery.problem = QStringLiteral("OpenID configuration names an endpoint that is not https");
        discovery.errorKey = QT_TRANSLATE_NOOP("OIDCModel", "oidc_authentication_insecure_endpoint_error");
        return discovery;
    }
    discovery.authorizationUrl = authorizationUrl;
    discovery.tokenUrl = tokenUrl;
    const QUrl keysUrl(object.value(QLatin1String("jwks_uri")).toString());
    // A missing or disallowed key address is no refusal: keysUrl stays empty and the rest of the
    // document still counts.
    if (isAllowedEndpoint(keysUrl)) discovery.keysUrl = keysUrl;
    discovery.documentIssuer = object.value(QLatin1String("issuer")).toString();
    const QString address = issuerForm(server);
    // The document's own spelling is kept when it matches, since claimsProblem compares "iss"
    // exactly. If the document's issuer ends in "/realm/" and the server's address in "/realm",
    // the two forms agree and tokens must carry the closing slash. For a different issuer the
    // field stays empty, and claimsProblem then refuses every token.
    if (discovery.documentIssuer.isEmpty())
        discovery.issuer = address;
    else if (issuerForm(QUrl(discovery.documentIssuer)) == address)
        discovery.issuer = discovery.documentIssuer;
    return discovery;
}

Tokens readTokens(const QByteArray &body) {
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    Tokens tokens;
    tokens.accessToken = object.value(QLatin1String("access_token")).toString();
    tokens.idToken = object.value(QLatin1String("id_token")).toString();
    tokens.refreshToken = object.value(QLatin1String("refresh_token")).toString();
    tokens.expiresIn = toSeconds(object.value(QLatin1String("expires_in")));
    tokens.refreshExpiresIn = toSeconds(object.value(QLatin1String("refresh_expires_in")));
    return tokens;
}

QString tokenError(const QByteArray &body) {
    return QJsonDocument::fromJson(body).object().value(QLatin1String("error")).toString();
}

QJsonObject jwtClaims(const QString &token) {
    // The signature is not checked here: the claims are only read.
    const QStringList pieces = token.split(QLatin1Char('.'));
    if (pieces.size() < 2) return QJsonObject();
    // The payload is base64url without padding: its two special characters are mapped to those of
    // plain base64, and "=" fills it to a multiple of four, so 10 characters become 12.
    QByteArray payload = pieces.at(1).toLatin1();
    payload.replace('-', '+').replace('_', '/');
    while (payload.size() % 4 != 0)
        payload.append('=');
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromBase64(payload));
    return document.isObject() ? document.object() : QJsonObject();
}

QString claimsProblem(const QJsonObject &claims, const QString &issuer, const QString &clientId, bool idToken,
                      qint64 now) {
    if (claims.isEmpty()) return QStringLiteral("not a JSON Web Token");
    if (issuer.isEmpty() || claims.value(QLatin1String("iss")).toString() != issuer)
        return QStringLiteral("issuer is not the provider");
    const QJsonValue expiry = claims.value(QLatin1String("exp"));
    // An expiry given as text is refused like a missing one, so no token passes without a time
    // limit.
    if (!expiry.isDouble()) return QStringLiteral("no expiry time");
    // The skew lengthens the token's life: with "exp" 1000 it still passes at 1059 and is expired
    // at 1060.
    if (expiry.toDouble() + double(ClockSkewSeconds) <= double(now)) return QStringLiteral("expired");
    // Optional, unlike the expiry. With "nbf" 1000 the token is refused at 939 and accepted from
    // 940 on.
    const QJsonValue notBefore = claims.value(QLatin1String("nbf"));
    if (notBefore.isDouble() && notBefore.toDouble() > double(now + ClockSkewSeconds))
        return QStringLiteral("not valid yet");
    // An authorized party that is another client rules out both kinds of token, even when the
    // audience names this client.
    const QJsonValue party = claims.value(QLatin1String("azp"));
    if (party.isString() && party.toString() != clientId) return QStringLiteral("issued to another client");
    const bool forClient = audienceContains(claims.value(QLatin1String("aud")), clientId) ||
                           (!idToken && (party.toString() == clientId ||
                                         claims.value(QLatin1String("client_id")).toString() == clientId));
    if (!forClient) return QStringLiteral("audience is not this client");
    return QString();
}

QJsonObject readKeySet(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

} // namespace openid
