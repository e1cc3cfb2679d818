// The triangle fill against the plain fill it replaced, which tested every pixel
// of the bounding box clamped to the frame: for generated triangles, random and
// adversarial, the same pixels are drawn with the same depths, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cube.h"
#include "draw.h"
#include "main.h"
#include "reference.h"

namespace {

using reference::Triangle;

constexpr int width = 320, height = 240;
constexpr float cleared = -1e9f;

std::string describe(const Triangle &t)
{
    std::ostringstream out;
    out.precision(9);
    for (int k = 0; k < 3; ++k)
        out << (k ? ", " : "") << "(" << t.p[k].x << ", " << t.p[k].y << ")";
    out << " at depths " << t.z[0] << ", " << t.z[1] << ", " << t.z[2];
    return out.str();
}

// The fill as it was: every pixel of the clamped box weighed (reference.h), on a
// freshly cleared depth buffer. Returns each pixel's depth, the clear value
// where nothing was drawn; rows upward, as the depth buffer's.
std::vector<float> referenceFill(const Triangle &t)
{
    const Vec2 p0 = t.p[0], p1 = t.p[1], p2 = t.p[2];
    std::vector<float> depth(size_t(width * height), cleared);
    float minX = float(std::min({p0.x, p1.x, p2.x})), maxX = float(std::max({p0.x, p1.x, p2.x}));
    float minY = float(std::min({p0.y, p1.y, p2.y})), maxY = float(std::max({p0.y, p1.y, p2.y}));
    minX = float(std::fmax(double(minX), 0.0));
    maxX = float(std::fmin(double(maxX), 319.0));
    minY = float(std::fmax(double(minY), 0.0));
    maxY = float(std::fmin(double(maxY), 239.0));
    using Formula = reference::Painters<>;
    const Formula::Setup set = Formula::setUp(t);
    for (int y = int(minY); y <= maxY; ++y) {
        for (int x = int(minX); x <= maxX; ++x) {
            const reference::Sample s = Formula::sample(t, set, x, y);
            float &stored = depth[size_t(y * width + x)];
            if (s.inside && s.depth > stored)
                stored = s.depth;
        }
    }
    return depth;
}

// Sets the depth at (x, y) to d if d is greater, and draws only there: the
// other two corners lie right of the frame, and a lattice triangle of doubled
// area 1 holds no whole point but its corners.
bool probe(int x, int y, float d, std::vector<uint32_t> &frame)
{
    const uint32_t before = frame[size_t(x + (239 - y) * width)];
    drawFilledTriangle({x, y}, {x + 1000, y + 1}, {x + 1001, y + 1}, d, d, d, 6);
    return frame[size_t(x + (239 - y) * width)] != before;
}

// The pixels whose stored depth gets probed: all of them for a small triangle;
// for a large one those at the edge of what was drawn, where weights are
// smallest, and a spread of the inner ones.
std::vector<int> pixelsToProbe(const std::vector<bool> &drawn)
{
    std::vector<int> all, edge, inner;
    for (int i = 0; i < width * height; ++i) {
        if (!drawn[size_t(i)])
            continue;
        all.push_back(i);
        const int x = i % width, y = i / width;
        const bool border = x == 0 || x == width - 1 || y == 0 || y == height - 1 || !drawn[size_t(i - 1)] ||
                            !drawn[size_t(i + 1)] || !drawn[size_t(i - width)] || !drawn[size_t(i + width)];
        (border ? edge : inner).push_back(i);
    }
    if (all.size() <= 1500)
        return all;
    for (size_t k = 0; k < inner.size(); k += inner.size() / 500 + 1)
        edge.push_back(inner[k]);
    return edge;
}

struct Tally {
    int triangles = 0, outsideDrawn = 0, failures = 0;
    long long pixels = 0;
};

// Draws t with the program's fill on a fresh buffer and compares it with the
// reference, pixel by pixel and then depth by depth. Counts the pixels drawn
// strictly outside the exact triangle, which only the tolerance lets in.
void compare(const Triangle &t, Tally &tally)
{
    if (tally.failures >= 5)
        return;
    ++tally.triangles;
    const std::vector<float> want = referenceFill(t);
    std::vector<uint32_t> frame(size_t(width * height), 0);
    pixels = frame.data();
    initZBuffer();
    drawFilledTriangle(t.p[0], t.p[1], t.p[2], t.z[0], t.z[1], t.z[2], 1);

    const Vec2 p0 = t.p[0], p1 = t.p[1], p2 = t.p[2];
    const int64_t area = int64_t(p1.x - p0.x) * (p2.y - p0.y) - int64_t(p2.x - p0.x) * (p1.y - p0.y);
    std::vector<bool> drawn(size_t(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            drawn[size_t(i)] = frame[size_t(x + (239 - y) * width)] != 0;
            if (drawn[size_t(i)] != (want[size_t(i)] != cleared)) {
                ADD_FAILURE() << describe(t) << ": pixel " << x << "," << y
                              << (drawn[size_t(i)] ? " drawn" : " not drawn");
                ++tally.failures;
                return;
            }
            if (!drawn[size_t(i)])
                continue;
            ++tally.pixels;
            auto edge = [&](Vec2 a, Vec2 b) { return int64_t(a.x - x) * (b.y - y) - int64_t(b.x - x) * (a.y - y); };
            const int64_t e[3] = {edge(p1, p2), edge(p2, p0), edge(p0, p1)};
            for (int64_t ek : e)
                if (area > 0 ? ek < 0 : ek > 0) {
                    ++tally.outsideDrawn;
                    break;
                }
        }
    }
    // The stored depth is want exactly: want itself does not get in, the next float up does.
    for (int i : pixelsToProbe(drawn)) {
        const int x = i % width, y = i / width;
        const float d = want[size_t(i)];
        if (probe(x, y, d, frame) || !probe(x, y, std::nextafter(d, INFINITY), frame)) {
            ADD_FAILURE() << describe(t) << ": depth at " << x << "," << y << " is not " << d;
            ++tally.failures;
            return;
        }
    }
}

// Each corner order: the remainder weight w2 belongs to a different edge in
// each rotation, and the winding flips with each swap.
void compareEveryOrder(Vec2 a, Vec2 b, Vec2 c, const float z[3], Tally &tally)
{
    const Vec2 orders[6][3] = {{a, b, c}, {b, c, a}, {c, a, b}, {a, c, b}, {c, b, a}, {b, a, c}};
    for (const auto &o : orders)
        compare({{o[0], o[1], o[2]}, {z[0], z[1], z[2]}}, tally);
}

const float flat[3] = {1, 1, 1};

// Depths as the cube passes them, far apart, of both signs, and ones that lose.
float randomDepth(std::mt19937 &rng)
{
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
    case 0: return 1;
    case 1: return std::uniform_real_distribution<float>(51.6f, 54.4f)(rng);
    case 2: return std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng);
    case 3: return std::uniform_real_distribution<float>(-1e-3f, 1e-3f)(rng);
    case 4: return std::uniform_real_distribution<float>(-2e9f, 0)(rng);
    default: return float(std::uniform_int_distribution<int>(-3, 3)(rng));
    }
}

