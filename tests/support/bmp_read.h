// A BMP file as SDL reads it: SDL_LoadBMP_IO from memory, the surface's pixels
// as 0xAARRGGBB, or the reason it gave for refusing the file. Shared by the
// tests that hold SDL's reader to what a good viewer shows.
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "bmp.h"

namespace bmpread {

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

inline Read readBySdl(const std::vector<uint8_t> &file)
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

// What is wrong with what SDL did, or nothing: against the picture a good
// viewer shows, as read and once converted, or, where `says` is given, a
// refusal whose reason holds it.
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

} // namespace bmpread
