/*
 * Runs the shell's main loop, title bar and closing text on a headless screen and compares what
 * they drew. A test queues all its keys before it calls run_main_loop, which runs until it reads
 * the quit key, and afterwards looks at the recorded frames by number, counted from 0. The loop is
 * not relied on for the title bar, so a test that checks the bar draws it first.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/headless.h"
#include "support/screen_fixture.h"
#include "support/temporary_directory.h"
#include "support/temporary_file.h"

using namespace shell;

namespace {

// The program looks for its files in the current directory; these tests must not find any.
struct Program : HeadlessScreen {
    TemporaryDirectory directory;
};

// The main menu's title on its top edge (the text " Main Menu " also ends "Back to Main Menu").
const char main_menu_title[] = "\xCD Main Menu \xCD";

// Collects the text through a real stream: the file is written, rewound and read back to its end.
// Without the rewind, reading would start where the writing stopped.
std::string closing_text() {
    std::FILE* file = temporary_file();
    print_closing_text(file);
    std::rewind(file);
    std::string text;
    // An int holds EOF as well as every byte value; a char could confuse byte 0xFF with the end.
    for (int c; (c = std::fgetc(file)) != EOF;) text.push_back(static_cast<char>(c));
    std::fclose(file);
    return text;
}

}  // namespace

TEST_F(Program, TitleBar) {
    draw_title_bar();
    EXPECT_EQ(headless::row_text(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
    EXPECT_EQ(headless::row_text(2).substr(0, 19), "\xB3 Paltrove  v0.1a  ");
    EXPECT_EQ(headless::row_text(2)[79], '\xB3');
    EXPECT_EQ(headless::row_text(3).substr(0, 2), "\xB3 ");
    EXPECT_EQ(headless::row_text(3).substr(2, std::string(attribution_line).size()), attribution_line);
    EXPECT_EQ(headless::row_text(4), "\xC0" + std::string(78, '\xC4') + "\xD9");
    for (int column = 1; column <= 80; ++column)
        for (int row = 1; row <= 4; ++row) ASSERT_EQ(headless::attribute_at(column, row), colours(1, 3));
    EXPECT_TRUE(area_is_black(1, 5, 80, 22));
}

TEST_F(Program, QuitAtTheFirstMenu) {
    headless::push_keys({'q'});
    run_main_loop();
    EXPECT_EQ(headless::keys_left(), 0);
    EXPECT_EQ(headless::frames_seen(), 1);
}

TEST_F(Program, BackFromAPaletteMenuRedrawsTheMainMenu) {
    draw_title_bar();
    // Each key answers one frame, so frame n is the screen at which key n was typed: E at 0, b at
    // 1, u at 2, B at 3 and Q at 4.
    headless::push_keys({'E', 'b', 'u', 'B', 'Q'});
    run_main_loop();
    ASSERT_EQ(headless::frames_seen(), 5);
    EXPECT_TRUE(headless::frame_shows(0, main_menu_title));
    EXPECT_TRUE(headless::frame_shows(1, " Extract Duke3D Palette "));
    EXPECT_FALSE(headless::frame_shows(1, main_menu_title));
    EXPECT_TRUE(headless::frame_shows(2, main_menu_title));
    EXPECT_TRUE(headless::frame_shows(3, " Update Duke3D Palette "));
    EXPECT_TRUE(headless::frame_shows(4, main_menu_title));
    EXPECT_TRUE(area_is_black(1, 5, 80, 22));
    EXPECT_EQ(headless::row_text(2).substr(2, 15), "Paltrove  v0.1a");
}

// Frame 1 is the palette menu and frame 2 the prompt. Escape skips that menu on the way back, and
// the empty directory shows that no output file was begun.
TEST_F(Program, EscapeAtThePromptGoesStraightBackToTheMainMenu) {
    headless::push_keys({'e', 'w', 27, 'q'});
    run_main_loop();
    ASSERT_EQ(headless::frames_seen(), 4);
    EXPECT_TRUE(headless::frame_shows(2, "Enter the filename to write to:"));
    EXPECT_TRUE(headless::frame_shows(2, "D3DWATER.PAL"));
    EXPECT_TRUE(headless::frame_shows(3, main_menu_title));
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()));
}

TEST_F(Program, EveryEntryReturnsToTheMainMenu) {
    // Each operation finds no game file here and shows its open message; a key closes it.
    using headless::pause;
    // x and p lead straight to a prompt, while e and u need a second key in their palette menu; 13
    // accepts the offered name.
    headless::push_keys({'x', 13, pause, ' ', 'p', 13, pause, ' ', 'e', 't', 13, pause, ' ',
                         'u', '3', 13, pause, ' ', 'q'});
    run_main_loop();
    EXPECT_EQ(headless::keys_left(), 0);
    EXPECT_TRUE(headless::frame_shows(headless::frames_seen() - 1, main_menu_title));
    EXPECT_NE(headless::last_frame_showing("Error opening PALETTE.DAT!"), -1);
    EXPECT_NE(headless::last_frame_showing("Error opening LOOKUP.DAT!"), -1);
}

TEST_F(Program, LeavingClearsTheScreenAndShowsTheCursorAtTheTopLeft) {
    draw_title_bar();
    headless::push_keys({'q'});
    run_main_loop();
    // Hidden and moved away first, so the cursor checks below pass only if leave_screen itself
    // shows it and puts it back.
    platform::hide_cursor();
    platform::place_cursor(40, 12);
    leave_screen();
    EXPECT_TRUE(area_is_black(1, 1, 80, 26));
    EXPECT_TRUE(headless::cursor_visible());
    EXPECT_EQ(headless::cursor_column(), 1);
    EXPECT_EQ(headless::cursor_row(), 1);
}

TEST(ClosingText, NineLines) {
    // Nine newlines: title, attribution, two blank lines, four lines of text and a last blank one.
    const std::string expected = std::string("Paltrove  v0.1a\n") + attribution_line + "\n\n\n" +
        "comments and bug reports are welcome at paltrove@example.org. Visit\n"
        "my website at https://www.example.org/paltrove/ for more information\n"
        "on this program and others that I may happen to write. See PALTROVE.TXT\n"
        "for details.\n\n";
    EXPECT_EQ(closing_text(), expected);
}
