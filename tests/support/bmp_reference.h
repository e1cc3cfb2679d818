// A BMP decoder for the tests, written from the format's description and the
// project's written choices, never from SDL's reader: the bytes of a file in,
// the picture a good viewer shows (0xAARRGGBB, top row first) or a refusal out.
//
// The format, as read here:
// - 14 bytes of file header ('BM', the file's size, 4 reserved, where the pixels
//   start), then an info header whose first field is its length: 12 (OS/2 1.x:
//   16-bit width and height, no compression, no colour count), 40, 52 (V2), 56
//   (V3), 108 (V4) or 124 (V5); or OS/2 2.x's, which may end after any of its
//   fields (os2Lengths below), those left out being 0, and whose
//   first 40 bytes are laid out as the 40-byte header's. OS/2 numbers
//   compressions 3 and 4 for its own Huffman and 24-bit run-length codings.
// - Masks, where the compression is bitfields (3) or alpha bitfields (6), lie
//   at byte 54 whatever the header's length, in the header or after it: red,
//   green and blue, then alpha under alpha bitfields or a header of 56 bytes
//   or more. Without them, 15 and 16 bits are 5-5-5, 24 and 32 bits 8-8-8.
// - The palette follows the header, 3 bytes an entry after a 12-byte header, 4
//   otherwise (blue, green, red, a reserved byte): the header's count of colours
//   or, where that is 0 or missing, 2^depth of them.
// - Rows are padded to 4 bytes and stored bottom up, or top down where the
//   height is negative; pixels under 8 bits are packed high bits first, wider
//   ones are little-endian values, 15-bit ones in 2 bytes. Run-length pictures
//   are decoded by run_length.h.
//
// Where the format leaves the choice open, the project's written choice:
// - a palette ends where the pixels begin (a count reaching past that point is
//   cut to the entries before it), a count past 2^depth is taken as 2^depth, and
//   a pixel naming a colour past the palette refuses the file, at every depth and
//   coding; a palette's colours are opaque, its reserved byte unread;
// - a channel of n < 8 bits shows as floor(v * 255 / (2^n - 1)), one of n >= 8
//   as its top 8 bits (10-bit channels are plain sRGB values), a colour without
//   a mask as 0, and a picture without an alpha mask is opaque;
// - a 32-bit picture without masks takes its fourth byte for alpha, unless that
//   is 0 everywhere, when it shows opaque;
// - a 64-bit pixel holds blue, green, red and alpha as signed 16-bit fixed point
//   with 13 fraction bits (8192 is 1.0) in linear light: each clamped to 0 to 1,
//   the colours encoded for sRGB, all rounded to the nearest of 255 steps; alpha
//   0 everywhere (after the clamp) shows opaque;
// - pixels a run-length code skips (by a delta or an early end of line) show
//   colour 0, and runs past the picture's edge are dropped; such a picture
//   stored top down is refused, as is a file cut short anywhere it is read.
// Masks must be contiguous, overlap no other and lie within the pixel, with a
// colour among them, and come at 15, 16, 24 or 32 bits only.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp.h"
#include "bmp_variants.h"
#include "run_length.h"

namespace reference {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    bool refused = false;
    std::string why;   // the reference's own words, for a test's message
    std::string cutIn; // where the file ended, when it ended early: "header", "masks", "palette", "pixels" or
                       // "run-length stream"
    bmp::Picture picture;
};

// What the info header says, as far as it goes.
struct Header {
    bool readable = false; // the file header and the info header are all there
    bool cut = false;      // the file ends inside them
    uint32_t offBits = 0, size = 0;
    bool os2 = false; // 12 bytes, or an OS/2 2.x length
    int64_t width = 0, height = 0;
    int bits = 0;
    uint32_t compression = 0, colorsUsed = 0;
};

inline uint32_t le(const Bytes &b, size_t at, int n)
{
    uint32_t v = 0;
    for (int k = 0; k < n; ++k)
        v |= uint32_t(b[at + size_t(k)]) << (8 * k);
    return v;
}

