// Whole frames, painted as the frame loop paints them (clear, road, cube), for
// scripted tick sequences, compared by hash with the frames of the reference
// build: GCC on x86-64 Linux. Every platform is to paint the same frames.
//
// Road frames and the frames of a cube that has never turned are integer work
// and exact arithmetic only, and must match everywhere. A turning cube also
// depends on the C library's sinf and cosf, which may differ in the last place
// between libraries: under MinGW those frames are reported, not required.
//
// To take new reference hashes, set every expected value below to 0 and copy
// the values the failures print.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "draw.h"
#include "main.h"
#include "road.h"
#include "ticks.h"

namespace {

#ifdef _WIN32
constexpr bool referenceSineAndCosine = false; // MinGW's libm
#else
constexpr bool referenceSineAndCosine = true; // glibc's, on any processor
#endif

constexpr uint64_t roadReads = 135 * 320;
constexpr uint64_t readsPerFrame = roadReads + 3; // the road's, then the cube's three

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

const Vec3 modelCube[8] = {
    {-0.8f, -0.8f, -0.8f}, {+0.8f, -0.8f, -0.8f}, {+0.8f, +0.8f, -0.8f}, {-0.8f, +0.8f, -0.8f},
    {-0.8f, -0.8f, +0.8f}, {+0.8f, -0.8f, +0.8f}, {+0.8f, +0.8f, +0.8f}, {-0.8f, +0.8f, +0.8f},
};

struct Check {
    int frame;      // counted from 0
    uint64_t road;  // the checked frames up to this one after the road, hashed in turn
    uint64_t whole; // the same, after the cube
};

struct Scenario {
    const char *name;
    int frames;
    // The tick for each read: read counts from 0 within the frame.
    uint64_t (*tick)(uint64_t frame, uint64_t read);
    std::vector<Check> checks;
};

const Scenario scenarios[] = {
    {"still at zero",
     3,
     [](uint64_t, uint64_t) -> uint64_t { return 0; },
     {
         {0, 0x553BBC8C0AFE5382u, 0x9A3399C5032E64BCu},
         {2, 0x59CF1CDB000B312Du, 0x01F320F63D615AE5u},
     }},
    {"a millisecond a read",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f * readsPerFrame + r; },
     {
         {0, 0xB24FCFBC3BABFDEAu, 0xAC6BD3B7C9989FB1u},
         {1, 0x4F2956C5F8FB7B09u, 0x6035CFD70867C9A7u},
         {2, 0x6E7BD68F752F3BA5u, 0x06B6871DA5732EE6u},
         {3, 0x4E39996E3C5F74C5u, 0xD4E6CBF5533BDB87u},
     }},
    {"still, then turning",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f == 0 ? 0 : 1000 * f + r % 3; },
     {
         {0, 0x553BBC8C0AFE5382u, 0x9A3399C5032E64BCu},
         {1, 0x9DF8109AD1C4FB8Cu, 0x512728B286781D2Au},
         {3, 0x94E0E6122016BCE7u, 0xAE55FEE1823D3C8Bu},
     }},
    {"an hour in, a tick mid-frame",
     5,
     [](uint64_t f, uint64_t r) -> uint64_t { return 3600123 + 17 * f + r / 10000; },
     {
         {0, 0x70ADF78B9AFC0036u, 0xC445332CB4D38E9Bu},
         {2, 0x1ED6CDAAB974DA2Au, 0xEF28E27733343CE8u},
         {4, 0x47547BB60C5DCBFFu, 0x422C3D5F5F96CB0Bu},
     }},
    {"decades in",
     3,
     [](uint64_t f, uint64_t r) -> uint64_t { return (uint64_t(1) << 40) + 5 * (f * readsPerFrame + r); },
     {
         {0, 0xB0F2C037F69A7291u, 0xB6AB449D24CFA813u},
         {2, 0x33629767A4FCF267u, 0xBCEC3BCA7856E3E0u},
     }},
    {"ten seconds at thirty frames a second",
     300,
     [](uint64_t f, uint64_t) -> uint64_t { return 1000 + 33 * f; },
     {
         {99, 0x2D298ECC35675DADu, 0x269BA960533DA1D9u},
         {199, 0x05D2659A3BE1BE43u, 0x75AD68474C7FE1BAu},
         {299, 0x4CE13E47A1318FDFu, 0x017EE9A5970B7423u},
     }},
};

void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }

class Frames : public ::testing::TestWithParam<Scenario> {
protected:
    Vec3 saved[8];
    uint32_t *savedPixels = nullptr;
    void SetUp() override
    {
        std::memcpy(saved, cubeVerts, sizeof saved);
        savedPixels = pixels;
    }
    void TearDown() override
    {
        std::memcpy(cubeVerts, saved, sizeof saved);
        pixels = savedPixels;
    }
};

TEST_P(Frames, MatchTheReferenceBuild)
{
    const Scenario &s = GetParam();
    std::memcpy(cubeVerts, modelCube, sizeof cubeVerts);
    std::vector<uint32_t> frame(size_t(frameWidth) * frameHeight);
    pixels = frame.data();

    uint64_t road = fnvStart, whole = fnvStart;
    bool turned = false; // whether any frame so far has read a tick other than 0 for the cube
    size_t next = 0;
    for (int f = 0; f < s.frames; ++f) {
        ticks::script([&s, f, &turned](uint64_t read) {
            const uint64_t t = s.tick(uint64_t(f), read);
            turned = turned || (read >= roadReads && t != 0);
            return t;
        });
        clearFrame();
        const bool checked = next < s.checks.size() && s.checks[next].frame == f;
        drawRoad(pixels);
        if (checked)
            road = fnv1a(road, frame);
        renderCube();
        ASSERT_EQ(ticks::reads(), readsPerFrame);
        if (!checked)
            continue;
        whole = fnv1a(whole, frame);
        const Check &c = s.checks[next++];
        char got[80];
        std::snprintf(got, sizeof got, "got road 0x%016llX, whole 0x%016llX", (unsigned long long)road,
                      (unsigned long long)whole);
        EXPECT_EQ(road, c.road) << s.name << ", frame " << f << ": " << got;
        if (!turned || referenceSineAndCosine) {
            EXPECT_EQ(whole, c.whole) << s.name << ", frame " << f << ": " << got;
        } else {
            std::printf("%s, frame %d: the turning cube %s the reference frames (this platform's sinf and cosf)\n",
                        s.name, f, whole == c.whole ? "matches" : "differs from");
        }
    }
    EXPECT_EQ(next, s.checks.size()) << "a check names a frame past the run";
}

INSTANTIATE_TEST_SUITE_P(Scripted, Frames, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario> &info) {
                             std::string name;
                             for (const char *c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
