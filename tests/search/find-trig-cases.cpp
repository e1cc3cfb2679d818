// Searches the floats for arguments where the sine's or cosine's fast path alone
// would round wrongly, and prints them with the correct results as table rows,
// for the hard cases of the unit tests. Such arguments are about one in a million: the ones whose
// result lies near a midpoint between two floats, which the fast path's rounding
// test sends to the accurate path. They are what a fault in that test (skipping
// it, or trusting the fast value closer to a midpoint than its error allows)
// would get wrong, and the frames may never meet one.
//
//   build/tests/search/find-trig-cases
//
// The correct results are roundedSin's and roundedCos's own, which `make
// verify-trig` checks against MPFR for every float.
#include <cstdint>
#include <cstdio>

#include "double_double.h"
#include "sincos.h"

namespace {

using dd::bitsOf;

// The fast path's value for x, before its rounding test.
double fastValue(float x, bool cosine)
{
    const float ax = dd::floatOf(bitsOf(x) & 0x7FFFFFFF);
    dd::DoubleDouble r = {ax, 0};
    const int quadrant = ax < trig::reductionStart ? 0 : trig::reduce(ax, r);
    const int k = (quadrant + (cosine ? 1 : 0)) & 3;
    const double y = (k & 1) != 0 ? trig::cosFast(r.hi) : trig::sinFast(r.hi);
    return (k & 2) != 0 ? -y : y; // x >= 0 here
}

} // namespace

int main()
{
    const int most = 4; // of each kind
    int wrong[2] = {0, 0}, trusted[2] = {0, 0};
    std::printf("// Made by tests/search/find-trig-cases.cpp: where the fast path alone rounds wrongly.\n");
    // Every positive float from 2^-12 up (below it sin x rounds to x and cos x to
    // 1 whatever the path), until enough of each kind are found.
    for (uint32_t b = 0x39800000; b < 0x7F800000; ++b) {
        const float x = dd::floatOf(b);
        for (int c = 0; c < 2; ++c) {
            const bool cosine = c == 1;
            const double y = fastValue(x, cosine);
            const float right = cosine ? roundedCos(x) : roundedSin(x);
            if (float(y) == right)
                continue;
            // Wrong: accepted by a test with too little slack, or only by none at all.
            const double slack = y * 0x1p-52;
            const bool fooled = float(y - slack) == float(y + slack);
            int &count = fooled ? trusted[c] : wrong[c];
            if (count >= most)
                continue;
            ++count;
            std::printf("    {0x%08Xu, %s, 0x%08Xu, \"%s\"},\n", unsigned(bitsOf(x)), cosine ? "true" : "false",
                        unsigned(bitsOf(right)), fooled ? "fast path wrong, by less than 2^-52" : "fast path wrong");
            std::fflush(stdout);
        }
        if (wrong[0] >= most && wrong[1] >= most && trusted[0] >= most && trusted[1] >= most)
            break;
    }
    return 0;
}
