// Fuzz target: Extended64 against x87's long double, bit for bit, for every
// operation, conversion and comparison the painters use and for each of their
// formulas (tests/support/reference.h).
//
// The input is a string of records, each an operation byte and its operands. The
// operands are read through families that put exact results on the rounding
// boundaries, where a slip shows: floats with few significant bits, powers of two
// and 2^e (1 +- 2^-k), partners whose exponent sits about 64 - 48 bits or a
// float's width below the other term's, 64-bit values on or one step beside a
// 64-bit, double or float midpoint, and exact cancellations. Raw bits (NaNs,
// infinities, subnormals) come through too. A wide-operand record carries its
// result over to the next one, so operands with a nonzero low part are results of
// earlier operations, as in the painters.
//
// Extended64 is exact while operands and results lie between 2^-480 and 2^480
// (src/extended.h); every float shape stays inside that, and the wide-operand
// records keep their values between 2^-200 and 2^200.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if LDBL_MANT_DIG != 64
#error "the arithmetic target compares with x87's long double: build it on x86"
#endif

#include "against_x87.h"
#include "extended.h"
#include "reference.h"

namespace {

using namespace x87;
using reference::Painters;

// Reads the input front to back; past the end every read gives zeros.
struct Reader {
    const uint8_t *at, *end;

