/*
 * Checks that a PALETTE.DAT image is split into palette, shade tables, translucency table and
 * trailing bytes, and that assembling those parts gives a file that parses back to them. Synthetic
 * files with a chosen size and shade count drive both the accepted layouts and the exact refusal
 * messages. A separate test covers finding the colours that no shade changes.
 */
#include "game/palette_dat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/failure_text.h"

using namespace game;

namespace {

// A file of `size` bytes stating `shades` shades, every byte after the count numbered so that
// misplaced parts show.
std::vector<std::uint8_t> file_of(std::size_t size, int shades) {
    // The pattern repeats every 256 bytes, because the value is cut to one byte, so a part
    // misplaced by a whole table would hold the same contents. That is why the layout test
    // compares addresses as well.
    std::vector<std::uint8_t> file(size);
    for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The count needs bytes 768 and 769, so shorter files ignore `shades`. It is stored low byte
    // first: 257 becomes 1, 1.
    if (size >= 770) {
        file[768] = static_cast<std::uint8_t>(shades & 0xff);
        file[769] = static_cast<std::uint8_t>(shades >> 8);
    }
    return file;
}

}  // namespace

TEST(PaletteDat, SplitsIntoItsParts) {
    // A file without trailing bytes takes 768 + 2 + 256 * shades + 65536 bytes; 32 shades give
    // 74498. The cases include both ends of the allowed range, 1 and 256 shades.
    const struct {
        std::size_t size;
        int shades;
        std::size_t trailing;
    } cases[] = {
        {74498, 32, 0},
        {74498 + 8192, 32, 8192},  // Duke Nukem 3D's own file has 8,192 more bytes
        {768 + 2 + 256 + 65536, 1, 0},
        {768 + 2 + 256 * 256 + 65536 + 1, 256, 1},
        {768 + 2 + 64 * 256 + 65536, 64, 0},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> file = file_of(c.size, c.shades);
        const common::Result<PaletteDatLayout> parsed = parse_palette_dat(file);
        ASSERT_TRUE(parsed) << c.size << ": " << reason_of(parsed);
        const PaletteDatLayout& layout = *parsed;
        EXPECT_TRUE(layout.has_tables);
        EXPECT_EQ(layout.shades, c.shades);
        EXPECT_EQ(std::vector<std::uint8_t>(layout.colours.bytes, layout.colours.bytes + 768),
                  std::vector<std::uint8_t>(file.begin(), file.begin() + 768));
        // The tables are views into `file`, not copies, so the file's bytes must outlive the
        // layout.
        EXPECT_EQ(layout.shade_tables.data(), file.data() + 770);
        EXPECT_EQ(layout.shade_tables.size(), static_cast<std::size_t>(c.shades) * 256);
        EXPECT_EQ(layout.translucency.data(), file.data() + 770 + c.shades * 256);
        EXPECT_EQ(layout.translucency.size(), 65536u);
        EXPECT_EQ(layout.trailing.size(), c.trailing);
        // This holds with nothing trailing too: the empty view must then sit at the end of the
        // file.
        EXPECT_EQ(layout.trailing.data() + layout.trailing.size(), file.data() + file.size());
    }
}

// Exactly 768 bytes is a valid file without a shade count. Byte 767 is 252 here, so parsing does
// not refuse palette bytes above the 6-bit maximum of 63.
TEST(PaletteDat, PaletteAloneHasNoTables) {
    const std::vector<std::uint8_t> file = file_of(768, 0);
    const common::Result<PaletteDatLayout> parsed = parse_palette_dat(file);
    ASSERT_TRUE(parsed) << reason_of(parsed);
    const PaletteDatLayout& layout = *parsed;
    EXPECT_FALSE(layout.has_tables);
    EXPECT_EQ(layout.shades, 0);
    EXPECT_TRUE(layout.shade_tables.empty());
    EXPECT_TRUE(layout.translucency.empty());
    EXPECT_TRUE(layout.trailing.empty());
    EXPECT_EQ(layout.colours.bytes[767], file[767]);
}