Vec2 randomPoint(std::mt19937 &rng, int xLow, int xHigh, int yLow, int yHigh)
{
    return {std::uniform_int_distribution<int>(xLow, xHigh)(rng), std::uniform_int_distribution<int>(yLow, yHigh)(rng)};
}

constexpr int range = (1 << 14) - 1; // corners stay below 2^14 in magnitude

// Whole s and t with u t - v s = 1, for u and v without a common factor: the
// extended Euclidean algorithm.
std::pair<int, int> unitStep(int u, int v)
{
    int r0 = u, r1 = v, x0 = 1, x1 = 0, y0 = 0, y1 = 1;
    while (r1 != 0) {
        const int q = r0 / r1;
        r0 = std::exchange(r1, r0 - q * r1);
        x0 = std::exchange(x1, x0 - q * x1);
        y0 = std::exchange(y1, y0 - q * y1);
    }
    // u x0 + v y0 = r0, which is 1 or -1.
    return {-y0 * r0, x0 * r0};
}

TEST(FillSpans, RandomTrianglesMatchTheBoundingBoxFill)
{
    std::mt19937 rng(14);
    Tally tally;
    for (int n = 0; n < 1500; ++n) {
        Triangle t;
        for (float &z : t.z)
            z = randomDepth(rng);
        switch (n % 3) {
        case 0: // around the frame, partly off it on any side
            for (Vec2 &p : t.p)
                p = randomPoint(rng, -120, 440, -90, 330);
            break;
        case 1: // small ones anywhere in the frame and just beyond
            t.p[0] = randomPoint(rng, -10, 330, -10, 250);
            for (int k = 1; k < 3; ++k)
                t.p[k] = {t.p[0].x + std::uniform_int_distribution<int>(-12, 12)(rng),
                          t.p[0].y + std::uniform_int_distribution<int>(-12, 12)(rng)};
            break;
        default: // one corner near the frame, two anywhere in the coordinate range
            t.p[0] = randomPoint(rng, -50, 370, -50, 290);
            for (int k = 1; k < 3; ++k)
                t.p[k] = randomPoint(rng, -range, range, -range, range);
            break;
        }
        compare(t, tally);
    }
    EXPECT_EQ(tally.triangles, 1500);
    EXPECT_GT(tally.pixels, 1000000);
}

