// The cube: its rotation and projection, and the renderer that turns and draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "cube.h"
#include "draw.h"
#include "frame_check.h"
#include "main.h"
#include "reference.h"
#include "sincos.h"
#include "ticks.h"

namespace {

using frames::Canvas;
using frames::Pixel;
using frames::where;

// ---------------------------------------------------------------------------
// Rotation and projection

const float halfPi = float(M_PI / 2);

// sameBits tells -0 from +0, so the -0.0f below must keep its sign: a turn that added a +0 product
// to it would return +0 and fail, though == would call the two equal.
TEST(Rotate, ZeroAnglesLeaveTheVectorBitForBit)
{
    const Vec3 vs[] = {{0.8f, -0.8f, 0.8f}, {1e-30f, -3.5f, 123456.7f}, {-0.0f, 0.0f, 1.0f}};
    for (Vec3 v : vs) {
        const Vec3 before = v;
        rotateVec3(&v, 0, 0, 0);
        EXPECT_TRUE(sameBits(v.x, before.x) && sameBits(v.y, before.y) && sameBits(v.z, before.z));
    }
}

// One turn: `from`, rotated by the three angles in radians, must land within 1e-6 of `about` in
// each coordinate.
struct TurnCase {
    const char *name;
    Vec3 from;
    float ax, ay, az;
    Vec3 about;
};

TEST(Rotate, TurnsAboutYThenZThenX)
{
    // The last row pins the order of y and x: the y turn takes +x to +z, then the x turn takes +z
    // to -y. With x first, (1,0,0) would stay where it is and end at +z.
    const TurnCase cases[] = {
        {"y turns +x toward +z", {1, 0, 0}, 0, halfPi, 0, {0, 0, 1}},
        {"z turns +x toward +y", {1, 0, 0}, 0, 0, halfPi, {0, 1, 0}},
        {"x turns +y toward +z", {0, 1, 0}, halfPi, 0, 0, {0, 0, 1}},
        {"y before x: (1,0,0) ends at -y", {1, 0, 0}, halfPi, halfPi, 0, {0, -1, 0}},
    };
    for (const TurnCase &c : cases) {
        Vec3 v = c.from;
        rotateVec3(&v, c.ax, c.ay, c.az);
        EXPECT_NEAR(v.x, c.about.x, 1e-6) << c.name;
        EXPECT_NEAR(v.y, c.about.y, 1e-6) << c.name;
        EXPECT_NEAR(v.z, c.about.z, 1e-6) << c.name;
    }
    // The float cosine of the float pi/2 is a tiny negative number, and that is what x keeps.
    Vec3 v{1, 0, 0};
    rotateVec3(&v, 0, halfPi, 0);
    // The float nearest pi/2 lies about 4.4e-8 above it, so the cosine is about -4.4e-8. The 1e-6
    // tolerance above would accept a plain 0 here; the bit comparison does not.
    EXPECT_TRUE(sameBits(v.x, roundedCos(halfPi)));
    EXPECT_LT(v.x, 0.0f);
}

// Each intermediate is rounded to float when formed; products are never rounded
// on their own: the formula of reference.h.
TEST(Rotate, RoundsOnlyWhereValuesAreStored)
{
    const Vec3 from{0.8f, -0.8f, 0.8f};
    const float a = 0.3f, b = 1.1f, c = 2.9f;
    Vec3 v = from;
    rotateVec3(&v, a, b, c);
    const Vec3 want = reference::Painters<>::rotate(from, {a, b, c});
    EXPECT_TRUE(sameBits(v.x, want.x));
    EXPECT_TRUE(sameBits(v.y, want.y));
    EXPECT_TRUE(sameBits(v.z, want.z));
}

// A point and the whole pixel it must land on; -1, -1 is the answer for a point at or behind the
// near limit.
struct ProjectCase {
    const char *name;
    Vec3 v;
    float fov, camDist;
    int x, y;
};

TEST(Project, PixelPositions)
{
    const float o = 0.8f;
    // The rows fit x = 160 + 30 * fov * v.x / (v.z + fov + camDist), with y subtracted from 120 in
    // the same way. For (1, 1, 0) that is 1500 / 53 = 28.3, giving 188.3 and 91.7. A divisor of
    // 0.001 or less gives -1, -1.
    const ProjectCase cases[] = {
        {"origin to the middle", {0, 0, 0}, 50, 3, 160, 120},
        {"(1, 1, 0): 188.3 and 91.7 truncate", {1, 1, 0}, 50, 3, 188, 91},
        {"vertex 0 of the cube", {-o, -o, -o}, 50, 3, 137, 142},
        {"vertex 2 of the cube", {o, o, -o}, 50, 3, 182, 97},
        {"vertex 4, farther, same pixel", {-o, -o, o}, 50, 3, 137, 142},
        {"vertex 6, farther, same pixel", {o, o, o}, 50, 3, 182, 97},
        {"at the near limit exactly", {0, 0, 0}, 0, 0.001f, -1, -1},
        {"behind the eye", {0, 0, -60}, 50, 3, -1, -1},
        {"just beyond the limit", {0, 0, 0}, 0, 0.002f, 160, 120},
        {"-0.5 truncates to 0, not -1", {-5.35f, 0, 0}, 1, 0, 0, 120},
        {"159.99999997 rounds to 160.0f first", {-1e-9f, 0, 0}, 1, 0, 160, 120},
        {"just below 160 that stays below", {-1e-5f, 0, 0}, 1, 0, 159, 120},
    };
    for (const ProjectCase &c : cases) {
        const Vec2 p = projectVec3(&c.v, c.fov, c.camDist);
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The renderer

class Renderer : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the canvas goes first.
    // kept.verts also serves the tests as the cube's starting vertices.
    frames::KeptPainterState kept; // before the canvas, which points pixels at itself
    Canvas canvas;
};

TEST_F(Renderer, AtTimeZeroShowsTheFartherFaceAsASquare)
{
    ticks::hold(0);
    renderCube();
    EXPECT_EQ(ticks::reads(), 3u);
    EXPECT_EQ(std::memcmp(cubeVerts, kept.verts, sizeof kept.verts), 0) << "zero angles turn nothing";
    // Both the near and the far face project to columns 137 to 182 and rows 97 to 142; the
    // renderer's picture sits 95 columns left and 20 rows down of that. Since the outlines
    // coincide, only the colour below tells which face is on top.
    const auto square = where([](int x, int y) { return x >= 42 && x <= 87 && y >= 117 && y <= 162; });
    EXPECT_EQ(canvas.drawn(), square);
    for (const Pixel &p : square)
        ASSERT_EQ(canvas.at(p.first, p.second), frames::faceColors[1]) << p.first << "," << p.second;
}

void expectVerts(const Vec3 *got, const Vec3 *want, const char *what)
{
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(sameBits(got[i].x, want[i].x) && sameBits(got[i].y, want[i].y) && sameBits(got[i].z, want[i].z))
            << what << ", vertex " << i;
    }
}

// Each angle here is the float nearest its exact value: 1000 ms / 10^7, and
// 3000 ms / 10^6 times 0.7f, whose nearest float is 2.1e-3f.
TEST_F(Renderer, TurnsByAnglesFromThreeSeparateReadings)
{
    // t lists the readings in the order they are taken, one per angle. The last row leaves the
    // first two at 0, so only az may move: 5 / 10^6 * 0.7 = 3.5e-6.
    struct Case {
        uint64_t t[3];
        float ax, ay, az;
    } cases[] = {
        {{1000, 1000, 1000}, 1e-4f, 6e-4f, 7e-4f},
        {{1000, 2000, 3000}, 1e-4f, 1.2e-3f, 2.1e-3f},
        {{0, 0, 5}, 0, 0, 3.5e-6f},
    };
    for (const Case &c : cases) {
        // renderCube turns cubeVerts in place, so each case has to start again from the kept cube.
        std::memcpy(cubeVerts, kept.verts, sizeof kept.verts);
        ticks::script([&](uint64_t n) { return c.t[n % 3]; });
        renderCube();
        Vec3 want[8];
        std::memcpy(want, kept.verts, sizeof want);
        for (Vec3 &v : want)
            rotateVec3(&v, c.ax, c.ay, c.az);
        expectVerts(cubeVerts, want, "one frame");
    }
}

TEST_F(Renderer, RotationAccumulatesFromFrameToFrame)
{
    // The angles come from the time itself, not from the time since the last frame, so a stopped
    // clock still turns the cube. Each step starts from the last one's rounded floats; a single
    // turn by fifty times the angles would not match bit for bit.
    ticks::hold(1000);
    Vec3 want[8];
    std::memcpy(want, kept.verts, sizeof want);
    for (int frame = 1; frame <= 50; ++frame) {
        renderCube();
        for (Vec3 &v : want)
            rotateVec3(&v, 1e-4f, 6e-4f, 7e-4f);
    }
    expectVerts(cubeVerts, want, "fifty frames in the same millisecond");
}

// Every face keeps its colour as the cube turns, and the cube stays whole in
// its place: columns 25 to 104, rows 100 to 179.
TEST_F(Renderer, FacesKeepTheirColorsAndTheCubeItsPlace)
{
    ticks::hold(60000);
    std::set<uint32_t> seen;
    for (int frame = 0; frame < 200; ++frame) {
        // Wiped so that drawn() holds this frame's pixels alone.
        std::fill(canvas.words.begin(), canvas.words.end(), 0);
        renderCube();
        for (const Pixel &p : canvas.drawn()) {
            // A corner is 0.8 * sqrt(3) = 1.386 from the centre, at most about 39.2 pixels on
            // screen. Around (65, 140) that spans 25.8 to 104.2 and 100.8 to 179.2, which truncate
            // to these bounds.
            ASSERT_TRUE(p.first >= 25 && p.first <= 104 && p.second >= 100 && p.second <= 179);
            const uint32_t c = canvas.at(p.first, p.second);
            ASSERT_NE(std::find(std::begin(frames::faceColors), std::end(frames::faceColors), c),
                      std::end(frames::faceColors));
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

} // namespace
