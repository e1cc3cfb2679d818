// The project's own single-precision sine and cosine, correctly rounded: for
// every finite float x, roundedSin(x) and roundedCos(x) are the floats nearest
// the true sin x and cos x (ties cannot occur: sin and cos of a nonzero float are
// irrational). NaN and the infinities give NaN. The cube's turn is built from
// them, so a frame depends on its tick sequence alone, not on the platform's C
// library, whose sinf and cosf differ in the last place from one library (and
// one processor) to the next.
//
// Method. Only IEEE double + - * / are used, evaluated in double and never
// contracted (double_double.h's rule), so every platform computes the same bits.
//  1. Range reduction, exact for every float up to FLT_MAX. |x| = m 2^e with m a
//     24-bit integer, so x 2/pi mod 4 needs only the bits of 2/pi from 2^-(e-1)
//     down: the earlier ones multiply m into multiples of 4. A 160-bit window of
//     2/pi times m, in 32-bit integer pieces, gives the quadrant and the fraction
//     with at least 158 bits below the binary point; even the float closest to a
//     multiple of pi/2 keeps over 120 of them. The fraction, taken to the nearest
//     quadrant and times pi/2 in double-double, is the reduced r, |r| <= pi/4, to
//     about 2^-104 relative.
//  2. Fast path: Taylor polynomials in double, accurate to a few units in the
//     last place of double (2^-51 relative). If every value within 2^-45 of the
//     result rounds to the same float, that float is the answer: the true value
//     lies in that interval, and rounding is monotonic.
//  3. Otherwise (about one argument in a million, those near the midpoint of two
//     floats) the polynomials are evaluated again in double-double, to about
//     2^-100 (double_double.h's add and multiply), and rounded to float once
//     (its toFloat).
// The error bounds above are comfortable rather than tight; what proves the
// functions correct is `make verify-trig`, which compares both with MPFR's
// correctly rounded results for all 2^32 bit patterns.
#pragma once

#include <cstdint>

#include "double_double.h" // the error-free sum, double-doubles and the one rounding to float
#include "sincos_tables.h"

inline float roundedSin(float x);
inline float roundedCos(float x);

