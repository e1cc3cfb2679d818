// make verify-trig: roundedSin and roundedCos against correctly rounded results,
// for all 2^32 float bit patterns. NaN and the infinities must give NaN.
//
// The reference for a finite x is the C library's double sin and cos, within an
// ulp of double: when every value within 2^-48 of it rounds to the same float,
// that float is the correct one. The rest (about one in 10^7, the values nearest
// a midpoint between two floats) are settled by MPFR rounding directly to 24
// bits, with float's exponent range so that subnormal results round as floats do.
// Those are also the hardest inputs: the closest few are printed, for the table
// of hard cases in the unit tests.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <mpfr.h>

#include "double_double.h"
#include "sincos.h"

namespace {

struct Hard {
    double closeness; // how near the midpoint, in float ulps: smaller is harder
    uint32_t input, result;
    bool cosine;
};

struct Tally {
    uint64_t passed = 0, failed = 0, byMpfr = 0;
    std::vector<Hard> hardest;
};

constexpr int keepHardest = 12;

using dd::bitsOf;
using dd::floatOf;

void keep(std::vector<Hard> &list, const Hard &h)
{
    list.push_back(h);
    std::sort(list.begin(), list.end(), [](const Hard &a, const Hard &b) { return a.closeness < b.closeness; });
    if (list.size() > keepHardest)
        list.pop_back();
}

struct Checker {
    mpfr_t x, y, wide, mid;

    Checker()
    {
        mpfr_set_emin(-148); // float's range: 2^-149 is 0.5 * 2^-148
        mpfr_set_emax(128);
        mpfr_init2(x, 24);
        mpfr_init2(y, 24);
        mpfr_init2(wide, 200);
        mpfr_init2(mid, 200);
    }
    ~Checker() { mpfr_clears(x, y, wide, mid, (mpfr_ptr)0); }

    // The correctly rounded result; `closeness` is the distance from the true value
    // to the nearest midpoint between two floats, in units of their spacing.
    float exact(float in, bool cosine, double &closeness)
    {
        mpfr_set_flt(x, in, MPFR_RNDN);
        const int inexact = cosine ? mpfr_cos(y, x, MPFR_RNDN) : mpfr_sin(y, x, MPFR_RNDN);
        mpfr_subnormalize(y, mpfr_check_range(y, inexact, MPFR_RNDN), MPFR_RNDN);
        const float result = mpfr_get_flt(y, MPFR_RNDN);

        cosine ? mpfr_cos(wide, x, MPFR_RNDN) : mpfr_sin(wide, x, MPFR_RNDN);
        const bool above = mpfr_cmp_d(wide, double(result)) > 0;
        const float neighbour = std::nextafter(result, above ? INFINITY : -INFINITY);
        mpfr_sub_d(mid, wide, (double(result) + double(neighbour)) / 2, MPFR_RNDN); // midpoints are exact in double
        closeness = std::fabs(mpfr_get_d(mid, MPFR_RNDN) / (double(neighbour) - double(result)));
        return result;
    }
};

void check(uint64_t from, uint64_t to, Tally &tally, Checker &checker)
{
    for (uint64_t u = from; u < to; ++u) {
        const float x = floatOf(uint32_t(u));
        const double sinRef = std::sin(double(x)), cosRef = std::cos(double(x));
        for (int cosine = 0; cosine < 2; ++cosine) {
            const float got = cosine ? roundedCos(x) : roundedSin(x);
            bool ok;
            if (!std::isfinite(x)) {
                ok = std::isnan(got);
            } else {
                const double ref = cosine ? cosRef : sinRef;
                const double slack = ref * 0x1p-48;
                float want;
                if (float(ref - slack) == float(ref + slack)) {
                    want = float(ref);
                } else {
                    double closeness;
                    want = checker.exact(x, cosine, closeness);
                    ++tally.byMpfr;
                    keep(tally.hardest, {closeness, uint32_t(u), bitsOf(want), cosine != 0});
                }
                ok = bitsOf(got) == bitsOf(want);
                if (!ok && tally.failed < 20)
                    std::printf("%s(%a) [0x%08X]: got %a, want %a\n", cosine ? "cos" : "sin", double(x), unsigned(u),
                                double(got), double(want));
            }
            ok ? ++tally.passed : ++tally.failed;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // verify-trig [--part K/N] [FIRST LAST]: bit patterns FIRST to LAST inclusive
    // (hexadecimal), all by default; with --part, only every Nth block of 2^16 of
    // them from the Kth, so that N runs with K = 0 to N - 1 share the work out
    // with each part reaching every range of magnitudes.
    uint64_t first = 0, last = 0xFFFFFFFFu, part = 0, parts = 1;
    if (argc >= 3 && std::strcmp(argv[1], "--part") == 0) {
        if (std::sscanf(argv[2], "%" SCNu64 "/%" SCNu64, &part, &parts) != 2 || parts == 0 || part >= parts) {
            std::fprintf(stderr, "verify-trig: --part wants K/N with K < N\n");
            return 2;
        }
        argc -= 2, argv += 2;
    }
    if (argc == 3) {
        first = std::strtoull(argv[1], nullptr, 16);
        last = std::strtoull(argv[2], nullptr, 16);
    }
    const auto start = std::chrono::steady_clock::now();
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    constexpr uint64_t block = 1 << 16;
    std::atomic<uint64_t> next{first};
    std::vector<Tally> tallies(threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            Checker checker;
            for (;;) {
                const uint64_t from = next.fetch_add(block);
                if (from > last)
                    break;
                if ((from - first) / block % parts != part)
                    continue;
                check(from, std::min(from + block, last + 1), tallies[t], checker);
            }
        });
    for (std::thread &w : workers)
        w.join();

    Tally all;
    for (const Tally &t : tallies) {
        all.passed += t.passed;
        all.failed += t.failed;
        all.byMpfr += t.byMpfr;
        for (const Hard &h : t.hardest)
            keep(all.hardest, h);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "inputs 0x%08llX to 0x%08llX (blocks of 2^16: part %llu of %llu), sine and cosine, %u threads, %.0f s\n",
        (unsigned long long)first, (unsigned long long)last, (unsigned long long)part, (unsigned long long)parts,
        threads, seconds);
    std::printf("%llu results settled by MPFR (the double reference was within 2^-48 of a midpoint)\n",
                (unsigned long long)all.byMpfr);
    std::printf("hardest inputs (distance of the true value from a midpoint, in ulps):\n");
    for (const Hard &h : all.hardest)
        std::printf("  %s 0x%08X -> 0x%08X  %.3g\n", h.cosine ? "cos" : "sin", unsigned(h.input), unsigned(h.result),
                    h.closeness);
    std::printf("%llu passed, %llu failed\n", (unsigned long long)all.passed, (unsigned long long)all.failed);
    return all.failed == 0 ? 0 : 1;
}
