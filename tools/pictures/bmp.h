// A small BMP writer: one picture, held as 0xAARRGGBB words, written in any of
// the layouts SDL reads. The overlay generator and the tests' fixtures share it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bmp {

enum class Layout { Indexed1, Indexed4, Indexed8, Rgb555, Rgb565, Rgb24, Xrgb32, Argb32 };

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb; // top row first
    uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

// Colours in blocks of `block` pixels, each block's a step further along the
// list, so any nearest-pixel scaling shows each block's colour across its share
// of the window.
inline Picture blocks(int w, int h, int block, const std::vector<uint32_t> &colors)
{
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.argb.push_back(colors[size_t(x / block * 7 + y / block * 3) % colors.size()]);
    return p;
}

struct Options {
    bool topDown = false;        // a negative height in the header: rows stored top first
    int blackIndex = -1;         // indexed: put pure black at this palette index
    std::vector<uint32_t> extra; // indexed: more palette entries, after the picture's own
};

inline void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t> &b, uint32_t v)
{
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

inline int bitsOf(Layout layout)
{
    switch (layout) {
    case Layout::Indexed1: return 1;
    case Layout::Indexed4: return 4;
    case Layout::Indexed8: return 8;
    case Layout::Rgb555:
    case Layout::Rgb565: return 16;
    case Layout::Rgb24: return 24;
    default: return 32;
    }
}

// The whole file as bytes. Indexed layouts take their palette from the colours
// the picture uses, in order of first appearance (returns nothing if too many).
inline std::vector<uint8_t> encode(const Picture &pic, Layout layout, const Options &opt = {})
{
    const int bits = bitsOf(layout);
    const bool indexed = bits <= 8;
    std::vector<uint32_t> palette;
    auto indexOf = [&](uint32_t c) -> int {
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i] == c)
                return int(i);
        return -1;
    };
    if (indexed) {
        const size_t capacity = size_t(1) << bits;
        if (opt.blackIndex >= 0) {
            palette.assign(size_t(opt.blackIndex) + 1, 0xFF808080u);
            for (int i = 0; i < opt.blackIndex; ++i) // distinct fillers that are not black
                palette[size_t(i)] = 0xFF000000u | uint32_t(0x10 + i) << 16 | 0x2020;
            palette[size_t(opt.blackIndex)] = 0xFF000000u;
        }
        for (uint32_t c : pic.argb)
            if (indexOf(c | 0xFF000000u) < 0)
                palette.push_back(c | 0xFF000000u);
        for (uint32_t c : opt.extra)
            palette.push_back(c);
        if (palette.size() > capacity)
            return {};
    }

    const bool v4 = layout == Layout::Argb32 || layout == Layout::Rgb565;
    const uint32_t infoSize = v4 ? 108 : 40;
    const uint32_t stride = (uint32_t(pic.width) * uint32_t(bits) + 31) / 32 * 4;
    const uint32_t paletteBytes = uint32_t(palette.size()) * 4;
    const uint32_t offset = 14 + infoSize + paletteBytes;
    const uint32_t imageBytes = stride * uint32_t(pic.height);

    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, offset + imageBytes);
    put32(b, 0);
    put32(b, offset);
    put32(b, infoSize);
    put32(b, uint32_t(pic.width));
    put32(b, uint32_t(opt.topDown ? -pic.height : pic.height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, v4 ? 3 : 0); // BI_BITFIELDS where masks follow
    put32(b, imageBytes);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    if (v4) {
        if (layout == Layout::Argb32) {
            put32(b, 0x00FF0000);
            put32(b, 0x0000FF00);
            put32(b, 0x000000FF);
            put32(b, 0xFF000000);
        } else {
            put32(b, 0xF800);
            put32(b, 0x07E0);
            put32(b, 0x001F);
            put32(b, 0);
        }
        put32(b, 0x73524742); // 'sRGB'
        for (int i = 0; i < 12; ++i)
            put32(b, 0);
    }
    for (uint32_t c : palette)
        put32(b, c & 0x00FFFFFF);

    for (int row = 0; row < pic.height; ++row) {
        const int y = opt.topDown ? row : pic.height - 1 - row;
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < pic.width; ++x) {
            const uint32_t c = pic.at(x, y);
            const uint32_t r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, bl = c & 0xFF;
            if (indexed) {
                const uint32_t i = uint32_t(indexOf(c | 0xFF000000u));
                const int perByte = 8 / bits, shift = 8 - bits * (x % perByte + 1);
                line[size_t(x / perByte)] |= uint8_t(i << shift);
            } else if (bits == 16) {
                const uint32_t v = layout == Layout::Rgb565 ? (r >> 3) << 11 | (g >> 2) << 5 | bl >> 3
                                                            : (r >> 3) << 10 | (g >> 3) << 5 | bl >> 3;
                line[size_t(x) * 2] = uint8_t(v);
                line[size_t(x) * 2 + 1] = uint8_t(v >> 8);
            } else {
                uint8_t *p = &line[size_t(x) * size_t(bits / 8)];
                p[0] = uint8_t(bl);
                p[1] = uint8_t(g);
                p[2] = uint8_t(r);
                if (bits == 32)
                    p[3] = layout == Layout::Argb32 ? uint8_t(c >> 24) : 0;
            }
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// A run-length coded picture, 8 or 4 bits a pixel (BI_RLE8, BI_RLE4): the file
// around a coded body, as given, and a palette of 0x00RRGGBB colours.
inline std::vector<uint8_t> encodeRunLength(int width, int height, int bits, const std::vector<uint32_t> &palette,
                                            const std::vector<uint8_t> &body)
{
    const uint32_t offset = 14 + 40 + uint32_t(palette.size()) * 4;
    std::vector<uint8_t> b = {'B', 'M'};
    put32(b, offset + uint32_t(body.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    put32(b, bits == 8 ? 1 : 2);
    put32(b, uint32_t(body.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, uint32_t(palette.size()));
    put32(b, 0);
    for (uint32_t c : palette)
        put32(b, c & 0x00FFFFFF);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

inline bool save(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace bmp
