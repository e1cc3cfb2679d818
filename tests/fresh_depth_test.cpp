// A process of its own: the depth buffer as it is before anything has cleared it.
#include <gtest/gtest.h>

#include <vector>

#include "frame_check.h"
#include "main.h"

TEST(FreshDepthBuffer, HoldsZeroUntilTheFirstClear)
{
    std::vector<uint32_t> frame(320 * 240, 0);
    pixels = frame.data();
    drawFilledTriangle({0, 0}, {10, 0}, {0, 10}, -1, -1, -1, 1);
    for (uint32_t w : frame)
        ASSERT_EQ(w, 0u) << "a negative depth got past the zeroed buffer";
    drawFilledTriangle({0, 0}, {10, 0}, {0, 10}, 0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(frame[frames::index(0, 0)], frames::faceColours[0]);
}
