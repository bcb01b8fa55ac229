/*
 * Checks a signature over a streamed message, with affine curve arithmetic on OpenSSL's big
 * numbers and its SHA-512. begin parses the signature and the key and hashes R and the key, update
 * feeds message pieces into the same digest, and finish reduces that digest to k and compares a
 * recomputed point with R. The state shared by these calls exists only after a successful begin
 * and is used up by finish. The curve's constants are computed anew in begin and again in finish.
 */
#include "updatecommon/Ed25519.hpp"

#include <algorithm>
#include <cstring>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace update {
namespace {
struct BnDeleter {
    void operator()(BIGNUM *n) const { BN_free(n); }
};
struct BnContextDeleter {
    void operator()(BN_CTX *c) const { BN_CTX_free(c); }
};
struct DigestDeleter {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnDeleter>;

// Holds 0, or null when the allocation fails, so callers test the pointer before use.
Bn number() { return Bn(BN_new()); }

// Points of the twisted Edwards curve -x^2 + y^2 = 1 + d x^2 y^2 over the field of p = 2^255 - 19, in affine form.
// The addition law is complete on this curve (d is not a square): it adds any two points, a point to itself too.
struct Point {
    // Both are kept reduced to 0..p-1; encode and the parity tests on x rely on it.
    Bn x, y;
};

class Curve {
public:
    // True only once the constants and the base point are all computed; callers test it before
    // they use the curve.
    bool ready = false;

    Curve() : mContext(BN_CTX_new()) {
        if (!mContext) return;
        mP = number();
        mL = number();
        mD = number();
        mRootOfMinusOne = number();
        Bn two = number(), exponent = number(), a = number(), b = number();
        if (!mP || !mL || !mD || !mRootOfMinusOne || !two || !exponent || !a || !b) return;
        BIGNUM *p = mP.get();
        // p = 2^255 - 19; L = 2^252 + 27742317777372353535851937790883648493.
        BIGNUM *l = mL.get();
        // BN_dec2bn fills the number that l already points to, so mL stays its owner.
        bool ok = BN_set_word(two.get(), 2) && BN_lshift(p, BN_value_one(), 255) && BN_sub_word(p, 19) &&
                  BN_dec2bn(&l, "7237005577332262213973186563042994240857116359379907606001950938285454250989") != 0;
        // d = -121665 / 121666.
        ok = ok && BN_set_word(a.get(), 121666) && BN_mod_inverse(b.get(), a.get(), p, mContext.get()) &&
             BN_set_word(a.get(), 121665) && BN_mod_mul(b.get(), b.get(), a.get(), p, mContext.get()) &&
             BN_mod_sub(mD.get(), p, b.get(), p, mContext.get());
        // sqrt(-1) = 2^((p - 1) / 4).
        ok = ok && BN_sub(exponent.get(), p, BN_value_one()) && BN_rshift(exponent.get(), exponent.get(), 2) &&
             BN_mod_exp(mRootOfMinusOne.get(), two.get(), exponent.get(), p, mContext.get());
        // The base point: y = 4/5, x even.
        static const unsigned char base[32] = {0x58, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                               0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                               0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66};
        // Must come last: decode uses p, d and the root of -1 set above. The sign bit in these
        // bytes is 0, which selects the even x.
        ready = ok && decode(base, mBase);
    }

    const BIGNUM *order() const { return mL.get(); }
    const Point &base() const { return mBase; }
    BN_CTX *context() const { return mContext.get(); }

