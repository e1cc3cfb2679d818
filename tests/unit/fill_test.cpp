// The triangle fill and its depth buffer: which pixels a triangle covers, the
// depths it interpolates and the greater depth winning, strictly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "cube.h"
#include "frame_check.h"
#include "main.h"

namespace {

using frames::Canvas;
using frames::Pixel;
using frames::where;

std::set<Pixel> fill(Vec2 a, Vec2 b, Vec2 c, float za = 1, float zb = 1, float zc = 1)
{
    Canvas canvas;
    initZBuffer();
    drawFilledTriangle(a, b, c, za, zb, zc, 1);
    return canvas.drawn();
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

} // namespace