inline bool windowsLength(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The lengths at which an OS/2 2.x header can end: after a field of its first 40
// bytes (4 bytes each from the compression on) or of the 2- and 4-byte fields
// past them. 40, 52 and 56 are Windows' lengths too, and read the same.
inline const std::vector<uint32_t> &os2Lengths()
{
    static const std::vector<uint32_t> l = {16, 20, 24, 28, 32, 36, 42, 44, 46, 48, 60, 64};
    return l;
}
inline bool os2Length(uint32_t size)
{
    for (uint32_t l : os2Lengths())
        if (size == l)
            return true;
    return false;
}

inline Header header(const Bytes &b)
{
    Header h;
    if ((b.size() > 0 && b[0] != 'B') || (b.size() > 1 && b[1] != 'M'))
        return h;
    if (b.size() < 18) {
        h.cut = true;
        return h;
    }
    h.offBits = le(b, 10, 4);
    h.size = le(b, 14, 4);
    if (h.size == 12) {
        if (b.size() < 26) {
            h.cut = true;
            return h;
        }
        h.os2 = true;
        h.width = le(b, 18, 2);
        h.height = le(b, 20, 2);
        h.bits = int(le(b, 24, 2));
    } else if (os2Length(h.size) || windowsLength(h.size)) {
        if (b.size() < 14 + size_t(h.size)) {
            h.cut = true;
            return h;
        }
        h.os2 = !windowsLength(h.size);
        h.width = int32_t(le(b, 18, 4));
        h.height = int32_t(le(b, 22, 4));
        h.bits = int(le(b, 28, 2));
        h.compression = h.size >= 20 ? le(b, 30, 4) : 0;
        h.colorsUsed = h.size >= 36 ? le(b, 46, 4) : 0;
    } else {
        return h;
    }
    h.readable = true;
    return h;
}

// A fixed-point value of 0 to 8192 (linear light, 8192 is 1.0) encoded for sRGB
// in 8 bits. No value lands within 1e-6 of a rounding boundary (the tests
// check it), so a pow() an ulp off elsewhere gives the same table.
inline double srgbEncoded(int v)
{
    const double linear = v / 8192.0;
    const double e = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return e * 255;
}
inline const std::vector<uint8_t> &srgbTable()
{
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t;
        for (int v = 0; v <= 8192; ++v)
            t.push_back(uint8_t(std::lround(srgbEncoded(v))));
        return t;
    }();
    return table;
}

inline Decoded refuse(std::string why)
{
    Decoded d;
    d.refused = true;
    d.why = std::move(why);
    return d;
}

inline Decoded cutShort(const std::string &part)
{
    Decoded d = refuse("cut short in its " + part);
    d.cutIn = part;
    return d;
}

// The refusal of a header whose length the format does not define, or of a
// file that is not a BMP: what a reader makes of the rest is left open.
constexpr const char *unknownHeader = "no whole header of a length the format defines";

