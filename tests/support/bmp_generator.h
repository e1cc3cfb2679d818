// Seeded BMP files for the differential test: valid files over every family of
// picture, depth, coding and header kind the reader claims, and hostile ones
// made from them. A file is a function of its seed alone, on every platform:
// the generator has its own random numbers (splitmix64), as the standard
// library's distributions differ between libraries. The files are written by
// bmp_variants.h's layout writer; what they show is for bmp_reference.h to say.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_reference.h"
#include "bmp_variants.h"

namespace generated {

using Bytes = std::vector<uint8_t>;

struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15u + 0x632BE59BD9B4E019u) {}
    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 to n - 1; the bias of the remainder is far below anything a test sees.
    uint32_t below(uint64_t n) { return n == 0 ? 0 : uint32_t(next() % n); }
    bool chance(int inEvery) { return below(uint64_t(inEvery)) == 0; }
    template <typename T> T pick(const std::vector<T> &from) { return from[below(from.size())]; }
};

enum class Family {
    Indexed1,
    Indexed2,
    Indexed4,
    Indexed8,
    Rle4,
    Rle8,
    Rgb15,
    Rgb16,
    Rgb24,
    Rgb32,
    Rgb64,
    Bitfields15,
    Bitfields16,
    Bitfields24,
    Bitfields32,
    AlphaBitfields15,
    AlphaBitfields16,
    AlphaBitfields24,
    AlphaBitfields32,
};

inline const std::vector<Family> &families()
{
    static const std::vector<Family> all = {
        Family::Indexed1,
        Family::Indexed2,
        Family::Indexed4,
        Family::Indexed8,
        Family::Rle4,
        Family::Rle8,
        Family::Rgb15,
        Family::Rgb16,
        Family::Rgb24,
        Family::Rgb32,
        Family::Rgb64,
        Family::Bitfields15,
        Family::Bitfields16,
        Family::Bitfields24,
        Family::Bitfields32,
        Family::AlphaBitfields15,
        Family::AlphaBitfields16,
        Family::AlphaBitfields24,
        Family::AlphaBitfields32,
    };
    return all;
}

inline std::string name(Family f)
{
    static const char *const names[] = {
        "1-bit",
        "2-bit",
        "4-bit",
        "8-bit",
        "RLE4",
        "RLE8",
        "15-bit RGB",
        "16-bit RGB",
        "24-bit RGB",
        "32-bit RGB",
        "64-bit",
        "15-bit bitfields",
        "16-bit bitfields",
        "24-bit bitfields",
        "32-bit bitfields",
        "15-bit alpha bitfields",
        "16-bit alpha bitfields",
        "24-bit alpha bitfields",
        "32-bit alpha bitfields",
    };
    return names[int(f)];
}

inline int depth(Family f)
{
    switch (f) {
    case Family::Indexed1: return 1;
    case Family::Indexed2: return 2;
    case Family::Indexed4:
    case Family::Rle4: return 4;
    case Family::Indexed8:
    case Family::Rle8: return 8;
    case Family::Rgb15:
    case Family::Bitfields15:
    case Family::AlphaBitfields15: return 15;
    case Family::Rgb16:
    case Family::Bitfields16:
    case Family::AlphaBitfields16: return 16;
    case Family::Rgb24:
    case Family::Bitfields24:
    case Family::AlphaBitfields24: return 24;
    case Family::Rgb32:
    case Family::Bitfields32:
    case Family::AlphaBitfields32: return 32;
    default: return 64;
    }
}

inline uint32_t coding(Family f)
{
    switch (f) {
    case Family::Rle4: return variants::rle4;
    case Family::Rle8: return variants::rle8;
    case Family::Bitfields15:
    case Family::Bitfields16:
    case Family::Bitfields24:
    case Family::Bitfields32: return variants::bitfields;
    case Family::AlphaBitfields15:
    case Family::AlphaBitfields16:
    case Family::AlphaBitfields24:
    case Family::AlphaBitfields32: return variants::alphaBitfields;
    default: return variants::rgb;
    }
}

