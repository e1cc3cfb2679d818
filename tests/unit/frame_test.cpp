// Whole frames, painted as the frame loop paints them (clear, road, cube), for
// scripted tick sequences, compared by hash with the frames of the reference
// build: GCC on x86-64 Linux. Every platform is to paint the same frames: the
// painters' arithmetic is exact, and the cube turns by the project's own
// correctly rounded sine and cosine rather than the C library's.
//
// Besides the checked frames, the cube's vertices are hashed after every frame:
// the turn accumulates, so a difference anywhere in a run shows at its end.
// Neither the road nor the drawing of the cube feeds the turn, so frames that are
// not checked only turn the cube, reading their ticks from where the road's end.
//
// The reference hashes are fixtures/frame_references.inc, and the reference
// frames beside it in fixtures/frames/: `make record-frames` takes both anew
// from the reference build. Where a frame differs and the test can write files,
// it saves the frame it painted and a picture of the difference beside its
// output, and names them.
#include <gtest/gtest.h>

#include <cctype>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cube.h"
#include "draw.h"
#include "frame_check.h"
#include "main.h"
#include "png.h"
#include "road.h"
#include "ticks.h"

namespace {

// FNV-1a, 64 bits, carried on from frame to frame so one value stands for a
// whole run; bytes taken low first whatever the processor's byte order.
uint64_t fnv1a(uint64_t h, const std::vector<uint32_t> &words)
{
    for (uint32_t w : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (w >> shift) & 0xFF;
            h *= 0x100000001B3u;
        }
    }
    return h;
}
constexpr uint64_t fnvStart = 0xCBF29CE484222325u;

std::vector<uint32_t> vertexWords()
{
    std::vector<uint32_t> words(8 * 3);
    std::memcpy(words.data(), cubeVerts, sizeof cubeVerts);
    return words;
}

std::string hex(uint64_t h)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", (unsigned long long)h);
    return text;
}

struct Scenario {
    const char *name;
    int frames;
    // The tick for each read: read counts from 0 within the frame.
    uint64_t (*tick)(uint64_t frame, uint64_t read);
    std::vector<int> checked; // the frames compared, counted from 0, in order
};

// Frame f of a run at 60 frames a second that starts at `start` milliseconds.
constexpr uint64_t sixtyASecond(uint64_t start, uint64_t f) { return start + f * 1000 / 60; }
constexpr uint64_t day = 24 * 3600 * 1000;

const Scenario scenarios[] = {
    {"still at zero", 3, [](uint64_t, uint64_t) -> uint64_t { return 0; }, {0, 2}},
    {"a millisecond a read",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f * frames::readsPerFrame + r; },
     {0, 1, 2, 3}},
    {"still, then turning",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f == 0 ? 0 : 1000 * f + r % 3; },
     {0, 1, 3}},
    {"an hour in, a tick mid-frame",
     5,
     [](uint64_t f, uint64_t r) -> uint64_t { return 3600123 + 17 * f + r / 10000; },
     {0, 2, 4}},
    {"decades in",
     3,
     [](uint64_t f, uint64_t r) -> uint64_t { return (uint64_t(1) << 40) + 5 * (f * frames::readsPerFrame + r); },
     {0, 2}},
    {"ten seconds at thirty frames a second",
     300,
     [](uint64_t f, uint64_t) -> uint64_t { return 1000 + 33 * f; },
     {99, 199, 299}},
    {"two hundred seconds at sixty frames a second",
     12000,
     [](uint64_t f, uint64_t) -> uint64_t { return sixtyASecond(0, f); },
     {0, 999, 2999, 5999, 8999, 11999}},
    {"a day in, two hundred seconds at sixty frames a second",
     12000,
     [](uint64_t f, uint64_t) -> uint64_t { return sixtyASecond(day, f); },
     {0, 999, 2999, 5999, 8999, 11999}},
};

