// Extended64 against x87's long double, bit for bit. Each expression the painters
// evaluate is written once as a template (reference.h) and instantiated with both
// types, so the two sides are the same source. Random operands are drawn from
// families chosen to land on rounding boundaries: exact 64-bit midpoints and
// values just beside them, float and double midpoints one 64-bit step away (where
// rounding twice differs from rounding once), cancellations and wide exponent gaps.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

#include "extended.h"
#include "reference.h"
#include "sincos.h"
#include "trouble.h"
#if LDBL_MANT_DIG == 64
#include "against_x87.h"
#endif

namespace {

// Each operation settles its rounding from a candidate near the exact value, and
// on an exact tie the even neighbour must win. The operations' own candidates
// are already even there (fuzzing never met an odd one), so the rule is checked
// directly: an odd candidate a step below the tie and one a step above it, and
// even ones for contrast. The value is 1 + k q exactly, with q = 2^-63 the
// extended-precision step in [1, 2).
TEST(Extended64, SettlingATieTakesTheEvenNeighbourFromEitherSide)
{
    const double q = 0x1p-63;
    const struct {
        const char *name;
        double exact, candidate, want; // multiples of q above 1
    } rows[] = {
        {"odd candidate below the tie", 1.5 * q, 1 * q, 2 * q},
        {"odd candidate above the tie", 2.5 * q, 3 * q, 2 * q},
        {"even candidate below the tie", 2.5 * q, 2 * q, 2 * q},
        {"even candidate above the tie", 1.5 * q, 2 * q, 2 * q},
    };
    for (const auto &r : rows) {
        auto minus = [&](double h, double l) {
            extended::Expansion d;
            d.add(1);
            d.add(r.exact);
            d.add(-h);
            d.add(-l);
            return d;
        };
        const Extended64 got = extended::settle(
            Extended64::pair(1, r.candidate), [&](double h, double l) { return minus(h, l).sign(); },
            [&](const Extended64 &at, double &t, double &u) { minus(at.hi, at.lo).approximate(t, u); });
        EXPECT_TRUE(got.hi == 1 && got.lo == r.want) << r.name << ": got 1 + " << got.lo / q << " q";
    }
}

#if LDBL_MANT_DIG == 64

using namespace x87;
using reference::Painters;

// Tallies the 64-bit results that sit exactly on a float or a double midpoint,
// where rounding twice differs from rounding once, so a change to the families
// that stops reaching them shows.
struct Boundaries {
    long floatMidpoints = 0, doubleMidpoints = 0;
    void note(X87 l)
    {
        const double d = double(l);
        if (std::isfinite(d) && X87(d) != l) {
            const X87 gap = X87(std::nextafter(d, l > d ? INFINITY : -INFINITY)) - X87(d);
            doubleMidpoints += std::fabs(l - X87(d)) * 2 == std::fabs(gap);
        }
        const float f = float(l);
        if (std::isnormal(f) && X87(f) != l) {
            const X87 gap = X87(std::nextafter(f, l > f ? INFINITY : -INFINITY)) - X87(f);
            floatMidpoints += std::fabs(l - X87(f)) * 2 == std::fabs(gap);
        }
    }
};

TEST(Extended64, TurningSumsOfTwoProducts)
{
    Draw draw(1);
    long cases = 0;
    for (int i = 0; i < 600000; ++i) {
        const float x = draw.real(-8, 4), c = draw.real(-8, 1), z = draw.partner(x * c), s = draw.real(-2, 1);
        ASSERT_TRUE(sameBits(Painters<Ext>::turnDifference(x, c, z, s), Painters<X87>::turnDifference(x, c, z, s)))
            << std::hexfloat << x << " " << c << " " << z << " " << s;
        ASSERT_TRUE(sameBits(Painters<Ext>::turnSum(x, c, z, s), Painters<X87>::turnSum(x, c, z, s)))
            << std::hexfloat << x << " " << c << " " << z << " " << s;
        cases += 2;
    }
    // The cube's own values: sines and cosines of small angles, coordinates near 0.8.
    for (int i = 0; i < 300000; ++i) {
        const float a = draw.real(-12, 1), b = draw.real(-12, 1);
        const float x = 0.8f + draw.real(-30, -3), z = -0.8f + draw.real(-30, -3);
        for (float angle : {a, b}) {
            const float cs = roundedCos(angle), sn = roundedSin(angle);
            ASSERT_TRUE(
                sameBits(Painters<Ext>::turnDifference(x, cs, z, sn), Painters<X87>::turnDifference(x, cs, z, sn)));
            ASSERT_TRUE(sameBits(Painters<Ext>::turnSum(x, sn, z, cs), Painters<X87>::turnSum(x, sn, z, cs)));
            cases += 2;
        }
    }
    RecordProperty("cases", int(cases));
}

TEST(Extended64, ProjectionAndDistance)
{
    Draw draw(2);
    for (int i = 0; i < 400000; ++i) {
        const float z = draw.coin() ? draw.real(-30, 2) : draw.partner(53);
        const float fov = draw.coin() ? 50.0f : draw.real(-10, 7);
        const float camDist = draw.coin() ? 3.0f : draw.partner(fov + z);
        ASSERT_TRUE(sameBits(Painters<Ext>::distance(z, fov, camDist), Painters<X87>::distance(z, fov, camDist)))
            << std::hexfloat << z << " " << fov << " " << camDist;
        const float d = Painters<X87>::distance(z, fov, camDist);
        if (d != 0) {
            ASSERT_TRUE(sameBits(Painters<Ext>::scale(fov, d), Painters<X87>::scale(fov, d)))
                << std::hexfloat << fov << " " << d;
        }
        const float x = draw.real(-20, 3),
                    s = draw.coin() ? Painters<X87>::scale(50, 53 + draw.real(-20, 0)) : draw.real(-8, 4);
        ASSERT_TRUE(sameBits(Painters<Ext>::screenX(x, s), Painters<X87>::screenX(x, s)))
            << std::hexfloat << x << " " << s;
        ASSERT_TRUE(sameBits(Painters<Ext>::screenY(x, s), Painters<X87>::screenY(x, s)))
            << std::hexfloat << x << " " << s;
    }
}

TEST(Extended64, TriangleWeightsAndDepths)
{
    // Every doubled area a frame can hold, then larger ones.
    for (int32_t area = 1; area <= 320 * 240 * 2; ++area) {
        ASSERT_TRUE(sameBits(Painters<Ext>::reciprocal(area), Painters<X87>::reciprocal(area))) << area;
        ASSERT_TRUE(sameBits(Painters<Ext>::reciprocal(-area), Painters<X87>::reciprocal(-area))) << area;
    }
    Draw draw(3);
    for (int i = 0; i < 100000; ++i) {
        const int32_t area = int32_t(draw.rng() >> (34 + draw.between(0, 29))) | 1;
        ASSERT_TRUE(sameBits(Painters<Ext>::reciprocal(area), Painters<X87>::reciprocal(area))) << area;
    }

    Boundaries met;
    for (int i = 0; i < 500000; ++i) {
        const int32_t area = int32_t(draw.rng() >> draw.between(35, 62)) + 1;
        const float inv = draw.coin() ? Painters<X87>::reciprocal(area) : draw.real(-28, 0);
        const int32_t e = int32_t(int64_t(draw.rng() >> draw.between(33, 62)) * (draw.coin() ? 1 : -1));
        ASSERT_TRUE(sameBits(Painters<Ext>::weight(inv, e), Painters<X87>::weight(inv, e)))
            << std::hexfloat << inv << " " << e;

        const float w0 = draw.real(-40, 0), w1 = draw.coin() ? draw.partner(1 - w0) : draw.real(-40, 0);
        ASSERT_TRUE(sameBits(Painters<Ext>::lastWeight(w0, w1), Painters<X87>::lastWeight(w0, w1)))
            << std::hexfloat << w0 << " " << w1;

        // Three terms: the first two set a value, the third sits near its cut.
        const float a = draw.real(-20, 0), za = draw.real(-2, 6);
        const float b = draw.partner(a * za), zb = draw.real(-1, 1);
        const float c = draw.partner(a * za), zc = draw.real(-1, 1);
        ASSERT_TRUE(sameBits(Painters<Ext>::depth(a, za, b, zb, c, zc), Painters<X87>::depth(a, za, b, zb, c, zc)))
            << std::hexfloat << a << " " << za << " " << b << " " << zb << " " << c << " " << zc;
        met.note((X87(a) * za + X87(b) * zb) + X87(c) * zc);
    }
    EXPECT_GT(met.floatMidpoints, 1000);
    EXPECT_GT(met.doubleMidpoints, 1000);

    // A depth that is not a number stays one.
    EXPECT_TRUE(std::isnan(Painters<Ext>::depth(0.5f, NAN, 0.25f, 1, 0.25f, 2)));
}

TEST(Extended64, AnglesFromTicks)
{
    Boundaries met;
    Draw draw(4);
    for (int i = 0; i < 400000; ++i) {
        const uint64_t t = i < 200000 ? uint64_t(i) * 997 : draw.rng() >> draw.between(0, 40);
        for (int32_t divisor : reference::tickDivisors) {
            const double q = Painters<X87>::quotient(t, divisor);
            ASSERT_TRUE(sameBits(Painters<Ext>::quotient(t, divisor), q)) << t << " / " << divisor;
            met.note(X87(double(t)) / divisor);
            for (double factor : {reference::factorY, reference::factorZ})
                ASSERT_TRUE(sameBits(Painters<Ext>::angle(q, factor), Painters<X87>::angle(q, factor)))
                    << t << " times " << factor;
        }
    }
    EXPECT_GT(met.doubleMidpoints, 50);
}

// 64-bit operands: random significands, and pairs built so that the exact sum,
// product or quotient sits on or right beside a 64-bit midpoint.
X87 randomWide(Draw &draw, int lowExponent, int highExponent)
{
    if (draw.between(0, 3) == 0) { // at a power of two or a few 64-bit steps beside it
        const int e = draw.between(lowExponent, highExponent);
        const X87 v = std::ldexp(X87(1), e) + std::ldexp(X87(draw.between(-3, 3)), e - 64 - draw.between(0, 1));
        return draw.coin() ? -v : v;
    }
    const uint64_t m = draw.rng() | (uint64_t(1) << 63);
    const int bits = draw.coin() ? 64 : draw.between(1, 64);
    const uint64_t kept = bits == 64 ? m : m >> (64 - bits) << (64 - bits);
    const X87 v = std::ldexp(X87(kept), draw.between(lowExponent, highExponent) - 63);
    return draw.coin() ? -v : v;
}

// Whether a times a small odd integer lies exactly halfway between two 64-bit numbers.
bool productIsATie(X87 a, int odd)
{
    int e;
    const uint64_t m = uint64_t(std::ldexp(std::fabs(std::frexp(a, &e)), 64));
    // m times odd in two 64-bit words, as 32-bit x86 has no 128-bit integer. odd
    // is small, so the high word's bits are all that a rounding to 64 bits drops
    // off the top, and as many bits of the low word are dropped off the bottom.
    const uint64_t low32 = (m & 0xFFFFFFFF) * unsigned(odd), high32 = (m >> 32) * unsigned(odd);
    const uint64_t low = low32 + (high32 << 32);
    const uint64_t high = (high32 >> 32) + (low < low32 ? 1 : 0);
    int dropped = 0;
    while (dropped < 64 && (high >> dropped) != 0)
        ++dropped;
    return dropped > 0 && (low & ((uint64_t(1) << dropped) - 1)) == uint64_t(1) << (dropped - 1);
}

TEST(Extended64, ArithmeticOnWideOperands)
{
    Draw draw(5);
    long ties = 0;
    for (int i = 0; i < 400000; ++i) {
        const X87 a = randomWide(draw, -40, 40);
        X87 b;
        switch (i % 4) {
        case 0: b = randomWide(draw, -40, 40); break;
        case 1: { // half a 64-bit step of a, times a small odd number, plus or minus a hair
            int e;
            std::frexp(a, &e);
            b = std::ldexp(X87(2 * draw.between(0, 8) + 1), e - 65 + draw.between(0, 1));
            if (draw.coin())
                b += std::ldexp(X87(draw.coin() ? 1 : -1), e - 65 - draw.between(1, 60));
            if (draw.coin())
                b = -b;
            break;
        }
        case 2: b = X87(2 * draw.between(1, 200) + 1); break; // a * b just beyond 64 bits
        default: b = -a * (1 + std::ldexp(X87(draw.between(-4, 4)), -draw.between(1, 63))); break; // cancels
        }
        const Ext ea = toExt(a), eb = toExt(b);
        ASSERT_TRUE(sameValue(ea, a) && sameValue(eb, b));
        const X87 sum = a + b, difference = a - b, product = a * b, quotient = a / b;
        const Ext esum = ea + eb, edifference = ea - eb, eproduct = ea * eb, equotient = ea / eb;
        ASSERT_TRUE(sameValue(esum, sum)) << std::hexfloat << a << " + " << b;
        ASSERT_TRUE(sameValue(edifference, difference)) << std::hexfloat << a << " - " << b;
        ASSERT_TRUE(sameValue(eproduct, product)) << std::hexfloat << a << " * " << b;
        ASSERT_TRUE(sameValue(equotient, quotient)) << std::hexfloat << a << " / " << b;
        if (i % 4 == 2)
            ties += productIsATie(a, int(b));
        const std::pair<Ext, X87> results[] = {{esum, sum}, {eproduct, product}, {equotient, quotient}};
        for (const auto &[e, l] : results) {
            ASSERT_TRUE(sameBits(float(e), float(l))) << std::hexfloat << l;
            ASSERT_TRUE(sameBits(double(e), double(l))) << std::hexfloat << l;
            ASSERT_TRUE(sameValue(-e, -l));
        }
        ASSERT_EQ(ea < eb, a < b);
        ASSERT_EQ(ea <= eb, a <= b);
        ASSERT_EQ(ea == eb, a == b);
        ASSERT_EQ(esum > ea, sum > a);
        ASSERT_EQ(esum >= eb, sum >= b);
        ASSERT_EQ(esum != edifference, sum != difference);
    }
    EXPECT_GT(ties, 1000);
}

// The high word of a 64 x 64-bit product, from 32-bit halves, as 32-bit x86 has
// no 128-bit integer. The middle sum cannot overflow: it is at most
// 2 (2^32 - 1) + (2^32 - 1)^2 = 2^64 - 1.
uint64_t highWordOfProduct(uint64_t a, uint64_t b)
{
    const uint64_t aLo = a & 0xFFFFFFFF, aHi = a >> 32, bLo = b & 0xFFFFFFFF, bHi = b >> 32;
    const uint64_t loLo = aLo * bLo, hiLo = aHi * bLo, loHi = aLo * bHi, hiHi = aHi * bHi;
    const uint64_t middle = (loLo >> 32) + (hiLo & 0xFFFFFFFF) + loHi;
    return hiHi + (hiLo >> 32) + (middle >> 32);
}

// Products of two 64-bit significands one unit of their 128th bit beside a
// 64-bit midpoint. Each operand then has a low part, and the product of one's
// high part and the other's low part is inexact in double: its rounding error,
// a few thousand units, decides on which side of the midpoint the product lies.
// B is solved for from A: A B = 2^63 + d modulo 2^64, with A odd.
TEST(Extended64, ProductsOneUnitBesideAMidpoint)
{
    Draw draw(8);
    int built = 0;
    for (int i = 0; i < 20000; ++i) {
        const uint64_t a = draw.rng() | (uint64_t(1) << 63) | 1;
        uint64_t inverse = a; // Newton's iteration for a^-1 modulo 2^64, 3 bits more right each step
        for (int k = 0; k < 5; ++k)
            inverse *= 2 - a * inverse;
        const uint64_t b = inverse * ((uint64_t(1) << 63) + (draw.coin() ? 1 : uint64_t(-1)));
        if ((b >> 63) == 0 || (highWordOfProduct(a, b) >> 63) == 0)
            continue; // the product needs all 128 bits for the midpoint to be where it was put
        ++built;
        const X87 x = std::ldexp(X87(a), draw.between(-40, 40) - 63) * (draw.coin() ? 1 : -1);
        const X87 y = std::ldexp(X87(b), draw.between(-40, 40) - 63) * (draw.coin() ? 1 : -1);
        ASSERT_TRUE(sameValue(toExt(x) * toExt(y), x * y)) << std::hexfloat << x << " * " << y;
        ASSERT_TRUE(sameValue(toExt(y) * toExt(x), y * x)) << std::hexfloat << y << " * " << x;
    }
    EXPECT_GT(built, 1000);
}

// Values one 64-bit step or less from a float or double midpoint: rounding to 64
// bits first and then to float can differ from rounding once, and x87 rounds twice.
TEST(Extended64, ConversionsBesideFloatAndDoubleMidpoints)
{
    Draw draw(6);
    for (int i = 0; i < 300000; ++i) {
        const bool toFloat = draw.coin();
        const double base = toFloat ? double(draw.real(-100, 100))
                                    : double(draw.real(-100, 100)) * (1 + std::ldexp(double(draw.rng() >> 40), -52));
        int e;
        std::frexp(base, &e);
        const double half = std::ldexp(1.0, e - (toFloat ? 25 : 54));
        const double step = std::ldexp(double(draw.between(-3, 3)), e - 64 - draw.between(0, 2));
        // base + half + step needs up to 65 bits; both sides round it to 64 the same way.
        const X87 l = (X87(base) + half) + step;
        const Ext x = (Ext(base) + half) + step;
        ASSERT_TRUE(sameValue(x, l)) << std::hexfloat << base << " " << step;
        ASSERT_TRUE(sameBits(float(x), float(l))) << std::hexfloat << base << " " << step;
        ASSERT_TRUE(sameBits(double(x), double(l))) << std::hexfloat << base << " " << step;
    }
}

TEST(Extended64, ZerosInfinitiesAndNotANumber)
{
    const float inf = INFINITY;
    struct Case {
        float a, b, c, d;
    } cases[] = {
        {-0.0f, 1, 1, 0}, {0.0f, 1, 1, 0},  {-0.0f, 1, -0.0f, 0}, {1, 1, 1, 1},      {1e-30f, 1, 0, 0},
        {inf, 1, 1, 1},   {inf, 1, inf, 1}, {NAN, 1, 0, 0},       {0.0f, inf, 1, 1}, {1, 3, 3, 1},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(sameBits(Painters<Ext>::turnDifference(c.a, c.b, c.c, c.d),
                             Painters<X87>::turnDifference(c.a, c.b, c.c, c.d)))
            << c.a << " " << c.b << " " << c.c << " " << c.d;
        EXPECT_TRUE(sameBits(Painters<Ext>::turnSum(c.a, c.b, c.c, c.d), Painters<X87>::turnSum(c.a, c.b, c.c, c.d)));
        for (float divisor : {c.b, c.d, -0.0f}) {
            EXPECT_TRUE(sameBits(float(Ext(c.a) / divisor), float(X87(c.a) / divisor))) << c.a << " / " << divisor;
        }
        EXPECT_TRUE(sameBits(float(Ext(c.a) * c.b + c.c), float(X87(c.a) * c.b + c.c)));
        EXPECT_TRUE(sameBits(float(-(Ext(c.a) - c.a)), float(-(X87(c.a) - c.a))));
    }
}

TEST(Extended64, IntegersLoadExactly)
{
    const int64_t signedCases[] = {0,
                                   1,
                                   -1,
                                   INT32_MIN,
                                   INT32_MAX,
                                   (int64_t(1) << 53) + 1,
                                   -(int64_t(1) << 60) - 3,
                                   INT64_MAX,
                                   INT64_MIN,
                                   INT64_MAX - 1024};
    for (int64_t i : signedCases)
        EXPECT_TRUE(sameValue(Ext(i), X87(i))) << i;
    const uint64_t unsignedCases[] = {UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 2048, (uint64_t(1) << 63) + 1};
    for (uint64_t u : unsignedCases)
        EXPECT_TRUE(sameValue(Ext(u), X87(u))) << u;
}

// Dekker's split product (double_double.h) is exact: its error term must be
// fma(a, b, -p), a b - p rounded once, which is exact since what a rounded
// product loses is a double. The project never uses the fused form; glibc's
// std::fma, exact with or without the hardware, is only the check here.
// MinGW's library fma is not exact, so there it checks nothing.
TEST(Extended64, SplitProductIsExact)
{
#if defined(_WIN32) && !defined(FP_FAST_FMA)
    GTEST_SKIP() << "MinGW's library fma is not exact, so it cannot check the split";
#endif
    Draw draw(7);
    for (int i = 0; i < 200000; ++i) {
        const double a = std::ldexp(double(draw.rng() >> 11), draw.between(-300, 300) - 52) * (draw.coin() ? 1 : -1);
        const double b = std::ldexp(double(draw.rng() >> draw.between(11, 63)), draw.between(-300, 300) - 52);
        double p, e;
        dd::twoProduct(a, b, p, e);
        const double fused = std::fma(a, b, -(a * b));
        ASSERT_TRUE(sameBits(p, a * b) && e == fused) << std::hexfloat << a << " " << b;
    }
}

#else

TEST(Extended64, NeedsX87LongDoubleToCompareWith)
{
    GTEST_SKIP() << "long double here is not x87's format; the comparison runs on x86";
}

#endif

} // namespace
