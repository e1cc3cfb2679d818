// The cube's spin: the three angles a frame's turn takes from the tick counter,
// checked value by value through the vertices they turn. (The frame tests hash
// the vertices after every frame of long runs.)
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cube.h"
#include "frame_check.h"
#include "reference.h"
#include "ticks.h"

namespace {

using frames::modelCube;
using reference::Angles;
using Formula = reference::Painters<>;

// The angles of one frame from its three readings (reference.h): each quotient
// rounded to double, the factors applied with a 64-bit significand, each angle
// rounded to float; or as misread.
Angles anglesOf(const uint64_t t[3], reference::AngleReading how = reference::AnglesAsWritten)
{
    return Formula::angles(t, how);
}

// Ticks searched by tests/search/find-ticks.cpp, where a misreading that differs only
// through a double rounding gives another angle.
struct FoundTick {
    uint64_t t;
    const char *misreading;
};
const FoundTick foundTicks[] = {
#include "fixtures/found_ticks.inc"
};

// The misreading a found tick was searched for, by its name.
reference::AngleReading misreadingNamed(const char *name)
{
    for (int k = 0; k < reference::AnglesAsWritten; ++k)
        if (std::strcmp(reference::angleNames[k], name) == 0)
            return reference::AngleReading(k);
    return reference::AnglesAsWritten;
}

class Spin : public ::testing::Test {
protected:
    Vec3 saved[8];
    void SetUp() override { std::memcpy(saved, cubeVerts, sizeof saved); }
    void TearDown() override { std::memcpy(cubeVerts, saved, sizeof saved); }

    // Turns the model cube by one frame's turn with these readings, and says
    // whether it turned exactly by the given angles.
    bool turnsBy(const uint64_t t[3], Angles a)
    {
        std::memcpy(cubeVerts, modelCube, sizeof cubeVerts);
        ticks::script([t](uint64_t n) { return t[n % 3]; });
        turnCube();
        if (ticks::reads() != 3)
            return false;
        for (int i = 0; i < 8; ++i) {
            Vec3 v = modelCube[i];
            rotateVec3(&v, a.x, a.y, a.z);
            if (!sameBits(v.x, cubeVerts[i].x) || !sameBits(v.y, cubeVerts[i].y) || !sameBits(v.z, cubeVerts[i].z))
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
        floatFactorY += !sameBits(anglesOf(t, reference::YFactorInFloat).y, a.y);
        doubleFactorZ += !sameBits(anglesOf(t, reference::ZFactorTheDoubleNearest).z, a.z);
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
        const uint64_t t[3] = {f.t, f.t, f.t};
        const reference::AngleReading how = misreadingNamed(f.misreading);
        ASSERT_NE(how, reference::AnglesAsWritten) << f.t << ": no misreading is named \"" << f.misreading << "\"";
        const Angles a = anglesOf(t), m = anglesOf(t, how);
        EXPECT_FALSE(sameBits(a.x, m.x) && sameBits(a.y, m.y) && sameBits(a.z, m.z)) << f.t << ": " << f.misreading;
    }
}

} // namespace
