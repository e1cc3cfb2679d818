// BMP headers at the sizes an int cannot hold, read by SDL_LoadBMP_IO at full
// size. A surface whose pitch or size SDL cannot describe is refused by name,
// before anything is allocated; a file holding fewer pixels than its header
// declares is cut short, whatever the size; and the pictures that do fit but
// reach past 2 GiB of pixels are read row for row, past the point where rows
// times pitch wraps in an int. Those allocate their 2 GiB for real (a few GiB at
// most is what the sanitizer build lets one allocation take), one at a time:
// the program runs alone (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The file and information headers (40 bytes) of a picture, with `colours`
// grey palette entries after them.
Bytes header(uint32_t width, int32_t height, int bits, uint32_t compression, uint32_t colours, size_t pixelBytes)
{
    const uint32_t offset = 14 + 40 + 4 * colours;
    Bytes b = {'B', 'M'};
    bmp::put32(b, uint32_t(offset + pixelBytes));
    bmp::put32(b, 0);
    bmp::put32(b, offset);
    bmp::put32(b, 40);
    bmp::put32(b, width);
    bmp::put32(b, uint32_t(height));
    bmp::put16(b, 1);
    bmp::put16(b, uint32_t(bits));
    bmp::put32(b, compression);
    bmp::put32(b, uint32_t(pixelBytes));
    bmp::put32(b, 2835);
    bmp::put32(b, 2835);
    bmp::put32(b, colours);
    bmp::put32(b, 0);
    for (uint32_t c = 0; c < colours; ++c)
        bmp::put32(b, (c * 0x010101u) & 0xFFFFFF);
    return b;
}

Bytes with(Bytes b, const Bytes &more)
{
    b.insert(b.end(), more.begin(), more.end());
    return b;
}

std::string refusal(const Bytes &file)
{
    SDL_ClearError();
    SDL_Surface *s = SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true);
    if (s) {
        const std::string what = "read, " + std::to_string(s->w) + " x " + std::to_string(s->h) + " pixels, pitch " +
                                 std::to_string(s->pitch);
        SDL_DestroySurface(s);
        return what;
    }
    return SDL_GetError();
}

