/*
 * Drives the message box and the line prompt with a scripted keyboard and examines what they drew.
 * Keys are queued before the call, the dialog runs until a key ends it, and the recorded frames,
 * the edited buffer and the number of unread keys are then checked. Frames keep the picture from
 * while the box was open, whereas area_is_black looks at the screen after it has closed. Columns
 * and rows count from 1, but the row strings are indexed from 0, so substr(20, ...) starts at
 * column 21.
 */
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/headless.h"
#include "support/screen_fixture.h"

using namespace screen;

namespace {

constexpr int enter = 13;
constexpr int escape = 27;
constexpr int backspace = 8;

// The codes "~!E3" and "~@" are markup and do not appear on screen, yet they count towards the
// box's width: 4 + 28 + 2 = 34 characters, and 5 more make 39 columns.
const char dumped[] = "~!E3Palette dumped successfully!~@\n\nPress any key to continue.";

}  // namespace

using Dialogs = HeadlessScreen;

TEST_F(Dialogs, MessageBoxGeometryAndText) {
    headless::push_keys({'x'});
    show_message(dumped);
    ASSERT_EQ(headless::frames_seen(), 1);
    // 3 lines, the longest 34 characters with its codes: column 21, row 11, 39 x 5.
    EXPECT_EQ(headless::frame_row_text(0, 11).substr(20, 39), "\xC9" + std::string(37, '\xCD') + "\xBB");
    EXPECT_EQ(headless::frame_row_text(0, 12).substr(20, 3), "\xBA P");
    // The two blanks at the end show that the closing "~@" left nothing behind.
    EXPECT_EQ(headless::frame_row_text(0, 12).substr(22, 30), "Palette dumped successfully!  ");
    EXPECT_EQ(headless::frame_row_text(0, 14).substr(22, 26), "Press any key to continue.");
    EXPECT_EQ(headless::frame_row_text(0, 15).substr(20, 39), "\xC8" + std::string(37, '\xCD') + "\xBC");
    // Index 59 is column 60, the first one right of the box, which spans columns 21 to 59.
    EXPECT_EQ(headless::frame_row_text(0, 15)[59], ' ');
    EXPECT_EQ(headless::frame_row_text(0, 10).substr(20, 39), std::string(39, ' '));
    // Closed: the whole rectangle is black again.
    EXPECT_TRUE(area_is_black(21, 11, 39, 5));
}

TEST_F(Dialogs, MessageBoxColours) {
    headless::push_keys({'x'});
    show_message(dumped);
    EXPECT_EQ(headless::frame_attribute_at(0, 21, 11), colours(11, 3));  // frame
    EXPECT_EQ(headless::frame_attribute_at(0, 22, 13), colours(11, 3));  // blank inside
    // The E and 3 of the markup are hexadecimal digits: text colour 14 on background 3.
    EXPECT_EQ(headless::frame_attribute_at(0, 23, 12), colours(14, 3));  // "~!E3" first line
    EXPECT_EQ(headless::frame_attribute_at(0, 23, 14), colours(15, 3));  // default text
}

TEST_F(Dialogs, MessageBoxDropsKeysThatAreAlreadyWaiting) {
    headless::push_keys({'a', 'b', 0, 80});
    show_message(dumped);
    EXPECT_EQ(headless::keys_left(), 0);

    // An extended key closes the box whole: its second code does not survive.
    headless::push_keys({0, 80});
    show_message(dumped);
    EXPECT_EQ(headless::keys_left(), 0);

    // A key typed after the box has been drawn and closed is left for what comes next.
    headless::push_keys({'a', headless::pause, 'q'});
    show_message(dumped);
    // The key left over is 'q', the last one pushed.
    EXPECT_EQ(headless::keys_left(), 1);
}

TEST_F(Dialogs, PromptGeometry) {
    // The limit passed is 60 characters, and the buffer has room for those, the terminator and one
    // byte more.
    char buffer[62] = "D3DWATER.PAL";
    headless::push_keys({enter});
    // False means the line was accepted with Enter; Esc gives true.
    EXPECT_FALSE(prompt_line("Enter the filename to write to:", buffer, 60));
    // m = 60: box at column 8, row 12, 65 x 4; text on row 13, field on row 14 from column 10.
    EXPECT_EQ(headless::frame_row_text(0, 12).substr(7, 65), "\xC9" + std::string(63, '\xCD') + "\xBB");
    EXPECT_EQ(headless::frame_row_text(0, 13).substr(9, 31), "Enter the filename to write to:");
    // The field is 61 columns wide, one more than the limit: 12 characters of the name and 49
    // blanks, from column 10 to 70.
    EXPECT_EQ(headless::frame_row_text(0, 14).substr(9, 61), "D3DWATER.PAL" + std::string(49, ' '));
    EXPECT_EQ(headless::frame_row_text(0, 15).substr(7, 65), "\xC8" + std::string(63, '\xCD') + "\xBC");
    EXPECT_TRUE(area_is_black(8, 12, 65, 4));
}

