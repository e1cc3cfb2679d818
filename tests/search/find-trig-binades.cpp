// Picks a few floats from every binade, from the smallest subnormals to the
// largest floats, and prints them with their correctly rounded sines and cosines,
// computed with MPFR, as the table tests/fixtures/found_trig_binades.inc:
//
//   build/tests/search/find-trig-binades > tests/fixtures/found_trig_binades.inc
//
// The sine and cosine take a path of their own in some binades (in one the
// reduction's fraction moves up by whole words, in another the quadrant's two bits
// straddle a word), and a fault there bends every result of that binade and no
// other; the hard cases of the unit tests lie in a few binades only. From each
// binade: its lowest and highest floats and one between, drawn by a fixed
// generator; and where the reduction is at work, the float nearest a multiple of
// pi/2, whose reduced argument is smallest against the float, and the float
// nearest an odd multiple of pi/4, where the reduction turns from one quadrant to
// the next. Those two are found by going through every float of the binade, with
// pi from MPFR rather than the program's table. Positive floats only: the test
// checks each negative as well, its sine the negated one.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <mpfr.h>

namespace {

float floatOf(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t bitsOf(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The float nearest sin x or cos x: MPFR rounds to 24 bits within float's
// exponent range, so that subnormal results round as floats do.
uint32_t rounded(float x, bool cosine)
{
    const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(-148); // 2^-149 is 0.5 x 2^-148
    mpfr_set_emax(128);
    mpfr_t in, out;
    mpfr_inits2(24, in, out, (mpfr_ptr)0);
    mpfr_set_flt(in, x, MPFR_RNDN);
    const int inexact = cosine ? mpfr_cos(out, in, MPFR_RNDN) : mpfr_sin(out, in, MPFR_RNDN);
    mpfr_subnormalize(out, mpfr_check_range(out, inexact, MPFR_RNDN), MPFR_RNDN);
    const float result = mpfr_get_flt(out, MPFR_RNDN);
    mpfr_clears(in, out, (mpfr_ptr)0);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return bitsOf(result);
}

// The binary fraction of 2^e 2/pi, 128 bits in 32-bit words, most significant
// first: a float m 2^e lies m times it quadrants past a multiple of pi/2, mod 1.
void quadrantsPerUnit(int e, uint32_t words[4])
{
    mpfr_t v, w;
    mpfr_inits2(400, v, w, (mpfr_ptr)0); // up to 104 whole bits, and 128 after the point
    mpfr_const_pi(v, MPFR_RNDN);
    mpfr_ui_div(v, 2, v, MPFR_RNDN);
    mpfr_mul_2si(v, v, e, MPFR_RNDN);
    mpfr_frac(v, v, MPFR_RNDN);
    for (int k = 0; k < 4; ++k) {
        mpfr_mul_2ui(v, v, 32, MPFR_RNDN);
        mpfr_floor(w, v);
        words[k] = uint32_t(mpfr_get_ui(w, MPFR_RNDN));
        mpfr_sub(v, v, w, MPFR_RNDN);
    }
    mpfr_clears(v, w, (mpfr_ptr)0);
}

// The fraction of m times the words, mod 1, to 64 bits (m < 2^24: the words past
// the last add under 2^-104).
uint64_t fractionOf(uint64_t m, const uint32_t words[4])
{
    uint64_t t = m * words[3];
    t = m * words[2] + (t >> 32);
    const uint64_t low = m * words[1] + (t >> 32);
    const uint64_t high = m * words[0] + (low >> 32);
    return (high << 32) | (low & 0xFFFFFFFF);
}

struct Pick {
    uint32_t bits;
    std::string what;
};

void add(std::vector<Pick> &picks, uint32_t bits, const std::string &what)
{
    for (const Pick &p : picks)
        if (p.bits == bits)
            return;
    picks.push_back({bits, what});
}

std::string binade(int k) { return "[2^" + std::to_string(k) + ", 2^" + std::to_string(k + 1) + ")"; }

} // namespace

int main()
{
    std::printf("// Made by `build/tests/search/find-trig-binades > tests/fixtures/found_trig_binades.inc` "
                "(tests/search/find-trig-binades.cpp):\n// floats of every binade, MPFR's sines and cosines.\n");
    uint32_t random = 0x2545F491; // xorshift32, for the float between the ends
    for (int k = -149; k <= 127; ++k) {
        // The binade's bit patterns: j + 1 significant bits below 2^-126, exponent
        // field k + 127 above.
        const int j = k + 149;
        const uint32_t lowest = k < -126 ? 1u << j : uint32_t(k + 127) << 23;
        const uint32_t highest = k < -126 ? (2u << j) - 1 : lowest | 0x7FFFFF;
        std::vector<Pick> picks;
        add(picks, lowest, "lowest");
        add(picks, highest, "highest");
        if (highest - lowest > 1) {
            random ^= random << 13;
            random ^= random >> 17;
            random ^= random << 5;
            add(picks, lowest + 1 + random % (highest - lowest - 1), "between");
        }
        // From [1/2, 1) up, where pi/4 is and the reduction begins: the floats
        // m 2^e, m from 2^23 to 2^24 - 1, nearest a whole and a half quadrant.
        if (k >= -1) {
            const int e = k - 23;
            uint32_t words[4];
            quadrantsPerUnit(e, words);
            uint64_t nearWhole = UINT64_MAX, nearHalf = UINT64_MAX;
            uint32_t whole = 0, half = 0;
            for (uint32_t m = 1u << 23; m < 1u << 24; ++m) {
                const uint64_t f = fractionOf(m, words);
                const uint64_t toWhole = f >> 63 ? 0 - f : f;
                const uint64_t toHalf = f >> 63 ? f - (uint64_t(1) << 63) : (uint64_t(1) << 63) - f;
                if (toWhole < nearWhole)
                    nearWhole = toWhole, whole = m;
                if (toHalf < nearHalf)
                    nearHalf = toHalf, half = m;
            }
            char what[96];
            if (k >= 0) { // [1/2, 1) lies between 0 and pi/2, nearer neither than pi/4
                std::snprintf(what, sizeof what, "nearest a multiple of pi/2, 2^%.1f of a quadrant off",
                              std::log2(double(nearWhole) * 0x1p-64));
                add(picks, (lowest & 0xFF800000) | (whole & 0x7FFFFF), what);
            }
            std::snprintf(what, sizeof what, "nearest an odd multiple of pi/4, 2^%.1f of a quadrant off",
                          std::log2(double(nearHalf) * 0x1p-64));
            add(picks, (lowest & 0xFF800000) | (half & 0x7FFFFF), what);
        }
        for (const Pick &p : picks) {
            const float x = floatOf(p.bits);
            std::printf("    {\"%s %s\", 0x%08Xu, 0x%08Xu, 0x%08Xu},\n", binade(k).c_str(), p.what.c_str(),
                        unsigned(p.bits), unsigned(rounded(x, false)), unsigned(rounded(x, true)));
        }
        std::fflush(stdout);
    }
    return 0;
}
