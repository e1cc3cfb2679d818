// Every rounding point of the cube's transforms and the triangle fill, value by
// value. Each painter is compared bit for bit with its formula (reference.h) in
// x87's own arithmetic (long double where it is x87's type, so the portable core
// is checked against x87 too; Extended64 elsewhere), on inputs drawn from
// families that put exact results beside float midpoints and integer cuts.
//
// The inputs are searched, not picked: for each plausible misreading of a
// formula (a value kept wide past its rounding point, evaluated in double, a
// product rounded on its own, a sum in another order, a comparison made strict)
// the draw must have met inputs where the misreading gives another result, and
// the painter must agree with the formula on all of them. The first few such
// inputs are printed if a painter disagrees, or if a misreading is never met
// (the families then no longer reach it: after a change of sine and cosine, say).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cube.h"
#include "main.h"
#include "reference.h"
#include "sincos.h"
#include "trouble.h"

namespace {

using namespace reference;
using Formula = Painters<>;

// The sine and cosine rotateVec3 uses.
float sine(float a) { return roundedSin(a); }
float cosine(float a) { return roundedCos(a); }

// Counts, per misreading, the inputs on which it differs from the formula, and
// keeps the first few for the report.
struct Misreadings {
    std::vector<std::string> names;
    std::vector<long> met;
    std::vector<std::string> firstMet;

    explicit Misreadings(std::vector<std::string> n) : names(std::move(n)), met(names.size()), firstMet(names.size()) {}

    void note(size_t which, bool differs, const std::string &input)
    {
        if (!differs)
            return;
        if (met[which]++ < 3)
            firstMet[which] += "\n    " + input;
    }

    void expectEachMet(long atLeast) const
    {
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_GE(met[i], atLeast) << "the draw no longer meets inputs where \"" << names[i]
                                       << "\" differs; met on:" << firstMet[i];
            ::testing::Test::RecordProperty(names[i], int(met[i]));
        }
    }
};

template <class... T> std::string show(const T &...values)
{
    std::ostringstream out;
    out << std::hexfloat;
    ((out << values << ' '), ...);
    return out.str();
}

// ---------------------------------------------------------------------------
// rotateVec3: six formulas a·p ± b·q, each rounded to float where it is stored.

TEST(Rounding, RotateRoundsEachFormulaOnceWhereItIsStored)
{
    std::vector<std::string> names;
    for (const TurnReading &r : turnReadings)
        names.push_back(r.name);
    Misreadings misread(names);
    Draw draw(11);
    for (int i = 0; i < 60000; ++i) {
        // Aim at one formula: the angles of the turns before it are 0, so its
        // operands are the vector's own, and the partner puts the second product
        // near the 64-bit cut of the first.
        const int step = draw.between(0, 5);
        Angles a{draw.real(-12, 1), draw.real(-12, 1), draw.real(-12, 1)};
        if (step >= 2)
            a.y = draw.coin() ? 0 : a.y;
        if (step >= 4)
            a.z = draw.coin() ? 0 : a.z;
        const float first = draw.real(-10, 3);
        float c, s;
        Vec3 v{draw.real(-10, 3), draw.real(-10, 3), draw.real(-10, 3)};
        switch (step / 2) {
        case 0:
            c = cosine(a.y), s = sine(a.y), v.x = first, v.z = draw.partner(step == 0 ? first * c / s : first * s / c);
            break;
        case 1:
            c = cosine(a.z), s = sine(a.z), v.x = first, v.y = draw.partner(step == 2 ? first * c / s : first * s / c);
            break;
        default:
            c = cosine(a.x), s = sine(a.x), v.y = first, v.z = draw.partner(step == 4 ? first * c / s : first * s / c);
            break;
        }
        const Vec3 want = Formula::rotate(v, a);
        Vec3 got = v;
        rotateVec3(&got, a.x, a.y, a.z);
        const std::string input = show(v.x, v.y, v.z, "angles", a.x, a.y, a.z);
        ASSERT_TRUE(sameBits(got, want)) << input;
        for (size_t k = 0; k < std::size(turnReadings); ++k)
            misread.note(k, !sameBits(Formula::rotate(v, a, &turnReadings[k]), want), input);
    }
    misread.expectEachMet(1);
}

// ---------------------------------------------------------------------------
// projectVec3

// Points searched by tests/search/find-projections.cpp: the sum with the centre in
// double lands exactly on the float midpoint below the centre's column or row.
// Elsewhere the draw would meet such a point about once in 2^27 aimed tries.
struct FoundProjection {
    Vec3 v;
    float fov, camDist;
    const char *misreading;
};
const FoundProjection foundProjections[] = {
#include "fixtures/found_projections.inc"
};

