// Wide: the type the painters evaluate every floating-point expression in. They
// compute in extended precision, a 64-bit significand as in x87's 80-bit format,
// and round to float or double only where a value is stored. Where long double
// is x87's own type (GCC and Clang on x86) Wide is long double. Elsewhere (MSVC,
// whose long double is double; Apple's ARM machines, likewise; AArch64 Linux,
// whose long double is a 113-bit quad that rounds differently) Wide is
// Extended64, which carries an extended-precision value in two doubles and gives
// the same bits as x87 for + - * /, the conversions to float and double,
// comparisons and negation. QUORVANE_PORTABLE_WIDE=1 selects Extended64 even
// where long double would do, so both are built and tested on one machine.
//
// Operands: Extended64, float, double and integers (converted exactly, as x87
// loads them). long double is refused, and so is conversion to an integer: a
// painter converts to float or double first, which is where its rounding is.
//
// Range. Exact as long as every finite nonzero operand and every exact result lies
// between 2^-480 and 2^480 in magnitude (so products and remainders neither
// underflow nor overflow in double); the program's values stay far inside (tick
// counts below 2^64, weights and depths between 1e-30 and 1e6). Zeros follow
// IEEE's sign rules as x87 does; infinities and NaNs come out as infinities and
// NaNs (NaN payloads unspecified). The error-free sums and products, the
// rounding to float and the rule on fused multiply-add (never) are
// double_double.h's.
//
// The file gives Wide and Extended64's interface first and the arithmetic after.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "double_double.h"

struct Extended64;

namespace extended {

inline Extended64 add(const Extended64 &a, const Extended64 &b);
inline Extended64 multiply(const Extended64 &a, const Extended64 &b);
inline Extended64 divide(const Extended64 &a, const Extended64 &b);

} // namespace extended

// Where long double is x87's own type the build uses it, unless told otherwise.
#if (defined(QUORVANE_PORTABLE_WIDE) && QUORVANE_PORTABLE_WIDE) || LDBL_MANT_DIG != 64
using Wide = Extended64;
#else
using Wide = long double;
#endif

// An extended-precision value carried in two doubles, hi + lo: a double-double
// whose value always fits in 64 significant bits. How it rounds is told with the
// arithmetic below.
struct Extended64 : dd::DoubleDouble {
    Extended64() : DoubleDouble{0, 0} {}
    Extended64(float f) : DoubleDouble{f, 0} {}
    Extended64(double d) : DoubleDouble{d, 0} {}
    // Every integer of up to 64 bits is exact in extended precision: the rounded
    // double and what it missed.
    template <class I, typename std::enable_if<std::is_integral<I>::value, int>::type = 0>
    Extended64(I i) : DoubleDouble{0, 0}
    {
        const bool negative = std::is_signed<I>::value && i < 0;
        const uint64_t u = negative ? uint64_t(0) - uint64_t(i) : uint64_t(i);
        double h = double(u), l;
        if (h == 18446744073709551616.0) // rounded up to 2^64: below it by 2^64 - u
            l = -double(uint64_t(0) - u);
        else
            l = double(int64_t(u - uint64_t(h)));
        hi = negative ? -h : h;
        lo = negative ? -l : l;
    }
    Extended64(long double) = delete;

    // Rounded from a pair that is already canonical (hi = hi + lo rounded to double).
    static Extended64 pair(double h, double l)
    {
        Extended64 r;
        r.hi = h;
        r.lo = l;
        return r;
    }

    explicit operator double() const { return hi; }

    // Rounded once, as x87 stores a float (defined below).
    explicit operator float() const;

    Extended64 operator-() const { return pair(-hi, -lo); }
    Extended64 operator+() const { return *this; }

    friend Extended64 operator+(const Extended64 &a, const Extended64 &b) { return extended::add(a, b); }
    friend Extended64 operator-(const Extended64 &a, const Extended64 &b) { return extended::add(a, -b); }
    friend Extended64 operator*(const Extended64 &a, const Extended64 &b) { return extended::multiply(a, b); }
    friend Extended64 operator/(const Extended64 &a, const Extended64 &b) { return extended::divide(a, b); }

    Extended64 &operator+=(const Extended64 &b) { return *this = *this + b; }
    Extended64 &operator-=(const Extended64 &b) { return *this = *this - b; }
    Extended64 &operator*=(const Extended64 &b) { return *this = *this * b; }
    Extended64 &operator/=(const Extended64 &b) { return *this = *this / b; }

    // hi + lo is canonical, so order is hi's order, then lo's; a NaN compares false.
    friend bool operator==(const Extended64 &a, const Extended64 &b) { return a.hi == b.hi && a.lo == b.lo; }
    friend bool operator!=(const Extended64 &a, const Extended64 &b) { return !(a == b); }
    friend bool operator<(const Extended64 &a, const Extended64 &b)
    {
        return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
    }
    friend bool operator<=(const Extended64 &a, const Extended64 &b)
    {
        return a.hi < b.hi || (a.hi == b.hi && a.lo <= b.lo);
    }
    friend bool operator>(const Extended64 &a, const Extended64 &b) { return b < a; }
    friend bool operator>=(const Extended64 &a, const Extended64 &b) { return b <= a; }
};

