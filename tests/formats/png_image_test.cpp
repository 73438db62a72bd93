// The PNG reader for imports on every colour type and bit depth: what each pixel reads as, and
// the refusals of what is no image of a tile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png_image.h"
#include "png_fixture.h"

namespace {

namespace png = fixtures::png;
using Bytes = std::vector<std::uint8_t>;

// An image of `rows` (each row's bytes, without the filter byte), with `more` chunks before its
// data.
Bytes image_of(std::uint32_t width, int depth, int colour_type, const std::vector<Bytes>& rows, const Bytes& more = {}) {
    // The caller must give each row already packed as PNG stores it, since nothing here checks a
    // row's length against width, depth and colour type. Three pixels of 1 bit, for example, take
    // one byte.
    Bytes raw;
    for (const Bytes& row : rows) {
        // A PNG row starts with its filter type, and 0 means unfiltered. Without it the reader
        // would take the row's first pixel byte for a filter.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // The height is the number of rows. PLTE and tRNS have to stand ahead of IDAT, which is why
    // the extra chunks go there.
    return png::joined({png::signature, png::ihdr(width, static_cast<std::uint32_t>(rows.size()), depth, colour_type),
                        more, png::chunk("IDAT", png::stored_zlib(raw)), png::chunk("IEND", {})});
}

}  // namespace

TEST(PngImage, EveryKindReadsAsEightBitRgbaOrKeepsItsIndexes) {
    // Small samples are expected to stretch to the full range: 0x1B holds the 2-bit greys 0, 1, 2
    // and 3, which become 0, 85, 170 and 255, and the 4-bit grey 7 becomes 7 * 17 = 119. Samples
    // of 16 bits shrink to 8, so 0x1234 gives 18. A tRNS chunk stores each sample in two bytes,
    // and only the pixel equal to it gets alpha 0.
    const struct {
        const char* what;
        Bytes file;
        Bytes rgba;  // of every pixel, row by row
    } cases[] = {
        {"grey of 1 bit", image_of(3, 1, 0, {{0xA0}}), {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey of 2 bits", image_of(4, 2, 0, {{0x1B}}),
         {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
        {"grey of 4 bits, two rows", image_of(1, 4, 0, {{0xF0}, {0x70}}), {255, 255, 255, 255, 119, 119, 119, 255}},
        {"grey of 8 bits and a tRNS grey", image_of(2, 8, 0, {{7, 8}}, png::chunk("tRNS", {0, 7})),
         {7, 7, 7, 0, 8, 8, 8, 255}},
        {"grey of 16 bits", image_of(2, 16, 0, {{0xFF, 0xFF, 0x80, 0x00}}), {255, 255, 255, 255, 128, 128, 128, 255}},
        {"grey and alpha", image_of(1, 8, 4, {{10, 20}}), {10, 10, 10, 20}},
        {"RGB", image_of(1, 8, 2, {{1, 2, 3}}), {1, 2, 3, 255}},
        {"RGB of 16 bits", image_of(1, 16, 2, {{0x12, 0x34, 0xFF, 0xFF, 0, 0}}), {18, 255, 0, 255}},
        {"RGB, two pixels", image_of(2, 8, 2, {{1, 2, 3, 1, 2, 4}}), {1, 2, 3, 255, 1, 2, 4, 255}},
        {"RGB and a tRNS colour", image_of(2, 8, 2, {{1, 2, 3, 1, 2, 4}}, png::chunk("tRNS", {0, 1, 0, 2, 0, 3})),
         {1, 2, 3, 0, 1, 2, 4, 255}},
        {"RGBA", image_of(1, 8, 6, {{5, 6, 7, 127}}), {5, 6, 7, 127}},
        {"RGBA of 16 bits", image_of(1, 16, 6, {{0xFF, 0xFF, 0, 0, 1, 1, 0x80, 0}}), {255, 0, 1, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<formats::PngImage> read = formats::read_png_image(c.file);
        // A failed read ends the whole test here, before the result is dereferenced below.
        ASSERT_TRUE(read.ok()) << read.failure().reason;
        EXPECT_FALSE(read->indexed);
        EXPECT_EQ(read->width * read->height * 4, c.rgba.size());
        EXPECT_EQ(read->rgba, c.rgba);
    }

    // Indexed, of 2 bits, a tRNS for its first colour only: the indexes, the palette and the alphas.
    const common::Result<formats::PngImage> indexed =
        formats::read_png_image(image_of(4, 2, 3, {{0x1B}, {0xE4}}, png::joined({png::plte(4), png::chunk("tRNS", {9})})));
    ASSERT_TRUE(indexed.ok()) << indexed.failure().reason;
    EXPECT_TRUE(indexed->indexed);
    // 0x1B unpacks from its high bits to 0 1 2 3 and 0xE4 to 3 2 1 0, so swapped rows or reversed
    // bits would show.
    EXPECT_EQ(indexed->indexes, (Bytes{0, 1, 2, 3, 3, 2, 1, 0}));
    EXPECT_EQ(indexed->palette, (Bytes{0, 255, 0, 1, 254, 0, 2, 253, 1, 3, 252, 1}));
    // The tRNS chunk holds one alpha, 9; colours past its end count as opaque.
    EXPECT_EQ(indexed->alpha, (Bytes{9, 255, 255, 255}));
    EXPECT_TRUE(indexed->rgba.empty());
}

TEST(PngImage, WhatIsNoImageOfATileIsRefusedInOneLine) {
    Bytes wrong_checksum = image_of(1, 8, 2, {{1, 2, 3}});
    // The offset skips the signature (8), the chunk's length and type (8) and its data (13),
    // landing on the checksum's first byte.
    wrong_checksum[8 + 8 + 13] ^= 0xFF;  // IHDR's checksum
    // The 40 bytes cut off later are IEND (12), IDAT's checksum (4), the zlib checksum (4) and the
    // last 20 bytes of the second row.
    const Bytes whole = image_of(40, 8, 2, {Bytes(120, 9), Bytes(120, 9)});
    // The size cases go just past a limit or well over it: 32768 is one more than the widest
    // allowed. The last case claims 30000 x 30000 pixels but supplies a single byte of image data.
    const struct {
        const char* what;
        Bytes file;
        std::string message;  // the whole message, or its start when it ends in "("
    } cases[] = {
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a'}, "not a PNG image (it does not start with the PNG signature)"},
        {"a wrong checksum", wrong_checksum, "is a damaged PNG image ("},
        {"cut inside its image data", Bytes(whole.begin(), whole.end() - 40), "is a damaged PNG image ("},
        {"wider than a tile", png::image(32768, 1, 8, 0, 32768, {}),
         "is a PNG image larger than 32767 pixels across or down, too large for a tile"},
        {"taller than a tile", png::image(1, 40000, 1, 0, 1, {}),
         "is a PNG image larger than 32767 pixels across or down, too large for a tile"},
        {"a palette of 257 colours", png::image(2, 2, 8, 3, 2, png::plte(257)),
         "is an indexed PNG image of 257 colours, more than the 256 a PNG palette may hold"},
        {"a pixel beyond the palette", image_of(2, 8, 3, {{1, 5}}, png::plte(3)),
         "is a damaged PNG image (a pixel is of colour 5, beyond its palette of 3 colours)"},
        {"more pixels than its data could hold",
         png::joined({png::signature, png::ihdr(30000, 30000, 8, 6), png::chunk("IDAT", png::stored_zlib({0})),
                      png::chunk("IEND", {})}),
         "is a damaged PNG image ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<formats::PngImage> read = formats::read_png_image(c.file);
        ASSERT_FALSE(read.ok());
        // For a message ending in "(", only the start is compared, so the detail that follows is
        // free to vary. A reason shorter than that start simply compares unequal.
        if (c.message.ends_with("("))
            EXPECT_EQ(read.failure().reason.substr(0, c.message.size()), c.message) << read.failure().reason;
        else
            EXPECT_EQ(read.failure().reason, c.message);
    }
}
