// The frame the figure and the icon are cut from: the sixteenth of a run a
// minute in, with the tick counter advancing 1 ms every 1080 reads (frames come
// 40 ms apart), so the cube has turned to show three faces. The tick counter is
// scripted, so the picture is the same on every build.
//
// Include it in one file of a program: its definition of SDL_GetTicks wins over
// SDL's for every caller in the executable, the painters included.
#pragma once

#include <SDL3/SDL_timer.h>
#include <cstdint>
#include <vector>

#include "draw.h"
#include "main.h"

namespace opening {
inline uint64_t reads = 0;
} // namespace opening

extern "C" Uint64 SDL_GetTicks(void) { return 60000 + opening::reads++ / 1080; }

inline std::vector<uint32_t> openingFrame()
{
    std::vector<uint32_t> frame(size_t(frameWidth) * frameHeight);
    uint32_t *const kept = pixels;
    pixels = frame.data();
    for (int f = 0; f < 16; ++f)
        paintFrame();
    pixels = kept;
    return frame;
}
