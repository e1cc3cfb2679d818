// Each test a process of its own: the depth buffer as it is before anything has
// cleared it, and after the first clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cube.h"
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
    EXPECT_EQ(frame[frames::index(0, 0)], frames::faceColors[0]);
}

TEST(FreshDepthBuffer, TheFirstClearReachesEveryEntry)
{
    std::vector<uint32_t> frame(320 * 240, 0);
    pixels = frame.data();
    initZBuffer();
    // Covers the frame; -5 is above the cleared depth, though below the zeros.
    drawFilledTriangle({0, 0}, {640, 0}, {0, 480}, -5, -5, -5, 1);
    for (uint32_t w : frame)
        ASSERT_EQ(w, frames::faceColors[0]) << "an entry the first clear missed kept its zero";
}
