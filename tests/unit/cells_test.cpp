/*
 * Draws cells, filled areas, boxes and marked-up text on a headless screen and reads the
 * characters and attributes back. Columns run from 1 to 80 and rows from 1 to 26. Cells, areas and
 * boxes are cut off at the edges, whereas text runs on into the next row until the grid ends. The
 * tests count on a black screen at the start, and loops over several cases reset it before each
 * one.
 */
#include "screen/cells.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "support/screen_fixture.h"

using namespace screen;

using Cells = HeadlessScreen;

TEST_F(Cells, PutCellWritesOnlyInsideTheGrid) {
    struct Case { int column, row; bool written; };
    const Case cases[] = {
        {0, 5, false}, {81, 5, false}, {5, 0, false}, {5, 27, false}, {-1, -1, false},
        {1, 1, true}, {80, 25, true}, {80, 26, true}, {1, 26, true},
    };
    for (const Case& c : cases) {
        headless::reset();
        put_cell(static_cast<std::int16_t>(c.column), static_cast<std::int16_t>(c.row), 'X', 14, 1);
        int written = 0;
        // Searches the whole grid, not just the target, so a cell that wrapped is found as well:
        // column 81 of row 5 could otherwise turn up as column 1 of row 6.
        for (int row = 1; row <= 26; ++row)
            for (int column = 1; column <= 80; ++column)
                if (headless::character_at(column, row) == 'X') {
                    ++written;
                    EXPECT_EQ(column, c.column);
                    EXPECT_EQ(row, c.row);
                    EXPECT_EQ(headless::attribute_at(column, row), colours(14, 1));
                }
        EXPECT_EQ(written, c.written ? 1 : 0) << c.column << "," << c.row;
    }
}

TEST_F(Cells, ClearScreenBlanksAllRowsIncludingTheHiddenOne) {
    // The last cell of the hidden row, which a clear of only 25 rows would miss.
    put_cell(80, 26, 'Z', 15, 3);
    write_markup(1, 1, "garbage", 14, 1);
    clear_screen(0);
    EXPECT_TRUE(area_is_black(1, 1, 80, 26));
}

TEST_F(Cells, FillAreaWithAZeroSizeChangesNothing) {
    fill_area(10, 10, 0, 5, 0, 7);
    fill_area(10, 10, 5, 0, 0, 7);
    EXPECT_TRUE(area_is_black(1, 1, 80, 26));
    // Of the 25 cells asked for, four are on the grid: columns 79 and 80 in rows 25 and 26.
    fill_area(79, 25, 5, 5, 0, 7);  // runs off the right and the bottom
    EXPECT_EQ(headless::attribute_at(80, 26), colours(0, 7));
    EXPECT_EQ(headless::attribute_at(1, 26), colours(7, 0));  // nothing wrapped round
    EXPECT_EQ(headless::attribute_at(79, 25), colours(0, 7));
}

TEST_F(Cells, TwoByTwoBoxIsFourCorners) {
    // With a width and height of 2 nothing is left between the corners, so no edge piece may
    // appear. The texts read one column more on each side to catch one.
    draw_double_box(5, 5, 2, 2, 15, 1);
    EXPECT_EQ(headless::row_text(5, 4, 7), " \xC9\xBB ");
    EXPECT_EQ(headless::row_text(6, 4, 7), " \xC8\xBC ");
    EXPECT_TRUE(area_is_black(5, 4, 2, 1));
    EXPECT_TRUE(area_is_black(5, 7, 2, 1));
}

TEST_F(Cells, BoxesHaveTheirFrameCharactersAndABlankInside) {
    draw_single_box(1, 1, 5, 4, 1, 3);
    EXPECT_EQ(headless::row_text(1, 1, 5), "\xDA\xC4\xC4\xC4\xBF");
    EXPECT_EQ(headless::row_text(2, 1, 5), "\xB3   \xB3");
    EXPECT_EQ(headless::row_text(3, 1, 5), "\xB3   \xB3");
    EXPECT_EQ(headless::row_text(4, 1, 5), "\xC0\xC4\xC4\xC4\xD9");
    for (int c = 1; c <= 5; ++c)
        for (int r = 1; r <= 4; ++r) EXPECT_EQ(headless::attribute_at(c, r), colours(1, 3));
    EXPECT_TRUE(area_is_black(6, 1, 1, 4));

    draw_double_box(10, 10, 4, 3, 15, 1);
    EXPECT_EQ(headless::row_text(10, 10, 13), "\xC9\xCD\xCD\xBB");
    EXPECT_EQ(headless::row_text(11, 10, 13), "\xBA  \xBA");
    EXPECT_EQ(headless::row_text(12, 10, 13), "\xC8\xCD\xCD\xBC");
}