namespace trig {

using dd::DoubleDouble;

// Below this |x| is its own reduced argument; it is just under pi/4.
constexpr float reductionStart = 0.78515625f;

// For finite ax >= reductionStart: ax = (quadrant + f) pi/2 with |f| <= 1/2, the
// quadrant returned mod 4 and r = f pi/2 as a double-double.
inline int reduce(float ax, DoubleDouble &r)
{
    const uint32_t bits = dd::bitsOf(ax);
    const uint32_t m = (bits & 0x7FFFFF) | 0x800000; // ax is normal here
    const int e = int(bits >> 23) - 150;             // ax = m 2^e

    // Bit i of 2/pi (weight 2^-i, i from 1) contributes m 2^(e-i) to ax 2/pi, a
    // multiple of 4 when i <= e - 2: the window starts at bit e - 1, or at bit 1.
    const int first = e >= 2 ? e - 1 : 1;
    const int word = (first - 1) / 32, shift = (first - 1) % 32;
    uint32_t window[5];
    for (int k = 0; k < 5; ++k)
        window[k] = shift == 0 ? twoOverPi[word + k]
                               : (twoOverPi[word + k] << shift) | (twoOverPi[word + k + 1] >> (32 - shift));

    // product = m * window, 192 bits in six 32-bit words, most significant first;
    // it is ax 2/pi scaled by 2^fractionBits, less the dropped multiples of 4 and
    // the bits of 2/pi past the window (under 2^-134 of a quadrant).
    uint32_t product[6];
    uint64_t carry = 0;
    for (int k = 4; k >= 0; --k) {
        const uint64_t t = uint64_t(m) * window[k] + carry; // < 2^56 + 2^32
        product[k + 1] = uint32_t(t);
        carry = t >> 32;
    }
    product[0] = uint32_t(carry);
    const int fractionBits = 159 + first - e; // 158 to 184
    auto bit = [&](int b) { return (product[5 - b / 32] >> (b % 32)) & 1; };
    int quadrant = int(bit(fractionBits) | bit(fractionBits + 1) << 1);

    // The fraction, moved up to fill all 192 bits: its value is fraction / 2^192.
    const int up = 192 - fractionBits, words = up / 32, bitsUp = up % 32;
    uint32_t fraction[6];
    for (int k = 0; k < 6; ++k) {
        const uint32_t a = k + words < 6 ? product[k + words] : 0;
        const uint32_t b = k + words + 1 < 6 ? product[k + words + 1] : 0;
        fraction[k] = bitsUp == 0 ? a : (a << bitsUp) | (b >> (32 - bitsUp));
    }
    // Past half a quadrant, count from the next quadrant instead: f - 1, negated
    // in two's complement.
    const bool negative = (fraction[0] >> 31) != 0;
    if (negative) {
        quadrant += 1;
        uint32_t borrow = 1;
        for (int k = 5; k >= 0; --k) {
            const uint64_t t = uint64_t(uint32_t(~fraction[k])) + borrow;
            fraction[k] = uint32_t(t);
            borrow = uint32_t(t >> 32);
        }
    }

    // Each word times its power of two is exact; summed with error-free sums the
    // result keeps about 104 bits after its leading one, however small it is.
    double hi = 0, lo = 0, scale = 1;
    for (int k = 0; k < 6; ++k) {
        scale *= 0x1p-32;
        double err;
        dd::twoSum(hi, double(fraction[k]) * scale, hi, err);
        lo += err;
    }
    dd::fastTwoSum(hi, lo, hi, lo);
    r = dd::multiply({hi, lo}, {halfPiHi, halfPiLo});
    if (negative)
        r = {-r.hi, -r.lo};
    return quadrant & 3;
}

// sin r and cos r for |r| <= pi/4, in double: r + r^3 (-1/3! + ...) and
// (1 - r^2/2) + r^4 (1/4! - ...). The leading terms are exact or rounded once,
// so the error is a few units in the last place.
inline double sinFast(double r)
{
    const double z = r * r;
    double p = fastSin[7];
    for (int k = 6; k >= 0; --k)
        p = p * z + fastSin[k];
    return r + (r * z) * p;
}

inline double cosFast(double r)
{
    const double z = r * r;
    double p = fastCos[6];
    for (int k = 5; k >= 0; --k)
        p = p * z + fastCos[k];
    return (1 - 0.5 * z) + (z * z) * p;
}

// The same to about 2^-100, for the arguments the fast path cannot decide.
inline DoubleDouble sinAccurate(DoubleDouble r)
{
    const DoubleDouble z = dd::multiply(r, r);
    DoubleDouble p = {accurateSin[13][0], accurateSin[13][1]};
    for (int k = 12; k >= 0; --k)
        p = dd::add(dd::multiply(p, z), {accurateSin[k][0], accurateSin[k][1]});
    return dd::add(r, dd::multiply(dd::multiply(r, z), p));
}

inline DoubleDouble cosAccurate(DoubleDouble r)
{
    const DoubleDouble z = dd::multiply(r, r);
    DoubleDouble p = {accurateCos[14][0], accurateCos[14][1]};
    for (int k = 13; k >= 0; --k)
        p = dd::add(dd::multiply(p, z), {accurateCos[k][0], accurateCos[k][1]});
    return dd::add({1, 0}, dd::multiply(z, p));
}

// y's float, when everything within y's error bound rounds to it.
inline bool roundsSurely(double y, float &out)
{
    const double slack = y * 0x1p-45;
    if (float(y - slack) != float(y + slack))
        return false;
    out = float(y);
    return true;
}

// sin x, or cos x = sin(x + pi/2): one quadrant further on.
inline float sinOrCos(float x, bool cosine)
{
    const bool negative = (dd::bitsOf(x) >> 31) != 0;
    const uint32_t bits = dd::bitsOf(x) & 0x7FFFFFFF;
    if (bits >= 0x7F800000)
        return x - x; // NaN from a NaN or an infinity
    const float ax = dd::floatOf(bits);

    DoubleDouble r = {ax, 0};
    const int quadrant = ax < reductionStart ? 0 : reduce(ax, r);
    const int k = (quadrant + (cosine ? 1 : 0)) & 3;
    const bool useCos = (k & 1) != 0;
    // sin is odd, cos even; quadrants 2 and 3 are the first two negated.
    const bool negate = ((k & 2) != 0) != (negative && !cosine);

    float out;
    if (!roundsSurely(useCos ? cosFast(r.hi) : sinFast(r.hi), out))
        out = dd::toFloat(useCos ? cosAccurate(r) : sinAccurate(r));
    return negate ? -out : out;
}

} // namespace trig

inline float roundedSin(float x) { return trig::sinOrCos(x, false); }
inline float roundedCos(float x) { return trig::sinOrCos(x, true); }