TEST(Rounding, ProjectRoundsBeforeItTruncates)
{
    Misreadings misread(std::vector<std::string>(std::begin(projectNames), std::end(projectNames)));
    auto check = [&](Vec3 v, float fov, float camDist) {
        const Vec2 want = Formula::project(v, fov, camDist);
        if (want.x == outOfRange || want.y == outOfRange)
            return;
        const Vec2 got = projectVec3(&v, fov, camDist);
        const std::string input = show(v.x, v.y, v.z, "fov", fov, "camDist", camDist);
        ASSERT_TRUE(got.x == want.x && got.y == want.y) << input;
        for (int k = 0; k < ProjectAsWritten; ++k) {
            const Vec2 m = Formula::project(v, fov, camDist, ProjectHow(k));
            misread.note(size_t(k), m.x != want.x || m.y != want.y, input);
        }
    };
    for (const FoundProjection &f : foundProjections)
        check(f.v, f.fov, f.camDist);

    Draw draw(12);
    for (int i = 0; i < 100000; ++i) {
        // The renderer's fov and camDist, or any, or two that nearly cancel.
        const int kind = draw.between(0, 2);
        const float fov = kind == 0 ? 50 : kind == 1 ? draw.real(-4, 7) : draw.real(20, 70);
        const float camDist = kind == 0 ? 3 : kind == 1 ? draw.real(-10, 3) : -fov + draw.real(-4, 4);
        Vec3 v{draw.real(-20, 1), draw.real(-20, 1), draw.coin() ? draw.real(-30, 0) : draw.partner(fov)};
        // Aim a coordinate at a whole column or row: the nearest float to the value
        // that lands on it exactly, or a step or two beside.
        const float s = Formula::scale(fov, Formula::distance(v.z, fov, camDist));
        if (draw.coin()) {
            const float target = float(draw.between(-40, 360) - 160) / (s * 30);
            v.x = target;
            for (int k = draw.between(-2, 2); k != 0; k += k > 0 ? -1 : 1)
                v.x = std::nextafter(v.x, k > 0 ? INFINITY : -INFINITY);
        }
        if (draw.coin()) {
            const float target = float(120 - draw.between(-40, 280)) / (s * 30);
            v.y = target;
            for (int k = draw.between(-2, 2); k != 0; k += k > 0 ? -1 : 1)
                v.y = std::nextafter(v.y, k > 0 ? INFINITY : -INFINITY);
        }
        check(v, fov, camDist);
        if (HasFatalFailure())
            return;
    }
    misread.expectEachMet(1);
}

// ---------------------------------------------------------------------------
// drawFilledTriangle: the weights, the tolerance and the depth at a pixel.

// Whether the fill draws (x, y) on a cleared buffer.
bool drawsAt(const Triangle &t, int x, int y, std::vector<uint32_t> &frame)
{
    pixels = frame.data();
    std::fill(frame.begin(), frame.end(), 0);
    initZBuffer();
    drawFilledTriangle(t.p[0], t.p[1], t.p[2], t.z[0], t.z[1], t.z[2], 1);
    return frame[size_t(x + (239 - y) * 320)] != 0;
}

// Whether the fill draws (x, y) and stores exactly depth there.
bool holds(const Triangle &t, int x, int y, float depth, std::vector<uint32_t> &frame)
{
    if (!drawsAt(t, x, y, frame))
        return false;
    uint32_t &word = frame[size_t(x + (239 - y) * 320)];
    // A constant-depth probe at (x, y) gets in only above the stored depth.
    auto beats = [&](float d) {
        const uint32_t before = word;
        drawFilledTriangle({x, y}, {x + 1, y}, {x, y + 1}, d, d, d, 6);
        const bool in = word != before;
        return in;
    };
    return !beats(depth) && beats(std::nextafter(depth, INFINITY));
}

Triangle drawTriangle(Draw &draw)
{
    Triangle t;
    const int reach = draw.coin() ? 400 : 16000; // within the frame's reach, or huge
    for (Vec2 &p : t.p)
        p = {draw.between(-reach / 4, reach), draw.between(-reach / 4, reach)};
    // Depths that make the three products straddle the 64-bit cut of one another.
    t.z[0] = draw.real(-2, 8);
    t.z[1] = draw.coin() ? 0.0f : draw.partner(t.z[0]);
    t.z[2] = draw.partner(t.z[0]);
    if (draw.coin())
        t.z[0] = draw.sign(float(draw.between(1, 40) * 2 + 1)) * std::ldexp(1.0f, draw.between(-3, 5));
    return t;
}