TEST_F(Dialogs, PromptFieldColours) {
    char buffer[62] = "GAME.PAL";
    headless::push_keys({enter});
    prompt_line("Enter the filename to write to:", buffer, 60);
    for (int column = 10; column <= 70; ++column)
        EXPECT_EQ(headless::frame_attribute_at(0, column, 14), colours(0, 7)) << column;
    EXPECT_EQ(headless::frame_attribute_at(0, 71, 14), colours(11, 3));  // inside the box, past the field
    EXPECT_EQ(headless::frame_attribute_at(0, 72, 14), colours(11, 3));  // right edge
    EXPECT_EQ(headless::frame_attribute_at(0, 10, 13), colours(15, 3));  // prompt text
}

// One editing session: the text the field starts with, the keys, and what the buffer and return
// value must be. The key list does not own its codes; they live as long as the array of cases the
// row is written in.
struct EditCase {
    const char* name;
    const char* start;
    std::initializer_list<int> keys;
    const char* result;
    bool cancelled;
};

TEST_F(Dialogs, PromptEditingKeys) {
    const std::string sixty(60, 'a');
    const EditCase cases[] = {
        {"enter keeps the default", "GAME.PAL", {enter}, "GAME.PAL", false},
        {"typing appends", "GAME", {'.', 'P', 'A', 'L', enter}, "GAME.PAL", false},
        {"backspace removes the last", "GAME.PAL", {backspace, backspace, backspace, 'x', enter}, "GAME.x", false},
        {"backspace on empty does nothing", "", {backspace, 'a', enter}, "a", false},
        {"code 127 is a character", "", {127, enter}, "\x7F", false},
        {"controls and high codes ignored", "", {3, 9, 10, 200, 255, 'z', enter}, "z", false},
        {"extended keys type nothing", "", {0, 59, 0, 80, 0, 75, 'k', enter}, "k", false},
        {"extended second code is not Enter or Esc", "a", {0, 13, 0, 27, enter}, "a", false},
        {"escape keeps the edit", "GAME.PAL", {backspace, escape}, "GAME.PA", true},
        {"tilde is stored", "", {'~', 'x', enter}, "~x", false},
    };
    for (const EditCase& c : cases) {
        // Without this, keys left unread by a failing case would be fed to the next one.
        headless::reset();
        char buffer[62];
        std::strcpy(buffer, c.start);
        headless::push_keys(c.keys);
        EXPECT_EQ(prompt_line("Enter the filename to write to:", buffer, 60), c.cancelled) << c.name;
        // The buffer is compared after Esc as well: the edit is made in place and cancelling does
        // not restore the old text.
        EXPECT_STREQ(buffer, c.result) << c.name;
        // This catches a misread extended key that the text would not show. With 0, 13, 0, 27,
        // Enter, taking 13 for Enter would still return "a", but leave three keys behind.
        EXPECT_EQ(headless::keys_left(), 0) << c.name;
    }
}

TEST_F(Dialogs, PromptStopsAtMaxLength) {
    char buffer[62] = "";
    // Five keys more than fit, in a repeating alphabet, so that each position has a known letter.
    for (int i = 0; i < 65; ++i) headless::push_keys({'a' + i % 26});
    headless::push_keys({enter});
    prompt_line("Enter the filename to write to:", buffer, 60);
    EXPECT_EQ(std::strlen(buffer), 60u);
    // The last place holds the 60th key, 'h' (59 % 26 = 7). If extra keys overwrote it, it would
    // be 'm' from the 65th.
    EXPECT_EQ(buffer[59], 'a' + 59 % 26);
    // The terminator belongs at index 60; the byte after it must still be the zero it started as.
    EXPECT_EQ(buffer[61], '\0');
}

TEST_F(Dialogs, FieldShowsTildesThroughTheMarkupWriter) {
    char buffer[62] = "a~xb~~c";
    headless::push_keys({enter});
    prompt_line("Enter the filename to write to:", buffer, 60);
    // The buffer's seven characters show as four: "~x" is taken as a code and vanishes, and "~~"
    // prints one tilde.
    EXPECT_EQ(headless::frame_row_text(0, 14).substr(9, 6), "ab~c  ");
}