// ---------------------------------------------------------------------------
// How Extended64 rounds to extended precision.
//
// A value v of extended precision is kept as hi + lo, hi = v rounded to double
// (ties to even) and lo = v - hi, exact, with at most 11 significant bits. Each
// operation forms its exact result with the error-free sum and product
// (double_double.h): a sum or product of two doubles is exactly s + e with s its
// rounding to double, and from that pair the rounding to extended precision is
// one scaled round-half-even of e. When either operand has a nonzero lo the
// exact result is a short expansion of doubles; a candidate is rounded from its
// double-double approximation and then confirmed against the midpoints to its two
// extended-precision neighbours by the exact sign of (result - midpoint), which
// also settles exact ties. Division is the same with the sign of the exact
// remainder a - m * b. Nothing here depends on an error bound being right; the
// approximations only decide how soon the exact checks succeed.

namespace extended {

// 2^e for e in double's normal range.
inline double pow2(int e) { return dd::doubleOf(uint64_t(e + 1023) << 52); }

// Exponent of a normal double, and whether it is a power of two.
inline int exponentOf(double d) { return int((dd::bitsOf(d) >> 52) & 0x7FF) - 1023; }
inline bool isPowerOfTwo(double d) { return (dd::bitsOf(d) & 0xFFFFFFFFFFFFFull) == 0; }

// An exact sum of up to 12 doubles, nonoverlapping and in increasing magnitude
// (zeros anywhere), built by growing it one double at a time: after each step the
// components are nonoverlapping, so the largest nonzero one has the sign of the sum.
struct Expansion {
    double c[12];
    int n = 0;

    void add(double b)
    {
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            double e;
            dd::twoSum(b, c[i], b, e);
            if (e != 0)
                c[kept++] = e;
        }
        if (b != 0)
            c[kept++] = b;
        n = kept;
    }

    int sign() const
    {
        for (int i = n - 1; i >= 0; --i)
            if (c[i] != 0)
                return c[i] > 0 ? 1 : -1;
        return 0;
    }

    double top() const
    {
        for (int i = n - 1; i >= 0; --i)
            if (c[i] != 0)
                return c[i];
        return 0;
    }

    // Double-double approximation, summed from the small end; not exact.
    void approximate(double &s, double &t) const
    {
        s = 0;
        t = 0;
        for (int i = 0; i < n; ++i) {
            double e;
            dd::twoSum(s, c[i], s, e);
            t += e;
        }
        dd::fastTwoSum(s, t, s, t);
    }
};

} // namespace extended

namespace extended {

// s + e exactly, with s = (s + e) rounded to double, rounded to extended precision.
// The extended-precision grid at the value's exponent E is q = 2^(E - 63); s is an even multiple of
// q, so the rounding is s plus e rounded half-even to a multiple of q.
inline Extended64 roundPair(double s, double e)
{
    if (e == 0)
        return Extended64::pair(s, 0);
    int exponent = exponentOf(s);
    if (isPowerOfTwo(s) && (e < 0) != (s < 0))
        --exponent; // just below a power of two: the finer grid of the binade below
    const double q = pow2(exponent - 63);
    const double shift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds |x| < 2^51 half-even
    const double k = (e / q + shift) - shift;
    double h, l;
    dd::fastTwoSum(s, k * q, h, l);
    return Extended64::pair(h, l);
}

// The extended-precision numbers next to c, the spacing each way, and whether c's last
// significand bit is even. c is canonical, finite and nonzero.
struct Neighbourhood {
    double stepUp, stepDown; // to the next extended-precision number above and below
    bool even;

