// The hot-key menus: a double-line box with a title in its top edge and one entry per line. The
// highlighted key of an entry chooses it at once, in either case; any other key rings the bell.
#pragma once

#include <cstdint>

namespace shell {

struct MenuEntry {
    const char* label;  // markup text
    std::int16_t row;
};

struct Menu {
    std::int16_t column, row;
    std::uint8_t width, height;
    const char* title;  // markup text drawn on the top edge
    std::int16_t title_column;
    std::int16_t entry_column;
    const MenuEntry* entries;
    int entry_count;
    // The upper-case hot keys; a menu's result is the 1-based position of the key pressed here,
    // which is not the order of the entries on the screen.
    const char* keys;
};

extern const Menu main_menu;
extern const Menu extract_palette_menu;
extern const Menu update_palette_menu;

// Results of the main menu, by position in its key string "QEUXP".
enum MainChoice { choice_quit = 1, choice_extract_lookup, choice_update_lookup,
                  choice_extract_game, choice_update_game };

// Result of a palette menu that means "Back"; results 2 to 6 are palette indexes 0 to 4 plus 2.
inline constexpr int palette_menu_back = 1;

// Draws the menu, waits for one of its hot keys, blanks the menu's rectangle and returns the
// key's position in the menu's key string.
int run_menu(const Menu& menu);

int run_main_menu();
int run_palette_menu(const Menu& menu);

}  // namespace shell
