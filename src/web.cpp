// Quorvane in the browser: the same set-up and the same frame as the desktop
// entry, driven by SDL's callbacks, since a page cannot run a blocking loop.
// The browser calls SDL_AppIterate once an animation frame; a set-up failure or
// a failed lock is logged with the desktop's message (the page shows it) and
// ends the program.
//
// Built with QUORVANE_WEB_TEST, the page also lets a test hold the tick counter,
// pause the loop and take the frame it paints (tests/web/), and runs the
// browser's benchmarks (bench/web_bench.h).
#define SDL_MAIN_USE_CALLBACKS
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include "draw.h"
#include "main.h"

#ifdef QUORVANE_WEB_TEST
#include <cstring>
#include <emscripten/emscripten.h>

#include "web_bench.h"
#endif

namespace {
SDL_Window *window;
SDL_Renderer *renderer;
SDL_Texture *frame;
SDL_Texture *overlay;

#ifdef QUORVANE_WEB_TEST
bool paused = false;
bool floorLoop = false;
uint32_t framesDrawn = 0;
bool holding = false;
Uint64 heldTick = 0;
uint32_t taken[frameWidth * frameHeight];
#endif
} // namespace

SDL_AppResult SDL_AppInit(void **appstate, int argc, char *argv[])
{
    (void)appstate;
    (void)argc;
    (void)argv;

    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("SDL init error: %s", SDL_GetError());
        return SDL_APP_FAILURE;
    }
    window = SDL_CreateWindow("Quorvane", 1280, 960, 0);
    if (!window) {
        SDL_Log("Window creation error: %s", SDL_GetError());
        return SDL_APP_FAILURE;
    }
    renderer = SDL_CreateRenderer(window, nullptr);
    if (!renderer) {
        SDL_Log("Renderer creation error: %s", SDL_GetError());
        return SDL_APP_FAILURE;
    }
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frameWidth, frameHeight);
    if (!frame) {
        SDL_Log("Texture creation error: %s", SDL_GetError());
        return SDL_APP_FAILURE;
    }
    SDL_SetTextureScaleMode(frame, SDL_SCALEMODE_NEAREST);
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    overlay = loadOverlay(renderer);
    return SDL_APP_CONTINUE;
}

SDL_AppResult SDL_AppIterate(void *appstate)
{
    (void)appstate;
#ifdef QUORVANE_WEB_TEST
    if (paused)
        return SDL_APP_CONTINUE;
    ++framesDrawn;
    if (floorLoop)
        return drawFloorFrame(renderer, frame, overlay) ? SDL_APP_CONTINUE : SDL_APP_FAILURE;
#endif
    return drawFrame(renderer, frame, overlay) ? SDL_APP_CONTINUE : SDL_APP_FAILURE;
}

SDL_AppResult SDL_AppEvent(void *appstate, SDL_Event *event)
{
    (void)appstate;
    return event->type == SDL_EVENT_QUIT ? SDL_APP_SUCCESS : SDL_APP_CONTINUE;
}

// SDL_Quit follows. What set-up made is destroyed newest first, as the desktop
// does; after a failed lock the frame texture goes first.
void SDL_AppQuit(void *appstate, SDL_AppResult result)
{
    (void)appstate;
    if (result == SDL_APP_FAILURE && frame)
        SDL_DestroyTexture(frame);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    frame = nullptr;
    renderer = nullptr;
    window = nullptr;
}

#ifdef QUORVANE_WEB_TEST
// The test build links with --wrap=SDL_GetTicks, so every read, the painters'
// included, comes here.
extern "C" Uint64 __real_SDL_GetTicks(void);
extern "C" Uint64 __wrap_SDL_GetTicks(void) { return holding ? heldTick : __real_SDL_GetTicks(); }

extern "C" {
// Stops (1) or restarts (0) the frame loop; the canvas keeps the last frame.
EMSCRIPTEN_KEEPALIVE void quorvaneTestPause(int pause) { paused = pause != 0; }

// The renderer SDL chose: opengles2 over WebGL, or software.
EMSCRIPTEN_KEEPALIVE const char *quorvaneTestRenderer() { return SDL_GetRendererName(renderer); }

// Frames drawn by the loop so far.
EMSCRIPTEN_KEEPALIVE uint32_t quorvaneTestFrames() { return framesDrawn; }

// Has the loop paint the floor (1) or the picture (0).
EMSCRIPTEN_KEEPALIVE void quorvaneBenchFloorLoop(int on) { floorLoop = on != 0; }

// Every tick read returns t from now on; a negative t lets the clock run again.
EMSCRIPTEN_KEEPALIVE void quorvaneTestHold(double t)
{
    holding = t >= 0;
    heldTick = holding ? Uint64(t) : 0;
}

// Paints the frame that the next drawn frame will show, without disturbing the
// cube, and returns it: 320 x 240 ARGB words, top row first.
EMSCRIPTEN_KEEPALIVE const uint32_t *quorvaneTestPaint()
{
    Vec3 saved[8];
    std::memcpy(saved, cubeVerts, sizeof saved);
    uint32_t *const current = pixels;
    pixels = taken;
    paintFrame();
    pixels = current;
    std::memcpy(cubeVerts, saved, sizeof saved);
    return taken;
}

// Draws and presents one frame, as the loop does; 1 when the lock succeeded.
EMSCRIPTEN_KEEPALIVE int quorvaneTestDraw() { return drawFrame(renderer, frame, overlay) ? 1 : 0; }
}
#endif