TEST_F(Cells, BoxCellsOffTheScreenAreSkipped) {
    // The box would cover columns 78 to 82 and rows 24 to 28. Its right and bottom edges fall
    // outside, so column 80 shows a plain edge piece instead of a corner, and so does row 26.
    draw_single_box(78, 24, 5, 5, 15, 1);
    EXPECT_EQ(headless::character_at(78, 24), 0xDA);
    EXPECT_EQ(headless::character_at(80, 24), 0xC4);
    EXPECT_EQ(headless::character_at(78, 26), 0xB3);
    EXPECT_EQ(headless::character_at(1, 25), ' ');  // nothing wrapped to the next row
}

struct MarkupCase {
    const char* name;
    const char* text;
    const char* shown;      // characters from the start column on
    const char* colour_of;  // per shown character: 'd' default (15 on 1), or a hex pair below
    int other;              // the attribute that 'o' stands for
};

// "~!" takes a foreground and a background digit, and "~@" returns to the starting colours. Each
// digit counts by itself: in "~!e3" the lower-case e is ignored and the foreground stays 15, but
// the background still becomes 3. A code cut short by the end of the text draws nothing.
TEST_F(Cells, MarkupCodes) {
    const MarkupCase cases[] = {
        {"highlight then default", "~!E1X~@tract", "Xtract", "oddddd", colours(14, 1)},
        {"default first", "E~!E1X~@tract", "EXtract", "doddddd", colours(14, 1)},
        {"double tilde", "a~~b", "a~b", "ddd", 0},
        {"tilde and other", "a~xb", "ab", "dd", 0},
        {"lower-case digit keeps foreground", "~!e3Z", "Z", "o", colours(15, 3)},
        {"invalid background keeps it", "~!C?Z", "Z", "o", colours(12, 1)},
        {"code cut short", "ab~", "ab", "dd", 0},
        {"colour code cut short", "ab~!C", "ab", "dd", 0},
        {"colours persist", "~!C3ab", "ab", "oo", colours(12, 3)},
    };
    for (const MarkupCase& c : cases) {
        headless::reset();
        write_markup(3, 2, c.text, 15, 1);
        const std::string expected = c.shown;
        EXPECT_EQ(headless::row_text(2, 3, 2 + static_cast<int>(expected.size())), expected) << c.name;
        // The cell after the expected text must be blank, which shows that no part of a code was
        // drawn.
        EXPECT_EQ(headless::character_at(3 + static_cast<int>(expected.size()), 2), ' ') << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const int want = c.colour_of[i] == 'd' ? colours(15, 1) : c.other;
            EXPECT_EQ(headless::attribute_at(3 + static_cast<int>(i), 2), want) << c.name << " at " << i;
        }
    }
}

TEST_F(Cells, MarkupRunsOnIntoTheNextRowAndStopsAtTheEndOfTheGrid) {
    write_markup(79, 1, "abcd", 15, 1);
    EXPECT_EQ(headless::row_text(1, 79, 80), "ab");
    EXPECT_EQ(headless::row_text(2, 1, 2), "cd");

    write_markup(79, 26, "xyz", 15, 1);  // "z" would be cell 2,080: not drawn
    EXPECT_EQ(headless::row_text(26, 79, 80), "xy");

    headless::reset();
    // Text may run past the end of a row but not start outside the grid: column 81 of row 5 is not
    // taken as column 1 of row 6.
    write_markup(0, 5, "hidden", 15, 1);
    write_markup(81, 5, "hidden", 15, 1);
    write_markup(1, 27, "hidden", 15, 1);
    EXPECT_TRUE(area_is_black(1, 1, 80, 26));
}
