// The exact bytes of the formats whose layout readers depend on.

#include <gtest/gtest.h>

#include <string>

#include "format_fixtures.h"
#include "formats/palette_text.h"

using namespace formats;
using fixtures::Bytes;
using fixtures::text_of;

namespace {

// Colour 0 is (63, 0, 32), colour 1 (1, 2, 3), every other colour (0, 0, 0).
game::GamePalette sample_palette() {
    // The empty braces zero the whole palette, which is what makes colours 2 to 255 black; the
    // copy below sets just the first six bytes.
    game::GamePalette colours{};
    const std::uint8_t first[] = {63, 0, 32, 1, 2, 3};
    std::copy(std::begin(first), std::end(first), colours.bytes);
    return colours;
}

}  // namespace

TEST(Writers, JascIsWhatTheInteractiveProgramWrites) {
    const Bytes written = *write_palette(Format::jasc, sample_palette(), "ignored");
    formats::PaletteText text;
    formats::format_palette_text(sample_palette(), text);
    EXPECT_EQ(text_of(written), std::string(text.bytes, text.length));
    EXPECT_EQ(text_of(written).substr(0, 40), "JASC-PAL\r\n0100\r\n256\r\n252 0 128\r\n4 8 12\r\n");
}

TEST(Writers, GimpInGimpsOwnLayoutWithANameOnEveryLine) {
    const std::string text = text_of(*write_palette(Format::gimp, sample_palette(), "D3DWATER"));
    std::string expected =
        "GIMP Palette\n"
        "Name: D3DWATER\n"
        "Columns: 16\n"
        "#\n"
        "252   0 128\tIndex 0\n"
        "  4   8  12\tIndex 1\n";
    for (int i = 2; i < 256; ++i) expected += "  0   0   0\tIndex " + std::to_string(i) + "\n";
    EXPECT_EQ(text, expected);
}

TEST(Writers, GimpNameStaysOnItsLine) {
    const std::string text = text_of(*write_palette(Format::gimp, sample_palette(), "a\nb\rc"));
    EXPECT_EQ(text.substr(0, 24), "GIMP Palette\nName: a b c");
}

TEST(Writers, ActIsExactly768BytesOfEightBitLevels) {
    const Bytes written = *write_palette(Format::act, sample_palette(), "");
    ASSERT_EQ(written.size(), 768u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 7), (Bytes{252, 0, 128, 4, 8, 12, 0}));
    EXPECT_EQ(*write_palette(Format::raw, sample_palette(), ""), written);
}

TEST(Writers, VgaIsTheGameBytes) {
    const game::GamePalette colours = fixtures::every_level_palette();
    EXPECT_EQ(*write_palette(Format::vga, colours, ""), Bytes(colours.bytes, colours.bytes + 768));
}

TEST(Writers, RiffHeaderDataChunkAndEntries) {
    const Bytes written = *write_palette(Format::riff, sample_palette(), "");
    ASSERT_EQ(written.size(), 1048u);
    const Bytes header{'R', 'I', 'F', 'F', 0x10, 0x04, 0, 0, 'P', 'A', 'L', ' ',
                       'd', 'a', 't', 'a', 0x04, 0x04, 0, 0, 0x00, 0x03, 0x00, 0x01};
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 24), header);
    EXPECT_EQ(Bytes(written.begin() + 24, written.begin() + 36), (Bytes{252, 0, 128, 0, 4, 8, 12, 0, 0, 0, 0, 0}));
}

TEST(Writers, HexLowerCaseOneColourALine) {
    const std::string text = text_of(*write_palette(Format::hex, sample_palette(), ""));
    EXPECT_EQ(text.size(), 256u * 7);
    EXPECT_EQ(text.substr(0, 21), "fc0080\n04080c\n000000\n");
}

TEST(Writers, PaintNetFirstLineCommentsAndOpaqueColours) {
    const std::string text = text_of(*write_palette(Format::paintnet, sample_palette(), "D3DWATER"));
    EXPECT_EQ(text.substr(0, 26), "; paint.net Palette File\r\n");
    const std::size_t colours = text.find("\r\nFF") + 2;
    EXPECT_EQ(text.substr(colours, 20), "FFFC0080\r\nFF04080C\r\n");
    EXPECT_NE(text.find("; Palette: D3DWATER\r\n"), std::string::npos);
    EXPECT_EQ(text.size() - colours, 256u * 10);
}
