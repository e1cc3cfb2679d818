// window-check: whether two photographs of the demo's window (xwin shot, .ppm),
// taken a moment apart, show it running as a person should see it: the overlay
// picture stretched over the whole window wherever the picture is not pure
// black, and beneath it a frame that moves. make dist-test judges the released
// programs' windows with it.
//
//   window-check BEFORE.ppm AFTER.ppm OVERLAY.bmp
//
// Exit status 0 when both hold, 1 (with what was seen) when not, 2 when a file
// cannot be read.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
};

bool readPpm(const char *path, Picture &p)
{
    std::ifstream f(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream in(s);
    std::string magic;
    int max = 0;
    if (!(in >> magic >> p.w >> p.h >> max) || magic != "P6" || max != 255)
        return false;
    in.get();
    const size_t start = size_t(in.tellg()), n = size_t(p.w) * size_t(p.h);
    if (s.size() < start + 3 * n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const auto *b = reinterpret_cast<const uint8_t *>(s.data() + start + 3 * i);
        p.rgb.push_back(uint32_t(b[0]) << 16 | uint32_t(b[1]) << 8 | b[2]);
    }
    return true;
}

// As SDL reads it for the program.
bool readOverlay(const char *path, Picture &p)
{
    SDL_Surface *loaded = SDL_LoadBMP(path);
    SDL_Surface *s = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_XRGB8888) : nullptr;
    SDL_DestroySurface(loaded);
    if (!s)
        return false;
    p.w = s->w;
    p.h = s->h;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            p.rgb.push_back(static_cast<const uint32_t *>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] &
                            0xFFFFFF);
    SDL_DestroySurface(s);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: window-check BEFORE.ppm AFTER.ppm OVERLAY.bmp\n");
        return 2;
    }
    Picture before, after, overlay;
    if (!readPpm(argv[1], before) || !readPpm(argv[2], after) || !readOverlay(argv[3], overlay)) {
        std::fprintf(stderr, "window-check: cannot read the photographs or the overlay\n");
        return 2;
    }
    if (before.w != after.w || before.h != after.h || before.w != 1280 || before.h != 960) {
        std::printf("window-check: the window is %d x %d, not 1280 x 960\n", before.w, before.h);
        return 1;
    }
    // Where the overlay covers the window it must show in both photographs;
    // where it lets the frame through, the frame must have moved somewhere.
    long covered = 0, shown = 0, through = 0, moved = 0;
    for (int y = 0; y < before.h; ++y)
        for (int x = 0; x < before.w; ++x) {
            const size_t i = size_t(y) * size_t(before.w) + size_t(x);
            const uint32_t o =
                overlay.rgb[size_t(y * overlay.h / before.h) * size_t(overlay.w) + size_t(x * overlay.w / before.w)];
            if (o != 0) {
                ++covered;
                shown += before.rgb[i] == o && after.rgb[i] == o;
            } else {
                ++through;
                moved += before.rgb[i] != after.rgb[i];
            }
        }
    std::printf("window-check: the overlay shows at %ld of its %ld pixels; the frame moved at %ld of %ld\n", shown,
                covered, moved, through);
    return covered > 0 && shown == covered && moved > 0 ? 0 : 1;
}
