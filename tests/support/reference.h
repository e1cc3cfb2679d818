// The painters' floating-point formulas as the tests check them, each written
// once: the rounding points of docs/design.md's table, over an arithmetic W with
// a 64-bit significand (x87's long double, or Extended64), and never by calling
// the painters. Beside the formulas, as written, stand their plausible
// misreadings: a value kept wide past its rounding point or rounded early,
// evaluated in double, a product rounded on its own, a sum in another order, a
// comparison made strict, a constant of another precision. The tests draw
// inputs, and tests/search/ searches them, on which a misreading gives another
// result; the painters must give the formula's result on all of them.
//
// Used by the painters' unit tests, by the comparisons of Extended64 with x87
// (extended_test.cpp, fuzz/arithmetic.cpp) and by the searchers.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "cube.h"
#include "extended.h"
#include "main.h"
#include "same_bits.h"
#include "sincos.h" // the turn's sines and cosines, checked on their own by sincos_test.cpp and make verify-trig

// The reference arithmetic: x87 itself where long double is x87's type, whichever
// Wide the painters were built with (so the portable core is checked against x87
// too); Extended64 elsewhere.
#if LDBL_MANT_DIG == 64
using Exact = long double;
#else
using Exact = Extended64;
#endif

inline bool sameBits(const Vec3 &a, const Vec3 &b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}

