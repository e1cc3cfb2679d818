// BMP variants for the tests: a file in each layout the format defines, and in
// some it leaves undefined or that this reader does not take, made here field
// by field, each with what a good viewer shows for it. What it shows is worked
// out here from the format's description, not by any reader:
//
// - an indexed picture (1, 2, 4 or 8 bits, plain or run-length coded) shows its
//   palette's colours, opaque, the palette ending where the pixels begin (an OS/2
//   1.x header has no count); a pixel of the picture naming a colour past the
//   palette's end makes it refused at every depth and coding (shown, it would be
//   a guess, and the overlay keys out the transparent black SDL gave it); a row's
//   padding and what a run-length code drops past the edge are not pixels;
// - a masked picture (15, 16, 24 or 32 bits, 15 stored in 16; a mask a channel, from BI_BITFIELDS,
//   BI_ALPHABITFIELDS or the depth's defaults) shows each channel's bits: n < 8
//   of them as floor(v * 255 / (2^n - 1)), the way SDL widens 5 and 6 bits; n >= 8
//   as their top 8 bits, as browsers show them; a colour without a mask as 0, and
//   without an alpha mask the picture is opaque;
// - a 64-bit picture holds four 16-bit channels a pixel, blue, green, red and
//   alpha, in fixed point with 13 fraction bits (8192 is 1.0) on a linear scale:
//   each is clamped to 0 to 1, the colours encoded for sRGB, and all rounded to
//   8 bits; a picture whose alpha is 0 everywhere shows opaque;
// - a picture is refused, with words that say why, where it is coded in a way
//   the reader does not read (Huffman, OS/2's 24-bit run-length coding, JPEG,
//   PNG, another compression or depth, run-length codes for rows stored top
//   down), where its masks are not contiguous, overlap or go past the pixel, or
//   where the file ends early: the reason names the part it ends in.
//
// Each variant says too whether SDL 3.2.10's own reader, without the project's
// patch, gets it wrong: misreads it, refuses a good picture, or refuses a bad
// one without naming why (`make rle-control` checks exactly those fail there).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp.h"
#include "run_length.h"

