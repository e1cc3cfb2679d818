// Draws the overlay picture, data/skerrow.bmp: a frame border round the window and
// the title lettered top right, pure black wherever the road and cube show through.
//
// It is 320 x 240, drawn 4x over the window like the frame, and stored with an
// 8-bit palette whose black is not at index 0, so the picture itself exercises
// the colour key's palette handling.
//
//   make-overlay data/skerrow.bmp
#include <cstdint>
#include <cstdio>

#include "bmp.h"

namespace {

constexpr int width = 320, height = 240;

const char *const glyphs[][7] = {
    {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}, // Q
    {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // U
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}, // O
    {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}, // R
    {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}, // V
    {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}, // A
    {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}, // N
    {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}, // E
};

void fill(bmp::Picture &pic, int x0, int y0, int w, int h, uint32_t color)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && x < pic.width && y >= 0 && y < pic.height)
                pic.argb[size_t(y) * size_t(pic.width) + size_t(x)] = color;
}

void letter(bmp::Picture &pic, int index, int x0, int y0, int scale, uint32_t color)
{
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (glyphs[index][row][col] == '#')
                fill(pic, x0 + col * scale, y0 + row * scale, scale, scale, color);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.bmp\n", argv[0]);
        return 2;
    }
    bmp::Picture pic;
    pic.width = width;
    pic.height = height;
    pic.argb.assign(size_t(width) * height, 0xFF000000u);

    const uint32_t outer = 0xFF2A2D4Au, inner = 0xFFC8CCE6u, title = 0xFFF5C542u, shadow = 0xFF6E1E1Eu;

    // A border four pixels deep with a light inner line, and notched corners.
    fill(pic, 0, 0, width, 4, outer);
    fill(pic, 0, height - 4, width, 4, outer);
    fill(pic, 0, 0, 4, height, outer);
    fill(pic, width - 4, 0, 4, height, outer);
    fill(pic, 4, 4, width - 8, 1, inner);
    fill(pic, 4, height - 5, width - 8, 1, inner);
    fill(pic, 4, 4, 1, height - 8, inner);
    fill(pic, width - 5, 4, 1, height - 8, inner);
    for (int cx : {0, width - 12})
        for (int cy : {0, height - 12})
            fill(pic, cx, cy, 12, 12, outer);

    // QUORVANE, three pixels a dot, with a drop shadow, in the sky above the road.
    const int scale = 3, advance = 6 * scale, x0 = width - 12 - (8 * advance - scale), y0 = 14;
    for (int i = 0; i < 8; ++i)
        letter(pic, i, x0 + i * advance + 1, y0 + 1, scale, shadow);
    for (int i = 0; i < 8; ++i)
        letter(pic, i, x0 + i * advance, y0, scale, title);

    bmp::Options options;
    options.blackIndex = 3;
    if (!bmp::save(argv[1], bmp::encode(pic, bmp::Layout::Indexed8, options))) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