// What the reference build painted.
struct Check {
    int frame;
    uint64_t road;  // the checked frames up to this one after the road, hashed in turn
    uint64_t whole; // the same, after the cube
};
struct Reference {
    const char *name;
    std::vector<Check> checks;
    uint64_t turn; // the cube's vertices after every frame, hashed in turn
};
const Reference references[] = {
#include "fixtures/frame_references.inc"
};

// A scenario painted from the model cube: its hashes, and each checked frame
// handed to `seen` as it is painted.
Reference paint(const Scenario &s, const std::function<void(const Check &, const std::vector<uint32_t> &)> &seen = {})
{
    std::memcpy(cubeVerts, frames::modelCube, sizeof cubeVerts);
    std::vector<uint32_t> frame(size_t(frameWidth) * frameHeight);
    pixels = frame.data();

    Reference r{s.name, {}, fnvStart};
    uint64_t road = fnvStart, whole = fnvStart;
    size_t next = 0;
    for (int f = 0; f < s.frames; ++f) {
        const bool checked = next < s.checked.size() && s.checked[next] == f;
        const uint64_t firstRead = checked ? 0 : frames::roadReads;
        ticks::script([&s, f, firstRead](uint64_t read) { return s.tick(uint64_t(f), firstRead + read); });
        if (checked) {
            clearFrame();
            drawRoad(pixels);
            road = fnv1a(road, frame);
            renderCube();
        } else {
            turnCube();
        }
        EXPECT_EQ(firstRead + ticks::reads(), frames::readsPerFrame);
        r.turn = fnv1a(r.turn, vertexWords());
        if (!checked)
            continue;
        whole = fnv1a(whole, frame);
        r.checks.push_back({f, road, whole});
        if (seen)
            seen(r.checks.back(), frame);
        ++next;
    }
    EXPECT_EQ(next, s.checked.size()) << "a check names a frame past the run";
    return r;
}

// Frames as PNG files, and where they are kept: a palette of the frame's few
// colours, one byte a pixel.
#ifdef FRAME_FIXTURES // and FRAME_MISMATCHES
std::string slug(const char *name)
{
    std::string out;
    for (const char *c = name; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '-';
    return out;
}
std::string framePath(const std::string &folder, const char *scenario, int frame, const char *what = "")
{
    return folder + "/" + slug(scenario) + "-" + std::to_string(frame) + what + ".png";
}
bool writeFrame(const std::string &path, const std::vector<uint32_t> &frame)
{
    std::vector<uint32_t> colors;
    std::vector<uint8_t> indices, palette;
    for (uint32_t w : frame) {
        size_t i = 0;
        while (i < colors.size() && colors[i] != (w & 0xFFFFFF))
            ++i;
        if (i == colors.size()) {
            colors.push_back(w & 0xFFFFFF);
            palette.insert(palette.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
        }
        indices.push_back(uint8_t(i));
    }
    return colors.size() <= 256 && png::write(path.c_str(), frameWidth, frameHeight, indices, palette);
}

// The painted frame, and beside it the reference dimmed where the two agree and
// magenta where they do not; the message names both files.
std::string showMismatch(const char *scenario, int f, const std::vector<uint32_t> &frame)
{
    std::string said;
    std::filesystem::create_directories(FRAME_MISMATCHES);
    const std::string painted = framePath(FRAME_MISMATCHES, scenario, f, "-painted");
    if (writeFrame(painted, frame))
        said += "\n  painted: " + painted;
    int w = 0, h = 0;
    std::vector<uint32_t> reference;
    if (!png::read(framePath(FRAME_FIXTURES, scenario, f).c_str(), w, h, reference) || w != frameWidth ||
        h != frameHeight)
        return said + "\n  (no reference frame to compare with in " FRAME_FIXTURES ")";
    std::vector<uint8_t> rgb;
    int differ = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t want = reference[i];
        const bool same = (frame[i] & 0xFFFFFF) == want;
        differ += !same;
        for (int shift = 16; shift >= 0; shift -= 8)
            rgb.push_back(same ? uint8_t(((want >> shift) & 0xFF) / 4) : uint8_t(shift == 8 ? 0 : 255));
    }
    const std::string difference = framePath(FRAME_MISMATCHES, scenario, f, "-difference");
    if (png::write(difference.c_str(), frameWidth, frameHeight, rgb))
        said += "\n  " + std::to_string(differ) + " pixels differ, in magenta: " + difference;
    return said;
}
#else
std::string showMismatch(const char *, int, const std::vector<uint32_t> &) { return ""; }
#endif

void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }

