// The browser's timings, linked into the test and floor pages: what
// bench/paint_bench measures natively, timed in the page with the browser's
// clock. bench/web_bench.mjs drives them in Chromium.
#include <cstdint>

#include <SDL3/SDL.h>
#include <emscripten/emscripten.h>

#include "draw.h"
#include "floor.h"
#include "main.h"

// The pages wrap SDL_GetTicks (tests/web/hooks.cpp); this is SDL's own.
extern "C" Uint64 __real_SDL_GetTicks(void);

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
