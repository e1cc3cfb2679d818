#include "web_bench.h"

#include <cstdint>

#include <SDL3/SDL.h>
#include <emscripten/emscripten.h>

#include "draw.h"
#include "floor.h"
#include "main.h"

// The test program wraps SDL_GetTicks; this is SDL's own.
extern "C" Uint64 __real_SDL_GetTicks(void);

bool drawFloorFrame(SDL_Renderer *renderer, SDL_Texture *frame, SDL_Texture *overlay)
{
    void *locked;
    int pitch;
    if (!SDL_LockTexture(frame, nullptr, &locked, &pitch))
        return false;
    paintFloor(static_cast<uint32_t *>(locked));
    SDL_UnlockTexture(frame);
    SDL_RenderTexture(renderer, frame, nullptr, nullptr);
    if (overlay)
        SDL_RenderTexture(renderer, overlay, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return true;
}

namespace {
uint32_t bench[frameWidth * frameHeight];
volatile uint64_t sink;
} // namespace

extern "C" {
// Nanoseconds a call of SDL's own SDL_GetTicks, over n calls. performance.now()
// is coarse in a page (0.1 ms in Chromium), so n must make the run long.
EMSCRIPTEN_KEEPALIVE double quorvaneBenchTicks(int n)
{
    uint64_t sum = 0;
    const double start = emscripten_get_now();
    for (int i = 0; i < n; ++i)
        sum += __real_SDL_GetTicks();
    const double end = emscripten_get_now();
    sink = sum;
    return (end - start) * 1e6 / n;
}

// Microseconds a frame for n whole paints (clear, road, cube) or n floors.
EMSCRIPTEN_KEEPALIVE double quorvaneBenchPaint(int n)
{
    uint32_t *const current = pixels;
    pixels = bench;
    const double start = emscripten_get_now();
    for (int i = 0; i < n; ++i)
        paintFrame();
    const double end = emscripten_get_now();
    pixels = current;
    return (end - start) * 1e3 / n;
}

EMSCRIPTEN_KEEPALIVE double quorvaneBenchFloor(int n)
{
    const double start = emscripten_get_now();
    for (int i = 0; i < n; ++i)
        paintFloor(bench);
    const double end = emscripten_get_now();
    sink = bench[frameWidth * frameHeight - 1];
    return (end - start) * 1e3 / n;
}
}
