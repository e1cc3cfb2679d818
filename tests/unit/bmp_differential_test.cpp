// SDL's BMP reader against a decoder of the tests' own, on generated files. Each
// seed of bmp_generator.h makes a valid file of one family, depth, coding and
// header kind, which SDL_LoadBMP_IO must read, pixel for pixel (as read, and
// once converted to ARGB8888), as bmp_reference.h decodes it; and a hostile file
// made from one, which SDL must read or refuse with a reason, never crash on,
// hang on or leak (the sanitizer build, `make check`, runs this too). Where its
// header is of a length the format defines, SDL must come to the reference's
// verdict: refused, or the same picture; a file cut short must be said to be
// cut short where it ends, and one naming a colour past its palette refused.
// A failure names the seed: generated::make(seed) or generated::hostile(seed)
// makes the file again.
//
// The fast share is two files of every kind and 400 hostile ones; built with
// BMP_DIFFERENTIAL_SLOW (the `slow` program), 200 of every kind and 40,000
// hostile ones, from seeds of their own.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "bmp_generator.h"
#include "bmp_read.h"
#include "bmp_reference.h"
#include "bmp_variants.h"

namespace {

#ifdef BMP_DIFFERENTIAL_SLOW
constexpr uint64_t firstSeed = 1000000, filesOfEachKind = 200, hostileFiles = 40000;
#else
constexpr uint64_t firstSeed = 0, filesOfEachKind = 2, hostileFiles = 400;
#endif
constexpr size_t messagesAtMost = 12;
// Hostile seeds that once found a fault, judged in both shares: 1000373 points
// its pixels 3.5 GB past the start of a 326-byte run-length file, where a seek
// in a memory stream wrapped on a 32-bit system and read the header as the
// stream.
const uint64_t foundHostileSeeds[] = {1000373};

// Seeds from `first` on, every kind of file `each` times.
void readEachAsTheReferenceDoes(uint64_t first, uint64_t each)
{
    const uint64_t files = each * generated::kinds().size();
    std::set<std::string> families, headers;
    size_t wrong = 0;
    for (uint64_t seed = first; seed < first + files; ++seed) {
        const generated::File f = generated::make(seed);
        families.insert(generated::name(f.kind.family));
        headers.insert(generated::headerName(f.kind.headerSize));
        const reference::Decoded shows = reference::decode(f.bytes);
        std::string what;
        if (shows.refused)
            what = "the reference refuses it: " + shows.why;
        else
            what = bmpread::wrong(shows.picture, "", bmpread::readBySdl(f.bytes));
        if (!what.empty() && wrong++ < messagesAtMost)
            ADD_FAILURE() << "seed " << seed << " (" << f.about << "): " << what;
    }
    EXPECT_EQ(wrong, 0u) << "of " << files << " files";
    std::cout << files << " files: " << families.size() << " families, " << headers.size() << " header kinds, "
              << generated::kinds().size() << " kinds; " << wrong << " wrong\n";
    EXPECT_EQ(families.size(), generated::families().size());
}

TEST(BmpDifferential, SdlReadsEveryGeneratedFileAsTheReferenceDecodesIt)
{
    readEachAsTheReferenceDoes(firstSeed, filesOfEachKind);
}

TEST(BmpDifferential, HostileFilesAreReadAsTheReferenceDoesOrRefusedWithAReason)
{
    size_t made[5] = {}, refused[5] = {}, wrong = 0;
    std::vector<uint64_t> seeds(std::begin(foundHostileSeeds), std::end(foundHostileSeeds));
    for (uint64_t seed = firstSeed; seed < firstSeed + hostileFiles; ++seed)
        seeds.push_back(seed);
    for (const uint64_t seed : seeds) {
        const generated::HostileFile h = generated::hostile(seed);
        ++made[int(h.how)];
        const bmpread::Read r = bmpread::readBySdl(h.bytes);
        refused[int(h.how)] += r.refused;
        // Where the header is of a length the format defines, the reference has
        // a verdict of its own: SDL must come to the same one, refusing the file
        // or reading the same picture. Other lengths the format leaves open.
        const reference::Decoded d = reference::decode(h.bytes);
        const bool judged = !d.refused || d.why != reference::unknownHeader;
        std::string what;
        if (r.refused && r.error.empty())
            what = "refused without a reason";
        else if ((h.mustRefuse && !d.refused) || (h.how == generated::Hostile::Cut && d.cutIn.empty()))
            what = "the reference reads it, or sees no cut"; // the generator's claim is wrong
        else if (!r.refused && h.mustRefuse)
            what = "read, not refused";
        else if (h.how == generated::Hostile::Cut && !h.bytes.empty() &&
                 r.error.find("cut short in its " + d.cutIn) == std::string::npos)
            what = "not said to be cut short in its " + d.cutIn;
        else if (judged && !r.refused && d.refused)
            what = "read, where the reference refuses it: " + d.why;
        else if (judged && r.refused && !d.refused)
            what = "refused, where the reference reads it";
        else if (!r.refused && !d.refused)
            what = bmpread::wrong(d.picture, "", r);
        if (!what.empty() && wrong++ < messagesAtMost)
            ADD_FAILURE() << "hostile seed " << seed << " (" << generated::name(h.how) << ": " << h.about
                          << "): " << what << (r.refused ? ", \"" + r.error + "\"" : "");
    }
    EXPECT_EQ(wrong, 0u) << "of " << seeds.size() << " hostile files";
    for (int i = 0; i < 5; ++i)
        std::cout << generated::name(generated::Hostile(i)) << ": " << made[i] << " files, " << refused[i]
                  << " refused\n";
}

#ifndef BMP_DIFFERENTIAL_SLOW

// The anchors for the reference itself: every variant of bmp_variants.h, whose
// pictures were worked out as the files were written, decodes to that picture,
// or is refused.
TEST(BmpDifferential, TheReferenceDecodesEveryVariantAsItsTableSays)
{
    for (const variants::Variant &v : variants::all()) {
        SCOPED_TRACE(v.name);
        const reference::Decoded d = reference::decode(v.file);
        if (!v.says.empty()) {
            EXPECT_TRUE(d.refused);
            continue;
        }
        ASSERT_FALSE(d.refused) << d.why;
        EXPECT_EQ(d.picture.width, v.shows.width);
        EXPECT_EQ(d.picture.height, v.shows.height);
        EXPECT_EQ(d.picture.argb, v.shows.argb);
    }
}

// A 64-bit value is encoded through pow(), which may differ by an ulp from one
// library to the next: no value of the 8193 lies near enough to a rounding
// point for that to change its 8 bits (the nearest is 3e-5 away).
TEST(BmpDifferential, NoFixedPointValueLiesNearARoundingPoint)
{
    for (int v = 0; v <= 8192; ++v) {
        const double e = reference::srgbEncoded(v);
        EXPECT_GT(std::fabs(e - std::floor(e) - 0.5), 1e-6) << v;
    }
    EXPECT_EQ(reference::srgbTable()[4096], 188); // 0.5 in linear light is 0.735 in sRGB, 187.5 of 255
    EXPECT_EQ(reference::srgbTable()[8192], 255);
}

// The generator's own promises: the kinds reach every header length, each OS/2
// 2.x length with each coding it can carry, and a file with a colour past its
// palette is refused by the reference for that alone.
TEST(BmpDifferential, TheGeneratorCoversEveryKindItNames)
{
    std::set<uint32_t> headers;
    std::set<std::pair<int, uint32_t>> rle;
    for (const generated::Kind &k : generated::kinds()) {
        headers.insert(k.headerSize);
        if (generated::coding(k.family) == variants::rle4 || generated::coding(k.family) == variants::rle8)
            rle.insert({generated::depth(k.family), k.headerSize});
    }
    for (uint32_t l : generated::os2Lengths())
        EXPECT_TRUE(headers.count(l)) << l;
    EXPECT_TRUE(headers.count(12));
    EXPECT_TRUE(rle.count({4, 20}) && rle.count({8, 64}) && rle.count({4, 124}));
    EXPECT_FALSE(rle.count({4, 16})); // a 16-byte header has no compression field
    for (uint64_t seed = 0; seed < 3 * generated::kinds().size(); ++seed) {
        const generated::File harmed = generated::make(seed, generated::Harm::PastPalette);
        if (!harmed.harmed)
            continue;
        EXPECT_EQ(reference::decode(harmed.bytes).why, "a colour past the palette") << seed << ": " << harmed.about;
    }
}

#endif

} // namespace