namespace reference {

// The painters' constants: what the three tick readings are divided by for the
// angles about x, y and z, and the factors of the second and third (factorZ is
// 0.7f as a double); projectVec3's near limit, at or below which a point is not
// projected; the fill's tolerance, how far below 0 a weight may lie and pass.
constexpr int32_t tickDivisors[3] = {10000000, 2000000, 1000000};
constexpr double factorY = 1.2, factorZ = 0.699999988079071044921875;
constexpr float nearLimit = 0.001f;
constexpr float tolerance = -0.00001f;

struct Angles {
    float x, y, z;
};

// The angles from the tick counter (turnCube), misread.
enum AngleReading { YFactorInFloat, YProductInDouble, ZFactorTheDoubleNearest, ZQuotientKeptWide, AnglesAsWritten };
const char *const angleNames[] = {"angleY's factor in float", "angleY's product in double",
                                  "angleZ's factor the double nearest 0.7", "angleZ's quotient kept wide"};

// rotateVec3's six formulas a p +- b q, x1, z1, x2, y2, y3, z3 (steps 0 to 5), misread.
enum How { AsWritten, KeptWide, InDouble, ProductRounded };
struct TurnReading {
    const char *name;
    int step;
    How how;
};
const TurnReading turnReadings[] = {
    {"x1 kept wide", 0, KeptWide},
    {"z1 kept wide", 1, KeptWide},
    {"y2 kept wide", 3, KeptWide},
    {"x1 in double", 0, InDouble},
    {"z1 in double", 1, InDouble},
    {"x2 in double", 2, InDouble},
    {"y2 in double", 3, InDouble},
    {"y3 in double", 4, InDouble},
    {"z3 in double", 5, InDouble},
    {"x1 product rounded", 0, ProductRounded},
    {"z1 product rounded", 1, ProductRounded},
    {"x2 product rounded", 2, ProductRounded},
    {"y2 product rounded", 3, ProductRounded},
    {"y3 product rounded", 4, ProductRounded},
    {"z3 product rounded", 5, ProductRounded},
};

// projectVec3, misread.
enum ProjectHow {
    DistanceKeptWide,
    DistanceOtherOrder,
    ScaleKeptWide,
    XScaledInFloat,
    XTruncatedFromDouble,
    YTruncatedFromDouble,
    XInDouble,
    YInDouble,
    ProjectAsWritten
};
const char *const projectNames[] = {"d kept wide",
                                    "d added in another order",
                                    "s kept wide",
                                    "(s·30) rounded",
                                    "X truncated from double",
                                    "Y truncated from double",
                                    "X in double",
                                    "Y in double"};

// A projected coordinate past a 32-bit int, where the conversion is undefined and
// the projection left open: a test passes over such a point.
constexpr int32_t outOfRange = INT32_MIN;

// drawFilledTriangle at one pixel, misread.
enum FillHow {
    ReciprocalKeptWide,
    W0KeptWide,
    W1KeptWide,
    W2KeptWide,
    W2InFloat,
    ToleranceDropped,
    W0Strict,
    W1Strict,
    W2Strict,
    RemainderInDouble,
    WeightsInDouble,
    DepthOtherOrder,
    DepthInDouble,
    FillAsWritten
};
const char *const fillNames[] = {"1/area kept wide",  "w0 kept wide",      "w1 kept wide",
                                 "w2 kept wide",      "w2 in float",       "no tolerance",
                                 "w0 >= made strict", "w1 >= made strict", "w2 >= made strict",
                                 "1 - w0 in double",  "weights in double", "depth summed in another order",
                                 "depth in double"};

struct Triangle {
    Vec2 p[3];
    float z[3];
};

// Whether the fill draws a pixel, and the depth it stores there if it does.
struct Sample {
    bool inside;
    float depth;
    bool operator==(const Sample &o) const
    {
        return inside == o.inside && (!inside || std::memcmp(&depth, &o.depth, sizeof depth) == 0);
    }
};

template <class W = Exact> struct Painters {
    // --- turnCube: each quotient rounded to double, each angle to float.
    static double quotient(uint64_t t, int32_t divisor) { return double(W(double(t)) / divisor); }
    static float angle(double quotient, double factor) { return float(W(std::fabs(quotient)) * factor); }

    // The angles of one frame from its three readings.
    static Angles angles(const uint64_t t[3], AngleReading how = AnglesAsWritten)
    {
        const double qX = quotient(t[0], tickDivisors[0]), qY = quotient(t[1], tickDivisors[1]);
        const W wideZ = W(double(t[2])) / tickDivisors[2];
        const double qZ = double(wideZ);
        Angles a = {float(std::fabs(qX)), angle(qY, factorY), angle(qZ, factorZ)};
        if (how == YFactorInFloat)
            a.y = float(W(std::fabs(qY)) * 1.2f);
        if (how == YProductInDouble)
            a.y = float(std::fabs(qY) * factorY);
        if (how == ZFactorTheDoubleNearest)
            a.z = float(W(std::fabs(qZ)) * 0.7);
        if (how == ZQuotientKeptWide)
            a.z = float(wideZ * factorZ);
        return a;
    }

    // --- rotateVec3: a p + sign b q with each product exact, rounded once to the
    // wide type; the caller rounds it to float where it is stored.
    static W turnTerm(W a, float p, int sign, W b, float q, How how = AsWritten)
    {
        if (how == InDouble)
            return W(sign > 0 ? double(a) * p + double(b) * q : double(a) * p - double(b) * q);
        const W first = how == ProductRounded ? W(float(a * p)) : a * p;
        return sign > 0 ? first + b * q : first - b * q;
    }
    static float turnDifference(float x, float c, float z, float s) { return float(turnTerm(x, c, -1, z, s)); }
    static float turnSum(float x, float s, float z, float c) { return float(turnTerm(x, s, +1, z, c)); }

    // Turns about y, then z, then x, by the project's own sines and cosines.
    static Vec3 rotate(Vec3 v, Angles a, const TurnReading *misread = nullptr)
    {
        const float cX = roundedCos(a.x), sX = roundedSin(a.x), cY = roundedCos(a.y), sY = roundedSin(a.y),
                    cZ = roundedCos(a.z), sZ = roundedSin(a.z);
        auto term = [&](int step, W av, float p, int sign, W bv, float q) {
            const W value = turnTerm(av, p, sign, bv, q, misread && misread->step == step ? misread->how : AsWritten);
            return misread && misread->step == step && misread->how == KeptWide ? value : W(float(value));
        };
        const W x = v.x, y = v.y, z = v.z;
        const W x1 = term(0, x, cY, -1, z, sY);
        const W z1 = term(1, x, sY, +1, z, cY);
        const W x2 = term(2, x1, cZ, -1, y, sZ);
        const W y2 = term(3, x1, sZ, +1, y, cZ);
        const W y3 = term(4, y2, cX, -1, z1, sX);
        const W z3 = term(5, y2, sX, +1, z1, cX);
        return {float(x2), float(y3), float(z3)};
    }

    // --- projectVec3: the distance from the eye, the scale and the two screen
    // positions, 30 pixels a unit about (160, 120), each rounded to float.
    static W distanceWide(float z, float fov, float camDist) { return W(z) + fov + camDist; }
    static W screenXWide(W x, W s) { return x * s * 30 + 160; }
    static W screenYWide(W y, W s) { return 120 - y * s * 30; }
    static W scaleWide(float fov, W d) { return W(fov) / d; }
    static float distance(float z, float fov, float camDist) { return float(distanceWide(z, fov, camDist)); }
    static float scale(float fov, float d) { return float(scaleWide(fov, d)); }
    static float screenX(float x, float s) { return float(screenXWide(x, s)); }
    static float screenY(float y, float s) { return float(screenYWide(y, s)); }

    // The pixel, truncated toward zero after the rounding to float; (-1, -1) at
    // or behind the near limit, outOfRange for a coordinate past a 32-bit int.
    static Vec2 project(const Vec3 &v, float fov, float camDist, ProjectHow how = ProjectAsWritten)
    {
        const W dw = how == DistanceOtherOrder ? W(v.z) + (W(fov) + camDist) : distanceWide(v.z, fov, camDist);
        const W d = how == DistanceKeptWide ? dw : W(float(dw));
        if (d <= W(nearLimit))
            return {-1, -1};
        const W sw = scaleWide(fov, d);
        const W s = how == ScaleKeptWide ? sw : W(float(sw));
        W x = screenXWide(v.x, s), y = screenYWide(v.y, s);
        if (how == XScaledInFloat)
            x = W(v.x) * float(s * 30) + 160;
        if (how == XInDouble)
            x = W(double(v.x) * double(s) * 30 + 160);
        if (how == YInDouble)
            y = W(120 - double(v.y) * double(s) * 30);
        auto truncated = [](double value) { return std::fabs(value) < 2147483648.0 ? int32_t(value) : outOfRange; };
        const int32_t X = how == XTruncatedFromDouble ? truncated(double(x)) : truncated(double(float(x)));
        const int32_t Y = how == YTruncatedFromDouble ? truncated(double(y)) : truncated(double(float(y)));
        return {X, Y};
    }

    // --- drawFilledTriangle: the reciprocal of the doubled area (as a float, or
    // any integer), the weights of the corners at a pixel and the depth there,
    // each rounded to float.
    template <class Area> static float reciprocal(Area area) { return float(1 / W(area)); }
    static float weight(float inv, int32_t e) { return float(inv * W(e)); }
    static float lastWeight(float w0, float w1) { return float((1 - W(w0)) - w1); }
    static W depthWide(W w0, float z0, W w1, float z1, W w2, float z2) { return (w0 * z0 + w1 * z1) + w2 * z2; }
    static float depth(float w0, float z0, float w1, float z1, float w2, float z2)
    {
        return float(depthWide(w0, z0, w1, z1, w2, z2));
    }

    // The reciprocal of the doubled area, formed once a triangle; none for a
    // triangle of no area.
    struct Setup {
        bool any;
        W inv;
    };
    static Setup setUp(const Triangle &t, FillHow how = FillAsWritten)
    {
        const Vec2 p0 = t.p[0], p1 = t.p[1], p2 = t.p[2];
        const float area = float((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y));
        if (std::fabs(area) < 0.00001f)
            return {false, 0};
        return {true, how == ReciprocalKeptWide ? 1 / W(area) : W(reciprocal(area))};
    }

    // The weights at (x, y); none for a triangle of no area.
    struct Weights {
        bool any;
        W w0, w1, w2;
    };
    static Weights weights(const Triangle &t, const Setup &set, int x, int y, FillHow how = FillAsWritten)
    {
        if (!set.any)
            return {false, 0, 0, 0};
        const Vec2 p0 = t.p[0], p1 = t.p[1], p2 = t.p[2];
        const W inv = set.inv;
        const int32_t e0 = (p1.x - x) * (p2.y - y) - (p2.x - x) * (p1.y - y);
        const int32_t e1 = (p2.x - x) * (p0.y - y) - (p0.x - x) * (p2.y - y);
        W w0 = how == W0KeptWide ? inv * W(e0) : W(float(inv * W(e0)));
        W w1 = how == W1KeptWide ? inv * W(e1) : W(float(inv * W(e1)));
        if (how == WeightsInDouble) { // formed directly, as at the first column of a row
            w0 = W(float(double(inv) * e0));
            w1 = W(float(double(inv) * e1));
        }
        W w2 = (1 - w0) - w1;
        if (how == W2InFloat)
            w2 = W((1 - float(w0)) - float(w1));
        else if (how == RemainderInDouble || how == WeightsInDouble)
            w2 = W(float((1 - double(w0)) - double(w1)));
        else if (how != W2KeptWide)
            w2 = W(float(w2));
        return {true, w0, w1, w2};
    }
    static Weights weights(const Triangle &t, int x, int y, FillHow how = FillAsWritten)
    {
        return weights(t, setUp(t, how), x, y, how);
    }

    // Whether every weight reaches the tolerance: the pixel is drawn if its depth wins.
    static bool passes(const Weights &w, FillHow how = FillAsWritten)
    {
        const W low = how == ToleranceDropped ? W(0.0f) : W(tolerance);
        auto reaches = [&](const W &v, FillHow strict) { return how == strict ? v > low : v >= low; };
        return w.any && reaches(w.w0, W0Strict) && reaches(w.w1, W1Strict) && reaches(w.w2, W2Strict);
    }

    static Sample sample(const Triangle &t, const Setup &set, int x, int y, FillHow how = FillAsWritten)
    {
        const Weights w = weights(t, set, x, y, how);
        if (!passes(w, how))
            return {false, 0};
        W d = depthWide(w.w0, t.z[0], w.w1, t.z[1], w.w2, t.z[2]);
        if (how == DepthOtherOrder)
            d = w.w0 * t.z[0] + (w.w1 * t.z[1] + w.w2 * t.z[2]);
        if (how == DepthInDouble)
            d = W((double(w.w0) * t.z[0] + double(w.w1) * t.z[1]) + double(w.w2) * t.z[2]);
        return {true, float(d)};
    }
    static Sample sample(const Triangle &t, int x, int y, FillHow how = FillAsWritten)
    {
        return sample(t, setUp(t, how), x, y, how);
    }
};

} // namespace reference
