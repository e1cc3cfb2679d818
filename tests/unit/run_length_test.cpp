// Run-length coded overlays as SDL reads them. Each picture is made here, read by
// SDL_LoadBMP_IO from memory, and must hold, index for index, what the decoder
// of run_length.h says it codes: or be refused where that decoder finds the
// code cut short. `make rle-control` runs these against SDL without the
// project's mend, where the 4-bit rows fail.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp.h"
#include "run_length.h"

namespace {

using rle::Bytes;

// A colour for every index of the depth, black first, so that every index
// names a colour of its own (one past the palette is refused).
std::vector<uint32_t> everyColor(int bits)
{
    std::vector<uint32_t> c;
    for (uint32_t i = 0; i < (1u << bits); ++i)
        c.push_back(i == 0 ? 0 : (0x010101u * i + 0x0F0000u) & 0xFFFFFFu);
    return c;
}

// The indices SDL read, top row first; empty when it refused the picture.
std::vector<int> readBySdl(const Bytes &file, int bits, std::string &error)
{
    SDL_Surface *s = SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true);
    if (!s) {
        error = SDL_GetError();
        return {};
    }
    std::vector<int> out;
    EXPECT_EQ(s->format, bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_INDEX4MSB);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t *row = static_cast<const uint8_t *>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x)
            out.push_back(bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F));
    }
    SDL_DestroySurface(s);
    return out;
}

struct Case {
    const char *name;
    int bits, width, height;
    Bytes body;
};

TEST(RunLength, SdlReadsEachCodeAsTheFormatSays)
{
    const Case cases[] = {
        // runs 3 (1 2 1) and 2 (3 3): SDL 3.2.10 read 1 2 3 3 0
        {"4-bit, an odd run then an even one", 4, 5, 1, {3, 0x12, 2, 0x33, 0, 0, 0, 1}},
        {"4-bit, odd width, odd runs", 4, 7, 2, {5, 0x12, 2, 0x34, 0, 0, 3, 0x56, 1, 0x70, 3, 0x11, 0, 0, 0, 1}},
        {"4-bit, even width, even runs", 4, 8, 2, {4, 0x12, 4, 0x34, 0, 0, 2, 0x56, 6, 0x78, 0, 1}},
        {"4-bit, runs of one pixel", 4, 3, 1, {1, 0xA0, 1, 0xB0, 1, 0xC0, 0, 1}},
        {"4-bit, literal runs of 3 to 6", 4, 18, 1, {0,    3,    0x12, 0x30, 0, 4,    0x45, 0x67, 0, 5, 0x89,
                                                     0xAB, 0xC0, 0,    0,    6, 0xDE, 0xF1, 0x23, 0, 0, 1}},
        {"8-bit, odd width, odd runs", 8, 7, 2, {5, 9, 2, 200, 0, 0, 3, 17, 1, 0, 3, 255, 0, 0, 0, 1}},
        {"8-bit, runs of one pixel", 8, 3, 1, {1, 4, 1, 5, 1, 6, 0, 1}},
        {"8-bit, literal runs of 3 and 4", 8, 7, 1, {0, 3, 7, 8, 9, 0, 0, 4, 10, 11, 12, 13, 0, 1}},
        {"4-bit, delta right and up", 4, 8, 4, {2, 0x11, 0, 2, 3, 2, 3, 0x22, 0, 0, 4, 0x33, 0, 1}},
        {"8-bit, delta right and up", 8, 8, 4, {2, 1, 0, 2, 3, 2, 3, 2, 0, 0, 4, 3, 0, 1}},
        {"4-bit, a row left short by an end of line", 4, 6, 2, {2, 0x55, 0, 0, 6, 0x66, 0, 1}},
        {"8-bit, an end of line after the last row too", 8, 2, 2, {2, 4, 0, 0, 2, 5, 0, 0, 0, 1}},
        {"4-bit, a run past the row's end is cut, not wrapped", 4, 4, 2, {2, 0x34, 0, 0, 7, 0x12, 0, 1}},
        {"8-bit, a run past the row's end is cut, not wrapped", 8, 4, 2, {2, 8, 0, 0, 255, 9, 0, 1}},
        {"4-bit, delta past the right and top", 4, 4, 2, {1, 0x30, 0, 2, 255, 0, 2, 0x40, 0, 2, 0, 255, 1, 0x50, 0, 1}},
        {"8-bit, a delta past the top, then more rows", 8, 4, 2, {0, 2, 0, 200, 4, 7, 0, 0, 4, 8, 0, 1}},
        {"4-bit, every kind of code on every row", 4, 24, 9, rle::everyKindOfCode(24, 9, 4)},
        {"8-bit, every kind of code on every row", 8, 25, 9, rle::everyKindOfCode(25, 9, 8)},
        {"8-bit, no end of picture", 8, 4, 1, {4, 3, 0, 0}},
        {"4-bit, cut inside an absolute run", 4, 8, 1, {0, 7, 0x12, 0x34}},
        {"8-bit, cut inside a delta", 8, 8, 2, {0, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const rle::Decoded expected = rle::decode(c.width, c.height, c.bits, c.body);
        std::string error;
        const std::vector<int> read = readBySdl(
            bmp::encodeRunLength(c.width, c.height, c.bits, everyColor(c.bits), c.body), c.bits, error);
        if (expected.readable)
            EXPECT_EQ(read, expected.index) << error;
        else
            EXPECT_TRUE(read.empty()) << "a picture whose code is cut short is refused";
    }
}

// The anchor for the decoder itself: the picture of the first row, spelt out.
TEST(RunLength, TheDecoderReadsTheOddRunAsWritten)
{
    EXPECT_EQ(rle::decode(5, 1, 4, {3, 0x12, 2, 0x33, 0, 0, 0, 1}).index, (std::vector<int>{1, 2, 1, 3, 3}));
    EXPECT_EQ(rle::decode(3, 2, 8, {0, 2, 1, 1, 5, 9, 0, 1}).index, (std::vector<int>{0, 9, 9, 0, 0, 0}));
}

TEST(RunLength, APictureOfAnotherDepthIsRefused)
{
    for (int bits : {1, 24}) {
        Bytes file = bmp::encodeRunLength(4, 1, 8, {0, 0xFFFFFF}, {4, 1, 0, 1});
        file[28] = uint8_t(bits);
        EXPECT_EQ(SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true), nullptr) << bits;
    }
}

} // namespace
