// How long the accumulated turn keeps the cube in shape: runs the cube's turn at
// 60 frames a second from tick 0 and reports the first frame at which rounding
// has moved some vertex or edge 1 % from the true cube (where restoreCubeShape
// steps in), or that none did within the frames asked for.
//
//   cube-drift [FRAMES]     default 10^9
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <SDL3/SDL_timer.h>

#include "cube.h"

namespace {
uint64_t now = 0;
}

// Defined here, this is the tick counter every painter reads.
extern "C" Uint64 SDL_GetTicks(void) { return now; }

int main(int argc, char **argv)
{
    const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000000ull;
    for (uint64_t f = 0; f < frames; ++f) {
        now = f * 1000 / 60;
        if (turnCube()) {
            std::printf("frame %llu (%.1f days at 60 frames a second): the cube was 1 %% out of shape\n",
                        (unsigned long long)f, double(now) / 86400000);
            return 0;
        }
        if (f % 100000000 == 0 && f > 0)
            std::printf("frame %llu: in shape\n", (unsigned long long)f);
    }
    std::printf("%llu frames: the cube stayed within 1 %% of its shape\n", (unsigned long long)frames);
    return 0;
}
