// The overlay file is the program's only input. Whatever lies at data/skerrow.bmp,
// the program neither crashes nor hangs (nor leaks, which the sanitizer build
// checks as each run ends): it shows the overlay with pure black see-through, or
// runs without it after one "Overlay load error: " line, and ends with status 0.
// The files are made here, from the BMP writer the overlay generator uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bmp.h"
#include "run_app.h"

namespace {

using Bytes = std::vector<uint8_t>;
using bmp::Layout;

enum class Outcome { Shown, Refused, Either };

struct Case {
    std::string name;
    std::function<void(const std::string &path)> make; // puts something at data/skerrow.bmp
    Outcome outcome;
    bmp::Picture picture;  // for Shown: what was written; blocks of 4 x 4 window pixels or more
    std::string says = {}; // for Refused: what the one line must say, where it matters
};

std::function<void(const std::string &)> file(Bytes bytes)
{
    return [bytes](const std::string &path) { bmp::save(path, bytes); };
}

void put32At(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Header offsets: width at 18, height at 22, bits at 28, colours used at 46.
Bytes withHeader(Bytes b, size_t at, uint32_t v)
{
    put32At(b, at, v);
    return b;
}

TEST(HostileOverlay, ShownOrRefusedNeverACrashAHangOrALeak)
{
    const uint32_t black = 0xFF000000, white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF, nearBlack = 0xFF080808;
    const std::vector<uint32_t> five = {black, white, red, nearBlack, blue};
    const bmp::Picture small = bmp::blocks(80, 60, 1, five);
    const Bytes rgb24 = bmp::encode(small, Layout::Rgb24);
    const Bytes indexed8 = bmp::encode(small, Layout::Indexed8);
    const Bytes indexed4 = bmp::encode(bmp::blocks(80, 60, 1, {white, red}), Layout::Indexed4);
    const size_t pixelStart = rgb24.size() - size_t(80 * 3 * 60);

    const std::string words = "This is not a picture.\n";
    const Bytes text(words.begin(), words.end());
    Bytes tinyAbsurd = withHeader(withHeader(bmp::encode(bmp::blocks(2, 2, 1, five), Layout::Xrgb32), 18, 100000), 22,
                                  100000);
    // 4-bit, two colours in the palette, pixels that name colour 15.
    Bytes pastPalette4 = indexed4;
    for (size_t i = indexed4.size() - size_t(40 * 60); i < pastPalette4.size(); ++i)
        pastPalette4[i] = 0xF1;
    // 8-bit, pixels that name a colour past the palette's end.
    Bytes pastPalette8 = indexed8;
    pastPalette8.back() = 0xFF;
    // SDL works a row's bytes out in size_t and keeps them in an int: 2^29 pixels of
    // 32 bits make 2^31, which the int holds as -2^31, and past 4 GiB the int keeps
    // what is left over (0 for 2^30 pixels of 32 bits, 4 for 2^30 + 1, the same for
    // 24 bits at (2^32 - 1) / 3 and one more). SDL 3.2.10 allocated what it worked
    // out and handed back a surface with the wrapped pitch, which crashed the
    // software renderer; the reader now refuses such a picture by its row's bytes,
    // in 64 bits, before allocating anything (src/overlay.cpp's check stays, for
    // an SDL without the mend).
    const auto wide = [&](Layout layout, uint32_t width) {
        return file(withHeader(bmp::encode(bmp::blocks(1, 1, 1, {red}), layout), 18, width));
    };
    const uint32_t thirdOf2To32 = 1431655765; // 3 times it is 2^32 - 1
    // 8-bit, a palette of one colour, no pixels (compression 0) or a run-length
    // stream of one pixel and the end.
    const auto eightBit = [](uint32_t width, uint32_t height, uint32_t compression) {
        return withHeader(
            bmp::encodeRunLength(int(width), int(height), 8, {0xFF0000}, compression ? Bytes{1, 0, 0, 1} : Bytes{}), 30,
            compression);
    };
    // Run-length coded 4-bit, two colours, a run naming colour 15.
    const Bytes rlePastPalette = bmp::encodeRunLength(4, 1, 4, {0xFFFFFF, 0xFF0000}, {4, 0x1F, 0, 1});
    // Run-length coded (8-bit RLE) with runs that go on past the picture's edge and end.
    Bytes rle = indexed8;
    put32At(rle, 30, 1);
    rle.resize(indexed8.size() - size_t(80 * 60));
    for (uint8_t v : {0xFF, 0x01, 0xFF, 0x02, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0x03})
        rle.push_back(v);

    const Case cases[] = {
        {"missing", [](const std::string &) {}, Outcome::Refused, {}},
        {"empty", [](const std::string &p) { std::ofstream{p}; }, Outcome::Refused, {}},
        {"a directory", [](const std::string &p) { std::filesystem::create_directory(p); }, Outcome::Refused, {}},
        {"a text file", file(text), Outcome::Refused, {}},
        {"header cut short", file(Bytes(rgb24.begin(), rgb24.begin() + 30)), Outcome::Refused, {}},
        {"pixel data cut short",
         file(Bytes(rgb24.begin(), rgb24.begin() + long(pixelStart) + 80 * 3 * 30)),
         Outcome::Refused,
         {}},
        {"width 0", file(withHeader(rgb24, 18, 0)), Outcome::Refused, {}},
        {"height 0", file(withHeader(rgb24, 22, 0)), Outcome::Refused, {}},
        {"100000 x 100000 in a tiny file", file(tinyAbsurd), Outcome::Refused, {}},
        {"height -2^31", file(withHeader(rgb24, 22, uint32_t(INT_MIN))), Outcome::Refused, {}},
        {"unsupported bits per pixel (7)", file(withHeader(rgb24, 28, 7)), Outcome::Refused, {}},
        {"run-length, 2147483647 x 2 in 62 bytes: the pitch is 2^31",
         file(eightBit(0x7FFFFFFF, 2, 1)),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (2147483647 pixels, 2147483648 bytes a row)\n"},
        {"8-bit, 65536 x 32768 in 58 bytes: 2 GiB of pixels, none there",
         file(eightBit(65536, 32768, 0)),
         Outcome::Refused,
         {},
         "Overlay load error: BMP file cut short in its pixels\n"},
        {"8-bit, 2147483647 x 1: the pitch is 2^31",
         file(eightBit(0x7FFFFFFF, 1, 0)),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (2147483647 pixels, 2147483648 bytes a row)\n"},
        {"16-bit, 2^30 x 1: the pitch is 2^31",
         wide(Layout::Rgb555, 1u << 30),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (1073741824 pixels, 2147483648 bytes a row)\n"},
        {"24-bit, 715827883 x 1: the pitch is past 2^31",
         wide(Layout::Rgb24, 715827883),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (715827883 pixels, 2147483652 bytes a row)\n"},
        {"32-bit, 2^29 x 1: the pitch is 2^31",
         wide(Layout::Xrgb32, 1u << 29),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (536870912 pixels, 2147483648 bytes a row)\n"},
        {"32-bit, 2^30 x 1: the pitch wrapped to 0",
         wide(Layout::Xrgb32, 1u << 30),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (1073741824 pixels, 4294967296 bytes a row)\n"},
        {"32-bit, 2^30 + 1 x 1: the pitch wrapped to 4",
         wide(Layout::Xrgb32, (1u << 30) + 1),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (1073741825 pixels, 4294967300 bytes a row)\n"},
        {"24-bit, (2^32 - 1) / 3 x 1: the pitch wrapped to 0",
         wide(Layout::Rgb24, thirdOf2To32),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (1431655765 pixels, 4294967296 bytes a row)\n"},
        {"24-bit, (2^32 + 2) / 3 x 1: the pitch wrapped to 4",
         wide(Layout::Rgb24, thirdOf2To32 + 1),
         Outcome::Refused,
         {},
         "Overlay load error: BMP image too wide for a surface (1431655766 pixels, 4294967300 bytes a row)\n"},
        {"more palette colours than the depth allows", file(withHeader(indexed8, 46, 100000)), Outcome::Either, {}},
        {"4-bit pixels past the palette",
         file(pastPalette4),
         Outcome::Refused,
         {},
         "Overlay load error: A BMP image contains a pixel with a color out of the palette\n"},
        {"8-bit pixels past the palette", file(pastPalette8), Outcome::Refused, {}},
        {"4-bit run-length pixels past the palette",
         file(rlePastPalette),
         Outcome::Refused,
         {},
         "Overlay load error: A BMP image contains a pixel with a color out of the palette\n"},
        {"run-length runs past the edge", file(rle), Outcome::Either, {}},
        {"negative height: rows top down", file(bmp::encode(small, Layout::Rgb24, {true, -1, {}})), Outcome::Shown,
         small},
        {"1-bit with black", file(bmp::encode(bmp::blocks(320, 240, 1, {white, black}), Layout::Indexed1)),
         Outcome::Shown, bmp::blocks(320, 240, 1, {white, black})},
        {"1-bit without black", file(bmp::encode(bmp::blocks(320, 240, 1, {white, red}), Layout::Indexed1)),
         Outcome::Shown, bmp::blocks(320, 240, 1, {white, red})},
        {"4-bit with black", file(bmp::encode(bmp::blocks(160, 120, 1, five), Layout::Indexed4, {false, 3, {}})),
         Outcome::Shown, bmp::blocks(160, 120, 1, five)},
        {"4-bit without black", file(bmp::encode(bmp::blocks(160, 120, 1, {white, red, blue}), Layout::Indexed4)),
         Outcome::Shown, bmp::blocks(160, 120, 1, {white, red, blue})},
        {"8-bit with black", file(indexed8), Outcome::Shown, small},
        {"8-bit without black", file(bmp::encode(bmp::blocks(80, 60, 1, {white, nearBlack}), Layout::Indexed8)),
         Outcome::Shown, bmp::blocks(80, 60, 1, {white, nearBlack})},
        {"16-bit 5-6-5", file(bmp::encode(small, Layout::Rgb565)), Outcome::Shown, small},
        {"16-bit 5-5-5", file(bmp::encode(small, Layout::Rgb555)), Outcome::Shown, small},
        {"24-bit", file(rgb24), Outcome::Shown, small},
        {"32-bit", file(bmp::encode(small, Layout::Xrgb32)), Outcome::Shown, small},
        {"32-bit with an alpha channel", file(bmp::encode(small, Layout::Argb32)), Outcome::Shown, small},
        {"1 x 1", file(bmp::encode(bmp::blocks(1, 1, 1, {red}), Layout::Rgb24)), Outcome::Shown,
         bmp::blocks(1, 1, 1, {red})},
        {"larger than the window", file(bmp::encode(bmp::blocks(1600, 1200, 5, five), Layout::Rgb24)), Outcome::Shown,
         bmp::blocks(1600, 1200, 5, five)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // SDL presents the window from plain memory here, not through the system's
        // GL, which only costs start-up time; the overlay's way in is the same.
        const app::Run r = app::run(
            {{"PROBE_FRAMES", "3"},
             {"PROBE_TICKS", "0"},
             {"PROBE_DUMP", "."},
             {"PROBE_DUMP_EVERY", "1000"},
             {"PROBE_LOG", "calls.txt"},
             {"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
            [&](const std::string &dir) {
                std::filesystem::create_directory(dir + "/data");
                c.make(dir + "/data/skerrow.bmp");
            },
            {}, 120);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string calls = r.file("calls.txt");
        EXPECT_EQ(app::count(calls, "SDL_RenderPresent"),
                  4u); // the quit pushed after the third is read in the fourth frame's drain

        const bool refused = r.err.rfind("Overlay load error: ", 0) == 0;
        if (refused) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        if (c.outcome == Outcome::Refused) {
            EXPECT_TRUE(refused) << r.err;
        }
        if (!c.says.empty()) {
            EXPECT_EQ(r.err, c.says);
        }
        if (c.outcome == Outcome::Shown) {
            EXPECT_FALSE(refused) << r.err;
        }

        const std::vector<uint32_t> frame = app::frame(r, 1);
        const std::vector<uint32_t> window = app::window(r, 1);
        ASSERT_EQ(frame.size(), 320u * 240u);
        ASSERT_EQ(window.size(), 1280u * 960u);
        if (refused) {
            EXPECT_EQ(app::wrongPixels(frame, window), 0u) << "the frame alone, in sharp blocks";
        } else if (c.outcome == Outcome::Shown) {
            const bmp::Picture read = app::picture(SDL_LoadBMP((r.dir + "/data/skerrow.bmp").c_str()));
            ASSERT_EQ(read.width, c.picture.width);
            EXPECT_EQ(app::wrongPixels(frame, window, &c.picture, &read), 0u)
                << "overlay over the frame, black see-through";
        }
        std::printf("overlay %-45s %s\n", c.name.c_str(),
                    refused ? r.err.substr(0, r.err.size() - 1).c_str() : "shown");
        app::tidy(r, HasFailure());
    }
}

} // namespace