// Header lengths: OS/2 1.x's 12; OS/2 2.x's (bmp_reference.h's list: the
// compression from 20 bytes, the count of colours from 36); and Windows' 40, 52
// (V2), 56 (V3), 108 (V4) and 124 (V5).
using reference::os2Lengths;

inline const std::vector<uint32_t> &windowsLengths()
{
    static const std::vector<uint32_t> l = {40, 52, 56, 108, 124};
    return l;
}

inline std::string headerName(uint32_t size)
{
    if (size == 12)
        return "OS/2 1.x";
    if (!reference::windowsLength(size))
        return "OS/2 2.x of " + std::to_string(size) + " bytes";
    switch (size) {
    case 40: return "40-byte";
    case 52: return "V2";
    case 56: return "V3";
    case 108: return "V4";
    default: return "V5";
    }
}

// The headers each family comes in, as the format defines them: OS/2 holds 1-,
// 4-, 8- and 24-bit pictures (OS/2 1.x without compression, 2.x with its
// run-length codings); the rest, and Windows CE's 2-bit, are Windows'.
inline std::vector<uint32_t> headersOf(Family f)
{
    std::vector<uint32_t> h;
    const int bits = depth(f);
    const bool os2 = coding(f) != variants::bitfields && coding(f) != variants::alphaBitfields &&
                     (bits == 1 || bits == 4 || bits == 8 || bits == 24);
    if (os2 && coding(f) == variants::rgb)
        h.push_back(12);
    if (os2)
        for (uint32_t l : os2Lengths())
            if (coding(f) == variants::rgb || l >= 20)
                h.push_back(l);
    h.insert(h.end(), windowsLengths().begin(), windowsLengths().end());
    return h;
}

struct Kind {
    Family family;
    uint32_t headerSize;
};

// Every family in every header it comes in: file i of a run is of kind i mod
// the count, so any run of this many files or more holds every kind.
inline const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = [] {
        std::vector<Kind> k;
        for (Family f : families())
            for (uint32_t h : headersOf(f))
                k.push_back({f, h});
        return k;
    }();
    return all;
}

// What to make a file hostile with, once it is made.
enum class Harm { None, PastPalette };

struct File {
    Kind kind;
    int width = 0, height = 0;
    std::string about; // the seed's choices, for a failure's message
    Bytes bytes;
    bool harmed = false; // PastPalette asked for and possible: some pixel names a colour past the palette
};

