// setPixel: where each coordinate lands in memory and what word it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw.h"

namespace {

struct PixelCase {
    const char *name;
    int x, y;
    uint8_t r, g, b, a;
    // Equals x + (239 - y) * 320, because y counts upward while the buffer starts with the top
    // row: (5, 7) lands at 5 + 232 * 320.
    size_t index;
    // Alpha sits in the top byte, then r, g and b downward.
    uint32_t word;
};

TEST(SetPixel, WritesOneWordAtTheFlippedRow)
{
    const PixelCase cases[] = {
        {"bottom left is the first word of the last row", 0, 0, 0, 0, 0, 255, 76480, 0xFF000000},
        {"bottom right is the last word", 319, 0, 1, 235, 10, 255, 76799, 0xFF01EB0A},
        {"top left is the first word", 0, 239, 245, 235, 255, 255, 0, 0xFFF5EBFF},
        {"top right ends the first row", 319, 239, 128, 128, 100, 255, 319, 0xFF808064},
        {"channels keep their places", 5, 7, 0x12, 0x34, 0x56, 0x78, 5 + 232 * 320, 0x78123456},
    };
    for (const PixelCase &c : cases) {
        // The filler differs from each expected word, so a missing write or a stray one shows up
        // in the scan below.
        std::vector<uint32_t> buf(320 * 240, 0xDEADBEEF);
        setPixel(buf.data(), c.x, c.y, c.r, c.g, c.b, c.a);
        for (size_t i = 0; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], i == c.index ? c.word : 0xDEADBEEF) << c.name << ", word " << i;
    }
}

TEST(SetPixel, ASecondWriteReplacesTheFirst)
{
    std::vector<uint32_t> buf(320 * 240, 0);
    setPixel(buf.data(), 10, 10, 200, 100, 50, 255);
    // Alpha 0 and smaller channels: blending by alpha or keeping the larger value would fail here.
    setPixel(buf.data(), 10, 10, 1, 2, 3, 0);
    EXPECT_EQ(buf[10 + 229 * 320], 0x00010203u);
}

} // namespace