// Every case of a header larger than its surface or its file can be, refused
// without allocating (a refusal after allocating would take gigabytes here, and
// the plain build allows them).
TEST(BmpSizes, WhatNoSurfaceOrFileHoldsIsRefusedByName)
{
    // SDL's 64-bit rows: a pitch past an int is too wide; on a 32-bit system
    // the pitch or size overflows size_t first, too large. Either is "for a surface".
    const std::string surface = "for a surface", cut = "cut short in its pixels";
    const struct {
        const char *name;
        Bytes file;
        std::string says;
    } cases[] = {
        // The crash: the row pitch 2^31 kept as -2^31 put the bottom row 2 GiB before the pixels.
        {"8-bit run-length, 2147483647 x 2, a palette of one colour",
         with(header(0x7FFFFFFF, 2, 8, 1, 1, 4), {1, 0, 0, 1}), surface},
        // rows x pitch, 2^31, wrapped in an int: the file "loaded" with no pixel in it.
        {"8-bit, 65536 x 32768 in 58 bytes", header(65536, 32768, 8, 0, 1, 0), cut},
        {"8-bit, 2147483647 x 1: a pitch of 2^31", header(0x7FFFFFFF, 1, 8, 0, 1, 0), surface},
        {"16-bit, 2^30 x 1: a pitch of 2^31", header(1u << 30, 1, 16, 0, 0, 0), surface},
        {"24-bit, 715827883 x 1: a pitch past 2^31", header(715827883, 1, 24, 0, 0, 0), surface},
        {"24-bit, (2^32 - 1) / 3 x 1: a pitch of 2^32 in 64 bits, 0 in 32", header(1431655765, 1, 24, 0, 0, 0),
         surface},
        {"32-bit, 2^29 x 1: a pitch of 2^31", header(1u << 29, 1, 32, 0, 0, 0), surface},
        {"32-bit, 2^30 x 1: a pitch of 2^32", header(1u << 30, 1, 32, 0, 0, 0), surface},
        {"32-bit, 2^30 + 1 x 1: a pitch of 2^32 + 4", header((1u << 30) + 1, 1, 32, 0, 0, 0), surface},
        // 2^61 bytes: a size SDL's allocator takes, and no system has.
        {"4-bit run-length, 2147483647 x 2147483647", with(header(0x7FFFFFFF, 0x7FFFFFFF, 4, 2, 2, 2), {0, 1}),
         sizeof(size_t) == 8 ? "Out of memory" : surface.c_str()},
        {"32-bit, 100000 x 100000 in a tiny file", header(100000, 100000, 32, 0, 0, 0),
         sizeof(size_t) == 8 ? cut : surface},
        {"1-bit, 2147483647 x 1, top down", header(0x7FFFFFFF, -1, 1, 0, 2, 0), cut},
        {"64-bit, 2^28 x 1: 2 GiB of file rows", header(1u << 28, 1, 64, 0, 0, 0), cut},
        {"8-bit, 65536 x 1 and its one row: read", with(header(65536, 1, 8, 0, 1, 0), Bytes(65536, 0)), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string got = refusal(c.file);
        if (c.says.empty()) {
            EXPECT_EQ(got.rfind("read, ", 0), 0u) << got;
            continue;
        }
        EXPECT_NE(got.find(c.says), std::string::npos) << got;
    }
}

// A file of `size` bytes whose first bytes are `start` and every later one
// pixel(offset past start), made as it is read: 2 GiB without the memory.
struct Made {
    Bytes start;
    uint64_t size;
    uint8_t (*pixel)(uint64_t at);
    uint64_t position = 0;
};

SDL_IOStream *madeStream(Made &m)
{
    SDL_IOStreamInterface io;
    SDL_INIT_INTERFACE(&io);
    io.size = [](void *u) -> Sint64 { return Sint64(static_cast<Made *>(u)->size); };
    io.seek = [](void *u, Sint64 offset, SDL_IOWhence whence) -> Sint64 {
        Made &m = *static_cast<Made *>(u);
        const Sint64 base = whence == SDL_IO_SEEK_SET   ? 0
                            : whence == SDL_IO_SEEK_CUR ? Sint64(m.position)
                                                        : Sint64(m.size);
        m.position = uint64_t(std::max<Sint64>(0, std::min<Sint64>(base + offset, Sint64(m.size))));
        return Sint64(m.position);
    };
    io.read = [](void *u, void *to, size_t count, SDL_IOStatus *status) -> size_t {
        Made &m = *static_cast<Made *>(u);
        uint8_t *out = static_cast<uint8_t *>(to);
        size_t n = 0;
        for (; n < count && m.position < m.size; ++n, ++m.position)
            out[n] = m.position < m.start.size() ? m.start[m.position] : m.pixel(m.position - m.start.size());
        if (n < count)
            *status = SDL_IO_STATUS_EOF;
        return n;
    };
    io.close = [](void *) { return true; };
    return SDL_OpenIO(&io, &m);
}

// The surface SDL read, or a skip where this system cannot give 2 GiB.
SDL_Surface *readOrSkip(SDL_IOStream *stream, std::string &error)
{
    SDL_ClearError();
    SDL_Surface *s = SDL_LoadBMP_IO(stream, true);
    if (!s)
        error = SDL_GetError();
    return s;
}

// A picture past 2 GiB read into `s`, or the test skipped where that much
// memory is not to be had (a 32-bit system, WebAssembly). A macro, as only the
// test's own body can skip it.
#define READ_LARGE_OR_SKIP(s, stream)                           \
    std::string error;                                          \
    SDL_Surface *s = readOrSkip(stream, error);                 \
    if (!s && error.find("Out of memory") != std::string::npos) \
        GTEST_SKIP() << "no 2 GiB to be had here";              \
    ASSERT_NE(s, nullptr) << error

const uint8_t *rowOf(const SDL_Surface *s, int y)
{
    return static_cast<const uint8_t *>(s->pixels) + size_t(y) * size_t(s->pitch);
}

constexpr int wide = 65536, tall = 32769; // 8-bit rows: 2 GiB and a row; the last row starts at 2^31

TEST(BmpSizes, RunLengthRowsPast2GiBAreWritten)
{
    // Index 1 at the bottom row's start, up 32768 rows by deltas, index 1 twice
    // in the top row (from column 1, where the first run left off).
    Bytes body = {1, 1};
    for (int up = tall - 1; up > 0; up -= 255)
        body.insert(body.end(), {0, 2, 0, uint8_t(std::min(up, 255))});
    body.insert(body.end(), {2, 1, 0, 1});
    const Bytes file = with(header(wide, tall, 8, 1, 2, body.size()), body);
    READ_LARGE_OR_SKIP(s, SDL_IOFromConstMem(file.data(), file.size()));
    EXPECT_EQ(s->pitch, wide);
    EXPECT_EQ(rowOf(s, tall - 1)[0], 1);
    EXPECT_EQ(rowOf(s, tall - 1)[1], 0);
    EXPECT_EQ(rowOf(s, 0)[0], 0);
    EXPECT_EQ(rowOf(s, 0)[1], 1);
    EXPECT_EQ(rowOf(s, 0)[2], 1);
    EXPECT_EQ(rowOf(s, 0)[3], 0);
    SDL_DestroySurface(s);
}

TEST(BmpSizes, PlainRowsPast2GiBAreRead)
{
    // File row r (from the bottom), column x: (r * 7 + x) mod 256, so each row
    // read into the wrong place, or not read, shows.
    Made m{header(wide, tall, 8, 0, 256, 0), 0, [](uint64_t at) { return uint8_t(at / wide * 7 + at % wide); }};
    m.size = m.start.size() + uint64_t(wide) * tall;
    READ_LARGE_OR_SKIP(s, madeStream(m));
    EXPECT_EQ(s->pitch, wide);
    for (int y : {0, 1, tall / 2, tall - 2, tall - 1}) {
        const int fileRow = tall - 1 - y;
        size_t differ = 0;
        for (int x = 0; x < wide; ++x)
            differ += rowOf(s, y)[x] != uint8_t(fileRow * 7 + x);
        EXPECT_EQ(differ, 0u) << "surface row " << y;
    }
    SDL_DestroySurface(s);
}

TEST(BmpSizes, AlphaPast2GiBIsCorrected)
{
    // 32-bit without masks, alpha 0 everywhere: opaque, to the last byte of
    // 2 GiB and a few rows.
    constexpr int w = 16384, h = 32769;
    Made m{header(w, h, 32, 0, 0, 0), 0, [](uint64_t at) { return uint8_t(at % 4 == 3 ? 0 : at % 251); }};
    m.size = m.start.size() + uint64_t(w) * 4 * h;
    READ_LARGE_OR_SKIP(s, madeStream(m));
    // Read by hand: SDL_ReadSurfacePixel works a row's place out in an int too.
    ASSERT_EQ(s->format, SDL_PIXELFORMAT_ARGB8888);
    for (int y : {0, h - 1}) {
        const uint32_t last = reinterpret_cast<const uint32_t *>(rowOf(s, y))[w - 1];
        EXPECT_EQ(last >> 24, 255u) << "row " << y;
    }
    SDL_DestroySurface(s);
}

} // namespace