    bool done() const { return at >= end; }
    uint8_t byte() { return at < end ? *at++ : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    uint64_t u64() { return uint64_t(u32()) | uint64_t(u32()) << 32; }
    int between(int lo, int hi) { return lo + int(byte() % unsigned(hi - lo + 1)); }
    bool coin() { return byte() & 1; }

    float floatBits()
    {
        const uint32_t u = u32();
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    }

    // A float with its exponent in [lo, hi], from one of the families.
    float real(int lo, int hi)
    {
        const int family = byte() % 6;
        const int e = between(lo, hi);
        const bool negative = coin();
        const uint32_t m = (u32() & 0x7FFFFF) | 0x800000; // 24 significant bits
        float f;
        switch (family) {
        case 0: return floatBits();
        case 1: { // 1 to 24 significant bits
            const int bits = between(1, 24);
            f = std::ldexp(float(m >> (24 - bits) << (24 - bits)), e - 23);
            break;
        }
        case 2: f = std::ldexp(1.0f, e); break;
        case 3: {
            const int k = between(1, 23);
            f = std::ldexp(1.0f + (coin() ? 1 : -1) * std::ldexp(1.0f, -k), e);
            break;
        }
        default: f = std::ldexp(float(m), e - 23); break;
        }
        return negative ? -f : f;
    }

    // A float whose exponent lies a chosen gap below `to`'s, so that the sum of
    // the two terms reaches the 64-bit cut, a double's or a float's.
    float partner(X87 to)
    {
        int e = 0;
        if (std::isfinite(to) && to != 0)
            std::frexp(to, &e);
        static const int gaps[] = {0, 1, 16, 17, 23, 24, 25, 29, 40, 41, 52, 53, 54, 63, 64, 65};
        const int gap = gaps[byte() % (sizeof gaps / sizeof *gaps)] + between(-1, 1);
        const int top = std::min(std::max(e - gap + 1, -120), 120);
        return real(top - 3, top);
    }

    // A 64-bit value with its exponent in [lo, hi]: random significands, a chosen
    // number of significant bits, or a power of two with a few 64-bit steps beside it.
    X87 wide(int lo, int hi)
    {
        const int family = byte() % 3;
        const int e = between(lo, hi);
        const bool negative = coin();
        X87 v;
        if (family == 0) {
            v = std::ldexp(X87(1), e) + std::ldexp(X87(between(-3, 3)), e - 64 - between(0, 1));
        } else {
            const uint64_t m = u64() | uint64_t(1) << 63;
            const int bits = family == 1 ? 64 : between(1, 64);
            v = std::ldexp(X87(bits == 64 ? m : m >> (64 - bits) << (64 - bits)), e - 63);
        }
        return negative ? -v : v;
    }
};

[[noreturn]] void mismatch(const char *what, X87 a, X87 b, X87 c = 0)
{
    std::fprintf(stderr, "Extended64 differs from x87 in %s: operands %La %La %La\n", what, a, b, c);
    std::abort();
}

#define SAME(what, ext, x87, ...)        \
    do {                                 \
        if (!sameBits(ext, x87))         \
            mismatch(what, __VA_ARGS__); \
    } while (0)

void turns(Reader &in)
{
    const float x = in.real(-30, 4), c = in.real(-30, 1);
    const float z = in.coin() ? in.partner(X87(x) * c) : in.real(-30, 4), s = in.real(-30, 1);
    SAME("x c - z s", Painters<Ext>::turnDifference(x, c, z, s), Painters<X87>::turnDifference(x, c, z, s), x, c, z);
    SAME("x s + z c", Painters<Ext>::turnSum(x, c, z, s), Painters<X87>::turnSum(x, c, z, s), x, c, z);
}

void projection(Reader &in)
{
    const float z = in.coin() ? in.real(-40, 3) : in.partner(53);
    const float fov = in.coin() ? 50.0f : in.real(-20, 8);
    const float camDist = in.coin() ? 3.0f : in.partner(X87(fov) + z);
    SAME("z + fov + camDist", Painters<Ext>::distance(z, fov, camDist), Painters<X87>::distance(z, fov, camDist), z,
         fov, camDist);
    const float d = Painters<X87>::distance(z, fov, camDist);
    SAME("fov / d", Painters<Ext>::scale(fov, d), Painters<X87>::scale(fov, d), fov, d);
    const float x = in.real(-30, 4);
    const float s = in.coin() ? Painters<X87>::scale(50, d) : in.real(-20, 4);
    SAME("x s 30 + 160", Painters<Ext>::screenX(x, s), Painters<X87>::screenX(x, s), x, s);
    SAME("120 - y s 30", Painters<Ext>::screenY(x, s), Painters<X87>::screenY(x, s), x, s);
}

void weights(Reader &in)
{
    const int32_t area = int32_t(in.u32()) >> in.between(0, 31);
    SAME("1 / area", Painters<Ext>::reciprocal(area), Painters<X87>::reciprocal(area), area, 0);
    const float inv = in.coin() ? Painters<X87>::reciprocal(area) : in.real(-40, 2);
    const int32_t e = int32_t(in.u32()) >> in.between(0, 31);
    SAME("inv e", Painters<Ext>::weight(inv, e), Painters<X87>::weight(inv, e), inv, e);
    const float w0 = in.coin() ? Painters<X87>::weight(inv, e) : in.real(-60, 1);
    const float w1 = in.coin() ? in.partner(1 - X87(w0)) : in.real(-60, 1);
    SAME("(1 - w0) - w1", Painters<Ext>::lastWeight(w0, w1), Painters<X87>::lastWeight(w0, w1), w0, w1);
}

void depth(Reader &in)
{
    // The first two terms set a value; the third sits near one of its cuts.
    const float a = in.real(-40, 1), za = in.real(-10, 10);
    const float b = in.partner(X87(a) * za), zb = in.real(-4, 4);
    const float c = in.partner(X87(a) * za + X87(b) * zb), zc = in.real(-4, 4);
    SAME("(w0 z0 + w1 z1) + w2 z2", Painters<Ext>::depth(a, za, b, zb, c, zc),
         Painters<X87>::depth(a, za, b, zb, c, zc), a, b, c);
}

void angles(Reader &in)
{
    const int shift = in.between(0, 63);
    const uint64_t t = in.u64() >> shift;
    for (int32_t divisor : reference::tickDivisors) {
        const double q = Painters<X87>::quotient(t, divisor);
        SAME("t / divisor", Painters<Ext>::quotient(t, divisor), q, X87(t), divisor);
        SAME("|q| 1.2", Painters<Ext>::angle(q, reference::factorY), Painters<X87>::angle(q, reference::factorY), q, 0);
        SAME("|q| 0.7f", Painters<Ext>::angle(q, reference::factorZ), Painters<X87>::angle(q, reference::factorZ), q,
             0);
    }
}

// Integers load exactly, as x87's fild does.
void integers(Reader &in)
{
    const uint64_t u = in.u64() >> in.between(0, 63);
    const int64_t i = int64_t(in.u64()) >> in.between(0, 63);
    const int32_t k = int32_t(in.u32()) >> in.between(0, 31);
    if (!sameValue(Ext(u), X87(u)) || !sameValue(Ext(i), X87(i)) || !sameValue(Ext(k), X87(k)))
        mismatch("an integer load", X87(u), X87(i), X87(k));
}

// The wide value carried from record to record.
struct Carried {
    X87 x87 = 1;
    Ext ext = 1.0;
};

// One of + - * / on two 64-bit operands, the second chosen against the first:
// unrelated, half a 64-bit step times a small odd number (plus or minus a hair),
// a small odd integer (the product lands just past 64 bits), a near negation (the
// sum cancels), a float, or a value beside a float or double midpoint. Then every
// conversion, comparison and negation on the operands and the result.
void wideOperation(Reader &in, Carried &carried)
{
    const bool fresh = in.coin();
    const X87 a = fresh ? in.wide(-100, 100) : carried.x87;
    const Ext ea = fresh ? toExt(a) : carried.ext;
    if (!sameValue(ea, a))
        mismatch("the carried value", a, 0);

    int e;
    std::frexp(a, &e);
    X87 b;
    switch (in.byte() % 7) {
    case 0: b = in.wide(-100, 100); break;
    case 1:
        b = std::ldexp(X87(2 * in.between(0, 8) + 1), e - 65 + in.between(0, 1));
        if (in.coin())
            b += std::ldexp(X87(in.coin() ? 1 : -1), e - 65 - in.between(1, 60));
        break;
    case 2: b = X87(2 * in.between(0, 127) + 1); break;
    case 3: b = -a * (1 + std::ldexp(X87(in.between(-4, 4)), -in.between(1, 63))); break;
    case 4: b = in.real(-60, 60); break;
    case 5: { // beside a float or double midpoint of a's neighbourhood
        const int width = in.coin() ? 24 : 53;
        b = std::ldexp(X87(1), e - width - 1) + std::ldexp(X87(in.between(-3, 3)), e - 64 - in.between(0, 2));
        break;
    }
    default: b = X87(int32_t(in.u32()) >> in.between(0, 31)); break;
    }
    if (in.coin())
        b = -b;
    if (b == 0 || !std::isfinite(b))
        b = 1;
    const Ext eb = toExt(b);

    X87 r;
    Ext er;
    const char *what;
    switch (in.byte() % 4) {
    case 0: r = a + b, er = ea + eb, what = "a + b"; break;
    case 1: r = a - b, er = ea - eb, what = "a - b"; break;
    case 2: r = a * b, er = ea * eb, what = "a * b"; break;
    default: r = a / b, er = ea / eb, what = "a / b"; break;
    }
    if (!sameValue(er, r))
        mismatch(what, a, b);
    if (!sameBits(float(er), float(r)) || !sameBits(double(er), double(r)))
        mismatch("a conversion to float or double", r, 0);
    if (!sameValue(-er, -r))
        mismatch("a negation", r, 0);
    const bool same = (ea < eb) == (a < b) && (ea <= eb) == (a <= b) && (ea > eb) == (a > b) &&
                      (ea >= eb) == (a >= b) && (ea == eb) == (a == b) && (ea != eb) == (a != b) &&
                      (er < ea) == (r < a) && (er >= eb) == (r >= b);
    if (!same)
        mismatch("a comparison", a, b, r);

    // Keep the carried value in range; start again from 1 where it leaves it.
    const X87 magnitude = std::fabs(r);
    const bool inRange = magnitude > std::ldexp(X87(1), -200) && magnitude < std::ldexp(X87(1), 200);
    carried = inRange ? Carried{r, er} : Carried{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Reader in{data, data + size};
    Carried carried;
    while (!in.done()) {
        switch (in.byte() % 7) {
        case 0: turns(in); break;
        case 1: projection(in); break;
        case 2: weights(in); break;
        case 3: depth(in); break;
        case 4: angles(in); break;
        case 5: integers(in); break;
        default: wideOperation(in, carried); break;
        }
    }
    return 0;
}
