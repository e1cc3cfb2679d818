// The road, pixel by pixel, with the tick counter scripted read by read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "draw.h"
#include "extended.h"
#include "frame_check.h"
#include "road.h"
#include "ticks.h"

namespace {

enum Kind { Road, Stripe, Lane, Verge, VergeDark, Untouched, Other };

constexpr uint32_t sentinel = 0x12345678;

Kind kindOf(uint32_t word)
{
    switch (word) {
    case 0xFF808064: return Road;
    case 0xFF74745F: return Stripe;
    case 0xFFF5EBFF: return Lane;
    case 0xFF01EB0A: return Verge;
    case 0xFF01B90A: return VergeDark;
    case sentinel: return Untouched;
    default: return Other;
    }
}

struct Frame {
    std::vector<uint32_t> words = std::vector<uint32_t>(320 * 240, sentinel);
    Kind at(int x, int y) const { return kindOf(words[frames::index(x, y)]); }
    // The row as a string of letters, one per column: r s l v d.
    std::string row(int y) const
    {
        std::string s;
        for (int x = 0; x < 320; ++x)
            s += "rslvd.?"[at(x, y)];
        return s;
    }
};

Frame paint(uint64_t t)
{
    ticks::hold(t);
    Frame f;
    drawRoad(f.words.data());
    return f;
}

// Columns of row y that have the given kind.
std::vector<int> columns(const Frame &f, int y, Kind k)
{
    std::vector<int> out;
    for (int x = 0; x < 320; ++x)
        if (f.at(x, y) == k)
            out.push_back(x);
    return out;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int x = from; x <= to; ++x)
        out.push_back(x);
    return out;
}

std::vector<int> join(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Road, PaintsTheBottomRowsOnceAndLeavesTheRestAlone)
{
    ticks::hold(0);
    Frame f;
    drawRoad(f.words.data());
    EXPECT_EQ(ticks::reads(), 43200u);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const Kind k = f.at(x, y);
            if (y < 135)
                ASSERT_TRUE(k != Untouched && k != Other) << x << "," << y;
            else
                ASSERT_EQ(k, Untouched) << x << "," << y;
        }
}

// Each pixel takes the tick read for it: bottom row first, left to right, so a
// frame that straddles a stripe change shows the change at exactly that pixel.
TEST(Road, ReadsTheTicksOncePerPixelInPaintingOrder)
{
    const Frame before = paint(0), after = paint(150);
    for (uint64_t change : {0ull, 1ull, 319ull, 320ull, 21000ull, 43199ull}) {
        ticks::script([change](uint64_t n) { return n < change ? 0 : 150; });
        Frame mixed;
        drawRoad(mixed.words.data());
        for (int i = 0; i < 135; ++i)
            for (int j = 0; j < 320; ++j) {
                const uint64_t n = uint64_t(i) * 320 + uint64_t(j);
                ASSERT_EQ(mixed.at(j, i), (n < change ? before : after).at(j, i))
                    << "change at read " << change << ", pixel " << j << "," << i;
            }
    }
}

struct RowCase {
    const char *name;
    int row;
    std::vector<int> verge;     // at a tick where the row is outside a dark stripe
    std::vector<int> laneMarks; // likewise
};

// Row facts, each taken at a tick where the row is plain road (no dark stripe).
TEST(Road, EdgesAndLaneMarksOfRows)
{
    const std::vector<RowCase> cases = {
        {"row 0: all road, marks 79-87 and 233-241, 88 and 232 plain", 0, {}, join(range(79, 87), range(233, 241))},
        {"row 15: still edge to edge", 15, {}, join(range(88, 95), range(225, 232))},
        {"row 16: verge in column 0 alone", 16, {0}, join(range(88, 96), range(224, 232))},
        {"row 17: verge 0-2 and 318-319", 17, join(range(0, 2), range(318, 319)), join(range(89, 96), range(224, 231))},
        {"row 20: 6 and 314 verge, 90 and 230 plain road", 20, join(range(0, 6), range(314, 319)),
         join(range(91, 98), range(222, 229))},
        {"row 25: distance 59 is a mark (101, 219)", 25, join(range(0, 12), range(308, 319)),
         join(range(93, 101), range(219, 227))},
        {"row 50: distance 46 is a mark (114, 206)", 50, join(range(0, 45), range(275, 319)),
         join(range(108, 114), range(206, 212))},
        {"row 75: distance 33 is a mark (127, 193)", 75, join(range(0, 77), range(243, 319)),
         join(range(123, 127), range(193, 197))},
        {"row 100: distance 20 is a mark (140, 180)", 100, join(range(0, 110), range(210, 319)),
         join(range(138, 140), range(180, 182))},
        {"row 125: only 153 and 167", 125, join(range(0, 142), range(178, 319)), {153, 167}},
        {"row 130: no mark", 130, join(range(0, 149), range(171, 319)), {}},
        {"row 132: no mark", 132, join(range(0, 151), range(169, 319)), {}},
        {"row 133: marks at 157 and 163", 133, join(range(0, 152), range(168, 319)), {157, 163}},
        {"row 134: road 155-165, no mark", 134, join(range(0, 154), range(166, 319)), {}},
    };
    const Frame a = paint(0), b = paint(150);
    for (const RowCase &c : cases) {
        const Frame &f = a.at(160, c.row) == Stripe ? b : a;
        ASSERT_NE(f.at(160, c.row), Stripe) << c.name;
        std::vector<int> verge = columns(f, c.row, Verge);
        const std::vector<int> dark = columns(f, c.row, VergeDark);
        verge = join(verge, dark);
        std::sort(verge.begin(), verge.end());
        EXPECT_EQ(verge, c.verge) << c.name;
        EXPECT_EQ(columns(f, c.row, Lane), c.laneMarks) << c.name;
    }
}

