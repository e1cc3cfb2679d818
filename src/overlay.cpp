// The overlay picture: read once, checked, and made a texture whose pure black
// lets the frame through.
#include "overlay.h"

#include <cstdint>

// A picture SDL cannot have read right: no rows, no pixel memory, or rows
// closer together than a row's bytes. SDL works a surface's pitch out in size_t
// and keeps it in an int, so a header declaring 2^30 x 1 pixels of 32 bits comes
// back as a surface with a pitch of 0 (and a width nearer 2^29 with a negative
// one), from which the reader has read no pixel at all.
static bool unreadable(const SDL_Surface *surface)
{
    const int64_t rowBytes = (int64_t(surface->w) * SDL_BITSPERPIXEL(surface->format) + 7) / 8;
    return surface->w <= 0 || surface->h <= 0 || !surface->pixels || surface->pitch < rowBytes;
}

// The overlay is drawn over the whole window with pure black (0, 0, 0) see-through.
// A picture that cannot be loaded is reported once and the demo runs without it.
SDL_Texture *overlayTexture(SDL_Renderer *renderer, SDL_Surface *surface)
{
    if (surface && unreadable(surface)) {
        const int w = surface->w, h = surface->h, pitch = surface->pitch;
        SDL_DestroySurface(surface);
        SDL_SetError("Unreadable picture: %d x %d pixels, %d bytes a row", w, h, pitch);
        surface = nullptr;
    }
    if (surface && SDL_ISPIXELFORMAT_INDEXED(surface->format)) {
        // A colour key on an indexed picture names one palette index, and black
        // may sit at any index, or at several. Keyed in direct colour, every
        // pure black pixel goes, whichever index it came from.
        SDL_Surface *direct = SDL_ConvertSurface(surface, SDL_PIXELFORMAT_XRGB8888);
        SDL_DestroySurface(surface);
        surface = direct;
    }
    if (!surface) {
        // A reader may stop at the end of a short file without saying why.
        const char *reason = SDL_GetError();
        SDL_Log("Overlay load error: %s", *reason ? reason : "the picture could not be read, and SDL gave no reason");
        return nullptr;
    }
    const Uint32 key = SDL_MapRGB(SDL_GetPixelFormatDetails(surface->format), nullptr, 0, 0, 0);
    SDL_SetSurfaceColorKey(surface, true, key);
    SDL_Texture *overlay = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_DestroySurface(surface); // the texture holds its own copy
    if (!overlay) {
        SDL_Log("Overlay load error: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(overlay, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(overlay, SDL_BLENDMODE_BLEND);
    return overlay;
}

SDL_Texture *loadOverlay(SDL_Renderer *renderer) { return overlayTexture(renderer, SDL_LoadBMP("data/skerrow.bmp")); }
