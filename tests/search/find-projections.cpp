// Searches points for which projectVec3 evaluated in double, rather than with a
// 64-bit significand, truncates to another column or row (tests/support/reference.h's
// misreadings "X in double" and "Y in double"), and prints them as the table
// tests/fixtures/found_projections.inc. Built with the program, for x86, where long double
// is x87's:
//
//   build/tests/search/find-projections > tests/fixtures/found_projections.inc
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

#include "reference.h"

static_assert(LDBL_MANT_DIG == 64, "needs x87's long double");

using namespace reference;
using Formula = Painters<long double>;

int main()
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<uint32_t> significand(0, (1u << 23) - 1);
    std::printf("// Made by `build/tests/search/find-projections > tests/fixtures/found_projections.inc` "
                "(tests/search/find-projections.cpp):\n// points where projectVec3 in double differs.\n");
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
            const ProjectHow inDouble = axis == 0 ? XInDouble : YInDouble;
            for (int k = 0; k < 4; ++k, v = std::nextafter(v, INFINITY)) {
                const Vec3 point = {axis == 0 ? v : 0.0f, axis == 0 ? 0.0f : v, 1 - s};
                const Vec2 asWritten = Formula::project(point, s, 0), misread = Formula::project(point, s, 0, inDouble);
                if (asWritten.x != misread.x || asWritten.y != misread.y) {
                    std::printf("    {{%a, %a, %a}, %a, 0, \"%s\"},\n", double(point.x), double(point.y),
                                double(point.z), double(s), projectNames[inDouble]);
                    taken[found++] = s;
                    break;
                }
            }
        }
    }
    return 0;
}
