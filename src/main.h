// The frame path of the main unit: the frame painted between the texture's lock
// and unlock, and the set-up, presentation and tear-down around it. The desktop
// entry (main.cpp) and the browser's (web.cpp) share it, and so do the tests and
// the benchmarks' floor loop.
#pragma once

#include <cstdint>

extern uint32_t *pixels; // the frame being painted, 320 words a row, valid between lock and unlock

// Everything painted between the frame texture's lock and unlock, in the frame
// loop's order: clearFrame (opaque black), the road, the cube. Both write
// through pixels.
void clearFrame();
void paintFrame();

// What set-up makes, in the order it makes them; each null (or false) until made.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct Stage {
    bool started = false; // SDL's video
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *frame = nullptr;   // 320 x 240, streaming, sharp, replacing the window
    SDL_Texture *overlay = nullptr; // null when the picture cannot be loaded
};

// Starts SDL's video and makes the window, the renderer, the frame texture and
// the overlay, with their modes. At the first failure that ends the program it
// logs its message and returns false, leaving what was made for tearDown.
bool setUp(Stage &stage);
// Destroys what set-up made, newest first; SDL's own shutdown is the caller's.
void tearDown(const Stage &stage);

// One frame, start to finish: lock the frame texture, point pixels at it (or at
// the program's own frame, copied in row by row, when the lock's rows are not
// 320 words apart), paint, unlock, draw the frame and then the overlay over the
// whole window, present. False, after one logged message, when the lock fails;
// nothing is drawn then and the caller ends the program. The only place a frame
// is locked and presented: the program paints with paintFrame, the benchmarks'
// floor loop with its floor.
bool presentFrame(const Stage &stage, void (*paint)());
