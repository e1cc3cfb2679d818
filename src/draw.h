// The frame buffer's one pixel writer.
//
// The frame is 320 x 240 ARGB8888 words stored top row first, 320 words a row,
// but every painter counts rows upward from the bottom, as the cube and the road
// are modelled. setPixel is where the two row orders meet.
#pragma once

#include <cstdint>

constexpr int frameWidth = 320;
constexpr int frameHeight = 240;

// The caller keeps 0 <= x < 320 and 0 <= y < 240; nothing here checks.
void setPixel(uint32_t *buf, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