// Every road and mark decision against the half-width evaluated exactly: with a
// 64-bit significand the double constants 1.3 and 2.2 multiply without loss.
// Wide has one everywhere; long double is only double on 32-bit ARM.
TEST(Road, DecisionsMatchExactEvaluationEverywhere)
{
    const Frame a = paint(0), b = paint(150);
    for (int i = 0; i < 135; ++i) {
        const Frame &f = a.at(160, i) == Stripe ? b : a;
        for (int j = 0; j < 320; ++j) {
            const int d = j < 160 ? 160 - j : j - 160;
            const Wide e = 180 - Wide(1.3) * i;
            const Wide fl = d;
            Kind want = Verge;
            if (e > fl)
                want = (Wide(2.2) * fl < e && e < Wide(2.5) * fl) ? Lane : Road;
            Kind got = f.at(j, i);
            if (got == VergeDark)
                got = Verge;
            ASSERT_EQ(got, want) << "column " << j << " row " << i;
        }
    }
}

// Road rows (column 160) and verge rows (column 0, odd row) with every pixel at
// the same tick: r road, s stripe; c chequered verge, p plain verge.
std::string stripes(const Frame &f)
{
    std::string s;
    for (int i = 0; i < 135; ++i)
        s += f.at(160, i) == Stripe ? 's' : 'r';
    return s;
}

std::string chequers(const Frame &f)
{
    std::string s;
    for (int i = 17; i < 135; ++i) {
        // Columns 0 and 1 are verge from row 17 on; the dark square is where i + j is odd.
        const Kind odd = f.at((i + 1) % 2, i), even = f.at(i % 2, i);
        EXPECT_EQ(even, Verge) << "row " << i;
        s += odd == VergeDark ? 'c' : 'p';
    }
    return s;
}

TEST(Road, StripesAndChequerBandsAtTheStart)
{
    for (uint64_t t = 0; t <= 4; ++t) {
        const Frame f = paint(t);
        const std::string s = stripes(f);
        EXPECT_EQ(s.substr(0, 17), std::string(17, 'r')) << t;
        EXPECT_EQ(s.substr(17, 33), std::string(33, 's')) << t;
        EXPECT_EQ(s.substr(50, 20), std::string(20, 'r')) << t;
        EXPECT_EQ(s.substr(70, 14), std::string(14, 's')) << t;
        EXPECT_EQ(s.substr(84, 9), std::string(9, 'r')) << t;
        EXPECT_EQ(s.substr(93, 7), std::string(7, 's')) << t;
        const std::string c = chequers(f); // from row 17
        EXPECT_EQ(c.substr(0, 33), std::string(33, 'c')) << t;
        EXPECT_EQ(c.substr(33, 34), std::string(34, 'p')) << t;
        EXPECT_EQ(c.substr(67, 16), std::string(16, 'c')) << t;
        EXPECT_EQ(paint(t).words, paint(0).words) << t;
    }
}

TEST(Road, PatternShiftsWithTime)
{
    for (uint64_t t : {0ull, 3ull, 1234ull, 86400000ull}) {
        const Frame f = paint(t), half = paint(t + 150), whole = paint(t + 300), twice = paint(t + 600);
        std::string flipped = stripes(f);
        for (char &ch : flipped)
            ch = ch == 's' ? 'r' : 's';
        EXPECT_EQ(stripes(half), flipped) << t;
        EXPECT_EQ(stripes(whole), stripes(f)) << t;
        std::string swapped = chequers(f);
        for (char &ch : swapped)
            ch = ch == 'c' ? 'p' : 'c';
        EXPECT_EQ(chequers(whole), swapped) << t;
        EXPECT_EQ(twice.words, f.words) << t;
    }
}

// Past the point where a 32-bit scroll value would overflow (5 * (2^31 - 750) ms,
// about 124.3 days) the road goes on with the same pattern and speed: the frame
// at t is the frame at t mod 600, as it is before.
TEST(Road, KeepsTravellingPastTheThirtyTwoBitScrollLimit)
{
    const uint64_t limit = 5 * ((uint64_t(1) << 31) - 750);
    for (uint64_t t : std::initializer_list<uint64_t>{limit - 1, limit, limit + 1, limit + 4, limit + 149,
                                                      200ull * 86400000, uint64_t(1) << 53, ~uint64_t(0)}) {
        EXPECT_EQ(paint(t).words, paint(t % 600).words) << t;
    }
}

} // namespace
