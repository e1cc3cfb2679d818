// The own sine and cosine on the inputs where a wrong rounding is likeliest. The
// expected bits are MPFR's correctly rounded results; `make verify-trig` checks
// every other float the same way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "double_double.h"
#include "reference.h" // Exact, the 64-bit arithmetic the checks are made in
#include "sincos.h"
#include "trouble.h"

namespace {

using dd::bitsOf;
using dd::floatOf;

struct Case {
    const char *what;
    uint32_t x, sine, cosine; // bit patterns
};

const Case cases[] = {
    {"zero", 0x00000000, 0x00000000, 0x3F800000},
    {"negative zero keeps its sign in the sine", 0x80000000, 0x80000000, 0x3F800000},
    {"the smallest subnormal", 0x00000001, 0x00000001, 0x3F800000},
    {"the largest subnormal", 0x007FFFFF, 0x007FFFFF, 0x3F800000},
    {"the smallest normal", 0x00800000, 0x00800000, 0x3F800000},
    {"2^-12: sine still x, cosine still 1", 0x39800000, 0x39800000, 0x3F800000},
    {"just below 2^-11: both one step inward", 0x39FFFFFF, 0x39FFFFFE, 0x3F7FFFFE},
    {"0.3", 0x3E99999A, 0x3E974E6D, 0x3F7490EF},
    {"1", 0x3F800000, 0x3F576AA4, 0x3F0A5140},
    {"-1.1: sine odd, cosine even", 0xBF8CCCCD, 0xBF64262B, 0x3EE83DBF},
    {"the float nearest pi/4, where reduction begins", 0x3F490FDB, 0x3F3504F3, 0x3F3504F3},
    {"the float nearest pi/2: cosine tiny and negative", 0x3FC90FDB, 0x3F800000, 0xB33BBD2E},
    {"the float nearest pi", 0x40490FDB, 0xB3BBBD2E, 0xBF800000},
    {"the float nearest 2 pi", 0x40C90FDB, 0x343BBD2E, 0x3F800000},
    // The floats closest to a multiple of pi/2 (of all of them, found by search):
    // the cosine's few significant bits come from deep in the reduction.
    {"the float nearest a multiple of pi/2", 0x6F79BE45, 0x3F800000, 0xB0DDEEA9},
    {"the second nearest, near 2^34", 0x50A3E87F, 0x3F800000, 0xB10A4ED8},
    {"the nearest below 2^8", 0x437CE5F1, 0x3F800000, 0xB18FD1DE},
    // The results closest to a midpoint between two floats, as make verify-trig
    // found them: about 2^-32 of an ulp away, so the last bit hangs on bits far
    // below double precision.
    {"the hardest cosine, near 2^67", 0x6115CB11, 0xBE7CC1E1, 0x3F78142F},
    {"the second hardest cosine, near 2^51", 0x59443C0A, 0x3F269965, 0x3F425F62},
    {"the third hardest cosine, near 2^63", 0x5F18B878, 0x3DAD60F7, 0x3F7F14BB},
    {"the hardest sine, near 2^103", 0x73243F06, 0x3E943A84, 0xBF750971},
    {"a hard cosine near 2^117", 0x7A4B1A27, 0xBE2CBC24, 0x3F7C54DA},
    {"a hard sine near 9830", 0x46199998, 0xBEB1FA5D, 0xBF70090B},
    {"and its negative", 0xC6199998, 0x3EB1FA5D, 0xBF70090B},
    {"the largest float", 0x7F7FFFFF, 0xBF0599B3, 0x3F5A5F96},
    {"the most negative float", 0xFF7FFFFF, 0x3F0599B3, 0x3F5A5F96},
};

TEST(SineAndCosine, AreCorrectlyRoundedOnTheHardCases)
{
    for (const Case &c : cases) {
        const float x = floatOf(c.x);
        EXPECT_EQ(bitsOf(roundedSin(x)), c.sine) << "sin of " << c.what << std::hexfloat << " (" << x << ")";
        EXPECT_EQ(bitsOf(roundedCos(x)), c.cosine) << "cos of " << c.what << std::hexfloat << " (" << x << ")";
    }
}

// Every binade, from the smallest subnormals to the largest floats: its two ends,
// one between, and, where the reduction works, the floats nearest a multiple of
// pi/2 and nearest an odd multiple of pi/4. The reduction takes a path of its own
// in some binades, and a fault there bends that binade's results alone. The
// expected bits are MPFR's for the positive floats; -x has the negated sine and
// the same cosine, since rounding to nearest is symmetric.
const Case binades[] = {
#include "fixtures/found_trig_binades.inc"
};

TEST(SineAndCosine, AreCorrectlyRoundedInEveryBinadeAndSign)
{
    for (const Case &c : binades) {
        for (const uint32_t sign : {0u, 0x80000000u}) {
            const float x = floatOf(c.x | sign);
            EXPECT_EQ(bitsOf(roundedSin(x)), c.sine ^ sign) << "sin of " << c.what << std::hexfloat << " (" << x << ")";
            EXPECT_EQ(bitsOf(roundedCos(x)), c.cosine) << "cos of " << c.what << std::hexfloat << " (" << x << ")";
        }
    }
}

// The reduced argument is x - q pi/2 for the nearest whole q, as a double-double
// whose low part the accurate path reads. Past half a quadrant the reduction
// counts from the next one and negates what it has, both parts. Checked in 64
// bits against pi/2 = halfPiHi + halfPiLo (q halfPiHi is exact there, and so is
// x less it); the low part of each is more than 2^-60 of r, so a lost or
// misplaced one shows.
TEST(SineAndCosine, TheReducedArgumentKeepsItsLowPart)
{
    const struct {
        float x;
        int q;
    } cases[] = {{1, 1}, {2, 1}, {3, 2}, {10, 6}, {100, 64}, {1000, 637}, {5000, 3183}};
    for (const auto &c : cases) {
        trig::DoubleDouble r;
        const int quadrant = trig::reduce(c.x, r);
        EXPECT_EQ(quadrant, c.q & 3) << c.x;
        const Exact want = (Exact(c.x) - Exact(double(c.q)) * trig::halfPiHi) - Exact(double(c.q)) * trig::halfPiLo;
        const double error = double((Exact(r.hi) + r.lo) - want);
        EXPECT_LE(std::fabs(error), 0x1p-62 * std::fabs(r.hi)) << c.x << ": off by " << error;
        EXPECT_GT(std::fabs(r.lo), 0x1p-60 * std::fabs(r.hi)) << c.x << ": a low part too small to tell";
    }
}

// The polynomials against the Taylor series itself, summed in 64 bits from the
// series' own terms (r^n / n!, each from the last) until they vanish: the fast
// ones within their 2^-51, the accurate ones within what 64 bits can check,
// 2^-58. From |r| = pi/4 down, where each term of the fast polynomials and the
// accurate ones' terms above 2^-58 move the value by more than that.
TEST(SineAndCosine, ThePolynomialsFollowTheSeries)
{
    auto series = [](double r, bool cosine) {
        const Exact z = Exact(r) * r;
        Exact term = cosine ? Exact(1) : Exact(r), sum = term;
        for (int n = cosine ? 2 : 3; n < 60; n += 2) {
            term = -term * z / Exact(n * (n - 1));
            sum += term;
        }
        return sum;
    };
    for (int i = 0; i <= 64; ++i) {
        for (const double sign : {1.0, -1.0}) {
            const double r = sign * (0.78539816339744828 - i * 0.0117);
            for (const bool cosine : {false, true}) {
                const Exact want = series(r, cosine);
                const double fast = cosine ? trig::cosFast(r) : trig::sinFast(r);
                const trig::DoubleDouble accurate = cosine ? trig::cosAccurate({r, 0}) : trig::sinAccurate({r, 0});
                const double fastError = double((Exact(fast) - want) / want);
                const double accurateError = double(((Exact(accurate.hi) + accurate.lo) - want) / want);
                EXPECT_LE(std::fabs(fastError), 0x1p-51) << (cosine ? "cos" : "sin") << " fast at " << r;
                EXPECT_LE(std::fabs(accurateError), 0x1p-58) << (cosine ? "cos" : "sin") << " accurate at " << r;
            }
        }
    }
}

// The accurate path's double-double goes to float rounded once, its low part
// deciding beside a midpoint between two floats. 1 + 2^-24 lies between 1 (even)
// and 1 + 2^-23 (odd), 1 + 3 2^-24 between 1 + 2^-23 and 1 + 2^-22 (even); the
// high parts a double's step off a midpoint are odd, and must stay where they are.
TEST(SineAndCosine, TheAccuratePathRoundsHiPlusLoOnce)
{
    const double u = 0x1p-52, tiny = 0x1p-60;
    const struct {
        const char *what;
        double hi, lo;
        float want;
    } cases[] = {
        {"on the midpoint, a tie: the even float", 1 + 0x1p-24, 0, 1},
        {"on the other midpoint, a tie: the even float", 1 + 0x3p-24, 0, 1 + 0x1p-22},
        {"on the midpoint, a hair above", 1 + 0x1p-24, tiny, 1 + 0x1p-23},
        {"on the midpoint, a hair below", 1 + 0x3p-24, -tiny, 1 + 0x1p-23},
        {"an odd step above the midpoint, less a hair", 1 + 0x1p-24 + u, -tiny, 1 + 0x1p-23},
        {"an odd step below the midpoint, and a hair", 1 + 0x3p-24 - u, tiny, 1 + 0x1p-23},
        {"negative, an odd step beyond the midpoint, less a hair", -(1 + 0x1p-24 + u), tiny, -(1 + 0x1p-23)},
        {"negative, on the midpoint, a hair beyond", -(1 + 0x1p-24), -tiny, -(1 + 0x1p-23)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bitsOf(dd::toFloat({c.hi, c.lo})), bitsOf(c.want)) << c.what;
}

TEST(SineAndCosine, GiveNaNForInfinitiesAndNaN)
{
    const float inputs[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), floatOf(0xFF800001)};
    for (float x : inputs) {
        EXPECT_TRUE(std::isnan(roundedSin(x))) << x;
        EXPECT_TRUE(std::isnan(roundedCos(x))) << x;
    }
}

} // namespace
