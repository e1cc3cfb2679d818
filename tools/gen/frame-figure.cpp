// frame-figure: draws docs/frame.png, the figure of docs/design.md. A frame is
// painted by the program's own painters, in this process, with the tick counter
// scripted as tools/gen/record-loop.sh scripts it, and shown twice its size with its
// regions marked: the road's rows, the sky, where the cube turns, the projection
// centre and the offset that moves the cube from it.
//
//   frame-figure OUT.png

#include <SDL3/SDL_timer.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "draw.h"
#include "font.h"
#include "opening_frame.h"
#include "png.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb ink = {32, 32, 32}, mark = {255, 214, 0}, cubeMark = {255, 64, 160};

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int w_, int h_) : w(w_), h(h_), px(size_t(w_) * h_ * 3, 255) {}
    void fill(int x0, int y0, int x1, int y1, Rgb c) // ends exclusive
    {
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                uint8_t *p = &px[(size_t(y) * w + x) * 3];
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
    }
    void text(int x, int y, const std::string &s, Rgb c, int scale = 2)
    {
        font::draw(x, y, s, scale, [&](int x0, int y0, int x1, int y1) { fill(x0, y0, x1, y1, c); });
    }
    void box(int x0, int y0, int x1, int y1, Rgb c) // 2-pixel outline, ends exclusive
    {
        fill(x0, y0, x1, y0 + 2, c);
        fill(x0, y1 - 2, x1, y1, c);
        fill(x0, y0, x0 + 2, y1, c);
        fill(x1 - 2, y0, x1, y1, c);
    }
};

// The frame at twice its size from (left, top); frame y counts up from the bottom.
constexpr int scale = 2, left = 60, top = 50;
int cx(double x) { return left + int(x * scale); }
int cy(double yUp) { return top + int((frameHeight - 1 - yUp) * scale); } // top edge of row yUp

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: frame-figure OUT.png\n");
        return 2;
    }
    const std::vector<uint32_t> frame = openingFrame();

    Canvas c(left + frameWidth * scale + 440, top + frameHeight * scale + 110);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            const uint32_t w = frame[size_t(y) * frameWidth + x];
            c.fill(left + x * scale, top + y * scale, left + (x + 1) * scale, top + (y + 1) * scale,
                   {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
        }
    c.text(left, 16, "ONE FRAME, 320 X 240, AS PAINTED (SHOWN TWICE ITS SIZE)", ink);

    // Rows, counted up from the bottom as the painters count them.
    const int right = cx(frameWidth);
    for (int row : {0, 134, 239}) {
        const std::string n = std::to_string(row);
        c.text(left - 8 - font::width(n, 2), cy(row) + 1, n, ink);
    }
    c.fill(cx(0), cy(134) - 1, right, cy(134) + 1, mark); // the road's top edge
    const int labels = right + 24;
    c.text(labels, cy(200), "SKY: ROWS 135 TO 239,", ink);
    c.text(labels, cy(200) + 20, "BLACK FROM THE CLEAR", ink);
    c.text(labels, cy(60), "ROAD AND VERGE: ROWS 0 TO 134,", ink);
    c.text(labels, cy(60) + 20, "EVERY PIXEL, A TICK READ EACH", ink);

    // Where the cube turns: columns 25 to 104, rows 100 to 179.
    c.box(cx(25), cy(179), cx(105), cy(99), cubeMark);
    c.text(labels, cy(170), "CUBE: COLUMNS 25 TO 104,", ink);
    c.text(labels, cy(170) + 20, "ROWS 100 TO 179, DEPTH TESTED", ink);
    c.fill(cx(105), cy(170) + 6, labels - 6, cy(170) + 8, cubeMark);

    // The projection centre and the offset that moves the cube from it.
    const int px = cx(160) + 1, py = cy(120) + 1;
    c.fill(px - 8, py - 1, px + 9, py + 1, mark);
    c.fill(px - 1, py - 8, px + 1, py + 9, mark);
    const int ox = cx(65) + 1, oy = cy(140) + 1;
    for (int i = 0; i <= 100; ++i) { // a dotted line from the centre to the cube's
        if (i % 8 < 5)
            c.fill(px + (ox - px) * i / 100 - 1, py + (oy - py) * i / 100 - 1, px + (ox - px) * i / 100 + 1,
                   py + (oy - py) * i / 100 + 1, mark);
    }
    c.text(labels, cy(120), "PROJECTION CENTRE (160, 120),", ink);
    c.text(labels, cy(120) + 20, "CORNERS MOVED (-95, +20)", ink);
    c.text(labels, cy(120) + 40, "BEFORE THE FILL", ink);
    c.fill(px + 9, py - 1, labels - 6, py + 1, mark);

    // The order of a frame.
    const int by = top + frameHeight * scale + 24;
    c.text(left, by, "EACH FRAME: LOCK, 1 CLEAR TO BLACK, 2 ROAD, 3 CUBE, UNLOCK,", ink);
    c.text(left, by + 22, "FRAME STRETCHED TO 1280 X 960, OVERLAY OVER IT (ITS BLACK SEE-THROUGH), PRESENT", ink);
    c.text(left, by + 44, "ROWS ARE COUNTED UP FROM THE BOTTOM, MEMORY HOLDS THE TOP ROW FIRST (SETPIXEL FLIPS)", ink);

    if (!png::write(argv[1], c.w, c.h, c.px)) {
        std::fprintf(stderr, "frame-figure: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