// Sizes and counts sit just outside the limits: 767 and 769 bytes surround the bare palette, 0 and
// 257 shades surround the allowed range, and 74497 is one byte short for 32 shades. The count is
// judged before the size it implies, so 257 shades gets the range message although the file is
// also too short for them.
TEST(PaletteDat, RefusesWhatDoesNotFitWithTheSizes) {
    const struct {
        std::size_t size;
        int shades;
        const char* error;
    } cases[] = {
        {0, 0, "has 0 bytes, fewer than the 768 bytes of a palette"},
        {767, 0, "has 767 bytes, fewer than the 768 bytes of a palette"},
        {769, 0, "has 769 bytes: it ends inside the number of shades after the palette"},
        {74498, 0, "states 0 shades; a palette file has 1 to 256"},
        {74498, 257, "states 257 shades; a palette file has 1 to 256"},
        {74498, 65535, "states 65535 shades; a palette file has 1 to 256"},
        {74497, 32, "states 32 shades, which with the translucency table need 74498 bytes, but it has 74497 bytes"},
        {770, 1, "states 1 shades, which with the translucency table need 66562 bytes, but it has 770 bytes"},
        {74498, 33, "states 33 shades, which with the translucency table need 74754 bytes, but it has 74498 bytes"},
    };
    for (const auto& c : cases) {
        // Exactly as long as stated, so that reading past the end is caught by the sanitizers.
        const std::vector<std::uint8_t> file = file_of(c.size, c.shades);
        const common::Result<PaletteDatLayout> parsed =
            parse_palette_dat(std::span<const std::uint8_t>(file.data(), file.size()));
        EXPECT_EQ(reason_of(parsed), c.error) << c.size << " bytes, " << c.shades << " shades";
    }
}

// A colour counts only if its entry equals its own index in each of the shade tables. Indices 9
// and 10 fail at just the last and just the first shade, so checking one end alone would wrongly
// accept one of them.
TEST(PaletteDat, FullbrightColoursMapToThemselvesAtEveryShade) {
    std::vector<std::uint8_t> tables(4 * 256, 0);
    for (int shade = 0; shade < 4; ++shade) {
        tables[shade * 256 + 7] = 7;                      // fullbright
        tables[shade * 256 + 200] = 200;                  // fullbright
        tables[shade * 256 + 9] = shade == 3 ? 1 : 9;     // darkens at the last shade only
        tables[shade * 256 + 10] = shade == 0 ? 4 : 10;   // not itself at shade 0
    }
    const std::bitset<256> fullbright = fullbright_colours(tables, 4);
    std::bitset<256> expected;
    expected.set(0);  // every shade of index 0 is 0 here
    expected.set(7);
    expected.set(200);
    EXPECT_EQ(fullbright, expected);
    // With no shades the condition would hold for every colour by default, yet the result must be
    // empty.
    EXPECT_TRUE(fullbright_colours({}, 0).none());
}

TEST(PaletteDat, AssembledFileParsesBackToItsParts) {
    GamePalette colours{};
    for (int i = 0; i < 768; ++i) colours.bytes[i] = static_cast<std::uint8_t>(i % 64);
    // The shade count is not passed on its own; it follows from the table bytes, 768 / 256 = 3.
    // The parts have different fill values so that swapped ones show.
    const std::vector<std::uint8_t> shades(3 * 256, 11);
    const std::vector<std::uint8_t> translucency(65536, 22);
    const std::vector<std::uint8_t> trailing = {1, 2, 3};
    const std::vector<std::uint8_t> file = assemble_palette_dat(colours, shades, translucency, trailing);
    ASSERT_EQ(file.size(), palette_dat_size(3) + 3);
    EXPECT_EQ(file[768], 3);
    EXPECT_EQ(file[769], 0);
    const common::Result<PaletteDatLayout> parsed = parse_palette_dat(file);
    ASSERT_TRUE(parsed) << reason_of(parsed);
    const PaletteDatLayout& layout = *parsed;
    EXPECT_EQ(std::vector<std::uint8_t>(layout.colours.bytes, layout.colours.bytes + 768),
              std::vector<std::uint8_t>(colours.bytes, colours.bytes + 768));
    EXPECT_EQ(std::vector<std::uint8_t>(layout.shade_tables.begin(), layout.shade_tables.end()), shades);
    EXPECT_EQ(std::vector<std::uint8_t>(layout.translucency.begin(), layout.translucency.end()), translucency);
    EXPECT_EQ(std::vector<std::uint8_t>(layout.trailing.begin(), layout.trailing.end()), trailing);
    // 256 shades: the count's high byte.
    const std::vector<std::uint8_t> many(256 * 256, 0);
    // 256 is 0x0100, so the low byte is 0 and the high byte 1; reading the low byte alone would
    // give 0 shades, which the parser refuses.
    const std::vector<std::uint8_t> big = assemble_palette_dat(colours, many, translucency, {});
    EXPECT_EQ(big[768], 0);
    EXPECT_EQ(big[769], 1);
    EXPECT_EQ(parse_palette_dat(big)->shades, 256);
}
