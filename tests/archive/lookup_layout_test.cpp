// LOOKUP.DAT's own layout: the swap tables its first byte counts, then the five palettes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/lookup_layout.h"
#include "game/palettes.h"
#include "support/failure_text.h"

// The palettes start after the count byte and 257 bytes for each table: 1 + 25 * 257 = 6426. Five
// palettes of 768 bytes add 3840, which makes 10266. With 255 tables they start at 65536, one more
// than 16 bits can hold.
TEST(LookupLayout, PalettesFollowTheSwapTables) {
    const struct { std::uint8_t tables; std::uint64_t first; std::uint64_t needed; } cases[] = {
        {25, 6426, 10266}, {0, 1, 3841}, {1, 258, 4098}, {255, 65536, 69376},
    };
    for (const auto& c : cases) {
        const game::LookupLayout layout = game::lookup_layout(c.tables);
        EXPECT_EQ(layout.swap_tables, c.tables);
        // The cast makes a failure print a number, as a std::uint8_t is printed as a character.
        EXPECT_EQ(layout.palettes_offset, c.first) << int{c.tables};
        EXPECT_EQ(layout.size_needed, c.needed) << int{c.tables};
        for (int i = 0; i < game::lookup_palette_count; ++i)
            EXPECT_EQ(layout.palette_offset(i), c.first + 768 * static_cast<std::uint64_t>(i));
    }
}

TEST(LookupLayout, TheGamesOwnFileIsWhereTheInteractiveProgramLooks) {
    // The fixed offsets agree with the computed ones for 25 tables; another count would move the
    // palettes by 257 bytes a table.
    const game::LookupLayout layout = game::lookup_layout(25);
    for (int i = 0; i < game::lookup_palette_count; ++i)
        EXPECT_EQ(layout.palette_offset(i), static_cast<std::uint64_t>(game::lookup_palette(i).fixed_offset));
}

TEST(LookupLayout, AFileTooShortForItsLayoutIsRefused) {
    const std::vector<std::uint8_t> start = {25, 0, 0};
    const std::vector<std::uint8_t> one_table = {1};
    const struct {
        // Only the first bytes are handed over and the file's size is given apart, so three bytes
        // are enough to check a file of 10266. The limit is inclusive: 10266 passes and 10265
        // fails, and a longer file is accepted.
        std::vector<std::uint8_t> start;
        std::uint64_t size;
        const char* error;
    } cases[] = {
        {start, 10266, ""},
        {start, 20000, ""},
        {start, 10265, "holds 10265 bytes, fewer than the 10266 its layout needs (25 swap tables, then five palettes)"},
        {start, 1, "holds 1 byte, fewer than the 10266 its layout needs (25 swap tables, then five palettes)"},
        {one_table, 4097, "holds 4097 bytes, fewer than the 4098 its layout needs (1 swap table, then five palettes)"},
        {{}, 0, "is empty, but a LOOKUP.DAT starts with the number of its swap tables"},
    };
    for (const auto& c : cases) {
        const common::Result<game::LookupLayout> layout = game::check_lookup_layout(c.start, c.size);
        EXPECT_EQ(reason_of(layout), c.error) << c.size;
        // The accepted cases both have 25 tables, hence the one offset; a refused file has no
        // layout to look into.
        if (layout) {
            EXPECT_EQ(layout->palettes_offset, 6426u);
        }
    }
}