// Masks for the bitfields families: a well-known set, or channels of random
// widths in a random order with random gaps, one colour alone among them.
inline std::vector<uint32_t> masksFor(Random &rng, int bits, bool alpha)
{
    const int pixelBits = bits == 15 ? 16 : bits;
    std::vector<std::vector<uint32_t>> known;
    if (pixelBits == 16)
        known = {{0x7C00, 0x03E0, 0x001F, 0},
                 {0xF800, 0x07E0, 0x001F, 0},
                 {0x001F, 0x07E0, 0xF800, 0},
                 {0x0F00, 0x00F0, 0x000F, 0xF000},
                 {0x7C00, 0x03E0, 0x001F, 0x8000},
                 {0x3C00, 0x03E0, 0x001F, 0},
                 {0, 0x07E0, 0, 0},
                 {0xFC00, 0x03E0, 0x001F, 0}};
    else if (pixelBits == 24)
        known = {{0xFF0000, 0xFF00, 0xFF, 0}, {0xFF, 0xFF00, 0xFF0000, 0}, {0xFFFF00, 0, 0xFF, 0}};
    else
        known = {{0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
                 {0xFFE00000, 0x1FFC00, 0x3FF, 0},     {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
                 {0xFFFF0000, 0xFFFF, 0, 0},           {0, 0, 0xFFFFFFFF, 0}};
    std::vector<uint32_t> m;
    if (rng.chance(3)) {
        m = rng.pick(known);
    } else {
        int width[4];
        int total = 0;
        for (int c = 0; c < 4; ++c) {
            width[c] = c == 3 && !alpha ? 0 : int(rng.below(uint64_t(std::min(pixelBits, 16) + 1)));
            if (rng.chance(4))
                width[c] = 0;
        }
        if (rng.chance(5)) { // one colour alone
            const int keep = int(rng.below(3));
            for (int c = 0; c < 3; ++c)
                width[c] = c == keep ? 1 + int(rng.below(uint64_t(std::min(pixelBits, 16)))) : 0;
        }
        if (width[0] + width[1] + width[2] == 0)
            width[rng.below(3)] = 1 + int(rng.below(8));
        for (int c = 0; c < 4; ++c) // cut down until they fit, alpha first
            for (; width[3 - c] > 0 && width[0] + width[1] + width[2] + width[3] > pixelBits;)
                --width[3 - c];
        for (int c = 0; c < 4; ++c)
            total += width[c];
        int order[4] = {0, 1, 2, 3};
        for (int i = 3; i > 0; --i)
            std::swap(order[i], order[rng.below(uint64_t(i) + 1)]);
        m.assign(4, 0);
        int free = pixelBits - total, at = 0;
        for (int i : order) {
            const int gap = int(rng.below(uint64_t(free) + 1));
            free -= gap;
            at += gap;
            if (width[i] > 0)
                m[size_t(i)] = uint32_t(((uint64_t(1) << width[i]) - 1) << at);
            at += width[i];
        }
    }
    if (!alpha)
        m[3] = 0;
    return m;
}

// A run-length body for a picture of `count` colours, bottom row first: encoded
// and absolute runs of random lengths, some running past the row's end, deltas
// right and up, rows left early by an end of line, sometimes an end of line
// after the last row, and the end of the picture. `bad`, where not -1, is an
// index past the palette, put in the bottom row's first pixel.
inline Bytes runLengthBody(Random &rng, int width, int height, int bits, uint32_t count, int bad)
{
    Bytes b;
    auto index = [&] { return uint8_t(rng.below(count)); };
    auto pair = [&] { return uint8_t(bits == 8 ? index() : index() << 4 | index()); };
    int x = 0;
    if (bad >= 0) {
        b.insert(b.end(), {1, uint8_t(bits == 8 ? bad : bad << 4)});
        x = 1;
    }
    for (int y = 0; y < height;) {
        while (x < width && !rng.chance(12)) {
            const int room = width - x + (rng.chance(6) ? int(rng.below(6)) : 0);
            const int kind = int(rng.below(10));
            if (kind < 4) {
                const int n = std::min(255, 1 + int(rng.below(uint64_t(std::max(room, 1)))));
                b.insert(b.end(), {uint8_t(n), pair()});
                x += n;
            } else if (kind < 8 && room >= 3) {
                const int n = std::min(255, 3 + int(rng.below(uint64_t(room - 2))));
                b.insert(b.end(), {0, uint8_t(n)});
                const int bytes = bits == 8 ? n : (n + 1) / 2;
                for (int i = 0; i < bytes; ++i)
                    b.push_back(pair());
                if (bytes % 2 == 1)
                    b.push_back(uint8_t(rng.below(256))); // padding, whatever it holds
                x += n;
            } else if (kind == 8) {
                const int dx = int(rng.below(uint64_t(width - x) + 2)), dy = rng.chance(4) ? int(rng.below(3)) : 0;
                b.insert(b.end(), {0, 2, uint8_t(dx), uint8_t(dy)});
                x += dx;
                y += dy;
                if (y >= height)
                    break;
            }
        }
        if (y >= height)
            break;
        if (y < height - 1 || rng.chance(2))
            b.insert(b.end(), {0, 0});
        x = 0;
        ++y;
    }
    b.insert(b.end(), {0, 1});
    return b;
}

// The valid file of this seed, of kind `seed mod kinds().size()`; with
// Harm::PastPalette one pixel names a colour past the palette, where the
// palette leaves room for one.
inline File make(uint64_t seed, Harm harm = Harm::None)
{
    Random rng(seed);
    File f;
    f.kind = kinds()[seed % kinds().size()];
    const Family family = f.kind.family;
    const int bits = depth(family);
    const uint32_t code = coding(family);
    const bool runLength = code == variants::rle4 || code == variants::rle8;
    const uint32_t size = f.kind.headerSize;
    const bool windows = reference::windowsLength(size);

    f.width = 1 + int(rng.chance(4) ? rng.below(runLength ? 90 : 70) : rng.below(runLength ? 30 : 17));
    f.height = 1 + int(rng.chance(4) ? rng.below(30) : rng.below(9));
    variants::Layout l;
    l.headerSize = size;
    l.bits = bits;
    l.compression = code;
    l.topDown = windows && !runLength && rng.chance(3);
    std::string about = name(family) + ", " + headerName(size) + " header, " + std::to_string(f.width) + " x " +
                        std::to_string(f.height) + (l.topDown ? ", top down" : "");

    // Indexed: a palette of `count` colours, counted in the header where it has a
    // count (36 bytes or more), else ending where the pixels begin; a gap before
    // the pixels only where the count says where the palette ends.
    uint32_t count = 0;
    if (bits <= 8) {
        const uint32_t full = 1u << bits;
        const bool counts = size >= 36;
        // 0: all 2^depth, 1: counted, 2: short and uncounted, ending where the pixels begin
        int mode = int(rng.below(3));
        if (mode == 1 && !counts)
            mode = 0;
        count = mode == 0 ? full : 1 + rng.below(full);
        if (harm == Harm::PastPalette && count == full) { // room for a colour past the palette
            count = 1 + rng.below(full - 1);
            mode = counts ? 1 : 2;
        }
        if (mode == 1)
            l.colorsUsed = count;
        for (uint32_t i = 0; i < count; ++i)
            l.palette.push_back(uint32_t(rng.next()) & 0xFFFFFF);
        if (mode != 2 && rng.chance(3))
            l.gap = rng.below(10);
        about += ", " + std::to_string(count) + " colours" + (l.colorsUsed ? " counted" : "") +
                 (l.gap ? ", a gap of " + std::to_string(l.gap) : "");
    } else if (rng.chance(6) && size != 12) { // a colour table the pixels do not use
        l.colorsUsed = 1 + rng.below(4);
        for (uint32_t i = 0; i < l.colorsUsed; ++i)
            l.palette.push_back(uint32_t(rng.next()) & 0xFFFFFF);
        about += ", a colour table of " + std::to_string(l.colorsUsed);
    }
    const bool canHarm = harm == Harm::PastPalette && bits <= 8 && count < (1u << bits);
    // Half the time exactly the first index past the palette: the bound itself.
    const int bad = canHarm ? int(rng.chance(2) ? count : count + rng.below((1u << bits) - count)) : -1;
    f.harmed = canHarm;

    if (code == variants::bitfields || code == variants::alphaBitfields) {
        // Bitfields: three masks after a 40- or 52-byte header, four from 56 bytes
        // and under alpha bitfields.
        const bool alpha = code == variants::alphaBitfields || size >= 56;
        l.masks = masksFor(rng, bits, alpha);
        if (!alpha)
            l.masks.resize(3);
        char text[64];
        std::snprintf(text, sizeof text, ", masks %X %X %X %X", l.masks[0], l.masks[1], l.masks[2],
                      l.masks.size() > 3 ? l.masks[3] : 0);
        about += text;
    }

    Bytes body;
    if (runLength) {
        body = runLengthBody(rng, f.width, f.height, bits, count, bad);
    } else {
        // Every bit of a masked pixel random (bits outside the masks are unread),
        // the first pixel all ones and the second all zeros; indices random below
        // the count, the first the last colour. A 32-bit picture without masks
        // has its fourth byte 0 everywhere half the time. A 64-bit picture's
        // channels come from a list of edges (0, 1.0, just past either) or at
        // random over all 16 bits; its alpha is 0 everywhere half the time, else
        // 1.0 in the first pixel, so that no picture lies between the two rules.
        const bool zeroAlpha = rng.chance(2);
        std::vector<uint64_t> values;
        for (int i = 0; i < f.width * f.height; ++i) {
            uint64_t v;
            if (bits <= 8) {
                v = i == 0 ? count - 1 : rng.below(count);
            } else if (bits == 64) {
                v = 0;
                for (int c = 0; c < 4; ++c) {
                    const int edges[] = {0, 8192, -1, 8193, 1, 8191, 4096, -32768, 32767};
                    int s = rng.chance(3)   ? edges[rng.below(9)]
                            : rng.chance(2) ? int(rng.below(8192 + 1024)) - 512
                                            : int(int16_t(rng.next()));
                    if (c == 3)
                        s = zeroAlpha ? std::min(s, 0) : i == 0 ? 8192 : s;
                    v |= uint64_t(uint16_t(s)) << (16 * c);
                }
            } else {
                const int pixelBits = bits == 15 ? 16 : bits;
                v = i == 0   ? (uint64_t(1) << pixelBits) - 1
                    : i == 1 ? 0
                             : rng.next() & ((uint64_t(1) << pixelBits) - 1);
                if (family == Family::Rgb32 && zeroAlpha)
                    v &= 0xFFFFFF;
            }
            values.push_back(v);
        }
        if (bad >= 0)
            values[rng.below(values.size())] = uint64_t(bad);
        const int stored = bits == 15 ? 16 : bits;
        body = variants::rows(stored, f.width, f.height, l.topDown, values);
        // Row padding, and the bits past the last pixel of a byte, hold anything.
        const size_t stride = (size_t(f.width) * size_t(stored) + 31) / 32 * 4;
        const size_t used = size_t(f.width) * size_t(stored);
        if (rng.chance(2))
            for (size_t r = 0; r < size_t(f.height); ++r)
                for (size_t bit = used; bit < stride * 8; ++bit)
                    if (rng.chance(2))
                        body[r * stride + bit / 8] |= uint8_t(0x80 >> (bit % 8));
    }
    f.bytes = variants::file(l, f.width, f.height, body);
    f.about = about + (bad >= 0 ? ", index " + std::to_string(bad) + " planted" : "");
    return f;
}

// The ways a hostile file is made from a valid one.
enum class Hostile { Cut, PastPalette, Field, Bytes, Stream };

inline std::string name(Hostile h)
{
    static const char *const names[] = {"cut short", "past the palette", "a header field", "bytes changed",
                                        "a stream of noise"};
    return names[int(h)];
}

struct HostileFile {
    Hostile how;
    std::string about;
    Bytes bytes;
    bool mustRefuse = false; // cut short, or a colour past the palette
};

// The largest picture a hostile file may ask for: SDL makes the surface before
// it reads a pixel, and the huge ones are another test's.
constexpr uint64_t largestArea = uint64_t(1) << 22;

// Read here as SDL reads them, whatever the header's length: 16 bits each
// after a 12-byte header, 32 after any other.
inline bool modest(const Bytes &b)
{
    if (b.size() < 26)
        return true;
    const bool core = reference::le(b, 14, 4) == 12;
    const int64_t w = core ? reference::le(b, 18, 2) : int32_t(reference::le(b, 18, 4));
    const int64_t h = core ? reference::le(b, 20, 2) : int32_t(reference::le(b, 22, 4));
    const uint64_t width = uint64_t(w < 0 ? -w : w), height = uint64_t(h < 0 ? -h : h);
    return width <= largestArea && height <= largestArea && width * height <= largestArea;
}

inline HostileFile hostile(uint64_t seed)
{
    Random rng(seed ^ 0x5DEECE66Du);
    HostileFile h;
    h.how = Hostile(rng.below(5));
    if (h.how == Hostile::PastPalette) {
        const File f = make(seed, Harm::PastPalette);
        if (f.harmed) {
            h.about = f.about;
            h.bytes = f.bytes;
            h.mustRefuse = true;
            return h;
        }
        h.how = Hostile::Field;
    }
    const File f = make(seed);
    h.about = f.about;
    Bytes b = f.bytes;
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int k = 0; k < n && at + size_t(k) < b.size(); ++k)
            b[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    switch (h.how) {
    case Hostile::Cut: {
        const size_t keep = rng.below(b.size());
        b.resize(keep);
        h.about += ", cut to " + std::to_string(keep) + " of " + std::to_string(f.bytes.size()) + " bytes";
        h.mustRefuse = true;
        break;
    }
    case Hostile::Field: {
        // A field of the headers, by its offset and width, set to an edge or at random.
        struct Field {
            const char *name;
            size_t at;
            int bytes;
        };
        static const Field fields[] = {{"offset", 10, 4},      {"header size", 14, 4}, {"width", 18, 4},
                                       {"height", 22, 4},      {"planes", 26, 2},      {"depth", 28, 2},
                                       {"compression", 30, 4}, {"image size", 34, 4},  {"colours", 46, 4},
                                       {"red mask", 54, 4},    {"green mask", 58, 4},  {"blue mask", 62, 4},
                                       {"alpha mask", 66, 4}};
        const Field field = fields[rng.below(sizeof fields / sizeof fields[0])];
        const uint32_t edges[] = {0,   1,   2,   3,      4,          5,          6,          7,          8,
                                  12,  15,  16,  24,     32,         40,         64,         65,         108,
                                  124, 255, 256, 0xFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFFFFFE, 0x10000};
        for (int attempt = 0; attempt < 8; ++attempt) {
            const uint32_t v = rng.chance(2) ? edges[rng.below(sizeof edges / sizeof edges[0])] : uint32_t(rng.next());
            b = f.bytes;
            put(field.at, v, field.bytes);
            char text[64];
            std::snprintf(text, sizeof text, ", %s set to 0x%X", field.name, v);
            if (modest(b)) {
                h.about += text;
                return h;
            }
        }
        b = f.bytes;
        h.about += ", unchanged";
        break;
    }
    case Hostile::Bytes: {
        for (int attempt = 0; attempt < 8; ++attempt) {
            b = f.bytes;
            std::string what;
            const int n = 1 + int(rng.below(4));
            for (int i = 0; i < n; ++i) {
                // Mostly in the headers, where a byte changes the most.
                const size_t at = rng.chance(3) ? rng.below(b.size()) : rng.below(std::min<size_t>(b.size(), 70));
                b[at] = uint8_t(rng.below(256));
                what += " " + std::to_string(at);
            }
            if (modest(b)) {
                h.about += ", bytes changed at" + what;
                break;
            }
            b = f.bytes;
        }
        break;
    }
    case Hostile::Stream: {
        // The pixels, or a run-length stream, replaced by noise of any length,
        // with an end of the picture after it or not.
        const reference::Header head = reference::header(b);
        const size_t start = std::min<size_t>(head.offBits, b.size());
        b.resize(start);
        const size_t n = rng.below(3 * (f.bytes.size() - start) + 8);
        for (size_t i = 0; i < n; ++i)
            b.push_back(uint8_t(rng.chance(4) ? 0 : rng.below(256)));
        if (rng.chance(2))
            b.insert(b.end(), {0, 1});
        h.about += ", pixels of noise";
        break;
    }
    default: break;
    }
    h.bytes = b;
    return h;
}

} // namespace generated
