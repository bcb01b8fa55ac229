/*
 * Checks a token's signature with OpenSSL and returns an empty string on success or a readable
 * reason for refusal. The algorithm named in the token's header selects the key type, digest and
 * padding; then each fitting entry of the key set is turned into an OpenSSL key and tried until
 * one verifies. Malformed keys and signatures become empty or null values on the way, which the
 * next step refuses. The token's middle part is used only as signed bytes and is not decoded here.
 */
#include "accounts/IdTokenSignature.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QList>

#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

namespace {
// These deleters let unique_ptr free the OpenSSL objects on every early return below.
struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct BuilderFree {
    void operator()(OSSL_PARAM_BLD *builder) const { OSSL_PARAM_BLD_free(builder); }
};
struct ParamsFree {
    void operator()(OSSL_PARAM *params) const { OSSL_PARAM_free(params); }
};
struct NumberFree {
    void operator()(BIGNUM *number) const { BN_free(number); }
};
struct EcSignatureFree {
    void operator()(ECDSA_SIG *signature) const { ECDSA_SIG_free(signature); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Number = std::unique_ptr<BIGNUM, NumberFree>;

// Rsa and RsaPss use the same keys and differ in padding; Ec alone needs its signature converted
// to DER.
enum class Family { Rsa, RsaPss, Ec, EdDsa };
struct Algorithm {
    Family family;
    // Null for EdDSA, which hashes internally: OpenSSL expects no digest for such a key.
    const EVP_MD *digest;
    // EC: the curve's JWK name and its byte size.
    const char *curve = nullptr;
    // The length of one coordinate and of each half of a signature. For P-521, 521 bits round up
    // to 66 bytes.
    int curveBytes = 0;
};

// Names are compared exactly, including case. On false the output is left as it was and must not
// be used.
bool algorithmOf(const QString &name, Algorithm &algorithm) {
    if (name == QLatin1String("RS256"))
        algorithm = {Family::Rsa, EVP_sha256()};
    else if (name == QLatin1String("RS384"))
        algorithm = {Family::Rsa, EVP_sha384()};
    else if (name == QLatin1String("RS512"))
        algorithm = {Family::Rsa, EVP_sha512()};
    else if (name == QLatin1String("PS256"))
        algorithm = {Family::RsaPss, EVP_sha256()};
    else if (name == QLatin1String("PS384"))
        algorithm = {Family::RsaPss, EVP_sha384()};
    else if (name == QLatin1String("PS512"))
        algorithm = {Family::RsaPss, EVP_sha512()};
    else if (name == QLatin1String("ES256"))
        algorithm = {Family::Ec, EVP_sha256(), "P-256", 32};
    else if (name == QLatin1String("ES384"))
        algorithm = {Family::Ec, EVP_sha384(), "P-384", 48};
    else if (name == QLatin1String("ES512"))
        algorithm = {Family::Ec, EVP_sha512(), "P-521", 66};
    else if (name == QLatin1String("EdDSA"))
        algorithm = {Family::EdDsa, nullptr};
    else
        return false;
    return true;
}

// A missing member, a value that is not a string and invalid base64url all give an empty array,
// which the checks in keyOf() turn into "no key".
QByteArray fromBase64Url(const QJsonValue &value) {
    const auto decoded = QByteArray::fromBase64Encoding(
            value.toString().toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// Reads the bytes as an unsigned big-endian number: 01 00 01 gives 65537. Empty input gives zero,
// which keyOf() refuses for both RSA numbers.
Number numberOf(const QByteArray &bytes) {
    return Number(BN_bin2bn(reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), nullptr));
}

// The builder only refers to the pushed numbers and strings until OSSL_PARAM_BLD_to_param() copies
// them, so the caller must keep them alive during this call.
Key keyFromParams(const char *type, OSSL_PARAM_BLD *builder) {
    std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(builder));
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> context(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
    EVP_PKEY *key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return nullptr;
    return Key(key);
}

// The public key of a JWK for the algorithm; none when the key is of another type or does not fit it.
Key keyOf(const QJsonObject &jwk, const Algorithm &algorithm) {
    const QString type = jwk.value(QStringLiteral("kty")).toString();
    if (algorithm.family == Family::Rsa || algorithm.family == Family::RsaPss) {
        if (type != QLatin1String("RSA")) return nullptr;
        Number n = numberOf(fromBase64Url(jwk.value(QStringLiteral("n"))));
        Number e = numberOf(fromBase64Url(jwk.value(QStringLiteral("e"))));
        std::unique_ptr<OSSL_PARAM_BLD, BuilderFree> builder(OSSL_PARAM_BLD_new());
        // BN_num_bits() ignores leading zeros, so a 1024-bit modulus padded to 256 bytes still
        // counts as 1024 bits and is refused.
        if (!n || !e || BN_is_zero(e.get()) || BN_num_bits(n.get()) < 2048 || !builder ||
            OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) != 1 ||
            OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.get()) != 1)
            return nullptr;
        return keyFromParams("RSA", builder.get());
    }
    if (algorithm.family == Family::Ec) {
        // The curve must be the algorithm's own: a P-384 key is not used for ES256.
        if (type != QLatin1String("EC") ||
            jwk.value(QStringLiteral("crv")).toString() != QLatin1String(algorithm.curve))
            return nullptr;
        const QByteArray x = fromBase64Url(jwk.value(QStringLiteral("x")));
        const QByteArray y = fromBase64Url(jwk.value(QStringLiteral("y")));
        // Coordinates have a fixed length, leading zeros included: a P-256 coordinate of 31 bytes
        // is refused.
        if (x.size() != algorithm.curveBytes || y.size() != algorithm.curveBytes) return nullptr;
        // The uncompressed point format: a 04 byte, then x, then y, which makes 65 bytes for
        // P-256.
        const QByteArray point = QByteArray(1, '\x04') + x + y;
        // OpenSSL's group names differ from the JWK ones: prime256v1 is P-256.
        const char *group = algorithm.curveBytes == 32   ? "prime256v1"
                            : algorithm.curveBytes == 48 ? "secp384r1"
                                                         : "secp521r1";
        std::unique_ptr<OSSL_PARAM_BLD, BuilderFree> builder(OSSL_PARAM_BLD_new());
        if (!builder || OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, group, 0) != 1 ||
            OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(),
                                             size_t(point.size())) != 1)
            return nullptr;
        return keyFromParams("EC", builder.get());
    }
    // Only EdDSA gets here, as the RSA and EC branches return in every case.
    if (type != QLatin1String("OKP") || jwk.value(QStringLiteral("crv")).toString() != QLatin1String("Ed25519"))
        return nullptr;
    const QByteArray x = fromBase64Url(jwk.value(QStringLiteral("x")));
    if (x.size() != 32) return nullptr;
    return Key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                           reinterpret_cast<const unsigned char *>(x.constData()), size_t(x.size())));
}

