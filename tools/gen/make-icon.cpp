// make-icon: the desktop icon, a frame of the demo painted by the program's own
// painters in this process, cropped to a square around the cube and the road,
// at every size the hicolor theme is given (see packaging/install.cmake):
//
//   make-icon DIR NAME    writes DIR/<n>x<n>/apps/NAME.png for n = 48, 128, 256
//
// The tick counter is scripted, so the icon is the same on every build.

#include <SDL3/SDL_timer.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "draw.h"
#include "opening_frame.h"
#include "png.h"

namespace {

// The square taken from the frame: 128 pixels, the cube (columns 25 to 104,
// rows 60 to 139 from the top) at its upper middle and the road below it.
constexpr int side = 128, left = 1, top = 40;

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-icon DIR NAME\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::string name = argv[2];
    const std::vector<uint32_t> frame = openingFrame();

    for (int size : {48, 128, 256}) {
        // Each icon pixel is the mean of the frame's area beneath it, each frame
        // pixel weighted by how much of it that area covers: the frame's blocks
        // stay sharp at 128 and 256 and blend only where 48 cuts through them.
        std::vector<uint8_t> rgb(size_t(size) * size * 3);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double sum[3] = {0, 0, 0};
                for (int sy = y * side / size; sy * size < (y + 1) * side; ++sy)
                    for (int sx = x * side / size; sx * size < (x + 1) * side; ++sx) {
                        // The overlap of [sx, sx + 1) with [x, x + 1) * side / size, in icon units.
                        const int wx = std::min((sx + 1) * size, (x + 1) * side) - std::max(sx * size, x * side);
                        const int wy = std::min((sy + 1) * size, (y + 1) * side) - std::max(sy * size, y * side);
                        const uint32_t w = frame[size_t(top + sy) * frameWidth + size_t(left + sx)];
                        for (int c = 0; c < 3; ++c)
                            sum[c] += double(wx) * wy * ((w >> (16 - 8 * c)) & 0xFF);
                    }
                for (int c = 0; c < 3; ++c)
                    rgb[(size_t(y) * size + x) * 3 + c] = uint8_t(sum[c] / (double(side) * side) + 0.5);
            }
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = folder / (n + "x" + n) / "apps";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        if (!png::write(path.c_str(), size, size, rgb)) {
            std::fprintf(stderr, "make-icon: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
