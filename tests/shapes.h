// The painters' floating-point expressions, each written once as a template over
// the wide type, as they stand in src/main.cpp: instantiated with x87's long double
// and with Extended64, the two sides are the same source. Used by the comparison
// tests and the arithmetic fuzz target.
#pragma once

#include <cmath>
#include <cstdint>

template <class W> struct Shapes {
    // rotateVec3: the turns' sums of two products, rounded once to float.
    static float turnDifference(float x, float c, float z, float s) { return float(W(x) * c - W(z) * s); }
    static float turnSum(float x, float s, float z, float c) { return float(W(x) * s + W(z) * c); }
    // projectVec3: the distance from the eye, the scale and the two screen positions.
    static float distance(float z, float fov, float camDist) { return float(W(z) + fov + camDist); }
    static float scale(float fov, float d) { return float(W(fov) / d); }
    static float screenX(float x, float s) { return float(W(x) * s * 30 + 160); }
    static float screenY(float y, float s) { return float(120 - W(y) * s * 30); }
    // drawFilledTriangle: the area's reciprocal, the weights and the depth.
    static float reciprocal(int32_t area) { return float(1 / W(area)); }
    static float weight(float inv, int32_t e) { return float(inv * W(e)); }
    static float lastWeight(float w0, float w1) { return float((1 - W(w0)) - w1); }
    static float depth(float w0, float z0, float w1, float z1, float w2, float z2)
    {
        return float((W(w0) * z0 + W(w1) * z1) + W(w2) * z2);
    }
    // renderCube: the angles from the tick counter.
    static double quotient(uint64_t t, int32_t divisor) { return double(W(double(t)) / divisor); }
    static float angle(double quotient, double factor) { return float(W(std::fabs(quotient)) * factor); }
};
