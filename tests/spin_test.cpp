// The cube's spin: the three angles renderCube takes from the tick counter, each
// frame, checked value by value; and long runs, whose vertices are hashed after
// every frame, so a rounding that shows only after thousands of accumulated
// turns still changes a checkpoint.
//
// To take new reference hashes (after a change of sine and cosine, say), set the
// expected values below to 0 and copy the values the failures print.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "extended.h"
#include "main.h"
#include "ticks.h"

namespace {

#if LDBL_MANT_DIG == 64
using Exact = long double; // x87 itself, whichever Wide the painters were built with
#else
using Exact = Extended64;
#endif

#ifdef _WIN32
constexpr bool referenceSineAndCosine = false; // MinGW's libm
#else
constexpr bool referenceSineAndCosine = true; // glibc's, on any processor
#endif

const Vec3 modelCube[8] = {
    {-0.8f, -0.8f, -0.8f}, {+0.8f, -0.8f, -0.8f}, {+0.8f, +0.8f, -0.8f}, {-0.8f, +0.8f, -0.8f},
    {-0.8f, -0.8f, +0.8f}, {+0.8f, -0.8f, +0.8f}, {+0.8f, +0.8f, +0.8f}, {-0.8f, +0.8f, +0.8f},
};

bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Angles {
    float x, y, z;
};

// The angles of one frame from its three readings, as written: each quotient
// rounded to double, the factors applied with a 64-bit significand, each angle
// rounded to float. factorY and factorZ let a misreading be written the same way.
Angles anglesOf(const uint64_t t[3], Exact factorY = 1.2, Exact factorZ = 0.699999988079071044921875)
{
    const double qX = double(Exact(double(t[0])) / 10000000);
    const double qY = double(Exact(double(t[1])) / 2000000);
    const double qZ = double(Exact(double(t[2])) / 1000000);
    return {float(std::fabs(qX)), float(Exact(std::fabs(qY)) * factorY), float(Exact(std::fabs(qZ)) * factorZ)};
}

// Ticks searched by tools/find-ticks.cpp, where a misreading that differs only
// through a double rounding gives another angle.
struct FoundTick {
    uint64_t t;
    const char *misreading;
};
const FoundTick foundTicks[] = {
#include "found_ticks.inc"
};

class Spin : public ::testing::Test {
protected:
    Vec3 saved[8];
    std::vector<uint32_t> frame = std::vector<uint32_t>(320 * 240);
    void SetUp() override
    {
        std::memcpy(saved, cubeVerts, sizeof saved);
        pixels = frame.data();
    }
    void TearDown() override { std::memcpy(cubeVerts, saved, sizeof saved); }

