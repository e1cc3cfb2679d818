// Searches tick counts for which a misread angle formula of turnCube gives
// another float angle than the formula as written (tests/support/reference.h), and
// prints them as the table tests/fixtures/found_ticks.inc. Built with the program, for x86,
// where long double is x87's:
//
//   build/tests/search/find-ticks > tests/fixtures/found_ticks.inc
//
// The misreadings are the ones whose results differ only through a double
// rounding: angleY's product formed in double instead of with a 64-bit
// significand, and angleZ's quotient left unrounded instead of rounded to
// double. Either changes the angle only where the exact product lies within
// about 2^-53 of it from a float midpoint, once in billions of ticks, so rather
// than sweep the ticks the search goes through the float midpoints m of the
// angle and tries the few ticks whose product lands next to each (for angleY,
// only the ticks that reach a midpoint exactly; see below). The angles
// depend on the tick count alone: the table changes only if the formula does.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "reference.h"

static_assert(LDBL_MANT_DIG == 64, "needs x87's long double");

namespace {

using namespace reference;
using Formula = Painters<long double>;

// Whether the misreading gives another angle than the formula at tick t.
bool differs(uint64_t t, AngleReading how)
{
    const uint64_t reads[3] = {t, t, t};
    const Angles a = Formula::angles(reads), m = Formula::angles(reads, how);
    return a.y != m.y || a.z != m.z;
}

} // namespace

int main()
{
    const int most = 6; // of each
    int y = 0, z = 0;
    std::printf("// Made by `build/tests/search/find-ticks > tests/fixtures/found_ticks.inc` "
                "(tests/search/find-ticks.cpp):\n// ticks where a misread angle differs.\n");
    // Midpoints of floats from 600 up: angles after a week or more of running.
    for (float f = 600.0f; f < 65536.0f && z < most; f = std::nextafter(f, 65536.0f)) {
        const long double m = ((long double)f + std::nextafter(f, 65536.0f)) / 2;
        const uint64_t near = uint64_t(llroundl(m / factorZ * tickDivisors[2]));
        for (uint64_t t = near - 2; z < most && t <= near + 2; ++t)
            if (differs(t, ZQuotientKeptWide)) {
                std::printf("    {%lluu, \"%s\"},\n", (unsigned long long)t, angleNames[ZQuotientKeptWide]);
                ++z;
            }
    }
    // angleY's product lands next to a float midpoint m only where the exact
    // angle t * 3 / 5,000,000 is m itself: otherwise it is at least
    // 2^-24 m / 5,000,000 away, far more than the two roundings (the quotient's
    // and 1.2's, each within 2^-53 relative) can bridge. So t = m * 5,000,000 / 3
    // must be whole. With m = M 2^(k - 24) in the binade 2^k (M odd, 25 bits),
    // t = M / 3 * 2^(k - 18) * 5^7: M a multiple of 3, and angles from 2^18 on,
    // some fourteen years of running. There the product in double lands on m.
    for (int k = 18; k < 40 && y < most; ++k)
        for (uint64_t M = (uint64_t(1) << 24) + 5; M < (uint64_t(1) << 25) && y < most; M += 6 * 99991) {
            // 2^24 + 5 is odd and a multiple of 3, and steps of 6 keep it so.
            const uint64_t t = M / 3 * (uint64_t(1) << (k - 18)) * 78125; // 5^7
            if (differs(t, YProductInDouble)) {
                std::printf("    {%lluu, \"%s\"},\n", (unsigned long long)t, angleNames[YProductInDouble]);
                ++y;
            }
        }
    return 0;
}
