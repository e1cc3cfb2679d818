// A BMP file as SDL reads it: SDL_LoadBMP_IO from memory, the surface's pixels
// as 0xAARRGGBB, or the reason it gave for refusing the file. Shared by the
// tests that hold SDL's reader to what a good viewer shows.
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "bmp.h"

namespace bmpread {

// The pixels as SDL's format defines their colours (SDL_GetRGBA's, not a
// blitter's: SDL's 5-6-5 blitter widens green otherwise), and the colour space
// those are in: a surface of 10-bit channels in SDL's HDR10 space converts to
// other colours than the values say.
struct Read {
    bool refused = false;
    std::string error;
    bmp::Picture picture; // 0xAARRGGBB, top row first
    SDL_Colorspace space = SDL_COLORSPACE_UNKNOWN;
};

// The same picture converted to ARGB8888 by SDL's blitters, as a program that
// draws it would have it: where `converted` is asked for, its pixels instead.
inline Read readBySdl(const std::vector<uint8_t> &file, bool converted = false)
{
    Read r;
    SDL_ClearError();
    SDL_Surface *s = SDL_LoadBMP_IO(SDL_IOFromConstMem(file.data(), file.size()), true);
    if (!s) {
        r.refused = true;
        r.error = SDL_GetError();
        return r;
    }
    if (converted) {
        SDL_Surface *c = SDL_ConvertSurface(s, SDL_PIXELFORMAT_ARGB8888);
        SDL_DestroySurface(s);
        if (!c) {
            r.refused = true;
            r.error = std::string("converted: ") + SDL_GetError();
            return r;
        }
        s = c;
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
    SDL_DestroySurface(s);
    return r;
}

// What is wrong with what SDL did, or nothing: against the picture a good
// viewer shows, or, where `says` is given, a refusal whose reason holds it.
inline std::string wrong(const bmp::Picture &shows, const std::string &says, const Read &r)
{
    std::ostringstream out;
    if (!says.empty()) {
        if (!r.refused)
            return "shown, not refused";
        if (r.error.find(says) == std::string::npos)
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
    const bmp::Picture &a = r.picture, &b = shows;
    if (a.width != b.width || a.height != b.height) {
        out << a.width << " x " << a.height << " pixels, not " << b.width << " x " << b.height;
        return out.str();
    }
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < b.argb.size(); ++i)
        if (a.argb[i] != b.argb[i] && differ++ == 0)
            first = i;
    if (differ)
        out << differ << " of " << b.argb.size() << " pixels differ; (" << first % size_t(b.width) << ", "
            << first / size_t(b.width) << ") is " << std::hex << a.argb[first] << ", not " << b.argb[first];
    return out.str();
}

} // namespace bmpread
