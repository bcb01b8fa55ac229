#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The signature of a JSON Web Token (RFC 7515, compact form), such as an OpenID provider's ID token, checked against
// the provider's published keys (its JWK set, RFC 7517: the document that "jwks_uri" names). Algorithms: RS256, RS384,
// RS512 and PS256, PS384, PS512 (RSA keys of 2048 bits or more), ES256, ES384, ES512 and EdDSA (Ed25519). An unsigned
// token ("none"), a shared-secret algorithm (HS*), a key of another type or a key the set does not hold is refused.
// Empty when the signature is one of the set's keys'; otherwise why it is not.
QString idTokenSignatureProblem(const QByteArray &token, const QJsonObject &keySet);