    explicit Neighbourhood(const Extended64 &c)
    {
        int exponent = exponentOf(c.hi);
        if (isPowerOfTwo(c.hi) && c.lo != 0 && (c.lo < 0) != (c.hi < 0))
            --exponent;
        const double q = pow2(exponent - 63);
        // At a power of two the grid toward zero is twice as fine.
        const double inward = (isPowerOfTwo(c.hi) && c.lo == 0) ? q / 2 : q;
        stepUp = c.hi > 0 ? q : inward;
        stepDown = c.hi > 0 ? inward : q;
        // hi is a multiple of 2q, so lo alone decides the parity.
        even = (int64_t(c.lo / q) & 1) == 0;
    }
};

inline Extended64 shifted(const Extended64 &c, double by)
{
    double h, l;
    dd::fastTwoSum(c.hi, c.lo + by, h, l);
    return Extended64::pair(h, l);
}

// c moved by an approximation of the exact remainder (t, u), rounded to extended
// precision.
inline Extended64 corrected(const Extended64 &c, double t, double u)
{
    const dd::DoubleDouble moved = dd::add(c, {t, u});
    return roundPair(moved.hi, moved.lo);
}

// Settles the rounding of an exact value x to extended precision, starting from a
// candidate c near it. signAbove(m) is the exact sign of x - m for a midpoint m
// (one bit beyond extended precision) given as two doubles; remainder(c, t, u)
// approximates x - c as t + u. c is correctly rounded when x lies strictly
// between the midpoints to its neighbours; on a midpoint the even one of the two
// wins, as x87 rounds.
template <class SignAbove, class Remainder> Extended64 settle(Extended64 c, SignAbove signAbove, Remainder remainder)
{
    for (int round = 0;; ++round) {
        const Neighbourhood around(c);
        const Extended64 up = shifted(c, around.stepUp), down = shifted(c, -around.stepDown);
        const int above = signAbove(c.hi, c.lo + around.stepUp / 2);
        const int below = above < 0 ? signAbove(c.hi, c.lo - around.stepDown / 2) : 1;
        if (above == 0)
            return around.even ? c : up;
        if (below == 0)
            return around.even ? c : down;
        if (above < 0 && below > 0)
            return c;
        // Off by at least one step: jump by the remainder a few times, then walk.
        Extended64 next = above > 0 ? up : down;
        if (round < 4) {
            double t, u;
            remainder(c, t, u);
            const Extended64 jumped = corrected(c, t, u);
            if (jumped.hi != 0 && jumped != c)
                next = jumped;
        }
        c = next;
    }
}

// The exact sum x held in an expansion, rounded to extended precision; x is not zero.
inline Extended64 roundExpansion(const Expansion &x)
{
    double s, t;
    x.approximate(s, t);
    Extended64 c = s != 0 ? roundPair(s, t) : Extended64(x.top());
    return settle(
        c,
        [&](double mh, double ml) {
            Expansion d = x;
            d.add(-mh);
            d.add(-ml);
            return d.sign();
        },
        [&](const Extended64 &at, double &t, double &u) {
            Expansion d = x;
            d.add(-at.hi);
            d.add(-at.lo);
            d.approximate(t, u);
        });
}

inline Extended64 add(const Extended64 &a, const Extended64 &b)
{
    const double s = a.hi + b.hi;
    if (!std::isfinite(s))
        return Extended64::pair(s, 0);
    if (a.lo == 0 && b.lo == 0) {
        if (s == 0) // exactly zero: the double sum has IEEE's sign, as x87's would
            return Extended64::pair(s, 0);
        double h, e;
        dd::twoSum(a.hi, b.hi, h, e);
        return roundPair(h, e);
    }
    Expansion x;
    x.add(a.hi);
    x.add(a.lo);
    x.add(b.hi);
    x.add(b.lo);
    if (x.sign() == 0) // exact cancellation of nonzero operands: +0 when rounding to nearest
        return Extended64::pair(0.0, 0);
    return roundExpansion(x);
}

inline Extended64 multiply(const Extended64 &a, const Extended64 &b)
{
    const double p = a.hi * b.hi;
    if (!std::isfinite(p) || p == 0) // in range, a zero product means a zero operand
        return Extended64::pair(p, 0);
    double h, e;
    dd::twoProduct(a.hi, b.hi, h, e);
    if (a.lo == 0 && b.lo == 0)
        return roundPair(h, e);
    Expansion x;
    x.add(h);
    x.add(e);
    if (b.lo != 0) {
        dd::twoProduct(a.hi, b.lo, h, e);
        x.add(h);
        x.add(e);
    }
    if (a.lo != 0) {
        dd::twoProduct(a.lo, b.hi, h, e);
        x.add(h);
        x.add(e);
    }
    x.add(a.lo * b.lo); // at most 11 by 11 bits: exact
    return roundExpansion(x);
}

inline Extended64 divide(const Extended64 &a, const Extended64 &b)
{
    const double q0 = a.hi / b.hi;
    if (!std::isfinite(q0) || q0 == 0) // division by zero, infinities, NaNs, a zero dividend
        return Extended64::pair(q0, 0);
    // a - m * b, exactly, for m = mh + ml with ml of at most 14 significant bits.
    auto remainder = [&](double mh, double ml) {
        Expansion r;
        double h, e;
        r.add(a.hi);
        r.add(a.lo);
        dd::twoProduct(mh, b.hi, h, e);
        r.add(-h);
        r.add(-e);
        if (b.lo != 0) {
            dd::twoProduct(mh, b.lo, h, e);
            r.add(-h);
            r.add(-e);
        }
        if (ml != 0) {
            dd::twoProduct(ml, b.hi, h, e);
            r.add(-h);
            r.add(-e);
            r.add(-(ml * b.lo)); // at most 14 by 11 bits: exact
        }
        return r;
    };
    const int signB = b.hi > 0 ? 1 : -1;
    auto quotientRemainder = [&](const Extended64 &at, double &t, double &u) {
        double r, rl;
        remainder(at.hi, at.lo).approximate(r, rl);
        t = r / b.hi;
        u = 0;
    };
    double t, u;
    quotientRemainder(Extended64(q0), t, u);
    double s, e;
    dd::twoSum(q0, t, s, e);
    return settle(
        roundPair(s, e), [&](double mh, double ml) { return signB * remainder(mh, ml).sign(); }, quotientRemainder);
}

} // namespace extended

// hi + lo rounded to float once, as x87 stores a float.
inline Extended64::operator float() const { return dd::toFloat(*this); }
