// The program's frame loop with the painting taken out: the same set-up and the
// same present step (lock, unlock, two SDL_RenderTexture calls, present), so
// its frame rate is the most the program could reach.
//
//   floor_loop          inside the lock only the floor: 43,200 tick reads and
//                       one store to every frame word
//   floor_loop present  nothing at all inside the lock: presentation alone
//
// Run it from the project folder, where it finds data/skerrow.bmp, and count
// its frames the way the program's are counted (frame_count preloaded).
#include <cstring>

#include <SDL3/SDL.h>

#include "floor.h"
#include "main.h"

static void paintFloorFrame() { paintFloor(pixels); }
static void paintNothing() {}

int main(int argc, char **argv)
{
    void (*paint)() = argc > 1 && std::strcmp(argv[1], "present") == 0 ? paintNothing : paintFloorFrame;

    Stage stage;
    bool ok = setUp(stage);
    for (bool quit = false; ok && !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_EVENT_QUIT)
                quit = true;
        ok = presentFrame(stage, paint);
    }
    tearDown(stage);
    if (stage.started)
        SDL_Quit();
    return ok ? 0 : 1;
}
