// The browser's benchmarks, built into the page's test program (quorvane-test):
// what bench/paint_bench and bench/floor_loop measure natively, timed in the page
// with the browser's clock. tests/web/bench.mjs drives them in Chromium.
#pragma once

struct SDL_Renderer;
struct SDL_Texture;

// One frame of the browser's floor loop: the program's frame with the floor
// (43,200 tick reads and 76,800 stores) painted in place of the picture.
bool drawFloorFrame(SDL_Renderer *renderer, SDL_Texture *frame, SDL_Texture *overlay);
