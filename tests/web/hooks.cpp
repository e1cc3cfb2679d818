// What the browser test drives the page's program with, linked into the test
// page only (test.html): the shipped entry, src/web.cpp, unchanged, with hooks
// to hold the tick counter, pause the loop, count the frames presented, take
// the frame the loop would paint and draw one frame on demand.
#include <cstdint>

#include <SDL3/SDL.h>
#include <emscripten/emscripten.h>

#include "frame_check.h"
#include "main.h"

namespace {
bool holding = false;
Uint64 heldTick = 0;
uint32_t presented = 0;
uint32_t taken[frameWidth * frameHeight];
} // namespace

// The test page links with --wrap for these two, so every tick read, the
// painters' included, and every present come here first.
extern "C" Uint64 __real_SDL_GetTicks(void);
extern "C" Uint64 __wrap_SDL_GetTicks(void) { return holding ? heldTick : __real_SDL_GetTicks(); }
extern "C" bool __real_SDL_RenderPresent(SDL_Renderer *renderer);
extern "C" bool __wrap_SDL_RenderPresent(SDL_Renderer *renderer)
{
    ++presented;
    return __real_SDL_RenderPresent(renderer);
}

// The entry's callback, defined by the page's program (src/web.cpp).
extern "C" SDL_AppResult SDLCALL SDL_AppIterate(void *appstate);

extern "C" {
// Stops (1) or restarts (0) the frame loop; the canvas keeps the last frame.
EMSCRIPTEN_KEEPALIVE void quorvaneTestPause(int pause)
{
    if (pause)
        emscripten_pause_main_loop();
    else
        emscripten_resume_main_loop();
}

// The renderer SDL chose for the page's window: opengles2 over WebGL, or software.
EMSCRIPTEN_KEEPALIVE const char *quorvaneTestRenderer()
{
    int count = 0;
    SDL_Window **windows = SDL_GetWindows(&count);
    const char *name = count > 0 ? SDL_GetRendererName(SDL_GetRenderer(windows[0])) : nullptr;
    SDL_free(windows);
    return name;
}

// Frames presented so far.
EMSCRIPTEN_KEEPALIVE uint32_t quorvaneTestFrames() { return presented; }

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
    const frames::KeptPainterState kept;
    pixels = taken;
    paintFrame();
    return taken;
}

// Draws and presents one frame as the loop does; 1 when the program goes on.
EMSCRIPTEN_KEEPALIVE int quorvaneTestDraw() { return SDL_AppIterate(nullptr) == SDL_APP_CONTINUE ? 1 : 0; }
}
