// The browser's floor loop (floor.html): the page's program with the painting
// replaced by the floor, as bench/floor_loop.cpp is on the desktop. Its frame
// rate is the most the page could reach; bench/web_bench.mjs compares the two.
#define SDL_MAIN_USE_CALLBACKS
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include "floor.h"
#include "main.h"

namespace {
Stage stage;
void paintFloorFrame() { paintFloor(pixels); }
} // namespace

SDL_AppResult SDL_AppInit(void **, int, char **) { return setUp(stage) ? SDL_APP_CONTINUE : SDL_APP_FAILURE; }
SDL_AppResult SDL_AppIterate(void *)
{
    return presentFrame(stage, paintFloorFrame) ? SDL_APP_CONTINUE : SDL_APP_FAILURE;
}
SDL_AppResult SDL_AppEvent(void *, SDL_Event *event)
{
    return event->type == SDL_EVENT_QUIT ? SDL_APP_SUCCESS : SDL_APP_CONTINUE;
}
void SDL_AppQuit(void *, SDL_AppResult) { tearDown(stage); }
