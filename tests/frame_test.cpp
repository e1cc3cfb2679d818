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
// To take new reference hashes, set every expected value below to 0 and copy
// the values the failures print.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "draw.h"
#include "frame_check.h"
#include "main.h"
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
    uint64_t turn; // the cube's vertices after every frame, hashed in turn
};

// Frame f of a run at 60 frames a second that starts at `start` milliseconds.
constexpr uint64_t sixtyASecond(uint64_t start, uint64_t f) { return start + f * 1000 / 60; }
constexpr uint64_t day = 24 * 3600 * 1000;

const Scenario scenarios[] = {
    {"still at zero",
     3,
     [](uint64_t, uint64_t) -> uint64_t { return 0; },
     {
         {0, 0x553BBC8C0AFE5382u, 0x9A3399C5032E64BCu},
         {2, 0x59CF1CDB000B312Du, 0x01F320F63D615AE5u},
     },
     0x1CA99CFC465DD865u},
    {"a millisecond a read",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f * frames::readsPerFrame + r; },
     {
         {0, 0xB24FCFBC3BABFDEAu, 0xAC6BD3B7C9989FB1u},
         {1, 0x4F2956C5F8FB7B09u, 0x6035CFD70867C9A7u},
         {2, 0x6E7BD68F752F3BA5u, 0x06B6871DA5732EE6u},
         {3, 0x4E39996E3C5F74C5u, 0xD4E6CBF5533BDB87u},
     },
     0x5F0A26BC924B9B7Du},
    {"still, then turning",
     4,
     [](uint64_t f, uint64_t r) -> uint64_t { return f == 0 ? 0 : 1000 * f + r % 3; },
     {
         {0, 0x553BBC8C0AFE5382u, 0x9A3399C5032E64BCu},
         {1, 0x9DF8109AD1C4FB8Cu, 0x512728B286781D2Au},
         {3, 0x94E0E6122016BCE7u, 0xAE55FEE1823D3C8Bu},
     },
     0xB59A01B2C60E96EDu},
    {"an hour in, a tick mid-frame",
     5,
     [](uint64_t f, uint64_t r) -> uint64_t { return 3600123 + 17 * f + r / 10000; },
     {
         {0, 0x70ADF78B9AFC0036u, 0xC445332CB4D38E9Bu},
         {2, 0x1ED6CDAAB974DA2Au, 0xEF28E27733343CE8u},
         {4, 0x47547BB60C5DCBFFu, 0x422C3D5F5F96CB0Bu},
     },
     0xEC67EF4A7E1848E9u},
    {"decades in",
     3,
     [](uint64_t f, uint64_t r) -> uint64_t { return (uint64_t(1) << 40) + 5 * (f * frames::readsPerFrame + r); },
     {
         {0, 0xB0F2C037F69A7291u, 0xB6AB449D24CFA813u},
         {2, 0x33629767A4FCF267u, 0xBCEC3BCA7856E3E0u},
     },
     0xEBA1D090730D188Du},
    {"ten seconds at thirty frames a second",
     300,
     [](uint64_t f, uint64_t) -> uint64_t { return 1000 + 33 * f; },
     {
         {99, 0x2D298ECC35675DADu, 0x269BA960533DA1D9u},
         {199, 0x05D2659A3BE1BE43u, 0x75AD68474C7FE1BAu},
         {299, 0x4CE13E47A1318FDFu, 0x017EE9A5970B7423u},
     },
     0xE219F946DFF59115u},
    {"two hundred seconds at sixty frames a second",
     12000,
     [](uint64_t f, uint64_t) -> uint64_t { return sixtyASecond(0, f); },
     {
         {0, 0x553BBC8C0AFE5382u, 0x9A3399C5032E64BCu},
         {999, 0xA33A04A4CD38597Cu, 0x64D9B945ED654809u},
         {2999, 0xCC5BA9838FC8BF4Bu, 0x5C26D07D9E025BD9u},
         {5999, 0x4FE304CCF2CB788Bu, 0x837231AEAF49092Bu},
         {8999, 0xC45DBBA9039B9FDBu, 0x608023D4D6509CE1u},
         {11999, 0xE945ADDB9AF12F84u, 0x78BB31725423B1BEu},
     },
     0xEC06345C339A932Du},
    {"a day in, two hundred seconds at sixty frames a second",
     12000,
     [](uint64_t f, uint64_t) -> uint64_t { return sixtyASecond(day, f); },
     {
         {0, 0x553BBC8C0AFE5382u, 0x4F8BE6D144CAD940u},
         {999, 0xA33A04A4CD38597Cu, 0xF2081C8870BEAC8Eu},
         {2999, 0xCC5BA9838FC8BF4Bu, 0xF0B5714209F01CC8u},
         {5999, 0x4FE304CCF2CB788Bu, 0x28614E706996E8B5u},
         {8999, 0xC45DBBA9039B9FDBu, 0x0C5541344C09E9C1u},
         {11999, 0xE945ADDB9AF12F84u, 0x4738C5E418500A6Du},
     },
     0xB5EBB9CF5B0BB4F5u},
};

void PrintTo(const Scenario &s, std::ostream *os) { *os << s.name; }

class Frames : public ::testing::TestWithParam<Scenario> {
protected:
    frames::KeptPainterState kept;
};

TEST_P(Frames, MatchTheReferenceBuild)
{
    const Scenario &s = GetParam();
    std::memcpy(cubeVerts, frames::modelCube, sizeof cubeVerts);
    std::vector<uint32_t> frame(size_t(frameWidth) * frameHeight);
    pixels = frame.data();

    uint64_t road = fnvStart, whole = fnvStart, turn = fnvStart;
    size_t next = 0;
    for (int f = 0; f < s.frames; ++f) {
        const bool checked = next < s.checks.size() && s.checks[next].frame == f;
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
        ASSERT_EQ(firstRead + ticks::reads(), frames::readsPerFrame);
        turn = fnv1a(turn, vertexWords());
        if (!checked)
            continue;
        whole = fnv1a(whole, frame);
        const Check &c = s.checks[next++];
        EXPECT_EQ(road, c.road) << s.name << ", frame " << f << ": got road " << hex(road);
        EXPECT_EQ(whole, c.whole) << s.name << ", frame " << f << ": got whole " << hex(whole);
    }
    EXPECT_EQ(next, s.checks.size()) << "a check names a frame past the run";
    EXPECT_EQ(turn, s.turn) << s.name << ": got turn " << hex(turn);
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