// Pixels searched by tests/search/find-fills.cpp for the misreadings that only huge
// triangles tell apart, at pixels the draw below would not meet: w2 exactly at
// the tolerance, and 1 - w0 off by 2^-53 in double.
struct FoundFill {
    Triangle t;
    Vec2 at;
    const char *misreading;
};
const FoundFill foundFills[] = {
#include "fixtures/found_fills.inc"
};

TEST(Rounding, FillWeighsAndInterpolatesAsWritten)
{
    Misreadings misread(std::vector<std::string>(std::begin(fillNames), std::end(fillNames)));
    std::vector<std::pair<Triangle, Vec2>> table; // the inputs the painter is checked on
    auto describe = [](const Triangle &t, Vec2 at) {
        return show("corners", t.p[0].x, t.p[0].y, t.p[1].x, t.p[1].y, t.p[2].x, t.p[2].y, "depths", t.z[0], t.z[1],
                    t.z[2], "pixel", at.x, at.y);
    };
    auto consider = [&](const Triangle &t, Vec2 at, bool keep) {
        const Sample want = Formula::sample(t, at.x, at.y);
        for (int k = 0; k < FillAsWritten; ++k) {
            const bool differs = !(Formula::sample(t, at.x, at.y, FillHow(k)) == want);
            keep = keep || (differs && misread.met[size_t(k)] < 5);
            misread.note(size_t(k), differs, describe(t, at));
        }
        if (keep)
            table.push_back({t, at});
    };

    for (const FoundFill &f : foundFills)
        consider(f.t, f.at, true);

    Draw draw(13);
    for (int i = 0; i < 200000; ++i) {
        const Triangle t = drawTriangle(draw);
        const int minX = std::max(0, std::min({t.p[0].x, t.p[1].x, t.p[2].x}));
        const int maxX = std::min(319, std::max({t.p[0].x, t.p[1].x, t.p[2].x}));
        const int minY = std::max(0, std::min({t.p[0].y, t.p[1].y, t.p[2].y}));
        const int maxY = std::min(239, std::max({t.p[0].y, t.p[1].y, t.p[2].y}));
        if (minX <= maxX && minY <= maxY)
            consider(t, {draw.between(minX, maxX), draw.between(minY, maxY)}, i % 4000 == 0);
    }

    // A weight exactly at the tolerance, -0.00001f, for the strictness of its
    // test. The edge (a, b) rises one row over at most a frame's width, so along a
    // row its value e steps by one a column and the frame meets every value near
    // the line; the corner far above or below makes the area large. Where
    // float(inv * e) is exactly -0.00001f for some e, the pixel with that value,
    // with the corners in two orders, puts it in w0 and in w1.
    for (int i = 0; i < 3000000; ++i) {
        const int y0 = draw.between(1, 238);
        const Vec2 a{draw.between(0, 319), y0};
        const Vec2 b{a.x + (draw.coin() ? 1 : -1) * draw.between(100, 320), y0 + (draw.coin() ? 1 : -1)};
        const Vec2 far{draw.between(-300, 600), y0 + (draw.coin() ? 1 : -1) * draw.between(12000, 16000)};
        const int32_t area = (b.x - a.x) * (far.y - a.y) - (far.x - a.x) * (b.y - a.y); // of (a, b, far)
        const float inv = Formula::reciprocal(area);
        const int32_t guess = int32_t(std::lround(double(Exact(tolerance) / inv)));
        for (int32_t e = guess - 1; e <= guess + 1; ++e) {
            if (Formula::weight(inv, e) != tolerance)
                continue;
            auto edge = [&](int x, int y) { return (a.x - x) * (b.y - y) - (b.x - x) * (a.y - y); };
            for (int y = 0; y < 240; ++y) {
                const int step = edge(1, y) - edge(0, y); // one column: +-1
                const int x = (e - edge(0, y)) / step;
                if (x >= 0 && x < 320 && edge(x, y) == e) {
                    consider({{far, a, b}, {1, 1, 1}}, {x, y}, false);
                    consider({{b, far, a}, {1, 1, 1}}, {x, y}, false);
                }
            }
        }
    }

    std::vector<uint32_t> frame(320 * 240);
    for (const auto &[t, at] : table) {
        const Sample want = Formula::sample(t, at.x, at.y);
        if (want.inside)
            ASSERT_TRUE(holds(t, at.x, at.y, want.depth, frame))
                << describe(t, at) << "should hold depth " << want.depth;
        else
            ASSERT_FALSE(drawsAt(t, at.x, at.y, frame)) << describe(t, at) << "should not draw";
    }
    misread.expectEachMet(1);
}

} // namespace
