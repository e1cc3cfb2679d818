// The frame and the overlay on either byte order. The painters write 0xAARRGGBB
// words and SDL takes the frame as ARGB8888, a format of native 32-bit words:
// a colour is a word's value, whatever order its bytes lie in. BMP files are
// little-endian on every processor: the tests' writer puts each field's bytes
// low first, and the shipped overlay is read here the same way, field by field,
// as a check on SDL's reader. Big-endian on s390x and ppc64, under qemu; on
// little-endian POWER it is what showed SDL's AltiVec converter wrong
// (cmake/sdl3/build.sh builds ppc64el's SDL3 without it).
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bmp.h"
#include "cube.h"
#include "frame_check.h"
#include "main.h"
#include "overlay.h"
#include "ticks.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t little32(const Bytes &b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// An uncompressed 8-bit BMP, the shipped overlay's layout, as 0xFFRRGGBB words
// top row first; an empty picture for anything else.
bmp::Picture readIndexed8(const Bytes &file)
{
    bmp::Picture pic;
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || (little32(file, 28) & 0xFFFF) != 8 ||
        little32(file, 30) != 0)
        return pic;
    const uint32_t offset = little32(file, 10), infoSize = little32(file, 14);
    const int width = int(little32(file, 18)), height = int(little32(file, 22));
    const size_t stride = (size_t(width) + 3) / 4 * 4;
    if (width <= 0 || height <= 0 || offset + stride * size_t(height) > file.size())
        return pic;
    pic.width = width;
    pic.height = height;
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + size_t(height - 1 - y) * stride; // rows stored bottom up
        for (int x = 0; x < width; ++x)
            pic.argb.push_back(0xFF000000u | (little32(file, 14 + infoSize + 4u * file[row + size_t(x)]) & 0xFFFFFF));
    }
    return pic;
}

Bytes slurp(const char *path)
{
    Bytes b;
    if (FILE *f = std::fopen(path, "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            b.push_back(uint8_t(c));
        std::fclose(f);
    }
    return b;
}

// A surface's pixels as ARGB8888 words, top row first; frees the surface.
std::vector<uint32_t> wordsOf(SDL_Surface *s)
{
    std::vector<uint32_t> out;
    if (!s)
        return out;
    SDL_Surface *argb = SDL_ConvertSurface(s, SDL_PIXELFORMAT_ARGB8888);
    SDL_DestroySurface(s);
    for (int y = 0; argb && y < argb->h; ++y) {
        const auto *row = static_cast<const uint32_t *>(argb->pixels) + size_t(y) * size_t(argb->pitch / 4);
        out.insert(out.end(), row, row + argb->w);
    }
    SDL_DestroySurface(argb);
    return out;
}

// The program's frame, drawn by presentFrame through SDL's software renderer with
// the shipped overlay over it, read back into words: each pixel is the overlay's
// colour where the file has one, else the painted frame's. presentFrame draws into
// a target texture of the frame's size, one texel a pixel; its present shows the
// offscreen window and leaves the target as drawn.
TEST(ByteOrder, PaintedWordsAndTheOverlayFileShowAsTheirColours)
{
    const bmp::Picture overlay = readIndexed8(slurp("data/skerrow.bmp"));
    ASSERT_EQ(overlay.width * overlay.height, frames::width * frames::height)
        << "data/skerrow.bmp is no longer an uncompressed 8-bit picture of the frame's size";

    frames::KeptPainterState kept;
    std::vector<uint32_t> painted(size_t(frames::width * frames::height));
    pixels = painted.data();
    ticks::hold(4321);
    paintFrame();
    std::memcpy(cubeVerts, kept.verts, sizeof cubeVerts); // to turn the same way again

    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "offscreen", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
    SDL_Window *window = SDL_CreateWindow("byte order", frames::width, frames::height, 0);
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, "software") : nullptr;
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    SDL_Texture *frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           frames::width, frames::height);
    SDL_Texture *target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, frames::width,
                                            frames::height);
    ASSERT_TRUE(frame && target) << SDL_GetError();
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetRenderTarget(renderer, target);
    SDL_Texture *overlayTexture = loadOverlay(renderer);
    ASSERT_NE(overlayTexture, nullptr) << SDL_GetError();

    ticks::hold(4321);
    Stage stage;
    stage.window = window;
    stage.renderer = renderer;
    stage.frame = frame;
    stage.overlay = overlayTexture;
    ASSERT_TRUE(presentFrame(stage, paintFrame));
    const std::vector<uint32_t> shown = wordsOf(SDL_RenderReadPixels(renderer, nullptr));
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();

    ASSERT_EQ(shown.size(), painted.size());
    int wrong = 0;
    for (size_t i = 0; i < shown.size() && wrong < 5; ++i) {
        const uint32_t over = overlay.argb[i];
        const uint32_t want = (over & 0xFFFFFF) != 0 ? over : painted[i];
        if ((shown[i] & 0xFFFFFF) != (want & 0xFFFFFF)) {
            ++wrong;
            ADD_FAILURE() << "pixel " << i % frames::width << "," << i / frames::width << " shows " << std::hex
                          << shown[i] << ", not " << want;
        }
    }
}

// Pictures the tests' writer makes, in each layout SDL reads without loss, read
// back by SDL to the same colours.
TEST(ByteOrder, WrittenPicturesReadBackTheSame)
{
    // 7 x 5 pixels of the first n colours, black among them.
    auto picture = [](size_t n) {
        const uint32_t colors[] = {0xFF000000u, 0xFF123456u, 0xFFFEDCBAu, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u,
                                   0xFF808080u, 0xFF010203u, 0xFFA1B2C3u, 0xFF7F00FEu, 0xFFFFFFFFu, 0xFF3C5A78u};
        bmp::Picture p;
        p.width = 7;
        p.height = 5;
        for (size_t i = 0; i < 35; ++i)
            p.argb.push_back(colors[i * 5 % n]);
        return p;
    };
    bmp::Picture translucent = picture(12);
    for (size_t i = 0; i < translucent.argb.size(); ++i)
        translucent.argb[i] = (translucent.argb[i] & 0xFFFFFF) | uint32_t(0x10 + 7 * i) << 24;

    const struct {
        const char *name;
        bmp::Layout layout;
        bmp::Picture picture;
    } cases[] = {
        {"1 bit", bmp::Layout::Indexed1, picture(2)},   {"4 bits", bmp::Layout::Indexed4, picture(12)},
        {"8 bits", bmp::Layout::Indexed8, picture(12)}, {"24 bits", bmp::Layout::Rgb24, picture(12)},
        {"32 bits", bmp::Layout::Xrgb32, picture(12)},  {"32 bits with alpha", bmp::Layout::Argb32, translucent},
    };
    for (const auto &c : cases) {
        const Bytes file = bmp::encode(c.picture, c.layout);
        ASSERT_FALSE(file.empty()) << c.name;
        const std::vector<uint32_t> read = wordsOf(SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true));
        EXPECT_EQ(read, c.picture.argb) << c.name << ": " << SDL_GetError();
    }
}

} // namespace
