// The cube kept in shape over very long runs: restoreCubeShape leaves a true cube
// alone, bit for bit, and rebuilds a drifted one in its orientation only past a bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "cube.h"
#include "cube_shape.h"
#include "frame_check.h"
#include "reference.h"
#include "ticks.h"

namespace {

double length(const Vec3 &a, const Vec3 &b)
{
    return std::sqrt(double(a.x - b.x) * (a.x - b.x) + double(a.y - b.y) * (a.y - b.y) +
                     double(a.z - b.z) * (a.z - b.z));
}

TEST(RestoreShape, LeavesATrueCubeAloneBitForBit)
{
    Vec3 v[8];
    std::memcpy(v, cubeVerts, sizeof v);
    for (Vec3 &p : v)
        rotateVec3(&p, 0.4f, 1.3f, -2.2f);
    for (Vec3 &p : v) { // grown by 0.9 %: still within the tolerance
        p.x *= 1.009f;
        p.y *= 1.009f;
        p.z *= 1.009f;
    }
    Vec3 before[8];
    std::memcpy(before, v, sizeof v);
    EXPECT_FALSE(restoreCubeShape(v));
    EXPECT_EQ(std::memcmp(v, before, sizeof v), 0);
}

TEST(RestoreShape, RebuildsADriftedShearedCubeInItsOrientation)
{
    struct Case {
        const char *name;
        float grow, shear;
    } cases[] = {
        {"grown 2 %", 1.02f, 0}, {"sheared", 1, 0.05f}, {"grown and sheared", 1.5f, 0.2f}, {"shrunk", 0.9f, 0}};
    for (const Case &c : cases) {
        Vec3 truth[8];
        std::memcpy(truth, cubeVerts, sizeof truth);
        for (Vec3 &p : truth)
            rotateVec3(&p, 0.7f, -0.4f, 2.0f);
        Vec3 v[8];
        for (int i = 0; i < 8; ++i) // shear along x by y, then scale
            v[i] = {c.grow * (truth[i].x + c.shear * truth[i].y), c.grow * truth[i].y, c.grow * truth[i].z};
        EXPECT_TRUE(restoreCubeShape(v)) << c.name;
        const double radius = 0.8 * std::sqrt(3.0);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(length(v[i], {0, 0, 0}), radius, 1e-6) << c.name;
            // Same orientation: each vertex points where the true one did, give or take the drift.
            EXPECT_LT(length(v[i], truth[i]), 0.1 * radius + c.shear) << c.name << ", vertex " << i;
        }
        for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {0, 4}, {6, 7}, {6, 5}, {6, 2}})
            EXPECT_NEAR(length(v[a], v[b]), 1.6, 1e-6) << c.name;
        EXPECT_FALSE(restoreCubeShape(v)) << c.name << ": stays put once true";
    }
}

// Turned the way its edges point on average: with the top face twisted one way
// and the bottom the other, no single edge points along the cube's axes, but
// each axis's four edges do on average.
TEST(RestoreShape, RebuildsATwistedCubeAlongItsAverageEdges)
{
    const float twist = 0.02f;
    Vec3 truth[8], v[8];
    for (int i = 0; i < 8; ++i) {
        const Vec3 &m = frames::modelCube[i];
        const float a = m.z > 0 ? twist : -twist;
        v[i] = {1.02f * (m.x * std::cos(a) - m.y * std::sin(a)), 1.02f * (m.x * std::sin(a) + m.y * std::cos(a)),
                1.02f * m.z};
        truth[i] = m;
        rotateVec3(&v[i], 0.7f, -0.4f, 2.0f);
        rotateVec3(&truth[i], 0.7f, -0.4f, 2.0f);
    }
    EXPECT_TRUE(restoreCubeShape(v));
    for (int i = 0; i < 8; ++i)
        EXPECT_LT(length(v[i], truth[i]), 1e-5) << "vertex " << i;
}

// Drifted cubes at each bound, from tests/search/find-cube-shapes.cpp: one length
// (a distance from the centre, or the four edges along one axis) just inside or
// just outside, every other length well within. The squared lengths are compared
// with the squared bounds, and the ideal is the float 0.8f's: the shapes just
// outside 0.99 and just inside 1.01 lie nearer their bound than 0.8f and the
// double 0.8 are apart.
struct FoundShape {
    Vec3 v[8];
    bool rebuilt;
    const char *what;
};
const FoundShape foundShapes[] = {
#include "fixtures/found_shapes.inc"
};

TEST(RestoreShape, RebuildsOnlyPastABound)
{
    for (const FoundShape &f : foundShapes) {
        Vec3 v[8];
        std::memcpy(v, f.v, sizeof v);
        EXPECT_EQ(restoreCubeShape(v), f.rebuilt) << f.what;
        if (!f.rebuilt) {
            EXPECT_EQ(std::memcmp(v, f.v, sizeof v), 0) << f.what;
        }
    }

    // Each vertex in turn, and the edges along each axis in turn, 1.05 % off.
    Vec3 truth[8];
    for (int i = 0; i < 8; ++i) {
        truth[i] = frames::modelCube[i];
        rotateVec3(&truth[i], 0.9f, 2.3f, -1.2f);
    }
    for (const float r : {0.9895f, 1.0105f}) {
        for (int i = 0; i < 8; ++i) {
            Vec3 v[8];
            std::memcpy(v, truth, sizeof v);
            v[i] = {v[i].x * r, v[i].y * r, v[i].z * r};
            EXPECT_TRUE(restoreCubeShape(v)) << "vertex " << i << " at " << r << " of its distance";
        }
        // Stretched along one model axis and shrunk along the others, or the
        // reverse, with every corner on the true sphere: only edges are off.
        const float other = std::sqrt((3 - r * r) / 2);
        for (int axis = 0; axis < 3; ++axis) {
            Vec3 v[8];
            for (int i = 0; i < 8; ++i) {
                const Vec3 &m = frames::modelCube[i];
                v[i] = {m.x * (axis == 0 ? r : other), m.y * (axis == 1 ? r : other), m.z * (axis == 2 ? r : other)};
                rotateVec3(&v[i], 0.9f, 2.3f, -1.2f);
            }
            EXPECT_TRUE(restoreCubeShape(v)) << "edges along axis " << axis << " at " << r;
        }
    }
}

class TurnCube : public ::testing::Test {
protected:
    frames::KeptPainterState kept;
};

// turnCube says when it had to rebuild the cube, and only then.
TEST_F(TurnCube, ReportsARebuild)
{
    std::memcpy(cubeVerts, frames::modelCube, sizeof cubeVerts);
    ticks::hold(0);
    EXPECT_FALSE(turnCube());
    for (Vec3 &v : cubeVerts)
        v = {v.x * 1.02f, v.y * 1.02f, v.z * 1.02f};
    EXPECT_TRUE(turnCube());
    EXPECT_FALSE(turnCube());
}

} // namespace
