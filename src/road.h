// The road and its verge: rows 0 to 134 of the frame, counted from the bottom.
#pragma once

#include <cstdint>

// Paints every pixel of the bottom 135 rows exactly once, reading the tick
// counter afresh for each of them; the rows above are left as they are.
void drawRoad(uint32_t *buf);