    // Turns the model cube by one frame of renderCube with these readings, and
    // says whether it turned exactly by the given angles.
    bool turnsBy(const uint64_t t[3], Angles a)
    {
        std::memcpy(cubeVerts, modelCube, sizeof cubeVerts);
        ticks::script([t](uint64_t n) { return t[n % 3]; });
        renderCube();
        if (ticks::reads() != 3)
            return false;
        for (int i = 0; i < 8; ++i) {
            Vec3 v = modelCube[i];
            rotateVec3(&v, a.x, a.y, a.z);
            if (!same(v.x, cubeVerts[i].x) || !same(v.y, cubeVerts[i].y) || !same(v.z, cubeVerts[i].z))
                return false;
        }
        return true;
    }
};

TEST_F(Spin, AnglesComeFromThreeReadingsRoundedAsWritten)
{
    // A sweep of the first hour and beyond, the three readings a few milliseconds
    // apart; each factor's precision changes the angle on some of these ticks.
    long floatFactorY = 0, doubleFactorZ = 0;
    for (uint64_t k = 0; k < 3000; ++k) {
        const uint64_t base = k * 1223 + (k % 7) * 1000003 * (k / 1000);
        const uint64_t t[3] = {base, base + k % 3, base + 2 * (k % 5)};
        const Angles a = anglesOf(t);
        ASSERT_TRUE(turnsBy(t, a)) << "ticks " << t[0] << ", " << t[1] << ", " << t[2];
        floatFactorY += !same(anglesOf(t, 1.2f).y, a.y);
        doubleFactorZ += !same(anglesOf(t, 1.2, 0.7).z, a.z);
    }
    EXPECT_GT(floatFactorY, 100) << "the sweep no longer meets ticks where 1.2f changes angleY";
    EXPECT_GT(doubleFactorZ, 100) << "the sweep no longer meets ticks where the double 0.7 changes angleZ";

    for (const FoundTick &f : foundTicks) {
        const uint64_t t[3] = {f.t, f.t, f.t};
        ASSERT_TRUE(turnsBy(t, anglesOf(t))) << "tick " << f.t << ", where " << f.misreading << " differs";
    }
}

// The misreadings the table was searched for still differ on it.
TEST(FoundTicks, StillTellTheirMisreadingsApart)
{
    for (const FoundTick &f : foundTicks) {
        const double qY = double(Exact(double(f.t)) / 2000000);
        const Exact wideZ = Exact(double(f.t)) / 1000000;
        const double qZ = double(wideZ);
        const bool productInDouble = !same(float(Exact(std::fabs(qY)) * 1.2), float(std::fabs(qY) * 1.2));
        const bool quotientKeptWide = !same(float(Exact(std::fabs(qZ)) * 0.699999988079071044921875),
                                            float(wideZ * 0.699999988079071044921875));
        EXPECT_TRUE(std::strcmp(f.misreading, "angleY's product in double") == 0 ? productInDouble : quotientKeptWide)
            << f.t << ": " << f.misreading;
    }
}

// FNV-1a, 64 bits, over the vertices' bits, low byte first.
uint64_t fnv1a(uint64_t h, const void *data, size_t size)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    uint32_t word;
    for (size_t i = 0; i + 4 <= size; i += 4) {
        std::memcpy(&word, bytes + i, 4);
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (word >> shift) & 0xFF;
            h *= 0x100000001B3u;
        }
    }
    return h;
}

struct Checkpoint {
    int frame;     // counted from 0
    uint64_t hash; // of cubeVerts after every frame up to this one, carried on
};

struct LongSpin {
    const char *name;
    uint64_t start, perFrame; // milliseconds
    std::vector<Checkpoint> checks;
    uint64_t lastFrame; // of the last frame's pixels
};

const LongSpin longSpins[] = {
    {"from the start, 60 frames a second",
     0,
     16,
     {{99, 0xABF9F07F7AC95A09u}, {999, 0xDC0F6BE0FF7CFBDDu}, {11999, 0xAAC8D7547B854EC1u}},
     0x0F9EF378D4A3313Cu},
    {"an hour in, 60 frames a second",
     3600000,
     16,
     {{99, 0x0340AB08A5F1F7F1u}, {2999, 0x516931B5C8685639u}},
     0x7520FF8427D7C59Du},
};

TEST_F(Spin, LongRunsTurnTheSameVerticesFrameAfterFrame)
{
    for (const LongSpin &run : longSpins) {
        std::memcpy(cubeVerts, modelCube, sizeof cubeVerts);
        uint64_t h = 0xCBF29CE484222325u;
        size_t next = 0;
        const int frames = run.checks.back().frame + 1;
        for (int f = 0; f < frames; ++f) {
            const uint64_t t = run.start + run.perFrame * uint64_t(f);
            // The three readings straddle a millisecond now and then.
            ticks::script([t, f](uint64_t n) { return t + (f % 3 == 0 ? n : 0); });
            std::fill(frame.begin(), frame.end(), 0);
            renderCube();
            h = fnv1a(h, cubeVerts, sizeof cubeVerts);
            if (run.checks[next].frame != f)
                continue;
            char got[40];
            std::snprintf(got, sizeof got, "0x%016llXu", (unsigned long long)h);
            if (referenceSineAndCosine) {
                EXPECT_EQ(h, run.checks[next].hash) << run.name << ", frame " << f << ": got " << got;
            }
            ++next;
        }
        const uint64_t last = fnv1a(0xCBF29CE484222325u, frame.data(), frame.size() * 4);
        char got[40];
        std::snprintf(got, sizeof got, "0x%016llXu", (unsigned long long)last);
        if (referenceSineAndCosine) {
            EXPECT_EQ(last, run.lastFrame) << run.name << ", the last frame: got " << got;
        }
    }
}

} // namespace
