// Quorvane in the browser: the desktop's set-up and frame, driven by SDL's
// callbacks, since a page cannot run a blocking loop. SDL calls SDL_AppIterate
// once an animation frame; a set-up failure or a failed lock is logged with the
// desktop's message (the page shows it) and ends the program.
#define SDL_MAIN_USE_CALLBACKS
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include "main.h"

namespace {
Stage stage;
} // namespace

SDL_AppResult SDL_AppInit(void **appstate, int argc, char *argv[])
{
    (void)appstate;
    (void)argc;
    (void)argv;
    return setUp(stage) ? SDL_APP_CONTINUE : SDL_APP_FAILURE;
}

SDL_AppResult SDL_AppIterate(void *appstate)
{
    (void)appstate;
    return presentFrame(stage, paintFrame) ? SDL_APP_CONTINUE : SDL_APP_FAILURE;
}

SDL_AppResult SDL_AppEvent(void *appstate, SDL_Event *event)
{
    (void)appstate;
    return event->type == SDL_EVENT_QUIT ? SDL_APP_SUCCESS : SDL_APP_CONTINUE;
}

// SDL_Quit follows. What set-up made goes newest first, as on the desktop:
// after a failure the frame texture by a call of its own, otherwise with the
// renderer.
void SDL_AppQuit(void *appstate, SDL_AppResult result)
{
    (void)appstate;
    if (result != SDL_APP_FAILURE)
        stage.frame = nullptr;
    tearDown(stage);
    stage = Stage();
}
