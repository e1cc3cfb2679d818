// The program's frame loop with the painting taken out: the same window,
// textures, overlay, lock, unlock, two SDL_RenderTexture calls and present,
// so its frame rate is the most the program could reach.
//
//   floor_loop          inside the lock only the floor: 43,200 tick reads and
//                       one store to every frame word
//   floor_loop present  nothing at all inside the lock: presentation alone
//
// Run it from the project folder, where it finds data/skerrow.bmp, and count
// its frames the way the program's are counted (frame_count preloaded).
#include <cstring>

#include <SDL3/SDL.h>

#include "draw.h"
#include "floor.h"
#include "main.h"

int main(int argc, char **argv)
{
    const bool paint = !(argc > 1 && std::strcmp(argv[1], "present") == 0);

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("floor_loop: %s", SDL_GetError());
        return 1;
    }
    SDL_Window *window = SDL_CreateWindow("Quorvane", 1280, 960, 0);
    SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    SDL_Texture *frame = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                                      frameWidth, frameHeight)
                                  : nullptr;
    if (!frame) {
        SDL_Log("floor_loop: %s", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetTextureScaleMode(frame, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_Texture *overlay = loadOverlay(renderer); // the program's own, so presenting costs the same

    bool quit = false;
    while (!quit) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_EVENT_QUIT)
                quit = true;

        void *locked;
        int pitch;
        if (!SDL_LockTexture(frame, nullptr, &locked, &pitch)) {
            SDL_Log("floor_loop: %s", SDL_GetError());
            break;
        }
        if (paint)
            paintFloor(static_cast<uint32_t *>(locked));
        SDL_UnlockTexture(frame);
        SDL_RenderTexture(renderer, frame, nullptr, nullptr);
        if (overlay)
            SDL_RenderTexture(renderer, overlay, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