// ES signatures are the two numbers side by side (RFC 7518, 3.4); OpenSSL takes them in DER.
QByteArray derOfEcSignature(const QByteArray &raw, int curveBytes) {
    // Exactly two halves of equal size: 64 bytes for ES256, 132 for ES512.
    if (raw.size() != 2 * curveBytes) return {};
    std::unique_ptr<ECDSA_SIG, EcSignatureFree> signature(ECDSA_SIG_new());
    Number r = numberOf(raw.left(curveBytes)), s = numberOf(raw.mid(curveBytes));
    // On success ECDSA_SIG_set0() takes ownership of r and s, so both are released below to avoid
    // freeing them twice. On failure the two pointers still own them.
    if (!signature || !r || !s || ECDSA_SIG_set0(signature.get(), r.get(), s.get()) != 1) return {};
    r.release();
    s.release();
    // The first call only measures. The second writes and moves its pointer forward, which is why
    // it gets a separate variable.
    const int size = i2d_ECDSA_SIG(signature.get(), nullptr);
    if (size <= 0) return {};
    QByteArray der(size, '\0');
    auto *out = reinterpret_cast<unsigned char *>(der.data());
    return i2d_ECDSA_SIG(signature.get(), &out) == size ? der : QByteArray();
}

bool verifies(EVP_PKEY *key, const Algorithm &algorithm, const QByteArray &signedPart, const QByteArray &signature) {
    const QByteArray given =
            algorithm.family == Family::Ec ? derOfEcSignature(signature, algorithm.curveBytes) : signature;
    // Also catches an EC signature that could not be converted.
    if (given.isEmpty()) return false;
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Owned by the digest context and freed with it, so it gets no deleter of its own.
    EVP_PKEY_CTX *keyContext = nullptr;
    if (!context || EVP_DigestVerifyInit(context.get(), &keyContext, algorithm.digest, nullptr, key) != 1) return false;
    if (algorithm.family == Family::Rsa && EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return false;
    // The salt must be as long as the digest, 32 bytes for PS256; a signature with another salt
    // length fails.
    if (algorithm.family == Family::RsaPss &&
        (EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) != 1 ||
         EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_DIGEST) != 1))
        return false;
    // Compared with 1 because errors can be negative, which would count as true. Ed25519 requires
    // this one-shot call, as it cannot take its data in pieces.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(given.constData()),
                            size_t(given.size()), reinterpret_cast<const unsigned char *>(signedPart.constData()),
                            size_t(signedPart.size())) == 1;
}
} // namespace