    // RFC 8032, 5.1.3: y with the sign of x in its top bit; refused when y is not below p or no x fits.
    bool decode(const unsigned char *bytes, Point &point) const {
        unsigned char copy[32];
        std::memcpy(copy, bytes, 32);
        // The sign is taken out before its bit is cleared, otherwise it would be lost and y would
        // read too large.
        const int sign = copy[31] >> 7;
        copy[31] &= 0x7f;
        BN_CTX *c = mContext.get();
        const BIGNUM *p = mP.get();
        Bn y(BN_lebin2bn(copy, 32, nullptr)), x = number(), u = number(), v = number(), t = number(),
                                              exponent = number(), check = number();
        // Without the bound, p + 1 would be a second encoding of y = 1.
        if (!y || !x || !u || !v || !t || !exponent || !check || BN_cmp(y.get(), p) >= 0) return false;
        // u = y^2 - 1, v = d y^2 + 1.
        if (!BN_mod_sqr(t.get(), y.get(), p, c) || !BN_mod_sub(u.get(), t.get(), BN_value_one(), p, c) ||
            !BN_mod_mul(v.get(), t.get(), mD.get(), p, c) || !BN_mod_add(v.get(), v.get(), BN_value_one(), p, c))
            return false;
        // x = u v^3 (u v^7)^((p - 5) / 8).
        Bn v3 = number(), v7 = number();
        // One exponentiation gives the square root of u / v without a separate inversion. v^3 is
        // v^2 times v, and v^7 is v^3 squared times v.
        if (!v3 || !v7 || !BN_mod_sqr(t.get(), v.get(), p, c) || !BN_mod_mul(v3.get(), t.get(), v.get(), p, c) ||
            !BN_mod_sqr(t.get(), v3.get(), p, c) || !BN_mod_mul(v7.get(), t.get(), v.get(), p, c) ||
            !BN_mod_mul(t.get(), u.get(), v7.get(), p, c) || !BN_sub_word(BN_copy(exponent.get(), p), 5) ||
            !BN_rshift(exponent.get(), exponent.get(), 3) || !BN_mod_exp(t.get(), t.get(), exponent.get(), p, c) ||
            !BN_mod_mul(x.get(), u.get(), v3.get(), p, c) || !BN_mod_mul(x.get(), x.get(), t.get(), p, c))
            return false;
        // v x^2 is u (x is a root), or -u (x times sqrt(-1) is), or there is none.
        if (!BN_mod_sqr(check.get(), x.get(), p, c) || !BN_mod_mul(check.get(), check.get(), v.get(), p, c))
            return false;
        // When the two differ, adding u tells the other cases apart: a sum of 0 means v x^2 = -u,
        // and multiplying x by sqrt(-1) flips that sign.
        if (BN_cmp(check.get(), u.get()) != 0) {
            if (!BN_mod_add(check.get(), check.get(), u.get(), p, c)) return false;
            if (!BN_is_zero(check.get())) return false;
            if (!BN_mod_mul(x.get(), x.get(), mRootOfMinusOne.get(), p, c)) return false;
        }
        // 0 is its own negative, so a set sign bit has no matching x. This happens for y = 1,
        // where u is 0.
        if (BN_is_zero(x.get()) && sign) return false;
        // p is odd, so x and p - x have opposite parity and exactly one of them fits the sign bit.
        if (BN_is_odd(x.get()) != sign && !BN_sub(x.get(), p, x.get())) return false;
        point.x = std::move(x);
        point.y = std::move(y);
        return true;
    }

    bool encode(const Point &point, unsigned char *bytes) const {
        // y is below 2^255, so the top bit of the last byte is free for the parity of x. This
        // mirrors decode.
        if (BN_bn2lebinpad(point.y.get(), bytes, 32) != 32) return false;
        if (BN_is_odd(point.x.get())) bytes[31] |= 0x80;
        return true;
    }

    bool negate(const Point &point, Point &result) const {
        // The result must be another object than the point: its x is replaced here before the
        // point's x is read.
        result.x = number();
        result.y = Bn(BN_dup(point.y.get()));
        return result.x && result.y && BN_mod_sub(result.x.get(), mP.get(), point.x.get(), mP.get(), mContext.get());
    }

    // x3 = (x1 y2 + y1 x2) / (1 + d x1 x2 y1 y2), y3 = (y1 y2 + x1 x2) / (1 - d x1 x2 y1 y2).
    bool add(const Point &a, const Point &b, Point &result) const {
        BN_CTX *c = mContext.get();
        const BIGNUM *p = mP.get();
        // The result is built in locals and moved out at the end, so it may be the same object as
        // a or b.
        Bn xy = number(), yx = number(), yy = number(), xx = number(), t = number(), one = number(),
           denominator = number(), x = number(), y = number();
        if (!xy || !yx || !yy || !xx || !t || !one || !denominator || !x || !y) return false;
        if (!BN_mod_mul(xy.get(), a.x.get(), b.y.get(), p, c) || !BN_mod_mul(yx.get(), a.y.get(), b.x.get(), p, c) ||
            !BN_mod_mul(yy.get(), a.y.get(), b.y.get(), p, c) || !BN_mod_mul(xx.get(), a.x.get(), b.x.get(), p, c) ||
            !BN_mod_mul(t.get(), xx.get(), yy.get(), p, c) || !BN_mod_mul(t.get(), t.get(), mD.get(), p, c))
            return false;
        // The denominators are never 0 on this curve.
        if (!BN_mod_add(denominator.get(), BN_value_one(), t.get(), p, c) ||
            !BN_mod_inverse(denominator.get(), denominator.get(), p, c) ||
            !BN_mod_add(x.get(), xy.get(), yx.get(), p, c) || !BN_mod_mul(x.get(), x.get(), denominator.get(), p, c))
            return false;
        // The same t serves both denominators, 1 + t for x and 1 - t for y.
        if (!BN_mod_sub(denominator.get(), BN_value_one(), t.get(), p, c) ||
            !BN_mod_inverse(denominator.get(), denominator.get(), p, c) ||
            !BN_mod_add(y.get(), yy.get(), xx.get(), p, c) || !BN_mod_mul(y.get(), y.get(), denominator.get(), p, c))
            return false;
        result.x = std::move(x);
        result.y = std::move(y);
        return true;
    }

