// BMP files in every layout, as SDL reads them. Each variant of bmp_variants.h is
// read by SDL_LoadBMP_IO from memory and must hold, pixel for pixel, what a good
// viewer shows, or be refused with a reason holding the variant's words.
//
// `make rle-control` runs this against SDL without the project's mend, with
// BMP_VARIANTS_UNMENDED set: there every variant marked as mended must come out
// wrong, and every other one still right, so the marks say exactly what the
// mend changes.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_variants.h"

namespace {

// The pixels as SDL's format defines their colours (SDL_GetRGBA's), the same
// converted to ARGB8888 by SDL's blitters, as a texture is made (SDL's
// conversion from its RGB565 widens green otherwise), and the colour space
// those are in: a surface of 10-bit channels in SDL's HDR10 space converts to
// other colours than the values say.
struct Read {
    bool refused = false;
    std::string error;
    bmp::Picture picture;   // 0xAARRGGBB, top row first
    bmp::Picture converted; // the same through SDL_ConvertSurface; empty for an indexed surface
    SDL_Colorspace space = SDL_COLORSPACE_UNKNOWN;
};

Read readBySdl(const variants::Bytes &file)
{
    Read r;
    SDL_ClearError();
    SDL_Surface *s = SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true);
    if (!s) {
        r.refused = true;
        r.error = SDL_GetError();
        return r;
    }
    r.picture.width = s->w;
    r.picture.height = s->h;
    r.space = SDL_GetSurfaceColorspace(s);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            Uint8 red = 0, green = 0, blue = 0, alpha = 0;
            if (SDL_ISPIXELFORMAT_INDEXED(s->format)) {
                // SDL reads a pixel of under 8 bits as index 0 (SDL_ReadSurfacePixel).
                const int bits = SDL_BITSPERPIXEL(s->format), perByte = 8 / bits;
                const uint8_t *row = static_cast<const uint8_t *>(s->pixels) + size_t(y) * size_t(s->pitch);
                const int index = row[x / perByte] >> (8 - bits * (x % perByte + 1)) & ((1 << bits) - 1);
                const SDL_Palette *palette = SDL_GetSurfacePalette(s);
                if (palette && index < palette->ncolors) {
                    const SDL_Color c = palette->colors[index];
                    red = c.r, green = c.g, blue = c.b, alpha = c.a;
                }
            } else {
                SDL_ReadSurfacePixel(s, x, y, &red, &green, &blue, &alpha);
            }
            r.picture.argb.push_back(uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue);
        }
    if (!SDL_ISPIXELFORMAT_INDEXED(s->format)) {
        SDL_Surface *c = SDL_ConvertSurface(s, SDL_PIXELFORMAT_ARGB8888);
        if (c) {
            r.converted = r.picture;
            r.converted.argb.clear();
            for (int y = 0; y < c->h; ++y) {
                const uint32_t *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(c->pixels) +
                                                                         size_t(y) * size_t(c->pitch));
                r.converted.argb.insert(r.converted.argb.end(), row, row + c->w);
            }
            SDL_DestroySurface(c);
        }
    }
    SDL_DestroySurface(s);
    return r;
}

// What is wrong with what SDL did, or nothing.
std::string wrong(const variants::Variant &v, const Read &r)
{
    std::ostringstream out;
    if (!v.says.empty()) {
        if (!r.refused)
            return "shown, not refused";
        if (r.error.find(v.says) == std::string::npos)
            out << "refused with \"" << r.error << "\"";
        return out.str();
    }
    if (r.refused) {
        out << "refused with \"" << r.error << "\"";
        return out.str();
    }
    if (r.space != SDL_COLORSPACE_SRGB) {
        out << "colour space " << std::hex << r.space << ", not sRGB";
        return out.str();
    }
    const bmp::Picture &a = r.picture, &b = v.shows;
    if (a.width != b.width || a.height != b.height) {
        out << a.width << " x " << a.height << " pixels, not " << b.width << " x " << b.height;
        return out.str();
    }
    for (const bmp::Picture *read : {&a, &r.converted}) {
        if (read->argb.empty())
            continue;
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < b.argb.size(); ++i)
            if (read->argb[i] != b.argb[i] && differ++ == 0)
                first = i;
        if (differ) {
            out << differ << " of " << b.argb.size() << " pixels differ" << (read == &a ? "" : " once converted")
                << "; (" << first % size_t(b.width) << ", " << first / size_t(b.width) << ") is " << std::hex
                << read->argb[first] << ", not " << b.argb[first];
            return out.str();
        }
    }
    return out.str();
}

TEST(BmpVariants, SdlReadsEachAsAGoodViewerShowsIt)
{
    const bool unmended = std::getenv("BMP_VARIANTS_UNMENDED") != nullptr;
    for (const variants::Variant &v : variants::all()) {
        SCOPED_TRACE(v.name);
        const std::string what = wrong(v, readBySdl(v.file));
        if (unmended && v.mended) {
            EXPECT_NE(what, "") << "SDL without the mend gets this right: it is not the mend's";
            std::printf("without the mend: %s: %s\n", v.name.c_str(), what.c_str());
        } else {
            EXPECT_EQ(what, "");
        }
    }
}

// The anchor for the description itself: values worked out by hand, and the
// bytes of two small files.
TEST(BmpVariants, TheDescriptionSpeltOut)
{
    EXPECT_EQ(variants::shownChannel(21, 5), 172u); // 172.7
    EXPECT_EQ(variants::shownChannel(21, 6), 85u);
    EXPECT_EQ(variants::shownChannel(1, 1), 255u);
    EXPECT_EQ(variants::shownChannel(0x2AB, 10), 0xAAu);
    EXPECT_EQ(variants::shownChannel(0x7FF, 11), 255u);

    const variants::Variant masked = variants::masked("", variants::masks(32, {0xFFE00000, 0x1FFC00, 0x3FF}), true, 2,
                                                      1);
    EXPECT_EQ(masked.file.size(), 14u + 40 + 12 + 8);
    EXPECT_EQ(variants::Bytes(masked.file.begin() + 54, masked.file.end()),
              (variants::Bytes{0, 0, 0xE0, 0xFF, 0, 0xFC, 0x1F, 0, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(masked.shows.argb, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));

    // 0 and 1.0 everywhere; 0.5 in linear light is 0.735 in sRGB, 187.5 of 255.
    const variants::Variant wide = variants::wide("", {}, false, 5, 1);
    EXPECT_EQ(variants::Bytes(wide.file.begin() + 62, wide.file.begin() + 70),
              (variants::Bytes{0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20}));
    EXPECT_EQ(wide.shows.argb[0], 0x00000000u);
    EXPECT_EQ(wide.shows.argb[1], 0xFFFFFFFFu);
    EXPECT_EQ(wide.shows.argb[4], 0x80BCBCBCu);
}

} // namespace
