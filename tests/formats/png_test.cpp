// PNG palettes: the swatch image written, and the palette read from indexed PNGs as paint
// programs make them, however damaged; indexed images of any size written with a transparent
// colour and read back whole.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "format_fixtures.h"
#include "formats/png_indexed.h"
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
    const Bytes written = *write_palette(Format::png, colours, "");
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
    const Bytes written = *write_palette(Format::png, fixtures::every_level_palette(), "");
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

namespace {

// A palette in which every colour differs from its neighbours in every component.
std::array<std::uint8_t, 768> tile_palette() {
    std::array<std::uint8_t, 768> palette{};
    for (std::size_t i = 0; i < 256; ++i) {
        palette[3 * i] = static_cast<std::uint8_t>(i);
        palette[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        palette[3 * i + 2] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return palette;
}

}  // namespace

TEST(Png, IndexedImagesOfAnySizeReadBackWithTheirPaletteAndTransparency) {
    const struct {
        std::uint32_t width;
        std::uint32_t height;
        std::optional<std::uint8_t> transparent;
    } cases[] = {
        {1, 1, std::nullopt}, {5, 3, 255}, {300, 2, 0}, {7, 9, 128}, {2, 300, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Bytes pixels;
        for (std::uint32_t y = 0; y < c.height; ++y)
            for (std::uint32_t x = 0; x < c.width; ++x) pixels.push_back(static_cast<std::uint8_t>(x * 31 + y * 7 + 250));
        const formats::IndexedImage image{c.width, c.height, pixels, tile_palette(), c.transparent};
        const Bytes written = *formats::write_indexed_png(image);
        ASSERT_FALSE(written.empty());

        const Bytes header = chunk_data(written, "IHDR");
        ASSERT_EQ(header.size(), 13u);
        EXPECT_EQ(header[8], 8);  // bits a pixel
        EXPECT_EQ(header[9], 3);  // indexed colour
        const Bytes trns = chunk_data(written, "tRNS");
        if (c.transparent) {
            ASSERT_GT(trns.size(), *c.transparent);
            for (std::size_t i = 0; i < trns.size(); ++i) EXPECT_EQ(trns[i], i == *c.transparent ? 0 : 255) << i;
        } else {
            EXPECT_TRUE(trns.empty());
        }

        const common::Result<formats::IndexedPng> read = formats::read_indexed_png(written);
        ASSERT_TRUE(read.ok()) << read.failure().reason;
        EXPECT_EQ(read->width, c.width);
        EXPECT_EQ(read->height, c.height);
        EXPECT_EQ(read->pixels, pixels);
        EXPECT_EQ(read->palette, Bytes(image.palette.begin(), image.palette.end()));
        ASSERT_EQ(read->alpha.size(), 256u);
        for (std::size_t i = 0; i < 256; ++i)
            EXPECT_EQ(read->alpha[i], c.transparent && i == *c.transparent ? 0 : 255) << i;
    }
}

TEST(Png, NoIndexedImageIsWrittenWithoutPixelsOrWithTheWrongNumber) {
    const Bytes pixels(6, 1);
    const struct { const char* what; std::uint32_t width; std::uint32_t height; std::size_t pixels; } cases[] = {
        {"no columns", 0, 6, 0}, {"no rows", 6, 0, 0}, {"too few pixels", 3, 3, 6}, {"too many", 1, 5, 6},
        {"wider than a PNG may be", 0x80000000u, 1, 6},
    };
    for (const auto& c : cases) {
        const formats::IndexedImage image{c.width, c.height, std::span(pixels).first(c.pixels), tile_palette(), {}};
        EXPECT_FALSE(formats::write_indexed_png(image)) << c.what;
    }
}

TEST(Png, TheSwatchImageReadBackWhole) {
    const game::GamePalette colours = fixtures::every_level_palette();
    const common::Result<formats::IndexedPng> read = formats::read_indexed_png(*write_palette(Format::png, colours, ""));
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    ASSERT_EQ(read->width, 256u);
    ASSERT_EQ(read->height, 256u);
    ASSERT_EQ(read->pixels.size(), 256u * 256u);
    for (unsigned y = 0; y < 256; ++y)
        for (unsigned x = 0; x < 256; ++x)
            ASSERT_EQ(read->pixels[y * 256 + x], y / 16 * 16 + x / 16) << x << ", " << y;
    ASSERT_EQ(read->palette.size(), 768u);
    for (std::size_t i = 0; i < 768; ++i) EXPECT_EQ(read->palette[i], colours.bytes[i] * 4) << i;
    EXPECT_EQ(read->alpha, Bytes(256, 255));
}

TEST(Png, IndexedImagesOfFewerBitsAndShortTransparencyReadAsBytes) {
    // 3 x 2 pixels of 4 bits, rows 1 2 3 and 15 0 9, a palette of 16 colours and transparency for
    // the first two of them only.
    const Bytes rows{0, 0x12, 0x30, 0, 0xF0, 0x90};
    const Bytes file = png::joined({png::signature, png::ihdr(3, 2, 4, 3), png::plte(16),
                                    png::chunk("tRNS", {0, 128}), png::chunk("IDAT", png::stored_zlib(rows)),
                                    png::chunk("IEND", {})});
    const common::Result<formats::IndexedPng> read = formats::read_indexed_png(file);
    ASSERT_TRUE(read.ok()) << read.failure().reason;
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    EXPECT_EQ(read->pixels, (Bytes{1, 2, 3, 15, 0, 9}));
    ASSERT_EQ(read->palette.size(), 48u);
    EXPECT_EQ(Bytes(read->palette.begin() + 3 * 15, read->palette.end()), (Bytes{15, 240, 7}));
    Bytes alpha(16, 255);
    alpha[0] = 0;
    alpha[1] = 128;
    EXPECT_EQ(read->alpha, alpha);
}

TEST(Png, IndexedImagesThatCannotBeReadWhole) {
    const Bytes written = *formats::write_indexed_png({40, 30, Bytes(1200, 7), tile_palette(), 255});
    const struct {
        const char* what;
        Bytes file;
        std::string message;  // the whole message, or its start when it ends in "("
    } cases[] = {
        {"not a PNG", fixtures::bytes_of("GIF89a"), "not a PNG image (it does not start with the PNG signature)"},
        {"truecolour", png::image(4, 2, 8, 2, 12, {}),
         "is a PNG image without a palette of its own (not an indexed-colour image)"},
        {"cut inside the header", Bytes(written.begin(), written.begin() + 20), "is a damaged PNG image ("},
        {"cut inside the image", Bytes(written.begin(), written.end() - 20), "is a damaged PNG image ("},
        {"too wide", png::image(20000, 1, 8, 3, 20000, png::plte(256)),
         "is a PNG image larger than 16384 pixels across or down"},
        {"more pixels than its data could hold",
         png::joined({png::signature, png::ihdr(16384, 16384, 8, 3), png::plte(256),
                      png::chunk("IDAT", png::stored_zlib({0})), png::chunk("IEND", {})}),
#ifdef _WIN32
         // The Windows Imaging Component may refuse it itself, as it opens the image.
         "is a damaged PNG image ("},
#else
         "is a damaged PNG image (its image data is too short for its size)"},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<formats::IndexedPng> read = formats::read_indexed_png(c.file);
        ASSERT_FALSE(read.ok());
        if (c.message.ends_with("("))
            EXPECT_EQ(read.failure().reason.substr(0, c.message.size()), c.message) << read.failure().reason;
        else
            EXPECT_EQ(read.failure().reason, c.message);
    }
}
