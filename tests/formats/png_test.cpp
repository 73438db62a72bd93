// PNG palettes: the swatch image written, and the palette read from indexed PNGs as paint
// programs make them, however damaged.

#include <gtest/gtest.h>

#include <string>

#include "format_fixtures.h"
#include "png_fixture.h"

using namespace formats;
using fixtures::Bytes;
namespace png = fixtures::png;

namespace {

std::uint32_t big_endian32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The data of the first chunk of this type, walking the chunks after the signature.
Bytes chunk_data(const Bytes& file, std::string_view type) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = big_endian32(file, at);
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == type)
            return Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 12 + length;
    }
    return {};
}

// An 8-bit indexed 4 x 2 image with a palette of `count` colours and these chunks before it.
Bytes indexed_image(int count, const Bytes& before_plte = {}) {
    return png::image(4, 2, 8, 3, 4, png::joined({before_plte, png::plte(count)}));
}

}  // namespace

TEST(Png, WritesAnIndexed256x256ImageWhosePaletteIsThePalette) {
    const game::GamePalette colours = fixtures::every_level_palette();
    const Bytes written = write_palette(Format::png, colours, "");
    ASSERT_GT(written.size(), 33u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 8), png::signature);
    const Bytes header = chunk_data(written, "IHDR");
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(big_endian32(header, 0), 256u);  // width
    EXPECT_EQ(big_endian32(header, 4), 256u);  // height
    EXPECT_EQ(header[8], 8);                   // bits a pixel
    EXPECT_EQ(header[9], 3);                   // indexed colour
    Bytes expected;
    for (std::uint8_t level : colours.bytes) expected.push_back(static_cast<std::uint8_t>(level * 4));
    EXPECT_EQ(chunk_data(written, "PLTE"), expected);
    EXPECT_TRUE(chunk_data(written, "tRNS").empty());
}

TEST(Png, ReadsThePaletteOfAnyIndexedImage) {
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"a plain image", indexed_image(256)},
        {"a private chunk before the palette", indexed_image(256, png::chunk("prVt", {1, 2, 3, 4, 5}))},
        {"text and gamma chunks", indexed_image(256, png::joined({png::chunk("tEXt", {'a', 0, 'b'}),
                                                                  png::chunk("gAMA", {0, 0, 0xb1, 0x8f})}))},
        {"transparency after the palette",
         png::image(4, 2, 8, 3, 4, png::joined({png::plte(256), png::chunk("tRNS", {0, 128})}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteResult read = read_palette(Format::png, c.file);
        ASSERT_TRUE(read.ok()) << fixtures::reason_of(read);
        EXPECT_EQ(read->bytes[0], 0);
        EXPECT_EQ(read->bytes[1], 63);
        EXPECT_EQ(read->bytes[3 * 200], 50);
        EXPECT_EQ(read->bytes[3 * 200 + 1], 13);
        EXPECT_EQ(read->bytes[3 * 200 + 2], 25);
    }
}

TEST(Png, RefusesImagesWithoutAWholePalette) {
    const Bytes written = write_palette(Format::png, fixtures::every_level_palette(), "");
    Bytes bad_palette_checksum = indexed_image(256);
    bad_palette_checksum[33 + 8 + 768 + 3] ^= 1;  // the last byte of PLTE's checksum
    const struct {
        const char* what;
        Bytes file;
        std::string message;  // the whole message, or its start when it ends in "("
    } cases[] = {
        {"not a PNG", fixtures::bytes_of("GIF89a"), "not a PNG image (it does not start with the PNG signature)"},
        {"truecolour", png::image(4, 2, 8, 2, 12, {}),
         "is a PNG image without a palette of its own (not an indexed-colour image)"},
        {"grey", png::image(4, 2, 8, 0, 4, {}),
         "is a PNG image without a palette of its own (not an indexed-colour image)"},
        {"16 colours", indexed_image(16), "holds 16 colours, not 256"},
        {"cut inside the header", Bytes(written.begin(), written.begin() + 20), "is a damaged PNG image ("},
        {"cut inside the palette", Bytes(written.begin(), written.begin() + 400), "is a damaged PNG image ("},
        {"cut inside the image", Bytes(written.begin(), written.end() - 30), "is a damaged PNG image ("},
        {"palette checksum wrong", bad_palette_checksum, "is a damaged PNG image ("},
        {"too wide", png::image(20000, 1, 8, 3, 20000, png::plte(256)),
         "is a PNG image larger than 16384 pixels across or down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteResult read = read_palette(Format::png, c.file);
        ASSERT_FALSE(read.ok());
        if (c.message.ends_with("("))
            EXPECT_EQ(fixtures::reason_of(read).substr(0, c.message.size()), c.message)
                << fixtures::reason_of(read);
        else
            EXPECT_EQ(fixtures::reason_of(read), c.message);
    }
}
