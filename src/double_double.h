// Arithmetic on pairs of doubles: the ground both wide computations of the
// program stand on, Extended64 (extended.h, x87's 64-bit significand carried in
// two doubles) and the sine and cosine's accurate path (sincos.h).
//
// - The error-free sum and product: for doubles a and b, a + b and a * b are
//   exactly s + e, with s the double result and e what its rounding lost.
// - DoubleDouble, a value hi + lo with hi = hi + lo rounded to double, and its
//   add and multiply: not exact, their error about 2^-104 of the operands (so
//   not for sums that cancel).
// - toFloat: such a pair rounded to float once.
// - The bits of a double or a float, and back.
//
// Fused multiply-add, for the whole tree: never. The error of a product is
// formed by Dekker's split, in plain multiplies and adds, and everything is
// built with -ffp-contract=off, so the compiler fuses nothing either. A fused
// e = fma(a, b, -p) gives the same e wherever fma is exact, but without the
// hardware std::fma is a library routine (glibc's is exact, MinGW's is not),
// so the bits would hang on the library; with the split every platform runs
// the same operations. (x86-64's baseline instruction set has no fused
// multiply-add at all; what the split costs elsewhere is in docs/design.md.)
//
// Double arithmetic must be evaluated in double (FLT_EVAL_METHOD 0). The sums
// are exact for any finite operands; the product while |a| and |b| are below
// 2^996 and |a * b| is 0 or above 2^-969, clear of overflow and underflow.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

static_assert(FLT_EVAL_METHOD == 0, "the error-free sum and product need double evaluated as double");

namespace dd {

// The value with the same bits in a type of the same size.
template <class To, class From> To bitCast(From from)
{
    static_assert(sizeof(To) == sizeof(From), "bitCast needs types of one size");
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

inline uint64_t bitsOf(double d) { return bitCast<uint64_t>(d); }
inline double doubleOf(uint64_t u) { return bitCast<double>(u); }
inline uint32_t bitsOf(float f) { return bitCast<uint32_t>(f); }
inline float floatOf(uint32_t u) { return bitCast<float>(u); }

// a + b = s + e exactly, s = a + b rounded; any magnitudes.
inline void twoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// The same when |a| >= |b| (or a is 0).
inline void fastTwoSum(double a, double b, double &s, double &e)
{
    s = a + b;
    e = b - (s - a);
}

// a * b = p + e exactly, p = a * b rounded: Dekker's product of 26-bit halves.
inline void twoProduct(double a, double b, double &p, double &e)
{
    const double splitter = 134217729.0; // 2^27 + 1
    const double ca = splitter * a, cb = splitter * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    p = a * b;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

struct DoubleDouble {
    double hi, lo; // hi = hi + lo rounded to double
};

inline DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    double s, e;
    twoSum(a.hi, b.hi, s, e);
    e += a.lo + b.lo;
    fastTwoSum(s, e, s, e);
    return {s, e};
}

inline DoubleDouble multiply(DoubleDouble a, DoubleDouble b)
{
    double p, e;
    twoProduct(a.hi, b.hi, p, e);
    e += a.hi * b.lo + a.lo * b.hi;
    fastTwoSum(p, e, p, e);
    return {p, e};
}

// hi + lo rounded to float once. Rounding hi alone would round twice, and lose
// a lo that breaks a tie at float's precision; rounding to double by round to
// odd first keeps that information (53 >= 24 + 2 bits), and the rounding to
// float is then as if direct.
inline float toFloat(DoubleDouble a)
{
    if (a.lo == 0)
        return float(a.hi);
    uint64_t u = bitsOf(a.hi);
    if ((u & 1) == 0)
        u += (a.lo > 0) == (a.hi > 0) ? 1 : uint64_t(-1); // the odd neighbour on lo's side
    return float(doubleOf(u));
}

} // namespace dd