class Frames : public ::testing::TestWithParam<Scenario> {
protected:
    frames::KeptPainterState kept;
};

TEST_P(Frames, MatchTheReferenceBuild)
{
    const Scenario &s = GetParam();
    const Reference *want = nullptr;
    for (const Reference &r : references)
        want = std::strcmp(r.name, s.name) == 0 ? &r : want;
    ASSERT_NE(want, nullptr) << s.name << ": no reference frames (make record-frames takes them)";
    ASSERT_EQ(want->checks.size(), s.checked.size()) << s.name << ": other frames checked (make record-frames)";

    size_t next = 0;
    const Reference got = paint(s, [&](const Check &c, const std::vector<uint32_t> &frame) {
        const Check &w = want->checks[next++];
        ASSERT_EQ(c.frame, w.frame) << s.name << ": other frames checked (make record-frames)";
        EXPECT_EQ(c.road, w.road) << s.name << ", frame " << c.frame << ": got road " << hex(c.road);
        if (c.whole != w.whole)
            ADD_FAILURE() << s.name << ", frame " << c.frame << ": got whole " << hex(c.whole)
                          << showMismatch(s.name, c.frame, frame);
    });
    EXPECT_EQ(got.turn, want->turn) << s.name << ": got turn " << hex(got.turn);
}

INSTANTIATE_TEST_SUITE_P(Scripted, Frames, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// make record-frames: the reference build paints every scenario and writes the
// hashes and the checked frames into the folder QUORVANE_RECORD_FRAMES names
// (tests/fixtures). Any other build declines: its frames are what is checked.
TEST(FramesRecord, FromTheReferenceBuild)
{
    const char *folder = std::getenv("QUORVANE_RECORD_FRAMES");
    if (!folder)
        GTEST_SKIP() << "records only when QUORVANE_RECORD_FRAMES names the fixtures' folder";
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && LDBL_MANT_DIG == 64 && \
    !(defined(QUORVANE_PORTABLE_WIDE) && QUORVANE_PORTABLE_WIDE) && defined(FRAME_FIXTURES)
    const frames::KeptPainterState kept;
    const std::string frameFolder = std::string(folder) + "/frames";
    std::filesystem::remove_all(frameFolder);
    std::filesystem::create_directories(frameFolder);
    std::string inc = "// The frame tests' reference: each scenario's checked frames (road and whole\n"
                      "// hashes) and the turn's hash, painted by the reference build, GCC on x86-64.\n"
                      "// Written by `make record-frames`, with the frames in frames/; do not edit.\n";
    for (const Scenario &s : scenarios) {
        const Reference r = paint(s, [&](const Check &c, const std::vector<uint32_t> &frame) {
            ASSERT_TRUE(writeFrame(framePath(frameFolder, s.name, c.frame), frame));
        });
        inc += std::string("{\"") + s.name + "\",\n {";
        for (const Check &c : r.checks)
            inc += std::string(&c == &r.checks[0] ? "" : ",\n  ") + "{" + std::to_string(c.frame) + ", " + hex(c.road) +
                   "ull, " + hex(c.whole) + "ull}";
        inc += "},\n " + hex(r.turn) + "ull},\n";
    }
    FILE *out = std::fopen((std::string(folder) + "/frame_references.inc").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs(inc.c_str(), out);
    ASSERT_EQ(std::fclose(out), 0);
#else
    GTEST_FAIL() << "record from the reference build: GCC on x86-64 with x87's long double (make record-frames)";
#endif
}

} // namespace
