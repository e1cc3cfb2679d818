// Paints the cube FRAMES times from a fixed clock, for counting the instructions
// a frame takes under callgrind: unlike a time, the count does not move with the
// load of the machine, so it compares two versions of the fill on a busy
// machine too. bench/run.sh counts a run of 1000 frames and one of none; their
// difference over 1000 is the cube's cost a frame.
//
//   cube_frames [FRAMES]     (default 1000)
#include <cstdlib>

#include <SDL3/SDL_timer.h>

#include "draw.h"
#include "main.h"

// Every read one minute in, so the cube turns by the same angles each frame
// and the frames are the same from run to run. Defined here, it takes the place
// of SDL's for the painters.
extern "C" Uint64 SDL_GetTicks(void) { return 60000; }

static uint32_t frame[frameWidth * frameHeight];

int main(int argc, char **argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 1000;
    pixels = frame;
    for (int i = 0; i < frames; ++i)
        renderCube();
    return 0;
}
