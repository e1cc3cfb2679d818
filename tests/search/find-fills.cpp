// Searches triangles and pixels where a misread triangle fill (tests/support/reference.h)
// gives another result, and prints them as the table tests/fixtures/found_fills.inc.
// Built with the program, for x86, where long double is x87's:
//
//   build/tests/search/find-fills > tests/fixtures/found_fills.inc
//
// Two misreadings need pixels that random triangles almost never meet:
// - The remainder weight's test made strict. It tells only where w2 is exactly
//   -0.00001f, whose last bit is at 2^-37: with w0 near 1 (a multiple of 2^-24)
//   w1 must lie below 2^-13 for 1 - w0 - w1 to carry that bit. So the pixel is
//   a column beside corner p0, just outside the edge p0 p1 and barely inside the
//   edge p2 p0, in a triangle large enough for a weight of -0.00001 to be a
//   whole edge value; about one such pixel in 2^13 has w2 exactly there.
// - 1 - w0 formed in double on the wide path. It is exact unless w0 has a bit
//   below 2^-53: a nonzero |w0| below 2^-29, an edge value of -1 in a triangle
//   of doubled area above 2^29, at a pixel just outside the edge p1 p2. Then
//   1 - w0 is off by 2^-53, which changes w2's rounding once in some 2^14 such
//   pixels near p1, where w2 is about 2^-15. With depths (0, 0, 1) the depth is
//   w2 itself, so the change shows.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "reference.h"

static_assert(LDBL_MANT_DIG == 64, "needs x87's long double");

namespace {

using namespace reference;
using Formula = Painters<long double>;
using P = Vec2;

// The fill's weights at (x, y), as written or as misread.
Formula::Weights weighed(P p0, P p1, P p2, int x, int y, FillHow how = FillAsWritten)
{
    return Formula::weights({{p0, p1, p2}, {1, 1, 1}}, x, y, how);
}

void print(P p0, P p1, P p2, float z0, float z1, float z2, int x, int y, const char *what)
{
    std::printf("    {{{{%d, %d}, {%d, %d}, {%d, %d}}, {%a, %a, %a}}, {%d, %d}, \"%s\"},\n", p0.x, p0.y, p1.x, p1.y,
                p2.x, p2.y, double(z0), double(z1), double(z2), x, y, what);
}

} // namespace

int main()
{
    std::mt19937_64 random(20261214);
    auto between = [&](int lo, int hi) { return lo + int(random() % uint64_t(hi - lo + 1)); };
    std::printf("// Made by `build/tests/search/find-fills > tests/fixtures/found_fills.inc` "
                "(tests/search/find-fills.cpp):\n// pixels where a misread fill differs.\n");

    // w2 exactly at the tolerance: p0 in the frame, p1 = p0 + (D1, -k1) far to
    // the right and p2 = p0 + (-D2, -k2) far to the left, both a little below,
    // so at (x0 + 1, y0) the edge value of p0 p1 is -k1 and that of p2 p0 is k2
    // in a doubled area of D1 k2 + k1 D2. k1 is chosen to put w2 near -0.00001.
    for (int found = 0; found < 3;) {
        const P p0{between(40, 280), between(40, 200)};
        const int D1 = between(8000, 16000), D2 = between(8000, 16000), k2 = between(100, 8000);
        const int k1 = int(std::lround(1e-5 * D1 * k2 / (1 - 1e-5 * D2))) + between(-3, 3);
        const P p1{p0.x + D1, p0.y - k1}, p2{p0.x - D2, p0.y - k2};
        const Formula::Weights w = weighed(p0, p1, p2, p0.x + 1, p0.y);
        if (k1 > 0 && w.w2 == tolerance && Formula::passes(w)) {
            print(p0, p1, p2, 1, 1, 1, p0.x + 1, p0.y, fillNames[W2Strict]);
            ++found;
        }
    }

    // 1 - w0 in double: p1 in the frame near its right side, p0 near the far
    // top left corner and p2 near the bottom left one, so the doubled area,
    // about 32,766 times 16,700, passes 2^29 (corners may lie anywhere within
    // +-16,383). p2 - p1 is (E, E + 1) or (E + 1, E), so the pixels a step or two
    // along the diagonal from p1 have edge values of +-1 and +-2 for p1 p2.
    for (int found = 0; found < 3;) {
        const P p1{between(200, 318), between(20, 220)};
        const P p0{-16383 + between(0, 50), 16383 - between(0, 50)};
        const int E = -between(16000, 16383 + std::min(p1.x, p1.y) - 1);
        const bool steeper = random() % 2;
        const P p2{p1.x + E + (steeper ? 0 : 1), p1.y + E + (steeper ? 1 : 0)};
        bool met = false;
        for (int y = p1.y - 3; y <= p1.y + 3 && !met; ++y)
            for (int x = p1.x - 3; x <= std::min(p1.x + 3, 319) && !met; ++x) {
                const Formula::Weights w = weighed(p0, p1, p2, x, y), d = weighed(p0, p1, p2, x, y, RemainderInDouble);
                if (!w.any ||
                    std::fabs(float((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y))) <= 0x1p29f)
                    continue;
                if (Formula::passes(w) && (!Formula::passes(d) || w.w2 != d.w2)) {
                    print(p0, p1, p2, 0, 0, 1, x, y, fillNames[RemainderInDouble]);
                    met = true;
                }
            }
        found += met;
    }
    return 0;
}
