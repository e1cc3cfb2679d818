// The floor of a frame's paint: the work that no exact painter can avoid. The
// road reads the tick counter once for each of its 320 x 135 pixels, and every
// one of the frame's 320 x 240 words must be written at least once. Nothing
// else is needed, so painting a frame can cost no less than this.
#pragma once

#include <cstdint>

constexpr int floorTickReads = 320 * 135;  // 43,200
constexpr int floorFrameWords = 320 * 240; // 76,800

// Writes every word of the frame once: the 105 rows above the road opaque
// black, and the road's 43,200 words each with a fresh tick value mixed in, so
// that neither the reads nor the stores can be dropped or merged.
void paintFloor(uint32_t *frame);

// The two halves on their own, to show how the floor splits.
uint64_t readTicksOnly();             // 43,200 reads, summed
void storeWordsOnly(uint32_t *frame); // 76,800 stores of one word