namespace variants {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t rgb = 0, rle8 = 1, rle4 = 2, bitfields = 3, jpeg = 4, png = 5, alphaBitfields = 6;

// What goes into a file besides its pixels.
struct Layout {
    uint32_t headerSize = 40; // 12 (OS/2 1.x), 16 to 64 (OS/2 2.x), 40, 52 (V2), 56 (V3), 108 (V4), 124 (V5)
    int bits = 24;
    uint32_t compression = rgb;
    std::vector<uint32_t> masks;   // red, green, blue and maybe alpha: in the header where it has room, else after it
    uint32_t colorsUsed = 0;       // the header's count of palette colours
    std::vector<uint32_t> palette; // 0x00RRGGBB; three bytes each after a 12-byte header, four otherwise
    bool topDown = false;          // a negative height
    size_t gap = 0;                // bytes between the palette and the pixels
    Bytes profile;                 // V5: an embedded colour profile, after the pixels
};

// A layout without masks, and one with them (BI_BITFIELDS unless told).
inline Layout plain(int bits, uint32_t headerSize = 40)
{
    Layout l;
    l.headerSize = headerSize;
    l.bits = bits;
    return l;
}
inline Layout masks(int bits, std::vector<uint32_t> m, uint32_t headerSize = 40, uint32_t compression = bitfields)
{
    Layout l = plain(bits, headerSize);
    l.compression = compression;
    l.masks = std::move(m);
    return l;
}
inline Layout coded(Layout l, uint32_t compression)
{
    l.compression = compression;
    return l;
}

// The file around rows already coded, stored in the order the header gives.
inline Bytes file(const Layout &l, int width, int height, const Bytes &pixels)
{
    // The header after its size field, as long as the longest: the fields past
    // a shorter header's length are cut off.
    Bytes info;
    if (l.headerSize == 12) {
        bmp::put16(info, uint32_t(width));
        bmp::put16(info, uint32_t(height));
        bmp::put16(info, 1);
        bmp::put16(info, uint32_t(l.bits));
    } else {
        bmp::put32(info, uint32_t(width));
        bmp::put32(info, uint32_t(l.topDown ? -height : height));
        bmp::put16(info, 1);
        bmp::put16(info, uint32_t(l.bits));
        bmp::put32(info, l.compression);
        bmp::put32(info, uint32_t(pixels.size()));
        bmp::put32(info, 2835);
        bmp::put32(info, 2835);
        bmp::put32(info, l.colorsUsed);
        bmp::put32(info, 0);
        if (l.headerSize > 64) { // V4 and V5 past their masks: sRGB, or V5's embedded profile
            for (size_t i = 0; i < 4; ++i)
                bmp::put32(info, 0);                                       // masks' room, filled below
            bmp::put32(info, l.profile.empty() ? 0x73524742 : 0x4D424544); // 'sRGB' or 'MBED'
            for (int i = 0; i < 12; ++i)
                bmp::put32(info, 0); // end points and gamma
            bmp::put32(info, 4);     // the intent: pictures
        }
    }
    const size_t room = l.headerSize - 4;
    info.resize(std::max(info.size(), room), 0);
    size_t after = 0; // masks that do not fit in the header follow it
    for (size_t i = 0; i < l.masks.size(); ++i) {
        const size_t at = 36 + 4 * i;
        if (at + 4 <= room) {
            for (int k = 0; k < 4; ++k)
                info[at + size_t(k)] = uint8_t(l.masks[i] >> (8 * k));
        } else {
            ++after;
        }
    }
    info.resize(room);
    const size_t entry = l.headerSize == 12 ? 3 : 4;
    const size_t offset = 14 + 4 + info.size() + 4 * after + entry * l.palette.size() + l.gap;

    Bytes b = {'B', 'M'};
    bmp::put32(b, uint32_t(offset + pixels.size() + l.profile.size()));
    bmp::put32(b, 0);
    bmp::put32(b, uint32_t(offset));
    bmp::put32(b, l.headerSize);
    if (!l.profile.empty()) { // where the profile lies, counted from the header's start, and its size
        const uint32_t at = uint32_t(offset + pixels.size() - 14);
        for (int k = 0; k < 4; ++k) {
            info[108 + size_t(k)] = uint8_t(at >> (8 * k));
            info[112 + size_t(k)] = uint8_t(l.profile.size() >> (8 * k));
        }
    }
    b.insert(b.end(), info.begin(), info.end());
    for (size_t i = l.masks.size() - after; i < l.masks.size(); ++i)
        bmp::put32(b, l.masks[i]);
    for (uint32_t c : l.palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        if (entry == 4)
            b.push_back(0);
    }
    b.insert(b.end(), l.gap, 0xA5);
    b.insert(b.end(), pixels.begin(), pixels.end());
    b.insert(b.end(), l.profile.begin(), l.profile.end());
    return b;
}

// Rows of `bits` a pixel from values given top row first, each row padded to
// four bytes and stored bottom row first unless top down: pixels under 8 bits
// packed high bits first, wider ones little-endian.
inline Bytes rows(int depth, int width, int height, bool topDown, const std::vector<uint64_t> &values)
{
    const int bits = depth == 15 ? 16 : depth;
    const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    Bytes b;
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint64_t v = values[size_t(y) * size_t(width) + size_t(x)];
            if (bits < 8) {
                const int perByte = 8 / bits;
                line[size_t(x / perByte)] |= uint8_t(v << (8 - bits * (x % perByte + 1)));
            } else {
                for (int k = 0; k < bits / 8; ++k)
                    line[size_t(x) * size_t(bits / 8) + size_t(k)] = uint8_t(v >> (8 * k));
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// Values for pixel i of a channel with n bits: 0, the largest, the two beside
// the middle, then scattered over the range, a different scatter per channel.
inline uint32_t spread(size_t i, int channel, int n)
{
    const uint64_t largest = (uint64_t(1) << n) - 1;
    if (n == 0)
        return 0;
    switch (i) {
    case 0: return 0;
    case 1: return uint32_t(largest);
    case 2: return uint32_t(largest / 2);
    case 3: return uint32_t(largest / 2 + 1);
    default: {
        const uint32_t h = uint32_t(i * 0x9E3779B1u) ^ uint32_t(channel) * 0x85EBCA77u;
        return uint32_t((uint64_t(h) * 0x2545F491u) >> (64 - n) & largest);
    }
    }
}

inline int lowestBit(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask >> s & 1))
        ++s;
    return s;
}
inline int bitCount(uint32_t mask)
{
    int n = 0;
    for (; mask; mask &= mask - 1)
        ++n;
    return n;
}

// A channel of n bits with value v as a viewer shows it.
inline uint32_t shownChannel(uint32_t v, int n) { return n < 8 ? v * 255 / ((1u << n) - 1) : v >> (n - 8); }

struct Variant {
    std::string name;
    Bytes file;
    bmp::Picture shows; // what a good viewer shows (0xAARRGGBB, top row first); none when refused
    std::string says;   // when refused: words the reason must hold
    bool mended;        // SDL 3.2.10's own reader gets it wrong
};

inline bmp::Picture sized(int width, int height)
{
    bmp::Picture p;
    p.width = width;
    p.height = height;
    return p;
}

// The colours of an indexed variant's palette.
inline std::vector<uint32_t> colours(int count)
{
    std::vector<uint32_t> palette;
    for (int c = 0; c < count; ++c)
        palette.push_back(uint32_t(c * 0x3B1D07 + 0x102030) & 0xFFFFFF);
    return palette;
}

// An indexed picture: `count` colours in the palette (the layout's count field
// as given), pixel i naming colour i * 7 mod count.
inline Variant indexed(std::string name, Layout l, int count, bool mended, int width = 13, int height = 5)
{
    Variant v{std::move(name), {}, sized(width, height), {}, mended};
    l.palette = colours(count);
    std::vector<uint64_t> index;
    for (int i = 0; i < width * height; ++i) {
        index.push_back(uint64_t(i * 7 % count));
        v.shows.argb.push_back(0xFF000000u | l.palette[size_t(i * 7 % count)]);
    }
    v.file = file(l, width, height, rows(l.bits, width, height, l.topDown, index));
    return v;
}

// A masked picture, 16, 24 or 32 bits: the layout's masks, or without them the
// depth's defaults (5-5-5; 8-8-8, with a fourth byte of 0 at 32 bits).
inline Variant masked(std::string name, Layout l, bool mended, int width = 13, int height = 5)
{
    Variant v{std::move(name), {}, sized(width, height), {}, mended};
    std::vector<uint32_t> masks = l.masks;
    if (masks.empty())
        masks = l.bits <= 16 ? std::vector<uint32_t>{0x7C00, 0x03E0, 0x001F}
                             : std::vector<uint32_t>{0xFF0000, 0xFF00, 0xFF};
    masks.resize(4, 0);
    std::vector<uint64_t> pixels;
    for (size_t i = 0; i < size_t(width * height); ++i) {
        uint32_t pixel = 0, argb = 0;
        for (int c = 0; c < 4; ++c) {
            const int n = bitCount(masks[size_t(c)]);
            const uint32_t value = spread(i, c, n);
            pixel |= uint32_t(uint64_t(value) << lowestBit(masks[size_t(c)]));
            const uint32_t shown = n == 0 ? (c == 3 ? 255 : 0) : shownChannel(value, n);
            argb |= shown << (c == 3 ? 24 : 16 - 8 * c);
        }
        pixels.push_back(pixel);
        v.shows.argb.push_back(argb);
    }
    v.file = file(l, width, height, rows(l.bits, width, height, l.topDown, pixels));
    return v;
}

// A 64-bit picture: each channel 0, 1.0, a little below 0, past 1.0, a half,
// then scattered from -1/16 to 17/16; or alpha 0 everywhere.
inline Variant wide(std::string name, Layout l, bool alphaZero, int width = 13, int height = 5)
{
    Variant v{std::move(name), {}, sized(width, height), {}, true};
    l.bits = 64;
    std::vector<uint64_t> pixels;
    for (size_t i = 0; i < size_t(width * height); ++i) {
        uint64_t pixel = 0;
        uint32_t argb = 0;
        for (int c = 0; c < 4; ++c) { // blue, green, red, alpha
            const int firsts[] = {0, 8192, -1, 9000, 4096};
            int s = i < 5 ? firsts[i] : int(spread(i, c, 13) * 9 / 8) - 512;
            if (alphaZero && c == 3)
                s = 0;
            pixel |= uint64_t(uint16_t(s)) << (16 * c);
            const double linear = std::min(std::max(s, 0), 8192) / 8192.0;
            const double encoded = c == 3                ? linear
                                   : linear <= 0.0031308 ? 12.92 * linear
                                                         : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            argb |= uint32_t(std::lround(encoded * 255)) << (8 * c);
        }
        pixels.push_back(pixel);
        v.shows.argb.push_back(alphaZero ? argb | 0xFF000000u : argb);
    }
    v.file = file(l, width, height, rows(64, width, height, l.topDown, pixels));
    return v;
}

// A run-length coded picture (the layout's compression and depth), shown as the
// decoder of run_length.h reads its body; `count` palette colours.
inline Variant runLength(std::string name, Layout l, int count, int width, int height, const Bytes &body, bool mended)
{
    Variant v{std::move(name), {}, sized(width, height), {}, mended};
    l.palette = colours(count);
    const rle::Decoded d = rle::decode(width, height, l.bits, body);
    for (int index : d.index)
        v.shows.argb.push_back(0xFF000000u | l.palette[size_t(index)]);
    v.file = file(l, width, height, body);
    return v;
}

// An indexed picture of `count` colours whose pixel `at` (top row first) names
// colour `index`, every other pixel colour 0.
inline Bytes pastPalette(Layout l, int count, size_t at, uint32_t index, int width = 13, int height = 5)
{
    l.palette = colours(count);
    std::vector<uint64_t> values(size_t(width * height), 0);
    values[at] = index;
    return file(l, width, height, rows(l.bits, width, height, l.topDown, values));
}

// A picture refused for what `says` names.
inline Variant refused(std::string name, Bytes bytes, std::string says, bool mended)
{
    return {std::move(name), std::move(bytes), {}, std::move(says), mended};
}

inline Bytes cut(Bytes b, size_t keep)
{
    b.resize(keep);
    return b;
}

// A header field changed: the header's size at 14, the depth at 28.
inline Bytes withField(Bytes b, size_t at, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b[at + size_t(k)] = uint8_t(v >> (8 * k));
    return b;
}

// Every variant: those a good viewer shows, then those refused.
inline std::vector<Variant> all()
{
    auto counted = [](Layout l, uint32_t colors) {
        l.colorsUsed = colors;
        return l;
    };
    auto paletted = [](Layout l, int count) {
        l.colorsUsed = uint32_t(count);
        l.palette = colours(count);
        return l;
    };
    auto topDown = [](Layout l) {
        l.topDown = true;
        return l;
    };
    Layout gap = counted(plain(8), 6);
    gap.gap = 37;
    Layout withTable = counted(plain(24), 3);
    withTable.palette = {0x112233, 0x445566, 0x778899};
    Layout profiled = masks(32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 124);
    profiled.profile = Bytes(200, 0x5C);
    const std::vector<uint32_t> argb = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    const std::vector<uint32_t> bits11 = {0xFFE00000, 0x1FFC00, 0x3FF};

    std::vector<Variant> v = {
        indexed("1-bit, 2 colours", counted(plain(1), 2), 2, false),
        indexed("1-bit, a palette count of 0: 2 colours", plain(1), 2, false),
        indexed("2-bit, 4 colours (Windows CE)", counted(plain(2), 4), 4, false),
        indexed("4-bit, a palette count of 0: 16 colours", plain(4), 16, false),
        indexed("4-bit, a short palette of 5", counted(plain(4), 5), 5, false),
        indexed("8-bit, a palette count of 0: 256 colours", plain(8), 256, false, 23, 12),
        indexed("8-bit, a short palette of 3", counted(plain(8), 3), 3, false),
        indexed("8-bit, rows top down", topDown(counted(plain(8), 9)), 9, false),
        indexed("8-bit, a gap between the palette and the pixels", gap, 6, false),
        indexed("8-bit, OS/2 1.x header (12 bytes), 256 3-byte colours", plain(8, 12), 256, false),
        indexed("8-bit, OS/2 1.x header, a short palette of 16", plain(8, 12), 16, true, 4, 4),
        indexed("1-bit, OS/2 1.x header", plain(1, 12), 2, false),
        indexed("8-bit, OS/2 2.x header of 64 bytes", counted(plain(8, 64), 11), 11, false),
        indexed("4-bit, OS/2 2.x header of 16 bytes", plain(4, 16), 16, true),
        indexed("4-bit, OS/2 2.x header of 24 bytes", plain(4, 24), 16, true),
        indexed("8-bit, V5 header", counted(plain(8, 124), 7), 7, false),
        masked("16-bit, no masks: 5-5-5", plain(16), false),
        masked("16-bit, 5-6-5", masks(16, {0xF800, 0x07E0, 0x001F}), true),
        masked("16-bit, 5-5-5 given", masks(16, {0x7C00, 0x03E0, 0x001F}), false),
        masked("16-bit, 4-4-4-4 with alpha, V4 header", masks(16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 108), false),
        masked("16-bit, 6-5-5", masks(16, {0xFC00, 0x03E0, 0x001F}), true),
        masked("16-bit, 6-5-5 with red lowest", masks(16, {0x003F, 0x07C0, 0xF800}), true),
        masked("16-bit, a 10-bit green between 3-bit red and blue", masks(16, {0xE000, 0x1FF8, 0x0007}), true),
        masked("16-bit, 3-4-5 with gaps between", masks(16, {0x7000, 0x0780, 0x001F}), true),
        masked("16-bit, 1-5-5-5 alpha first, BI_ALPHABITFIELDS",
               masks(16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 40, alphaBitfields), true),
        masked("16-bit, 6-5-5, rows top down", topDown(masks(16, {0xFC00, 0x03E0, 0x001F})), true),
        masked("16-bit, 5-6-5, V2 header (52 bytes)", masks(16, {0xF800, 0x07E0, 0x001F}, 52), true),
        masked("16-bit, 4-4-4-4 with alpha, V3 header (56 bytes)", masks(16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 56),
               false),
        masked("24-bit", plain(24), false),
        masked("24-bit, rows top down", topDown(plain(24)), false),
        masked("24-bit, a colour table before the pixels", withTable, false),
        masked("24-bit, OS/2 1.x header (12 bytes)", plain(24, 12), false),
        masked("24-bit, V4 header", plain(24, 108), false),
        masked("24-bit, bitfields red first", masks(24, {0x0000FF, 0x00FF00, 0xFF0000}), false),
        masked("32-bit, no masks, the fourth byte 0", plain(32), false),
        masked("32-bit, 8-8-8", masks(32, {0xFF0000, 0xFF00, 0xFF}), false),
        masked("32-bit, 8-8-8-8 with alpha, V4 header", masks(32, argb, 108), false),
        masked("32-bit, 8-8-8-8 with alpha, V5 header", masks(32, argb, 124), false),
        masked("32-bit, V5 header with an embedded colour profile", profiled, false),
        masked("32-bit, 8-8-8, V2 header (52 bytes)", masks(32, {0xFF0000, 0xFF00, 0xFF}, 52), false),
        masked("32-bit, 8-8-8-8 with alpha, V3 header (56 bytes)", masks(32, argb, 56), false),
        masked("32-bit, 11-11-10, V2 header (52 bytes)", masks(32, bits11, 52), true),
        masked("16-bit, 4-5-4-3 with alpha, V3 header (56 bytes)", masks(16, {0xF000, 0x0F80, 0x0078, 0x0007}, 56),
               true),
        masked("32-bit, alpha last, BI_ALPHABITFIELDS",
               masks(32, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, 40, alphaBitfields), true),
        masked("32-bit, 8-8-8 a bit off the bytes", masks(32, {0x1FE0000, 0x1FE00, 0x1FE}), true),
        masked("32-bit, 11-11-10", masks(32, bits11), true),
        masked("32-bit, 11-11-10, rows top down", topDown(masks(32, bits11)), true),
        masked("32-bit, 12-12-8", masks(32, {0xFFF00000, 0xFFF00, 0xFF}), true),
        masked("32-bit, 10-10-10: plain sRGB values", masks(32, {0x3FF00000, 0xFFC00, 0x3FF}), true),
        masked("32-bit, 10-10-10-2 with alpha, V4 header", masks(32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, 108),
               true),
        masked("32-bit, 5-5-5", masks(32, {0x7C00, 0x03E0, 0x001F}), true),
        masked("32-bit, 16-bit red and green, no blue", masks(32, {0xFFFF0000, 0xFFFF, 0}), true),
        indexed("8-bit, OS/2 2.x header of 48 bytes", counted(plain(8, 48), 9), 9, false),
        masked("15-bit, no masks: 5-5-5", plain(15), false),
        masked("15-bit, 5-5-5 given", masks(15, {0x7C00, 0x03E0, 0x001F}), false),
        masked("15-bit, 4-5-5", masks(15, {0x3C00, 0x03E0, 0x001F}), true),
        masked("15-bit, 5-6-5", masks(15, {0xF800, 0x07E0, 0x001F}), true),
        masked("15-bit, 1-5-5-5 alpha first, BI_ALPHABITFIELDS",
               masks(15, {0x7C00, 0x03E0, 0x001F, 0x8000}, 40, alphaBitfields), true),
        masked("32-bit, a red mask only", masks(32, {0xFF0000, 0, 0}), true),
        masked("16-bit, a blue mask only", masks(16, {0, 0, 0x001F}), false),
        masked("32-bit, a green mask and alpha only, V4 header", masks(32, {0, 0xFF00, 0, 0xFF000000}, 108), true),
        runLength("4-bit run-length, OS/2 2.x header of 24 bytes", coded(plain(4, 24), rle4), 16, 24, 9,
                  rle::everyKindOfCode(24, 9, 4), true),
        runLength("4-bit run-length, OS/2 2.x header of 64 bytes", coded(plain(4, 64), rle4), 16, 24, 9,
                  rle::everyKindOfCode(24, 9, 4), true),
        runLength("8-bit run-length, OS/2 2.x header of 20 bytes", coded(plain(8, 20), rle8), 16, 25, 9,
                  rle::everyKindOfCode(25, 9, 8), true),
        runLength("8-bit run-length, a colour past the palette only past the edge", coded(counted(plain(8), 3), rle8),
                  3, 4, 2, {6, 2, 2, 200, 0, 0, 4, 1, 0, 1}, false),
        wide("64-bit, linear fixed point with alpha", plain(64), false),
        wide("64-bit, alpha 0 everywhere: opaque", plain(64), true),
        wide("64-bit, rows top down", topDown(plain(64)), false),
        wide("64-bit, V5 header", plain(64, 124), false),
    };

    const Bytes rgb24 = masked("", plain(24), false).file;
    const Bytes indexed8 = indexed("", counted(plain(8), 16), 16, false).file;
    auto with = [](Layout l, const Bytes &pixels, int width = 13, int height = 5) {
        return file(l, width, height, pixels);
    };
    Layout huffman = coded(plain(1, 64), 3);
    huffman.palette = {0, 0xFFFFFF};
    Layout rleTopDown = topDown(counted(coded(plain(8), rle8), 2));
    rleTopDown.palette = {0, 0xFFFFFF};
    Bytes pastPalette8 = indexed8;
    pastPalette8[pastPalette8.size() - 16] = 200; // the top row's first pixel
    const Bytes jpegStart = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    const Bytes pngStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::vector<Variant> refusals = {
        refused("1-bit Huffman-coded, OS/2 header", with(huffman, Bytes(4 * 5, 0x35)), "Huffman", true),
        refused("24-bit run-length coded, OS/2 header", with(coded(plain(24, 64), 4), {5, 1, 2, 3, 0, 1}),
                "24-bit run-length", true),
        refused("a JPEG picture inside", with(coded(plain(0), jpeg), jpegStart), "JPEG", true),
        refused("a PNG picture inside", with(coded(plain(0), png), pngStart), "PNG", true),
        refused("compression 11 (CMYK)", with(coded(plain(32), 11), Bytes(13 * 5 * 4, 0x40)), "compression 11", true),
        refused("a red mask with a gap", masked("", masks(32, {0xF0F000, 0xFF, 0xF000000}), false).file, "gaps", true),
        refused("masks that overlap", masked("", masks(32, {0xFF0000, 0xFFFF00, 0xFF}), false).file, "overlap", true),
        refused("a 16-bit mask past 16 bits", masked("", masks(16, {0x7C00, 0x03E0, 0x1F0000}), false).file,
                "past a 16-bit pixel", true),
        refused("8-bit with bitfields", with(masks(8, {0xE0, 0x1C, 0x03}), Bytes(16 * 5, 0x5A)),
                "8 bpp BMP images with bitfields", true),
        refused("64-bit with bitfields", with(masks(64, {0xFF, 0xFF00, 0xFF0000}), Bytes(13 * 5 * 8, 0x11)),
                "64 bpp BMP images with bitfields", true),
        refused("bitfields without a colour mask", with(masks(32, {0, 0, 0, 0xFF000000}, 56), Bytes(13 * 5 * 4, 7)),
                "without a colour mask", true),
        refused("a header of 8 bytes", withField(rgb24, 14, 8, 4), "header of 8 bytes", true),
        refused("12 bits a pixel", withField(rgb24, 28, 12, 2), "12 bpp", true),
        refused("48 bits a pixel", withField(rgb24, 28, 48, 2), "48 bpp", true),
        refused("7 bits a pixel", withField(rgb24, 28, 7, 2), "7 bpp", false),
        refused("8-bit, a pixel past the palette", pastPalette8, "out of the palette", false),
        refused("1-bit, a pixel past a palette of 1", pastPalette(counted(plain(1), 1), 1, 40, 1), "out of the palette",
                true),
        refused("2-bit, a pixel past a palette of 3", pastPalette(counted(plain(2), 3), 3, 7, 3), "out of the palette",
                true),
        refused("4-bit, a pixel past a palette of 5", pastPalette(counted(plain(4), 5), 5, 64, 15),
                "out of the palette", true),
        refused("4-bit run-length, a pixel past a palette of 5",
                with(paletted(coded(plain(4), rle4), 5), {3, 0x1F, 0, 1}, 4, 1), "out of the palette", true),
        refused("8-bit run-length, a pixel past a palette of 3",
                with(paletted(coded(plain(8), rle8), 3), {0, 3, 1, 2, 3, 0, 0, 1}, 4, 1), "out of the palette", true),
        refused("8-bit run-length, rows top down", with(rleTopDown, {2, 1, 0, 1}, 2, 1), "Top-down", true),
        refused("24-bit, BI_RLE8", with(coded(plain(24), rle8), {2, 1, 0, 1}, 2, 1), "cannot be run-length coded",
                true),
        refused("cut short in the header", cut(rgb24, 30), "cut short in its header", true),
        refused("cut short in the palette", cut(indexed8, 14 + 40 + 4 * 8), "cut short in its palette", true),
        refused("cut short in the pixels", cut(rgb24, rgb24.size() - 20), "cut short in its pixels", true),
        refused("64-bit, cut short in the pixels", cut(wide("", plain(64), false).file, 14 + 40 + 13 * 8 * 2),
                "cut short in its pixels", true),
        refused("bitfields cut short in the masks",
                cut(masked("", masks(16, {0xF800, 0x07E0, 0x1F}), false).file, 14 + 40 + 6), "cut short in its masks",
                true),
        refused("V4 header cut short past its masks", cut(masked("", masks(32, argb, 108), false).file, 14 + 80),
                "cut short in its header", true),
        refused("V5 header cut short in its colour space", cut(masked("", plain(24, 124), false).file, 14 + 100),
                "cut short in its header", true),
        refused("8-bit run-length, cut short in the stream",
                cut(runLength("", coded(plain(8), rle8), 16, 25, 9, rle::everyKindOfCode(25, 9, 8), true).file,
                    14 + 40 + 64 + 30),
                "cut short in its run-length stream", true),
        refused("4-bit run-length, no end of the picture",
                with(paletted(coded(plain(4), rle4), 2), {4, 0x01, 0, 0}, 4, 1), "cut short in its run-length stream",
                true),
    };
    // The lengths only OS/2 2.x headers have: compressions 3 and 4 are its own codings there.
    for (uint32_t length : {42u, 44u, 46u, 48u, 60u}) {
        const std::string header = ", OS/2 2.x header of " + std::to_string(length) + " bytes";
        Layout huffman = coded(plain(1, length), 3);
        huffman.palette = {0, 0xFFFFFF};
        refusals.push_back(refused("1-bit Huffman-coded" + header, with(huffman, Bytes(4 * 5, 0x35)), "Huffman", true));
        refusals.push_back(refused("24-bit run-length coded" + header,
                                   with(coded(plain(24, length), 4), {5, 1, 2, 3, 0, 1}), "24-bit run-length", true));
    }
    v.insert(v.end(), refusals.begin(), refusals.end());
    return v;
}

} // namespace variants
