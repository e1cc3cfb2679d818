#include "floor.h"

#include <SDL3/SDL_timer.h>

// Built with the painters' flags (link-time optimisation included), so the floor
// gets every help the painters get and no more.

void paintFloor(uint32_t *frame)
{
    constexpr uint32_t opaque = 0xFF000000u;
    constexpr int blackWords = floorFrameWords - floorTickReads;
    for (int i = 0; i < blackWords; ++i)
        frame[i] = opaque;
    // SDL_GetTicks lives in another library, so every call must be made, and
    // each store must land before the next call, which might read the frame.
    for (int i = blackWords; i < floorFrameWords; ++i)
        frame[i] = opaque | uint32_t(SDL_GetTicks() & 0xFFFFFF);
}

uint64_t readTicksOnly()
{
    uint64_t sum = 0;
    for (int i = 0; i < floorTickReads; ++i)
        sum += SDL_GetTicks();
    return sum;
}

void storeWordsOnly(uint32_t *frame)
{
    for (int i = 0; i < floorFrameWords; ++i)
        frame[i] = 0xFF000000u;
}
