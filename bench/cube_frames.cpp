// Paints the cube FRAMES times from a fixed clock and prints the processor time a
// frame. The clock turns the cube by the same angles every frame, so a run of
// thousands of frames takes it through every orientation, and its mean is the
// cost of a frame over a whole turn, where BM_Cube, on SDL's own clock, weighs
// whichever orientations the cube passes in its second or so (a face-on cube
// draws far fewer pixels than one seen along a diagonal).
//
// Under callgrind it counts the instructions a frame takes: unlike a time, the
// count does not move with the load of the machine, so it compares two versions
// of the fill on a busy machine too. bench/run.sh counts a run of 1000 frames and
// one of none; their difference over 1000 is the cube's cost a frame.
//
//   cube_frames [FRAMES]     (default 1000)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <SDL3/SDL_timer.h>

#include "cube.h"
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
    timespec start, end;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    for (int i = 0; i < frames; ++i)
        renderCube();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
    if (frames > 0)
        std::printf("%.3f us a frame\n",
                    (double(end.tv_sec - start.tv_sec) * 1e6 + double(end.tv_nsec - start.tv_nsec) * 1e-3) / frames);
    return 0;
}
