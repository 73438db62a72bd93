/*
 * Runs both kinds of menu on a headless screen with scripted keys, then checks the returned
 * choice, the bells rung and the drawn text and colours. Keys are queued before each menu call,
 * because the call goes on reading until a key picks an item. The screen is recorded as a frame at
 * each key read, so frame 0 shows the menu as first drawn, while row_text shows what is left once
 * it has closed. Columns and rows count from 1, string positions from 0.
 */
#include "shell/menus.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless.h"
#include "screen/cells.h"
#include "support/screen_fixture.h"

using namespace shell;

using Menus = HeadlessScreen;

// The key list only refers to its codes. The braces of the tables below keep those codes alive as
// long as the table, so a copied case must not outlive it.
struct KeyCase {
    std::initializer_list<int> keys;
    int result;
    // One bell per key that picks nothing. An extended key arrives as two codes, 0 and a second
    // one, but rings once: 0, 80, 'x' gives one bell.
    int bells;
};

TEST_F(Menus, MainMenuKeys) {
    const KeyCase cases[] = {
        {{'q'}, 1, 0}, {{'Q'}, 1, 0}, {{'e'}, 2, 0}, {{'U'}, 3, 0}, {{'x'}, 4, 0}, {{'p'}, 5, 0},
        {{13, 27, ' ', '0', '1', '9', 3, 'q'}, 1, 7},  // Enter, Esc, Space, digits, Ctrl-C ring
        {{0, 80, 'x'}, 4, 1},                          // Down: second code is "P"
        {{0, 81, 'e'}, 2, 1},                          // Page Down: second code is "Q"
        {{0, 59, 0, 72, 0, 16, 'u'}, 3, 3},            // F1, Up, Alt-Q
        {{'b', 'w', 'q'}, 1, 2},                       // palette menu keys mean nothing here
    };
    for (const KeyCase& c : cases) {
        headless::reset();
        headless::push_keys(c.keys);
        EXPECT_EQ(run_main_menu(), c.result);
        EXPECT_EQ(headless::bells(), c.bells);
        // Nothing may be left over: had the 80 of Down been taken for "P", the menu would have
        // returned early with 'x' still queued.
        EXPECT_EQ(headless::keys_left(), 0);
    }
}

TEST_F(Menus, PaletteMenuKeys) {
    const KeyCase cases[] = {
        {{'b'}, 1, 0}, {{'W'}, 2, 0}, {{'n'}, 3, 0}, {{'t'}, 4, 0}, {{'3'}, 5, 0}, {{'e'}, 6, 0},
        {{'0', '1', '2', '4', '5', '6', '7', '8', '9', 'B'}, 1, 9},
        {{13, 27, ' ', 3, 'q', 'x', 'p', 'u', 'w'}, 2, 8},
        {{0, 'B', 0, 'W', 'n'}, 3, 2},  // extended keys whose second code is a hot key
    };
    // Both palette menus must answer the same keys with the same numbers; the title in the failure
    // text tells which one did not.
    for (const Menu* menu : {&extract_palette_menu, &update_palette_menu}) {
        for (const KeyCase& c : cases) {
            headless::reset();
            headless::push_keys(c.keys);
            EXPECT_EQ(run_palette_menu(*menu), c.result) << menu->title;
            EXPECT_EQ(headless::bells(), c.bells) << menu->title;
        }
    }
}

