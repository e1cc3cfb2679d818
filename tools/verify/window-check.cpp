// window-check: whether photographs of the demo's window (xwin shot, .png or
// .ppm) show it as a person should see it: the overlay picture stretched over
// the whole window wherever the picture is not pure black, and beneath it the
// frame.
//
//   window-check BEFORE AFTER OVERLAY.bmp   two photographs a moment apart: the
//                                           overlay in both, and a frame that moves
//   window-check --painted SHOT OVERLAY.bmp one photograph: the overlay, and beneath
//                                           it, in sharp 4 x 4 blocks, a frame as the
//                                           painters paint it
//
// make dist-test judges the released programs' windows with the first form;
// make run's picture is judged with the second.
//
// Exit status 0 when it all holds, 1 (with what was seen) when not, 2 when a
// file cannot be read.
#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "draw.h"
#include "png.h"
#include "road.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
    uint32_t at(int x, int y) const { return rgb[size_t(y) * size_t(w) + size_t(x)]; }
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

bool readPhoto(const char *path, Picture &p)
{
    const size_t n = std::strlen(path);
    if (n > 4 && std::strcmp(path + n - 4, ".png") == 0)
        return png::read(path, p.w, p.h, p.rgb);
    return readPpm(path, p);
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

constexpr int windowWidth = 1280, windowHeight = 960, block = windowWidth / frameWidth;

// The overlay's pixel over window pixel (x, y), as the renderer stretches it.
uint32_t overlayAt(const Picture &overlay, int x, int y)
{
    return overlay.at(x * overlay.w / windowWidth, y * overlay.h / windowHeight);
}

int compareTwo(const Picture &before, const Picture &after, const Picture &overlay)
{
    // Where the overlay covers the window it must show in both photographs;
    // where it lets the frame through, the frame must have moved somewhere.
    long covered = 0, shown = 0, through = 0, moved = 0;
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            const uint32_t o = overlayAt(overlay, x, y);
            if (o != 0) {
                ++covered;
                shown += before.at(x, y) == o && after.at(x, y) == o;
            } else {
                ++through;
                moved += before.at(x, y) != after.at(x, y);
            }
        }
    std::printf("window-check: the overlay shows at %ld of its %ld pixels; the frame moved at %ld of %ld\n", shown,
                covered, moved, through);
    return covered > 0 && shown == covered && moved > 0 ? 0 : 1;
}

// The road as drawRoad paints it with every tick read returning `heldTick`.
uint64_t heldTick = 0;

} // namespace

// Taking the place of SDL's counter in this program, for drawRoad.
extern "C" Uint64 SDL_GetTicks(void) { return heldTick; }

