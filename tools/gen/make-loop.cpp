// make-loop: turns window pictures the program presented into an animated PNG.
//
//   make-loop OUT.png STEP DELAY_MS window-1.bmp window-2.bmp ...
//
// Every STEP-th pixel of every STEP-th row is kept (4 gives one pixel per frame
// pixel, since the frame is stretched in sharp 4 x 4 blocks), and each picture is
// shown for DELAY_MS. The pictures' colours become one palette, so together they
// may hold at most 255; the last index marks pixels unchanged from the picture
// before, which is what keeps the file small. tools/gen/record-loop.sh takes the
// pictures from the real program.

#include <SDL3/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "png.h"

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: make-loop OUT.png STEP DELAY_MS window-1.bmp ...\n");
        return 2;
    }
    const int step = std::atoi(argv[2]), delay = std::atoi(argv[3]);
    if (step < 1 || delay < 1 || delay > 65535) {
        std::fprintf(stderr, "make-loop: STEP must be 1 or more and DELAY_MS from 1 to 65535\n");
        return 2;
    }

    constexpr uint8_t keep = 255;
    std::map<uint32_t, uint8_t> index; // XRGB to palette index
    std::vector<uint8_t> palette;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> last;
    int w = 0, h = 0;
    for (int a = 4; a < argc; ++a) {
        SDL_Surface *loaded = SDL_LoadBMP(argv[a]);
        SDL_Surface *s = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_XRGB8888) : nullptr;
        SDL_DestroySurface(loaded);
        if (!s) {
            std::fprintf(stderr, "make-loop: %s: %s\n", argv[a], SDL_GetError());
            return 1;
        }
        if (frames.empty()) {
            w = s->w / step;
            h = s->h / step;
        } else if (s->w / step != w || s->h / step != h) {
            std::fprintf(stderr, "make-loop: %s is not the size of the first picture\n", argv[a]);
            return 1;
        }
        std::vector<uint32_t> colors(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const auto *row = reinterpret_cast<const uint32_t *>(static_cast<const uint8_t *>(s->pixels) +
                                                                 size_t(y) * step * size_t(s->pitch));
            for (int x = 0; x < w; ++x)
                colors[size_t(y) * w + x] = row[x * step] & 0xFFFFFF;
        }
        SDL_DestroySurface(s);

        std::vector<uint8_t> px(colors.size());
        for (size_t i = 0; i < colors.size(); ++i) {
            if (!last.empty() && colors[i] == last[i]) {
                px[i] = keep;
                continue;
            }
            auto found = index.find(colors[i]);
            if (found == index.end()) {
                if (index.size() == keep) {
                    std::fprintf(stderr, "make-loop: more than %d colours\n", int(keep));
                    return 1;
                }
                found = index.emplace(colors[i], uint8_t(index.size())).first;
                palette.insert(palette.end(), {uint8_t(colors[i] >> 16), uint8_t(colors[i] >> 8), uint8_t(colors[i])});
            }
            px[i] = found->second;
        }
        frames.push_back(std::move(px));
        last = std::move(colors);
    }
    palette.resize(size_t(keep + 1) * 3, 0);
    if (!png::writeAnimated(argv[1], w, h, frames, palette, keep, delay)) {
        std::fprintf(stderr, "make-loop: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