QString idTokenSignatureProblem(const QByteArray &token, const QJsonObject &keySet) {
    // Exactly three parts; an encrypted token in compact form has five and stops here.
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3) return QStringLiteral("not a signed token in compact form");
    const auto header = QByteArray::fromBase64Encoding(parts[0], QByteArray::Base64UrlEncoding |
                                                                         QByteArray::AbortOnBase64DecodingErrors);
    const auto signature = QByteArray::fromBase64Encoding(parts[2], QByteArray::Base64UrlEncoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    // An unreadable header leaves the fields empty, so the name is empty and the next check
    // refuses it.
    const QJsonObject fields = header ? QJsonDocument::fromJson(*header).object() : QJsonObject();
    const QString name = fields.value(QStringLiteral("alg")).toString();
    Algorithm algorithm{};
    if (!algorithmOf(name, algorithm)) return QStringLiteral("the algorithm \"%1\" is not accepted").arg(name);
    if (!signature || (*signature).isEmpty()) return QStringLiteral("the token has no signature");
    // The signature covers the encoded text as received; decoding and encoding it again could
    // change the bytes.
    const QByteArray signedPart = parts[0] + '.' + parts[1];
    // A token without a kid is tried against each key that passes the other filters.
    const QJsonValue kid = fields.value(QStringLiteral("kid"));
    int candidates = 0;
    for (const QJsonValue &entry : keySet.value(QStringLiteral("keys")).toArray()) {
        const QJsonObject jwk = entry.toObject();
        // A key named by the token, meant for signatures and, when it says, for this algorithm.
        if (kid.isString() && jwk.value(QStringLiteral("kid")) != kid) continue;
        if (jwk.contains(QStringLiteral("use")) && jwk.value(QStringLiteral("use")).toString() != QLatin1String("sig"))
            continue;
        if (jwk.contains(QStringLiteral("alg")) && jwk.value(QStringLiteral("alg")).toString() != name) continue;
        Key key = keyOf(jwk, algorithm);
        // Not counted as a candidate: for an RS256 token, a set holding only EC keys ends with
        // "publishes no key".
        if (!key) continue;
        ++candidates;
        if (verifies(key.get(), algorithm, signedPart, *signature)) return {};
    }
    // Separates two failures: usable keys were tried and none verified, or there was nothing to
    // try.
    return candidates ? QStringLiteral("the signature is not the provider's")
                      : QStringLiteral("the provider publishes no key for this token");
}
