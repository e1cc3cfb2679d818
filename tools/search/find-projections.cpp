// Searches points for which projectVec3 evaluated in double, rather than with a
// 64-bit significand, truncates to another column or row, and prints them as the
// table tests/found_projections.inc. Run on x86, where long double is x87's:
//
//   c++ -O2 -ffp-contract=off tools/search/find-projections.cpp -o find-projections
//   ./find-projections > tests/found_projections.inc
//
// The product v * s * 30 is exact in both; only the sum with the centre rounds,
// and double's rounding differs where it lands exactly on a float midpoint just
// below a whole number N, which then rounds to N (the even neighbour) where the
// 64-bit sum, a hair below the midpoint, rounds down and truncates to N - 1. That
// needs the exact sum within 2^-46 below the midpoint. For a product of a few
// pixels that is one aimed try in 2^27 or fewer (minutes of search met none);
// for N the centre itself the product is about -2^-17 (a point some 10^-7 off
// the view axis), its step from one float v to the next is some 2^-41, and one
// try in a few hits. The points take s from fov alone: camDist 0 and
// z = 1 - fov put the eye distance at exactly 1.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

static_assert(LDBL_MANT_DIG == 64, "needs x87's long double");

namespace {

// The column (centre 160, +) or the row (centre 120, -) as written and in double.
int32_t asWritten(float v, float s, int centre, int sign)
{
    return int32_t(float(centre + sign * ((long double)v * s * 30)));
}
int32_t inDouble(float v, float s, int centre, int sign)
{
    return int32_t(float(centre + sign * (double(v) * s * 30)));
}

} // namespace

int main()
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<uint32_t> significand(0, (1u << 23) - 1);
    std::printf("// Made by tools/search/find-projections.cpp: points where projectVec3 in double differs.\n");
    for (int axis = 0; axis < 2; ++axis) {
        const int centre = axis == 0 ? 160 : 120, sign = axis == 0 ? 1 : -1;
        float taken[3] = {}; // a different s for each point
        for (int found = 0; found < 3;) {
            // fov in [1, 2), so that 1 - fov is exact; s is fov itself.
            const float s = 1 + std::ldexp(float(significand(random)), -23);
            if (s == taken[0] || s == taken[1])
                continue;
            // The float midpoint just below the centre, and the product that
            // puts the sum there.
            const float below = std::nextafter(float(centre), 0.0f);
            const long double midpoint = ((long double)below + centre) / 2;
            const float aim = float((midpoint - centre) * sign / ((long double)s * 30));
            float v = aim;
            for (int k = 0; k < 4; ++k, v = std::nextafter(v, INFINITY))
                if (asWritten(v, s, centre, sign) != inDouble(v, s, centre, sign)) {
                    const float x = axis == 0 ? v : 0.0f, y = axis == 0 ? 0.0f : v;
                    std::printf("    {%a, %a, %a, %a, 0, \"%s in double\"},\n", double(x), double(y), double(1 - s),
                                double(s), axis == 0 ? "X" : "Y");
                    taken[found++] = s;
                    break;
                }
        }
    }
    return 0;
}