inline Decoded decode(const Bytes &b)
{
    constexpr uint32_t rle8 = variants::rle8, rle4 = variants::rle4, bitfields = variants::bitfields,
                       alphaBitfields = variants::alphaBitfields;
    const Header h = header(b);
    if (h.cut) {
        // Masks lie at 54 whether in the header or after it: a file that ends
        // among them ends in its masks.
        const uint32_t c = b.size() >= 34 ? le(b, 30, 4) : 0;
        const size_t masksEnd = 54 + (c == alphaBitfields || h.size >= 56 ? 16 : 12);
        const bool masked = windowsLength(h.size) && (c == bitfields || c == alphaBitfields);
        return cutShort(masked && b.size() >= 54 && b.size() < masksEnd ? "masks" : "header");
    }
    if (!h.readable)
        return refuse(unknownHeader);
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        return refuse("bad dimensions");
    const bool topDown = h.height < 0;
    const int64_t width = h.width, height = topDown ? -h.height : h.height;
    const uint32_t c = h.compression;
    if (h.os2 ? c > rle4 : (c > alphaBitfields || c == variants::jpeg || c == variants::png))
        return refuse("a coding not read");
    const int bits = h.bits;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32 &&
        bits != 64)
        return refuse("a depth the format does not define");
    const bool masked = c == bitfields || c == alphaBitfields;
    if (masked && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return refuse("bitfields at a depth without them");
    if ((c == rle8 && bits != 8) || (c == rle4 && bits != 4))
        return refuse("run-length coding of another depth");
    if ((c == rle8 || c == rle4) && topDown)
        return refuse("run-length coding top down");

    // The channels: red, green, blue, alpha.
    uint32_t masks[4] = {0, 0, 0, 0};
    bool alphaFromFourthByte = false;
    const int bytesPerPixel = (bits + 7) / 8;
    if (masked) {
        const int count = c == alphaBitfields || h.size >= 56 ? 4 : 3;
        if (b.size() < 54 + 4 * size_t(count))
            return cutShort("masks");
        for (int i = 0; i < count; ++i)
            masks[i] = le(b, 54 + 4 * size_t(i), 4);
        const uint64_t pixel = bytesPerPixel == 4 ? 0xFFFFFFFFu : (uint64_t(1) << (8 * bytesPerPixel)) - 1;
        uint32_t taken = 0;
        for (uint32_t m : masks) {
            if (m & ~pixel)
                return refuse("a mask past the pixel");
            if (m && ((m >> variants::lowestBit(m)) & ((m >> variants::lowestBit(m)) + 1)) != 0)
                return refuse("a mask with gaps");
            if (m & taken)
                return refuse("masks that overlap");
            taken |= m;
        }
        if (!(masks[0] | masks[1] | masks[2]))
            return refuse("no colour mask");
    } else if (bits == 15 || bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bits == 24 || bits == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        if (bits == 32) {
            masks[3] = 0xFF000000;
            alphaFromFourthByte = true;
        }
    }

    std::vector<uint32_t> palette;
    if (bits <= 8) {
        const uint32_t entry = h.size == 12 ? 3 : 4, start = 14 + h.size;
        uint32_t count = h.colorsUsed == 0 || h.colorsUsed > (1u << bits) ? 1u << bits : h.colorsUsed;
        if (h.offBits > start) {
            const uint32_t room = (h.offBits - start) / entry;
            if (room > 0 && room < count)
                count = room;
        }
        if (b.size() < start + uint64_t(count) * entry)
            return cutShort("palette");
        for (uint32_t i = 0; i < count; ++i)
            palette.push_back(0xFF000000u | le(b, start + i * entry, 3));
    }

    Decoded d;
    d.picture.width = int(width);
    d.picture.height = int(height);
    if (h.offBits > b.size())
        return cutShort(c == rle8 || c == rle4 ? "run-length stream" : "pixels");
    const Bytes pixels(b.begin() + h.offBits, b.end());

    if (c == rle8 || c == rle4) {
        if (uint64_t(width) * uint64_t(height) > (uint64_t(1) << 26))
            return refuse("too large for the reference"); // no file of the tests comes near
        const rle::Decoded coded = rle::decode(int(width), int(height), bits, pixels);
        if (!coded.readable)
            return cutShort("run-length stream");
        for (int i : coded.index) {
            if (size_t(i) >= palette.size())
                return refuse("a colour past the palette");
            d.picture.argb.push_back(palette[size_t(i)]);
        }
        return d;
    }

    // A row's bytes, worked out so that no width the header holds overflows, and
    // the file must hold every row before anything is made of them.
    const uint64_t stride = (uint64_t(width) * uint64_t(bits <= 8 ? bits : 8 * bytesPerPixel) + 31) / 32 * 4;
    if (stride > pixels.size() || uint64_t(height) > pixels.size() / stride)
        return cutShort("pixels");
    d.picture.argb.assign(size_t(width) * size_t(height), 0);
    bool anyAlpha = false;
    for (int64_t r = 0; r < height; ++r) {
        const size_t y = size_t(topDown ? r : height - 1 - r);
        const size_t row = size_t(r) * size_t(stride);
        for (int64_t x = 0; x < width; ++x) {
            uint32_t &out = d.picture.argb[y * size_t(width) + size_t(x)];
            if (bits <= 8) {
                const int perByte = 8 / bits;
                const uint32_t index = pixels[row + size_t(x / perByte)] >> (8 - bits * (x % perByte + 1)) &
                                       ((1u << bits) - 1);
                if (index >= palette.size())
                    return refuse("a colour past the palette");
                out = palette[index];
            } else if (bits == 64) {
                int v[4]; // blue, green, red, alpha
                for (size_t k = 0; k < 4; ++k)
                    v[k] = std::min(std::max(int(int16_t(le(pixels, row + size_t(x) * 8 + 2 * k, 2))), 0), 8192);
                // Alpha is coverage, not light: rounded, not encoded, a half (4096,
                // 127.5) upwards.
                const uint32_t alpha = uint32_t((v[3] * 255 + 4096) / 8192);
                anyAlpha = anyAlpha || v[3] > 0;
                const std::vector<uint8_t> &encoded = srgbTable();
                out = alpha << 24 | uint32_t(encoded[size_t(v[2])]) << 16 | uint32_t(encoded[size_t(v[1])]) << 8 |
                      encoded[size_t(v[0])];
            } else {
                const uint32_t value = le(pixels, row + size_t(x) * size_t(bytesPerPixel), bytesPerPixel);
                out = 0;
                for (int k = 0; k < 4; ++k) {
                    const uint32_t m = masks[k];
                    const int n = variants::bitCount(m);
                    const uint32_t shown = n == 0 ? (k == 3 ? 255 : 0)
                                                  : variants::shownChannel((value & m) >> variants::lowestBit(m), n);
                    out |= shown << (k == 3 ? 24 : 16 - 8 * k);
                }
                anyAlpha = anyAlpha || (value & masks[3]) != 0;
            }
        }
    }
    if ((alphaFromFourthByte || bits == 64) && !anyAlpha)
        for (uint32_t &p : d.picture.argb)
            p |= 0xFF000000u;
    return d;
}

} // namespace reference
