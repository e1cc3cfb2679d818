// Random operands that make trouble for a rounding: drawn so that exact results
// land on or right beside the float, double and 64-bit rounding boundaries, where
// rounding twice, rounding early or rounding too wide gives another answer.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

// Operands that make trouble. Floats with few significant bits, powers of two and
// 2^a (1 +- 2^-k) put the exact result's low bits right at the 64-bit cut or a
// float midpoint; full 24-bit floats fill the rest.
struct Draw {
    std::mt19937_64 rng;
    explicit Draw(uint64_t seed) : rng(seed) {}

    int between(int lo, int hi) { return lo + int(rng() % uint64_t(hi - lo + 1)); }
    bool coin() { return rng() & 1; }
    float sign(float f) { return coin() ? -f : f; }

    float real(int lowExponent, int highExponent)
    {
        const int e = between(lowExponent, highExponent);
        switch (rng() % 4) {
        case 0: { // 1 to 24 significant bits
            const int bits = between(1, 24);
            const uint32_t m = uint32_t(rng() >> 40) | (1u << 23);
            const uint32_t kept = m >> (24 - bits) << (24 - bits);
            return sign(std::ldexp(float(kept), e - 23));
        }
        case 1: return sign(std::ldexp(1.0f, e));
        case 2: {
            const int k = between(1, 23);
            return sign(std::ldexp(1.0f + (coin() ? 1 : -1) * std::ldexp(1.0f, -k), e));
        }
        default: return sign(std::ldexp(float(uint32_t(rng() >> 40) | (1u << 23)), e - 23));
        }
    }

    // One of the two operands of a term near the 64-bit cut of the other's: its
    // exponent is shifted down by about 64 - 48 bits, or by a float's width.
    float partner(float to)
    {
        int e;
        std::frexp(to, &e);
        const int gaps[] = {0, 1, 16, 17, 23, 24, 25, 29, 40, 41, 52, 53, 54, 63, 64, 65};
        const int gap = gaps[rng() % (sizeof gaps / sizeof *gaps)] + between(-1, 1);
        return real(e - gap - 2, e - gap + 1);
    }
};
