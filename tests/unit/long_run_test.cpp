// The frame loop's painting after the program has been running a long time: at
// an hour, a day, the 32-bit scroll limit (5 * (2^31 - 750) ms, about 124.3 days)
// and 200 days, for 600 frames each with the clock moving one millisecond a
// frame, so the road passes through every phase of its 600 ms cycle.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cube.h"
#include "frame_check.h"
#include "main.h"

namespace {

TEST(LongRun, RoadKeepsTravellingAndCubeStaysWhole)
{
    const frames::KeptPainterState kept;
    for (const frames::LongTime &when : frames::longTimes) {
        std::memcpy(cubeVerts, frames::modelCube, sizeof cubeVerts);
        for (uint64_t frame = 0; frame < 600; ++frame) {
            const uint64_t t = when.start + frame;
            std::vector<uint32_t> painted(frames::width * frames::height);
            pixels = painted.data();
            ticks::hold(t);
            paintFrame();
            ASSERT_EQ(ticks::reads(), frames::readsPerFrame);
            const std::string wrong = frames::cubeProblems(painted, frames::roadAt(t % 600));
            ASSERT_EQ(wrong, "") << when.name << ", frame " << frame;
        }
    }
}

} // namespace