// Big triangles whose edges pass close to whole points: the tolerance takes in
// pixels just outside, up to thousands of edge units out at the largest areas.
TEST(FillSpans, LargeTrianglesTakeTheSamePixelsJustOutside)
{
    Tally tally;
    // Right triangles with the long edge crossing the frame, from the doubled
    // area where the tolerance first reaches a whole edge unit (1 / 0.00001)
    // to the largest in range; 8192 x 8192 is 2^26, the largest weighed in
    // double, and 8193 x 8192 the smallest weighed in the wide type.
    const Vec2 sizes[] = {{419, 239},  {239, 419},  {420, 239},   {331, 303},   {256, 256},   {257, 256},    {500, 333},
                          {1000, 401}, {4097, 301}, {8192, 8192}, {8193, 8192}, {12345, 479}, {16383, 16383}};
    for (Vec2 s : sizes) {
        compareEveryOrder({0, 0}, {s.x, 0}, {0, s.y}, flat, tally);
        // Mirrored so that the long edge falls the other way across the frame.
        compareEveryOrder({319, 0}, {319 - s.x, 0}, {319, s.y}, flat, tally);
        // Its right angle off the frame, its hypotenuse through the frame's middle.
        compareEveryOrder({-s.x / 2 + 160, -s.y / 2 + 120}, {s.x / 2 + 160, -s.y / 2 + 120},
                          {-s.x / 2 + 160, s.y / 2 + 120}, flat, tally);
    }
    // The largest areas in range, every edge slanted: corners near +-2^14.
    const float depths[3] = {1, 2, 3};
    compareEveryOrder({-range, -range}, {range, -range + 7}, {-range + 5, range}, depths, tally);
    compareEveryOrder({-range, range}, {range, -range}, {range - 3, range}, depths, tally);
    compareEveryOrder({-9000, -300}, {9001, 541}, {-16000, 16000}, depths, tally);

    // Long edges through the frame between points far apart, the third corner a
    // few units to a few thousand off the far end: thin, but with areas large
    // enough that pixels just beside the long edge lie within the tolerance.
    std::mt19937 rng(2);
    for (int n = 0; n < 60; ++n) {
        const Vec2 from = randomPoint(rng, -range, -2000, -range, range);
        const Vec2 to = randomPoint(rng, 2000, range, -range, range);
        // Aimed through the frame: shifted so the line passes a random frame pixel.
        const Vec2 aim = randomPoint(rng, 0, 319, 0, 239);
        const int64_t along = int64_t(aim.x - from.x);
        const int dy = int(int64_t(to.y - from.y) * along / (to.x - from.x));
        const Vec2 a{from.x, aim.y - dy}, b{to.x, aim.y - dy + (to.y - from.y)};
        if (std::abs(a.y) > range || std::abs(b.y) > range)
            continue;
        const int off = n % 3 == 0 ? 4 : n % 3 == 1 ? 300 : 3000;
        const Vec2 c{b.x + std::uniform_int_distribution<int>(-off, off)(rng),
                     b.y + std::uniform_int_distribution<int>(-off, off)(rng)};
        if (std::abs(c.x) > range || std::abs(c.y) > range)
            continue;
        const float z[3] = {randomDepth(rng), randomDepth(rng), randomDepth(rng)};
        compareEveryOrder(a, b, c, z, tally);
    }
    EXPECT_EQ(tally.failures, 0);
    EXPECT_GT(tally.outsideDrawn, 500) << "the cases should reach pixels outside the exact triangles";
}

// Slivers of doubled area 1 to 3 crossing the frame at many slopes, so thin that
// hardly a whole point lies inside; triangles with edges along a row or a
// column, in and just off the frame; and the bounding box's extremes.
TEST(FillSpans, SliversAndEdgesAlongRowsAndColumns)
{
    Tally tally;
    const float depths[3] = {5, -5, 0.25f};
    std::mt19937 rng(3);
    for (int n = 0; n < 150; ++n) {
        // An edge (u, v) with no whole point inside it, and a step (s, t) with
        // u t - v s = 1: the triangle a, a + (u, v), a + k (s, t) + j (u, v) has
        // doubled area k however long it is.
        int u, v;
        do {
            u = std::uniform_int_distribution<int>(-700, 700)(rng);
            v = std::uniform_int_distribution<int>(-500, 500)(rng);
        } while (std::gcd(u, v) != 1);
        const auto [s, t] = unitStep(u, v);
        ASSERT_EQ(u * t - v * s, 1);
        const int k = n % 3 + 1, j = n / 3 % 2;
        const Vec2 a = randomPoint(rng, -60, 380, -60, 300);
        const Vec2 b{a.x + u, a.y + v};
        const Vec2 c{a.x + k * s + j * u, a.y + k * t + j * v};
        compareEveryOrder(a, b, c, depths, tally);
    }
    const Vec2 axisAligned[][3] = {
        {{0, 0}, {319, 0}, {0, 239}},      {{319, 239}, {0, 239}, {319, 0}},     {{-5, 0}, {400, 0}, {-5, 1}},
        {{0, 239}, {319, 239}, {0, 240}},  {{-1, -1}, {320, -1}, {-1, 240}},     {{0, -1}, {319, -1}, {0, -30}},
        {{320, 0}, {320, 239}, {500, 10}}, {{-1, 0}, {-1, 239}, {-100, 5}},      {{100, 50}, {100, 50}, {100, 51}},
        {{7, 7}, {8, 7}, {7, 8}},          {{319, 239}, {318, 239}, {319, 238}}, {{0, 0}, {0, 1}, {1, 0}},
    };
    for (const auto &c : axisAligned)
        compareEveryOrder(c[0], c[1], c[2], depths, tally);
    EXPECT_EQ(tally.failures, 0);
}

} // namespace
