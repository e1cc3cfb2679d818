// tools/verify/window-check, the judge of make run's picture and of make
// dist-test's windows, on photographs made here from painted frames: the window
// as it should look passes, and each way it can look wrong fails. A judge that
// passes everything would pass make run and make dist-test with them broken.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame_check.h"
#include "opening_frame.h"

namespace {

constexpr int windowWidth = 1280, windowHeight = 960, block = windowWidth / frameWidth;

using Frame = std::vector<uint32_t>;   // 320 x 240 ARGB words, top row first
using Picture = std::vector<uint32_t>; // 1280 x 960 0xRRGGBB, top row first

// Two frames of a running demo, 16 frames apart: the road has scrolled between them.
const Frame &earlier()
{
    static const Frame f = openingFrame();
    return f;
}
const Frame &later()
{
    static const Frame f = (earlier(), openingFrame());
    return f;
}

struct Overlay {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb;
    Overlay()
    {
        SDL_Surface *loaded = SDL_LoadBMP(SHIPPED_OVERLAY);
        SDL_Surface *s = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_XRGB8888) : nullptr;
        SDL_DestroySurface(loaded);
        if (!s)
            return;
        w = s->w;
        h = s->h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgb.push_back(static_cast<const uint32_t *>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] &
                              0xFFFFFF);
        SDL_DestroySurface(s);
    }
    // Over window pixel (x, y), stretched as the renderer stretches it; 0 lets the frame through.
    uint32_t at(int x, int y) const
    {
        return rgb[size_t(y * h / windowHeight) * size_t(w) + size_t(x * w / windowWidth)];
    }
};
const Overlay &overlay()
{
    static const Overlay o;
    return o;
}

// The frame stretched over the window in sharp blocks, the overlay over it.
Picture window(const Frame &f, bool withOverlay = true)
{
    Picture p(size_t(windowWidth) * windowHeight);
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            const uint32_t o = withOverlay ? overlay().at(x, y) : 0;
            p[size_t(y) * windowWidth + size_t(x)] = o != 0 ? o
                                                            : f[size_t(y / block) * frameWidth + size_t(x / block)] &
                                                                  0xFFFFFF;
        }
    return p;
}

// The frame stretched with linear filtering, as a renderer whose scale mode is not
// "nearest" shows it: each window pixel mixes the two frame pixels beside it.
Picture smoothWindow(const Frame &f)
{
    Picture p = window(f);
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            if (overlay().at(x, y) != 0)
                continue;
            // Window pixel centres fall a quarter and three quarters of the way across a frame pixel.
            const int fx = x / block, fy = y / block, side = x % block < block / 2 ? -1 : 1;
            const int nx = fx + side < 0 || fx + side >= frameWidth ? fx : fx + side;
            const uint32_t a = f[size_t(fy) * frameWidth + size_t(fx)], b = f[size_t(fy) * frameWidth + size_t(nx)];
            const int near = x % block == 0 || x % block == block - 1 ? 5 : 7; // of 8
            uint32_t mixed = 0;
            for (int shift = 0; shift < 24; shift += 8)
                mixed |= ((((a >> shift) & 0xFF) * uint32_t(near) + ((b >> shift) & 0xFF) * uint32_t(8 - near) + 4) / 8)
                         << shift;
            p[size_t(y) * windowWidth + size_t(x)] = mixed;
        }
    return p;
}

bool isFace(uint32_t argb)
{
    for (uint32_t c : frames::faceColors)
        if (argb == c)
            return true;
    return false;
}

// The road's pixels (rows 0 to 134 from the bottom, where the cube is not) with
// red and blue exchanged: a road written in the wrong byte order.
Frame roadInTheWrongByteOrder(Frame f)
{
    for (int row = frameHeight - 135; row < frameHeight; ++row)
        for (int x = 0; x < frameWidth; ++x) {
            uint32_t &c = f[size_t(row) * frameWidth + size_t(x)];
            if (!isFace(c))
                c = (c & 0xFF00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF);
        }
    return f;
}

// A folder of this test's own for the photographs.
const std::filesystem::path &folder()
{
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "window-check-XXXXXX").string();
        const char *made = mkdtemp(pattern.data());
        return std::filesystem::path(made ? made : "");
    }();
    return dir;
}

std::string savePpm(const Picture &p, const std::string &name)
{
    const std::string path = (folder() / (name + ".ppm")).string();
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return path;
    std::fprintf(f, "P6\n%d %d\n255\n", windowWidth, windowHeight);
    for (uint32_t c : p) {
        const unsigned char rgb[3] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    return path;
}

// window-check's exit status on the arguments.
int judge(const std::string &arguments)
{
    const std::string command = std::string("'") + WINDOW_CHECK + "' " + arguments;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Case {
    const char *name;
    std::function<std::string()> arguments; // window-check's, the photographs saved
    int status;                             // 0 passes, 1 fails
};

} // namespace

TEST(WindowCheck, PassesTheWindowAsItShouldLookAndFailsEachWayItCanLookWrong)
{
    ASSERT_FALSE(folder().empty());
    ASSERT_FALSE(overlay().rgb.empty()) << SDL_GetError();
    const std::string bmp = std::string(" '") + SHIPPED_OVERLAY + "'";
    const Case cases[] = {
        // Two photographs a moment apart, as make dist-test takes them.
        {"a running window",
         [&] { return savePpm(window(earlier()), "a") + " " + savePpm(window(later()), "b") + bmp; }, 0},
        {"the same photograph twice: a still window",
         [&] { return savePpm(window(earlier()), "a") + " " + savePpm(window(earlier()), "b") + bmp; }, 1},
        {"the second photograph without the overlay",
         [&] { return savePpm(window(earlier()), "a") + " " + savePpm(window(later(), false), "b") + bmp; }, 1},
        {"the first photograph without the overlay",
         [&] { return savePpm(window(earlier(), false), "a") + " " + savePpm(window(later()), "b") + bmp; }, 1},
        // One photograph, as make run saves it.
        {"a painted frame under the overlay", [&] { return "--painted " + savePpm(window(later()), "a") + bmp; }, 0},
        {"the frame stretched smoothly: blurred blocks",
         [&] { return "--painted " + savePpm(smoothWindow(later()), "a") + bmp; }, 1},
        {"the frame without the overlay", [&] { return "--painted " + savePpm(window(later(), false), "a") + bmp; }, 1},
        {"the road in the wrong byte order",
         [&] { return "--painted " + savePpm(window(roadInTheWrongByteOrder(later())), "a") + bmp; }, 1},
        {"a window of nothing but the overlay",
         [&] { return "--painted " + savePpm(window(Frame(size_t(frameWidth) * frameHeight, 0)), "a") + bmp; }, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(judge(c.arguments()), c.status) << c.name;
    std::filesystem::remove_all(folder());
}
