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
    // 32 bits make 2^31, which the int holds as -2^31. SDL allocates and zeroes the
    // 2 GiB it worked out, reads no pixel, and hands back the surface; drawn by the
    // software renderer it crashed the program. No header shows the wrap for less
    // than 2 GiB. Past 4 GiB the int keeps what is left over, a pitch of a few bytes
    // that SDL reads the one row with: 0 for 2^30 pixels of 32 bits and 4 for
    // 2^30 + 1, the same for 24 bits at (2^32 - 1) / 3 and one more, each costing
    // 4 GiB. Only these tell a row's bytes worked out in 64 bits from the same in
    // an int, where w times 32 bits wraps as well (to 0 or 32; w times 24 to -8 or
    // 16), leaving a row the small pitch seems to hold; 2^29 pixels make 0 there,
    // and their pitch of -2^31 is refused either way.
    const auto wide = [&](Layout layout, uint32_t width) {
        return file(withHeader(bmp::encode(bmp::blocks(1, 1, 1, {red}), layout), 18, width));
    };
    const uint32_t thirdOf2To32 = 1431655765; // 3 times it is 2^32 - 1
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
        {"32-bit, 2^29 x 1: the row pitch wraps",
         wide(Layout::Xrgb32, 1u << 29),
         Outcome::Refused,
         {},
         "Overlay load error: Unreadable picture: 536870912 x 1 pixels, -2147483648 bytes a row\n"},
        {"32-bit, 2^30 x 1: the pitch wraps to 0",
         wide(Layout::Xrgb32, 1u << 30),
         Outcome::Refused,
         {},
         "Overlay load error: Unreadable picture: 1073741824 x 1 pixels, 0 bytes a row\n"},
        {"32-bit, 2^30 + 1 x 1: the pitch wraps to 4",
         wide(Layout::Xrgb32, (1u << 30) + 1),
         Outcome::Refused,
         {},
         "Overlay load error: Unreadable picture: 1073741825 x 1 pixels, 4 bytes a row\n"},
        {"24-bit, (2^32 - 1) / 3 x 1: wraps to 0",
         wide(Layout::Rgb24, thirdOf2To32),
         Outcome::Refused,
         {},
         "Overlay load error: Unreadable picture: 1431655765 x 1 pixels, 0 bytes a row\n"},
        {"24-bit, (2^32 + 2) / 3 x 1: wraps to 4",
         wide(Layout::Rgb24, thirdOf2To32 + 1),
         Outcome::Refused,
         {},
         "Overlay load error: Unreadable picture: 1431655766 x 1 pixels, 4 bytes a row\n"},
        {"more palette colours than the depth allows", file(withHeader(indexed8, 46, 100000)), Outcome::Either, {}},
        {"4-bit pixels past the palette", file(pastPalette4), Outcome::Either, {}},
        {"8-bit pixels past the palette", file(pastPalette8), Outcome::Refused, {}},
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
    }
}

} // namespace
