// Searches tick counts for which a misread angle formula of renderCube gives
// another float angle than the formula as written, and prints them as the
// table tests/found_ticks.inc. Run on x86, where long double is x87's:
//
//   c++ -O2 -ffp-contract=off tools/find-ticks.cpp -o find-ticks
//   ./find-ticks > tests/found_ticks.inc
//
// The misreadings are the ones whose results differ only through a double
// rounding: angleY's product formed in double instead of with a 64-bit
// significand, and angleZ's quotient left unrounded instead of rounded to
// double. Either changes the angle only where the exact product lies within
// about 2^-53 of it from a float midpoint, once in billions of ticks, so rather
// than sweep the ticks the search goes through the float midpoints m of the
// angle and tries the few ticks whose product lands next to each. The angles
// depend on the tick count alone: the table changes only if the formula does.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

static_assert(LDBL_MANT_DIG == 64, "needs x87's long double");

namespace {

const long double factorZ = 0.699999988079071044921875L; // 0.7f

bool productInDouble(uint64_t t)
{
    const double q = double((long double)(double(t)) / 2000000);
    return float((long double)(std::fabs(q)) * 1.2) != float(std::fabs(q) * 1.2);
}

bool quotientKeptWide(uint64_t t)
{
    const long double wide = (long double)(double(t)) / 1000000;
    return float((long double)(std::fabs(double(wide))) * factorZ) != float(wide * factorZ);
}

} // namespace

int main()
{
    const int most = 6; // of each
    int y = 0, z = 0;
    std::printf("// Made by tools/find-ticks.cpp: ticks where a misread angle differs.\n");
    // Midpoints of floats from 600 up: angles after a week or more of running.
    for (float f = 600.0f; f < 65536.0f && (y < most || z < most); f = std::nextafter(f, 65536.0f)) {
        const long double m = ((long double)f + std::nextafter(f, 65536.0f)) / 2;
        const uint64_t nearY = uint64_t(llroundl(m / 1.2L * 2000000)),
                       nearZ = uint64_t(llroundl(m / factorZ * 1000000));
        for (uint64_t t = nearY - 2; y < most && t <= nearY + 2; ++t)
            if (productInDouble(t)) {
                std::printf("    {%lluu, \"angleY's product in double\"},\n", (unsigned long long)t);
                ++y;
            }
        for (uint64_t t = nearZ - 2; z < most && t <= nearZ + 2; ++t)
            if (quotientKeptWide(t)) {
                std::printf("    {%lluu, \"angleZ's quotient kept wide\"},\n", (unsigned long long)t);
                ++z;
            }
    }
    return 0;
}
