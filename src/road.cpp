// The road: a perspective strip narrowing toward the middle of the frame, cross
// stripes and lane marks that travel toward the viewer, and a chequered verge.
//
// The road's conditions below are written in integers. The road's edges and its lane marks
// sit on the double values of 1.3 and 2.2, which lie just above the decimals;
// compared exactly, half-width e = 180 - 1.3 i against f, 2.2 f and 2.5 f gives,
// with E = 1800 - 13 i (ten times the half-width in exact decimals):
//   road            e > f      <=>  10 f < E
//   lane mark from  2.2 f < e  <=>  22 f < E
//   lane mark to    e < 2.5 f  <=>  E < 25 f, or E == 25 f on any row but 0
// The last case holds on rows 25, 50, 75, 100 and 125, where e falls a hair
// short of 2.5 f; plain double evaluation rounds that hair away. On row 0 e is
// exactly 180, so there is no hair.
#include "road.h"

#include <SDL3/SDL_timer.h>

#include "draw.h"

namespace {

struct Color {
    uint8_t r, g, b;
};

constexpr Color roadColor = {128, 128, 100};
constexpr Color stripeColor = {116, 116, 95};
constexpr Color laneColor = {245, 235, 255};
constexpr Color vergeColor = {1, 235, 10};
constexpr Color vergeDarkColor = {1, 185, 10};

constexpr int roadRows = 135;
constexpr int centreColumn = 160;

} // namespace

void drawRoad(uint32_t *buf)
{
    for (int i = 0; i < roadRows; ++i) {
        const int tenHalfWidth = 1800 - 13 * i;
        // Rises from 80 to 750 toward the top; 150 - i never reaches 0.
        const uint64_t depthTerm = uint64_t(12000 / (150 - i));
        // Within a row the stripe and the verge band change only when the tick
        // does, so the divisions are redone only then.
        uint64_t lastTick = 0;
        bool known = false, stripe = false, band = false;
        for (int j = 0; j < 320; ++j) {
            const int f = j < centreColumn ? centreColumn - j : j - centreColumn;
            const bool onRoad = 10 * f < tenHalfWidth;

            // One read per pixel, so a frame may straddle a tick. The scroll value
            // is q + t / 5.0 truncated; the fraction of t / 5 is at most 0.8, so the
            // double never rounds up to the next whole number and the integer
            // quotient is the same value. Held in 64 bits it keeps counting where a
            // 32-bit scroll value would overflow (t past about 124 days).
            const uint64_t t = SDL_GetTicks();
            if (!known || t != lastTick) {
                const uint64_t scroll = depthTerm + t / 5;
                stripe = (scroll / 30) % 2 == 1;
                band = (scroll / 60) % 2 == 1;
                lastTick = t;
                known = true;
            }

            Color c;
            if (onRoad) {
                const bool laneMark = 22 * f < tenHalfWidth &&
                                      (tenHalfWidth < 25 * f || (tenHalfWidth == 25 * f && i != 0));
                if (stripe)
                    c = stripeColor;
                else
                    c = laneMark ? laneColor : roadColor;
            } else {
                c = band && (i + j) % 2 == 1 ? vergeDarkColor : vergeColor;
            }
            setPixel(buf, j, i, c.r, c.g, c.b, 255);
        }
    }
}
