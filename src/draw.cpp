// setPixel: one index computation and one store, no test and no read of the old word.
#include "draw.h"

void setPixel(uint32_t *buf, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint32_t word = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
    buf[x + (frameHeight - 1 - y) * frameWidth] = word;
}