TEST_F(Menus, MainMenuDrawing) {
    headless::push_keys({'q'});
    run_main_menu();
    // Frame at columns 15 to 64, rows 7 to 16; title on the top edge from column 17.
    const std::string top = headless::frame_row_text(0, 7);
    // Column 15 is string position 14, so the edge adds up as 14 + 2 + 11 + 36 + 1 = 64, the last
    // column of the frame.
    EXPECT_EQ(top.substr(14, 2), "\xC9\xCD");
    EXPECT_EQ(top.substr(16, 11), " Main Menu ");
    EXPECT_EQ(top.substr(27, 37), std::string(36, '\xCD') + "\xBB");
    EXPECT_EQ(headless::frame_row_text(0, 16).substr(14, 50), "\xC8" + std::string(48, '\xCD') + "\xBC");
    const char* labels[] = {"Extract Duke Nukem 3D-specific Palettes", "Update Duke Nukem 3D-specific Palettes",
                            "EXtract Build Game Palette", "UPdate Build Game Palette", "", "Quit"};
    for (int i = 0; i < 6; ++i) {
        const std::string label = labels[i];
        // The extra blank proves that the label ends there. For the empty label it tests a single
        // cell, so the whole row 13 is checked separately below.
        EXPECT_EQ(headless::frame_row_text(0, 9 + i).substr(18, label.size() + 1), label + " ") << label;
    }
    EXPECT_EQ(headless::frame_row_text(0, 13).substr(15, 48), std::string(48, ' '));

    EXPECT_EQ(headless::frame_attribute_at(0, 15, 7), colours(15, 1));
    EXPECT_EQ(headless::frame_attribute_at(0, 17, 7), colours(14, 1));  // title
    EXPECT_EQ(headless::frame_attribute_at(0, 19, 9), colours(14, 1));  // "E" of Extract
    EXPECT_EQ(headless::frame_attribute_at(0, 20, 9), colours(15, 1));
    EXPECT_EQ(headless::frame_attribute_at(0, 19, 11), colours(15, 1)); // "E" of EXtract
    EXPECT_EQ(headless::frame_attribute_at(0, 20, 11), colours(14, 1)); // "X"
    EXPECT_EQ(headless::frame_attribute_at(0, 20, 12), colours(14, 1)); // "P" of UPdate
    EXPECT_EQ(headless::frame_attribute_at(0, 19, 14), colours(12, 1)); // "Q" of Quit
    EXPECT_EQ(headless::frame_attribute_at(0, 40, 13), colours(15, 1)); // blank inside
}

TEST_F(Menus, PaletteMenuDrawing) {
    headless::push_keys({'b'});
    run_palette_menu(update_palette_menu);
    EXPECT_EQ(headless::frame_row_text(0, 7).substr(17, 3), "\xC9\xCD ");
    EXPECT_EQ(headless::frame_row_text(0, 7).substr(19, 23), " Update Duke3D Palette ");
    EXPECT_EQ(headless::frame_row_text(0, 7)[60], '\xBB');
    // Seven rows of labels instead of six put the bottom edge on row 17, one lower than in the
    // main menu.
    EXPECT_EQ(headless::frame_row_text(0, 17).substr(17, 44), "\xC8" + std::string(42, '\xCD') + "\xBC");
    const char* labels[] = {"Water Palette", "Night-Vision Palette", "Title Screen Palette",
                            "3D Realms Logo Palette", "Episode 1 Ending Animation Palette", "",
                            "Back to Main Menu"};
    for (int i = 0; i < 7; ++i) {
        const std::string label = labels[i];
        EXPECT_EQ(headless::frame_row_text(0, 9 + i).substr(21, label.size() + 1), label + " ") << label;
    }
    EXPECT_EQ(headless::frame_attribute_at(0, 22, 12), colours(14, 1)); // "3"
    EXPECT_EQ(headless::frame_attribute_at(0, 22, 15), colours(12, 1)); // "B"

    // Without the reset, frame 0 would still be the update menu's.
    headless::reset();
    headless::push_keys({'b'});
    run_palette_menu(extract_palette_menu);
    EXPECT_EQ(headless::frame_row_text(0, 7).substr(19, 24), " Extract Duke3D Palette ");
}

TEST_F(Menus, ClosingBlanksTheMenuRectangleOnly) {
    // The two markers sit on the rows directly above and below the menu's rows 7 to 16, where
    // clearing one row too many would erase them.
    screen::write_markup(1, 6, "above", 15, 3);
    screen::write_markup(1, 17, "below", 15, 3);
    headless::push_keys({'z', 'e'});
    run_main_menu();
    EXPECT_TRUE(area_is_black(15, 7, 50, 10));
    EXPECT_EQ(headless::row_text(6, 1, 5), "above");
    EXPECT_EQ(headless::row_text(17, 1, 5), "below");
    // Keys that choose nothing do not redraw: the menu was drawn once, before the first key.
    EXPECT_EQ(headless::frames_seen(), 2);
}
