// BMP files in every layout, as SDL reads them. Each variant of bmp_variants.h is
// read by SDL_LoadBMP_IO from memory and must hold, pixel for pixel, what a good
// viewer shows, or be refused with a reason holding the variant's words.
//
// `make rle-control` runs this against SDL without the project's mend, with
// BMP_VARIANTS_UNMENDED set: there every variant marked as mended must come out
// wrong, and every other one still right, so the marks say exactly what the
// mend changes.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_read.h"
#include "bmp_variants.h"

namespace {

using bmpread::readBySdl;

TEST(BmpVariants, SdlReadsEachAsAGoodViewerShowsIt)
{
    const bool unmended = std::getenv("BMP_VARIANTS_UNMENDED") != nullptr;
    for (const variants::Variant &v : variants::all()) {
        SCOPED_TRACE(v.name);
        const std::string what = bmpread::wrong(v.shows, v.says, readBySdl(v.file));
        if (unmended && v.mended) {
            EXPECT_NE(what, "") << "SDL without the mend gets this right: it is not the mend's";
            std::printf("without the mend: %s: %s\n", v.name.c_str(), what.c_str());
        } else {
            EXPECT_EQ(what, "");
        }
    }
}

// The anchor for the description itself: values worked out by hand, and the
// bytes of two small files.
TEST(BmpVariants, TheDescriptionSpeltOut)
{
    EXPECT_EQ(variants::shownChannel(21, 5), 172u); // 172.7
    EXPECT_EQ(variants::shownChannel(21, 6), 85u);
    EXPECT_EQ(variants::shownChannel(1, 1), 255u);
    EXPECT_EQ(variants::shownChannel(0x2AB, 10), 0xAAu);
    EXPECT_EQ(variants::shownChannel(0x7FF, 11), 255u);

    const variants::Variant masked = variants::masked("", variants::masks(32, {0xFFE00000, 0x1FFC00, 0x3FF}), true, 2,
                                                      1);
    EXPECT_EQ(masked.file.size(), 14u + 40 + 12 + 8);
    EXPECT_EQ(variants::Bytes(masked.file.begin() + 54, masked.file.end()),
              (variants::Bytes{0, 0, 0xE0, 0xFF, 0, 0xFC, 0x1F, 0, 0xFF, 3, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(masked.shows.argb, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));

    // 0 and 1.0 everywhere; 0.5 in linear light is 0.735 in sRGB, 187.5 of 255.
    const variants::Variant wide = variants::wide("", {}, false, 5, 1);
    EXPECT_EQ(variants::Bytes(wide.file.begin() + 62, wide.file.begin() + 70),
              (variants::Bytes{0, 0x20, 0, 0x20, 0, 0x20, 0, 0x20}));
    EXPECT_EQ(wide.shows.argb[0], 0x00000000u);
    EXPECT_EQ(wide.shows.argb[1], 0xFFFFFFFFu);
    EXPECT_EQ(wide.shows.argb[4], 0x80BCBCBCu);
}

} // namespace