    // [s]P + [t]Q, the bits of both scalars taken together from the top.
    bool doubleMultiply(const BIGNUM *s, const Point &p, const BIGNUM *t, const Point &q, Point &result) const {
        Point sum, acc;
        // P + Q is computed once, so each bit costs one doubling and at most one addition.
        if (!add(p, q, sum)) return false;
        acc.x = number();
        acc.y = number();
        if (!acc.x || !acc.y || !BN_one(acc.y.get())) return false;
        // (0, 1) is the neutral point, which is also the result when both scalars are 0.
        BN_zero(acc.x.get());
        const int bits = std::max(BN_num_bits(s), BN_num_bits(t));
        // For s = 5 (101) and t = 3 (011) the accumulator goes P, then 2P + Q, then 4P + 2Q + (P +
        // Q) = 5P + 3Q.
        for (int i = bits - 1; i >= 0; --i) {
            Point doubled;
            if (!add(acc, acc, doubled)) return false;
            acc = std::move(doubled);
            // Bits above a number's length read as 0, so the shorter scalar needs no padding.
            const bool sb = BN_is_bit_set(s, i), tb = BN_is_bit_set(t, i);
            if (!sb && !tb) continue;
            Point next;
            if (!add(acc, sb && tb ? sum : (sb ? p : q), next)) return false;
            acc = std::move(next);
        }
        result = std::move(acc);
        return true;
    }

private:
    // Scratch space that even the const methods write to, so one Curve must not be used by two
    // threads at once.
    std::unique_ptr<BN_CTX, BnContextDeleter> mContext;
    Bn mP, mL, mD, mRootOfMinusOne;
    Point mBase;
};
} // namespace

struct Ed25519Verification::State {
    unsigned char r[32];
    // The key's point is stored negated, so that finish can subtract [k]A by adding.
    Point minusA;
    Bn s;
    std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest;
    // Set when hashing a piece fails and not cleared until the next begin: a digest with a gap
    // must not be finished.
    bool failed = false;
};

Ed25519Verification::Ed25519Verification() = default;
// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
Ed25519Verification::~Ed25519Verification() = default;

bool Ed25519Verification::begin(const unsigned char *publicKey, const unsigned char *signature,
                                size_t signatureLength) {
    // Drops any earlier check first, so after a failed begin both update and finish return false.
    mState.reset();
    // The key has no length parameter: the caller must supply 32 readable bytes.
    if (signatureLength != 64) return false;
    const Curve curve;
    auto state = std::make_unique<State>();
    Point a;
    std::memcpy(state->r, signature, 32);
    state->s = Bn(BN_lebin2bn(signature + 32, 32, nullptr));
    // S must be below the group's order (a signature with S + L would otherwise be a second one).
    if (!curve.ready || !state->s || BN_cmp(state->s.get(), curve.order()) >= 0 || !curve.decode(publicKey, a) ||
        !curve.negate(a, state->minusA))
        return false;
    state->digest.reset(EVP_MD_CTX_new());
    // R and the key go in ahead of the message, in this order, because k is the hash of the three
    // in sequence.
    if (!state->digest || EVP_DigestInit_ex(state->digest.get(), EVP_sha512(), nullptr) != 1 ||
        EVP_DigestUpdate(state->digest.get(), signature, 32) != 1 ||
        EVP_DigestUpdate(state->digest.get(), publicKey, 32) != 1)
        return false;
    mState = std::move(state);
    return true;
}

bool Ed25519Verification::update(const unsigned char *bytes, size_t count) {
    if (!mState || mState->failed) return false;
    // An empty piece is accepted without touching the digest, so its pointer may be null.
    if (count > 0 && EVP_DigestUpdate(mState->digest.get(), bytes, count) != 1) mState->failed = true;
    return !mState->failed;
}

bool Ed25519Verification::finish() {
    if (!mState || mState->failed) return false;
    // Takes the state out of the object, so a second finish without a new begin returns false.
    const std::unique_ptr<State> state = std::move(mState);
    unsigned char hash[64];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state->digest.get(), hash, &length) != 1 || length != 64) return false;
    const Curve curve;
    // The 64 digest bytes are read as a little-endian number and reduced below L, which keeps the
    // loop in doubleMultiply to at most 253 steps.
    Bn k(BN_lebin2bn(hash, 64, nullptr));
    if (!curve.ready || !k || !BN_nnmod(k.get(), k.get(), curve.order(), curve.context())) return false;
    // [S]B - [k]A must be R itself.
    Point result;
    unsigned char encoded[32];
    if (!curve.doubleMultiply(state->s.get(), curve.base(), k.get(), state->minusA, result) ||
        !curve.encode(result, encoded))
        return false;
    // R is compared as bytes and not decoded to a point, so an R in a non-canonical encoding
    // cannot match.
    return CRYPTO_memcmp(encoded, state->r, 32) == 0;
}

} // namespace update
