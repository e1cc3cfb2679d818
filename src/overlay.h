// The overlay picture over the whole window (overlay.cpp).
#pragma once

#include <SDL3/SDL.h>

// The overlay texture, pure black see-through, nearest-pixel and blended; null,
// after one logged message, when the picture cannot be loaded.
SDL_Texture *loadOverlay(SDL_Renderer *renderer);
// The same from a picture already read (null for a failed read); takes the
// picture over.
SDL_Texture *overlayTexture(SDL_Renderer *renderer, SDL_Surface *surface);
