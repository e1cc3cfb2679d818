// Run-length coded BMP pictures for the tests: coded bodies made by code, and a
// decoder written here from the format's description, independent of SDL's, to
// say what each must read as.
//
// The format (BI_RLE8 and BI_RLE4): rows from the bottom up, each a sequence of
// two-byte codes. n > 0 then v: n pixels, all v (8-bit) or alternately v's high
// and low nibble (4-bit). 0 then 0: end of line, to the start of the next row
// up. 0 then 1: end of the picture. 0 then 2, dx, dy: move dx right and dy up.
// 0 then n >= 3: n pixels given one by one, a byte each (8-bit) or two to a
// byte, high nibble first (4-bit), then a byte of padding if that took an odd
// number of bytes. A pixel beyond the picture is dropped; a code cut short is an
// unreadable picture.
#pragma once

#include <cstdint>
#include <vector>

namespace rle {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    bool readable = false;
    std::vector<int> index; // palette indices, top row first; 0 where nothing was written
};

inline Decoded decode(int width, int height, int bits, const Bytes &body)
{
    Decoded d;
    d.index.assign(size_t(width) * size_t(height), 0);
    size_t at = 0;
    int64_t x = 0, y = 0; // y counts rows up from the bottom; neither is bounded
    auto next = [&](int &v) {
        if (at >= body.size())
            return false;
        v = body[at++];
        return true;
    };
    auto put = [&](int v) {
        if (x < width && y < height)
            d.index[size_t((height - 1 - y) * width + x)] = v;
        ++x;
    };
    auto nibble = [](int byte, int i) { return i % 2 == 0 ? byte >> 4 : byte & 0x0F; };
    for (;;) {
        int n, v;
        if (!next(n) || !next(v))
            return d;
        if (n > 0) {
            for (int i = 0; i < n; ++i)
                put(bits == 8 ? v : nibble(v, i));
        } else if (v == 0) {
            x = 0;
            ++y;
        } else if (v == 1) {
            d.readable = true;
            return d;
        } else if (v == 2) {
            int dx, dy;
            if (!next(dx) || !next(dy))
                return d;
            x += dx;
            y += dy;
        } else {
            std::vector<int> given(size_t(bits == 8 ? v : (v + 1) / 2));
            for (int &g : given)
                if (!next(g))
                    return d;
            for (int i = 0; i < v; ++i)
                put(bits == 8 ? given[size_t(i)] : nibble(given[size_t(i / 2)], i));
            int pad;
            if (given.size() % 2 == 1 && !next(pad))
                return d;
        }
    }
}

// A body that uses every kind of code on every row, with lengths that change
// from row to row (odd and even, single pixels, absolute runs of 3 to 6 pixels,
// a skip by delta), each row ended by an end of line and the picture by its
// end. width must be at least 22. Indices stay below 16, so it reads the same
// at either depth's range; delta's skipped pixels keep index 0.
inline Bytes everyKindOfCode(int width, int height, int bits)
{
    Bytes b;
    for (int y = 0; y < height; ++y) {
        const int run = 1 + y % 5, given = 3 + y % 4, skip = 2 + y % 3;
        b.insert(b.end(), {uint8_t(run), uint8_t(bits == 8 ? 1 + y % 15 : 0x12 + y % 14)});
        b.insert(b.end(), {0, uint8_t(given)});
        const int bytes = bits == 8 ? given : (given + 1) / 2;
        for (int i = 0; i < bytes; ++i)
            b.push_back(uint8_t(bits == 8 ? (y + i) % 16 : ((y + i) % 16) << 4 | (y + 2 * i + 1) % 16));
        if (bytes % 2 == 1)
            b.push_back(0);
        b.insert(b.end(), {0, 2, uint8_t(skip), 0});
        const int rest = width - run - given - skip;
        b.insert(b.end(), {uint8_t(rest), uint8_t(bits == 8 ? 15 - y % 15 : 0x9A)});
        b.insert(b.end(), {0, 0});
    }
    b.insert(b.end(), {0, 1});
    return b;
}

} // namespace rle