namespace {

// The road repeats every 120 scroll units, one unit every 5 ms: these are all
// of its pictures, frame memory rows top first.
struct Roads {
    static constexpr int periods = 120;
    std::vector<std::vector<uint32_t>> frames;
    Roads()
    {
        for (int k = 0; k < periods; ++k) {
            std::vector<uint32_t> f(size_t(frameWidth) * frameHeight, 0);
            heldTick = uint64_t(5 * k);
            drawRoad(f.data());
            frames.push_back(std::move(f));
        }
    }
};

bool isCubeColor(uint32_t c)
{
    for (int index = 1; index <= 6; ++index) {
        const uint32_t face = uint32_t((211 * index) % 255) << 16 | uint32_t((87 * index) % 255) << 8 |
                              uint32_t((60 * index) % 255);
        if (c == face)
            return true;
    }
    return false;
}

int checkPainted(const Picture &shot, const Picture &overlay)
{
    // The overlay, exactly, wherever it is not black; beneath it, frame pixels
    // seen whole: 4 x 4 window pixels all let through and all alike.
    long covered = 0, shown = 0, blocks = 0, blurred = 0;
    std::vector<int64_t> frame(size_t(frameWidth) * frameHeight, -1); // -1: not seen whole
    for (int fy = 0; fy < frameHeight; ++fy)
        for (int fx = 0; fx < frameWidth; ++fx) {
            bool through = true, alike = true;
            const uint32_t first = shot.at(fx * block, fy * block);
            for (int y = fy * block; y < (fy + 1) * block; ++y)
                for (int x = fx * block; x < (fx + 1) * block; ++x) {
                    const uint32_t o = overlayAt(overlay, x, y);
                    if (o != 0) {
                        ++covered;
                        shown += shot.at(x, y) == o;
                        through = false;
                    }
                    alike = alike && shot.at(x, y) == first;
                }
            if (through) {
                ++blocks;
                blurred += !alike;
                if (alike)
                    frame[size_t(fy) * frameWidth + size_t(fx)] = first;
            }
        }

    // The frame: the cube's faces in its box (columns 25 to 104, rows 100 to 179
    // counted from the bottom), the road below row 135 as drawRoad paints it at
    // ticks that only rise in painting order (bottom row first, left to right),
    // and black elsewhere.
    static const Roads roads;
    long cube = 0, cubeAstray = 0, road = 0, black = 0, wrong = 0;
    long firstWrong = -1;
    int startK = -1;
    for (int k0 = 0; k0 < Roads::periods && startK < 0; ++k0) {
        int k = k0;
        bool fits = true;
        for (int i = 0; i < 135 && fits; ++i)
            for (int j = 0; j < frameWidth && fits; ++j) {
                const size_t at = size_t(frameHeight - 1 - i) * frameWidth + size_t(j);
                if (frame[at] < 0 || isCubeColor(uint32_t(frame[at])))
                    continue;
                // A frame takes well under a period to paint: 60 units is 300 ms.
                while (k < k0 + 60 &&
                       roads.frames[size_t(k % Roads::periods)][at] != (uint32_t(frame[at]) | 0xFF000000))
                    ++k;
                fits = k < k0 + 60;
            }
        if (fits)
            startK = k0;
    }
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            const int64_t v = frame[size_t(frameHeight - 1 - y) * frameWidth + size_t(x)];
            if (v < 0)
                continue;
            if (isCubeColor(uint32_t(v))) {
                ++cube;
                cubeAstray += x < 25 || x > 104 || y < 100 || y > 179;
            } else if (y < 135) {
                ++road;
            } else if (v == 0) {
                ++black;
            } else {
                if (firstWrong < 0)
                    firstWrong = y * frameWidth + x;
                ++wrong;
            }
        }
    std::printf("window-check: the overlay shows at %ld of its %ld pixels; %ld frame pixels seen whole, %ld of them "
                "blurred; the road %s (%ld pixels), the cube at %ld pixels (%ld outside its box), black at %ld, "
                "%ld pixels of nothing painted\n",
                shown, covered, blocks, blurred, startK >= 0 ? "as painted" : "NOT as painted at any ticks", road, cube,
                cubeAstray, black, wrong);
    if (firstWrong >= 0)
        std::printf("window-check: the first of those at column %ld, row %ld from the bottom\n",
                    firstWrong % frameWidth, firstWrong / frameWidth);
    // The cube shows at least a face: 45 frame pixels on a side at any turn.
    const bool ok = covered > 0 && shown == covered && blurred == 0 && startK >= 0 && road > 10000 && cube >= 1000 &&
                    cubeAstray == 0 && wrong == 0;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool painted = argc == 4 && std::strcmp(argv[1], "--painted") == 0;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: window-check BEFORE AFTER OVERLAY.bmp | window-check --painted SHOT OVERLAY.bmp\n");
        return 2;
    }
    Picture before, after, overlay;
    const bool read = painted
                          ? readPhoto(argv[2], before) && readOverlay(argv[3], overlay)
                          : readPhoto(argv[1], before) && readPhoto(argv[2], after) && readOverlay(argv[3], overlay);
    if (!read) {
        std::fprintf(stderr, "window-check: cannot read the photographs or the overlay\n");
        return 2;
    }
    for (const Picture *p : {&before, &after}) {
        if ((p == &after && painted) || (p->w == windowWidth && p->h == windowHeight))
            continue;
        std::printf("window-check: the window is %d x %d, not %d x %d\n", p->w, p->h, windowWidth, windowHeight);
        return 1;
    }
    return painted ? checkPainted(before, overlay) : compareTwo(before, after, overlay);
}
