// The cube: its transforms, the depth-tested triangle fill and the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "cube.h"
#include "cube_shape.h"
#include "draw.h"
#include "frame_check.h"
#include "main.h"
#include "reference.h"
#include "sincos.h"
#include "ticks.h"

namespace {

using Pixel = std::pair<int, int>;

// ---------------------------------------------------------------------------
// Rotation and projection

const float halfPi = float(M_PI / 2);

TEST(Rotate, ZeroAnglesLeaveTheVectorBitForBit)
{
    const Vec3 vs[] = {{0.8f, -0.8f, 0.8f}, {1e-30f, -3.5f, 123456.7f}, {-0.0f, 0.0f, 1.0f}};
    for (Vec3 v : vs) {
        const Vec3 before = v;
        rotateVec3(&v, 0, 0, 0);
        EXPECT_TRUE(sameBits(v.x, before.x) && sameBits(v.y, before.y) && sameBits(v.z, before.z));
    }
}

struct TurnCase {
    const char *name;
    Vec3 from;
    float ax, ay, az;
    Vec3 about;
};

TEST(Rotate, TurnsAboutYThenZThenX)
{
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

struct ProjectCase {
    const char *name;
    Vec3 v;
    float fov, camDist;
    int x, y;
};

TEST(Project, PixelPositions)
{
    const float o = 0.8f;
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
// Triangle fill and depth buffer

struct Canvas {
    std::vector<uint32_t> words = std::vector<uint32_t>(320 * 240, 0);
    Canvas() { pixels = words.data(); }
    uint32_t at(int x, int y) const { return words[frames::index(x, y)]; }
    std::set<Pixel> drawn() const
    {
        std::set<Pixel> out;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (at(x, y) != 0)
                    out.insert({x, y});
        return out;
    }
};

std::set<Pixel> fill(Vec2 a, Vec2 b, Vec2 c, float za = 1, float zb = 1, float zc = 1)
{
    Canvas canvas;
    initZBuffer();
    drawFilledTriangle(a, b, c, za, zb, zc, 1);
    return canvas.drawn();
}

template <class Inside> std::set<Pixel> where(Inside inside)
{
    std::set<Pixel> out;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            if (inside(x, y))
                out.insert({x, y});
    return out;
}

TEST(Fill, CoversExactlyTheExpectedPixels)
{
    const auto smallCorner = where([](int x, int y) { return x + y <= 4; });
    struct Case {
        const char *name;
        Vec2 a, b, c;
        std::set<Pixel> want;
    } cases[] = {
        {"15 pixels, long edge included", {0, 0}, {4, 0}, {0, 4}, smallCorner},
        {"the other winding, same 15", {0, 0}, {0, 4}, {4, 0}, smallCorner},
        {"3 pixels", {0, 0}, {1, 0}, {0, 1}, {{0, 0}, {1, 0}, {0, 1}}},
        {"collinear: nothing", {0, 0}, {5, 5}, {10, 10}, {}},
        {"one point: nothing", {7, 7}, {7, 7}, {7, 7}, {}},
        {"clipped at the bottom left: 66", {-10, -10}, {20, -10}, {-10, 20}, where([](int x, int y) {
             return x + y <= 10;
         })},
        {"clipped at the top right: 100", {310, 230}, {330, 230}, {310, 250}, where([](int x, int y) {
             return x >= 310 && y >= 230;
         })},
        {"wholly right", {320, 0}, {400, 0}, {320, 50}, {}},
        {"wholly left", {-80, 0}, {-1, 0}, {-1, 50}, {}},
        {"wholly above", {0, 240}, {50, 240}, {0, 300}, {}},
        {"wholly below", {0, -50}, {50, -1}, {0, -1}, {}},
    };
    for (const Case &c : cases) {
        const std::set<Pixel> got = fill(c.a, c.b, c.c);
        EXPECT_EQ(got, c.want) << c.name;
        EXPECT_EQ(got.size(), c.want.size()) << c.name;
    }
    EXPECT_EQ(fill({0, 0}, {4, 0}, {0, 4}).size(), 15u);
    EXPECT_EQ(fill({-10, -10}, {20, -10}, {-10, 20}).size(), 66u);
    EXPECT_EQ(fill({310, 230}, {330, 230}, {310, 250}).size(), 100u);
}

// The tolerance is absolute: a big enough triangle takes a pixel just outside.
TEST(Fill, TakesAPixelJustOutsideTheLongEdgeOfALargeTriangle)
{
    const std::set<Pixel> got = fill({0, 0}, {419, 0}, {0, 239});
    EXPECT_EQ(got.count({277, 81}), 1u);
    // Its edge value there is -1: outside the exact triangle.
    static_assert((419 - 277) * (239 - 81) - (0 - 277) * (0 - 81) == -1);
    EXPECT_EQ(got.count({278, 81}), 0u);
}

// Replays a drawing and then probes one pixel with a one-pixel-cornered triangle
// of constant depth d: it draws there only if d beats what is stored.
template <class Draw> bool beats(Draw draw, int x, int y, float d)
{
    Canvas canvas;
    initZBuffer();
    draw();
    const uint32_t before = canvas.at(x, y);
    drawFilledTriangle({x, y}, {x + 1, y}, {x, y + 1}, d, d, d, 6);
    return canvas.at(x, y) != before;
}

// The stored depth at (x, y) is exactly d: d itself does not get in, the next float up does.
template <class Draw> void expectDepth(Draw draw, int x, int y, float d)
{
    EXPECT_FALSE(beats(draw, x, y, d)) << x << "," << y << " holds more than " << d;
    EXPECT_TRUE(beats(draw, x, y, std::nextafter(d, INFINITY))) << x << "," << y << " holds less than " << d;
}

TEST(Fill, InterpolatesDepthLinearly)
{
    auto draw = [] { drawFilledTriangle({0, 0}, {10, 0}, {0, 10}, 1, 2, 3, 1); };
    expectDepth(draw, 0, 0, 1);
    expectDepth(draw, 10, 0, 2);
    expectDepth(draw, 0, 10, 3);
    expectDepth(draw, 5, 5, 2.5f);
    expectDepth([] {}, 100, 100, -1e9f); // cleared
}

TEST(Fill, KeepsTheGreaterDepthStrictly)
{
    Canvas canvas;
    auto colorAt = [&](int x, int y) { return canvas.at(x, y); };
    const Vec2 a{0, 0}, b{20, 0}, c{0, 20};
    const uint32_t one = frames::faceColors[0], two = frames::faceColors[1], six = frames::faceColors[5];

    initZBuffer();
    drawFilledTriangle(a, b, c, 5, 5, 5, 1);
    drawFilledTriangle(a, b, c, 5, 5, 5, 2); // equal depth does not pass
    EXPECT_EQ(colorAt(3, 3), one);
    drawFilledTriangle(a, b, c, 6, 6, 6, 2); // farther wins
    EXPECT_EQ(colorAt(3, 3), two);
    drawFilledTriangle(a, b, c, 4, 4, 4, 6); // nearer loses, drawn after
    EXPECT_EQ(colorAt(3, 3), two);

    // Overlapping: the greater depth wins whichever comes first.
    for (bool nearFirst : {true, false}) {
        initZBuffer();
        std::fill(canvas.words.begin(), canvas.words.end(), 0);
        auto nearer = [&] { drawFilledTriangle({0, 0}, {30, 0}, {0, 30}, 1, 1, 1, 1); };
        auto farther = [&] { drawFilledTriangle({10, 0}, {40, 0}, {10, 30}, 9, 9, 9, 6); };
        if (nearFirst) {
            nearer();
            farther();
        } else {
            farther();
            nearer();
        }
        EXPECT_EQ(colorAt(12, 5), six) << nearFirst;
        EXPECT_EQ(colorAt(5, 5), one) << nearFirst;
    }

    // At the clear value nothing gets in; at 0 it does.
    initZBuffer();
    std::fill(canvas.words.begin(), canvas.words.end(), 0);
    drawFilledTriangle(a, b, c, -1e9f, -1e9f, -1e9f, 1);
    EXPECT_TRUE(canvas.drawn().empty());
    drawFilledTriangle(a, b, c, 0, 0, 0, 1);
    EXPECT_EQ(canvas.drawn().size(), 231u);
}

TEST(Fill, NotANumberDepthDrawsNothing)
{
    for (int k = 0; k < 3; ++k) {
        float z[3] = {1, 2, 3};
        z[k] = NAN;
        Canvas canvas;
        initZBuffer();
        drawFilledTriangle({0, 0}, {10, 0}, {0, 10}, z[0], z[1], z[2], 1);
        EXPECT_TRUE(canvas.drawn().empty()) << k;
        // ...and leaves no NaN behind: depth 0 still gets in everywhere.
        drawFilledTriangle({0, 0}, {10, 0}, {0, 10}, 0, 0, 0, 1);
        EXPECT_EQ(canvas.drawn().size(), 66u) << k;
    }
}

TEST(Fill, ColorTable)
{
    for (int i = 1; i <= 6; ++i) {
        Canvas canvas;
        initZBuffer();
        drawFilledTriangle({0, 0}, {1, 0}, {0, 1}, 1, 1, 1, i);
        EXPECT_EQ(canvas.at(0, 0), frames::faceColors[i - 1]) << i;
    }
}

// ---------------------------------------------------------------------------
// The renderer

class Renderer : public ::testing::Test {
protected:
    frames::KeptPainterState kept; // before the canvas, which points pixels at itself
    Canvas canvas;
};

TEST_F(Renderer, AtTimeZeroShowsTheFartherFaceAsASquare)
{
    ticks::hold(0);
    renderCube();
    EXPECT_EQ(ticks::reads(), 3u);
    EXPECT_EQ(std::memcmp(cubeVerts, kept.verts, sizeof kept.verts), 0) << "zero angles turn nothing";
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
    struct Case {
        uint64_t t[3];
        float ax, ay, az;
    } cases[] = {
        {{1000, 1000, 1000}, 1e-4f, 6e-4f, 7e-4f},
        {{1000, 2000, 3000}, 1e-4f, 1.2e-3f, 2.1e-3f},
        {{0, 0, 5}, 0, 0, 3.5e-6f},
    };
    for (const Case &c : cases) {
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
        std::fill(canvas.words.begin(), canvas.words.end(), 0);
        renderCube();
        for (const Pixel &p : canvas.drawn()) {
            ASSERT_TRUE(p.first >= 25 && p.first <= 104 && p.second >= 100 && p.second <= 179);
            const uint32_t c = canvas.at(p.first, p.second);
            ASSERT_NE(std::find(std::begin(frames::faceColors), std::end(frames::faceColors), c),
                      std::end(frames::faceColors));
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 6u);
}

// ---------------------------------------------------------------------------
// Restoring a drifted cube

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

// turnCube says when it had to rebuild the cube, and only then.
TEST_F(Renderer, TurnCubeReportsARebuild)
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
