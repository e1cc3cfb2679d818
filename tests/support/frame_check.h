// What the tests of painted frames share: the frame's row order, the model cube,
// the faces' colours, the tick reads of one frame, the saving and restoring of
// the painters' state, and checks on a whole painted frame (320 x 240 words, top
// row first) used by the long-run tests in process and end to end: the road is
// the road of another time, and the cube is whole and in its place.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cube.h"
#include "draw.h"
#include "main.h"
#include "road.h"
#include "ticks.h"

namespace frames {

constexpr int width = frameWidth, height = frameHeight;

// Where pixel (x, y), y counted upward from the bottom row as the painters count,
// sits in the frame's memory, top row first.
constexpr size_t index(int x, int y) { return size_t(x + (height - 1 - y) * width); }

// The road reads the tick once for each of its pixels, then the cube three times.
constexpr uint64_t roadReads = 135 * 320;
constexpr uint64_t readsPerFrame = roadReads + 3;

// cubeVerts as the program starts, before any turn.
constexpr Vec3 modelCube[8] = {
    {-0.8f, -0.8f, -0.8f}, {+0.8f, -0.8f, -0.8f}, {+0.8f, +0.8f, -0.8f}, {-0.8f, +0.8f, -0.8f},
    {-0.8f, -0.8f, +0.8f}, {+0.8f, -0.8f, +0.8f}, {+0.8f, +0.8f, +0.8f}, {-0.8f, +0.8f, +0.8f},
};

// The colours of colour indices 1 to 6, the cube's faces, as ARGB words.
constexpr uint32_t faceColors[6] = {0xFFD3573C, 0xFFA7AE78, 0xFF7B06B4, 0xFF4F5DF0, 0xFF23B42D, 0xFFF60C69};

// The painters' state that outlives a frame, cubeVerts and pixels, as it was when
// this was made, put back when it goes.
struct KeptPainterState {
    Vec3 verts[8];
    uint32_t *const frame = pixels;
    KeptPainterState() { std::memcpy(verts, cubeVerts, sizeof verts); }
    ~KeptPainterState()
    {
        std::memcpy(cubeVerts, verts, sizeof verts);
        pixels = frame;
    }
    KeptPainterState(const KeptPainterState &) = delete;
    KeptPainterState &operator=(const KeptPainterState &) = delete;
};

// The running times the long runs start from.
struct LongTime {
    const char *name;
    uint64_t start; // milliseconds
};
constexpr uint64_t hour = 3600000, day = 24 * hour;
constexpr LongTime longTimes[] = {
    {"1 hour", hour},
    {"1 day", day},
    {"the 32-bit scroll limit", 5 * ((uint64_t(1) << 31) - 750)},
    {"200 days", 200 * day},
};

// A frame to paint into, blank (0) until painted; pixels points at it while it
// lives. drawn() is every painted pixel, (x, y) counted upward as the painters count.
using Pixel = std::pair<int, int>;
struct Canvas {
    std::vector<uint32_t> words = std::vector<uint32_t>(size_t(width * height), 0);
    Canvas() { pixels = words.data(); }
    uint32_t at(int x, int y) const { return words[index(x, y)]; }
    std::set<Pixel> drawn() const
    {
        std::set<Pixel> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != 0)
                    out.insert({x, y});
        return out;
    }
};

// The pixels where `inside(x, y)` holds.
template <class Inside> std::set<Pixel> where(Inside inside)
{
    std::set<Pixel> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y))
                out.insert({x, y});
    return out;
}

inline uint32_t &at(std::vector<uint32_t> &f, int x, int y) { return f[index(x, y)]; }
inline uint32_t at(const std::vector<uint32_t> &f, int x, int y) { return f[index(x, y)]; }

// The frame the loop paints before the cube: opaque black, then the road at t.
inline std::vector<uint32_t> roadAt(uint64_t t)
{
    std::vector<uint32_t> f(size_t(width * height));
    uint32_t *const current = pixels;
    pixels = f.data();
    clearFrame();
    ticks::hold(t);
    drawRoad(pixels);
    pixels = current;
    return f;
}

// Compares a painted frame with the road frame under it: every pixel that differs
// is the cube's. Returns what is wrong, or nothing: a cube pixel outside columns
// 25 to 104 and rows 100 to 179, in a colour no face has, a gap in a row or a
// column (the outline of a turned cube is convex, and the fill leaves no seam),
// or too few pixels for a cube of this size.
inline std::string cubeProblems(const std::vector<uint32_t> &painted, const std::vector<uint32_t> &road)
{
    std::ostringstream out;
    // Which pixels are the cube's. On the heap: a frame's worth of flags is more
    // than the 64 kB stack a WebAssembly program has.
    std::vector<bool> cube(size_t(width * height));
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = at(painted, x, y);
            if (c == at(road, x, y))
                continue;
            cube[index(x, y)] = true;
            ++count;
            if (x < 25 || x > 104 || y < 100 || y > 179)
                out << "a cube pixel at " << x << "," << y << " outside its place; ";
            bool face = false;
            for (uint32_t f : faceColors)
                face = face || c == f;
            if (!face)
                out << "pixel " << x << "," << y << " has colour " << std::hex << c << std::dec << "; ";
        }
    auto gaps = [&](bool rows) {
        for (int a = 0; a < (rows ? height : width); ++a) {
            int runs = 0;
            bool in = false;
            for (int b = 0; b < (rows ? width : height); ++b) {
                const bool here = rows ? cube[index(b, a)] : cube[index(a, b)];
                runs += here && !in;
                in = here;
            }
            if (runs > 1)
                out << "a gap in " << (rows ? "row " : "column ") << a << "; ";
        }
    };
    gaps(true);
    gaps(false);
    // A face seen square on covers 46 x 46 pixels; any other view covers more.
    if (count < 46 * 46)
        out << "only " << count << " cube pixels; ";
    return out.str();
}

} // namespace frames
