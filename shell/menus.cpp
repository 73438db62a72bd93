#include "shell/menus.h"

#include <array>
#include <cstring>
#include <string_view>

#include "game/palettes.h"

#include "platform/platform.h"
#include "screen/cells.h"

namespace shell {

namespace {

constexpr MenuEntry main_entries[] = {
    {"~!E1E~@xtract Duke Nukem 3D-specific Palettes", 9},
    {"~!E1U~@pdate Duke Nukem 3D-specific Palettes", 10},
    {"E~!E1X~@tract Build Game Palette", 11},
    {"U~!E1P~@date Build Game Palette", 12},
    {"~!C1Q~@uit", 14},
};

constexpr int lookup_palettes = game::lookup_palette_count;
constexpr std::int16_t first_palette_row = 9;

// The palette menus' entry and hot key of each LOOKUP.DAT palette, by its name in the palette table.
struct PaletteMenuItem {
    const char* palette;
    const char* label;  // markup text
    char key;
};
constexpr PaletteMenuItem palette_menu_items[] = {
    {"water", "~!E1W~@ater Palette", 'W'},
    {"night-vision", "~!E1N~@ight-Vision Palette", 'N'},
    {"title", "~!E1T~@itle Screen Palette", 'T'},
    {"logo", "~!E13~@D Realms Logo Palette", '3'},
    {"ending", "~!E1E~@pisode 1 Ending Animation Palette", 'E'},
};

constexpr const PaletteMenuItem& menu_item(const game::PaletteInfo& palette) {
    for (const PaletteMenuItem& item : palette_menu_items)
        if (std::string_view(item.palette) == palette.name) return item;
    throw "a LOOKUP.DAT palette without a menu entry";  // in a constant expression: a build error
}

// The LOOKUP.DAT palettes in the palette table's order, a row each, then a blank row and Back.
constexpr std::array<MenuEntry, lookup_palettes + 1> palette_entries = [] {
    std::array<MenuEntry, lookup_palettes + 1> entries{};
    for (int i = 0; i < lookup_palettes; ++i)
        entries[static_cast<std::size_t>(i)] = {menu_item(game::lookup_palette(i)).label,
                                                static_cast<std::int16_t>(first_palette_row + i)};
    entries[lookup_palettes] = {"~!C1B~@ack to Main Menu", first_palette_row + lookup_palettes + 1};
    return entries;
}();

// "B" for Back, then the palettes' hot keys: a palette's result is its index plus 2.
constexpr std::array<char, lookup_palettes + 2> palette_keys = [] {
    std::array<char, lookup_palettes + 2> keys{};
    keys[0] = 'B';
    for (int i = 0; i < lookup_palettes; ++i) keys[static_cast<std::size_t>(i) + 1] = menu_item(game::lookup_palette(i)).key;
    return keys;
}();

constexpr int key_extended = 0;

int to_upper(int code) { return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code; }

}  // namespace

const Menu main_menu{15, 7, 50, 10, " Main Menu ", 17, 19,
                     main_entries, std::size(main_entries), "QEUXP"};
const Menu extract_palette_menu{18, 7, 44, 11, " Extract Duke3D Palette ", 20, 22,
                                palette_entries.data(), palette_entries.size(), palette_keys.data()};
const Menu update_palette_menu{18, 7, 44, 11, " Update Duke3D Palette ", 20, 22,
                               palette_entries.data(), palette_entries.size(), palette_keys.data()};

int run_menu(const Menu& menu) {
    using namespace screen;
    draw_double_box(menu.column, menu.row, menu.width, menu.height, white, blue);
    write_markup(menu.title_column, menu.row, menu.title, yellow, blue);
    for (int i = 0; i < menu.entry_count; ++i)
        write_markup(menu.entry_column, menu.entries[i].row, menu.entries[i].label, white, blue);

    int choice = 0;
    while (choice == 0) {
        const int code = platform::read_key();
        // An extended key is read whole and chooses nothing: its second code may equal a hot
        // key (Down is 80, "P"; Page Down is 81, "Q").
        if (code == key_extended) {
            platform::read_key();
        } else if (const char* hit = std::strchr(menu.keys, to_upper(code))) {
            // code is not 0 here, so strchr cannot match the key string's terminator.
            choice = static_cast<int>(hit - menu.keys) + 1;
        }
        if (choice == 0) platform::ring_bell();
    }
    fill_area(menu.column, menu.row, menu.width, menu.height, light_grey, black);
    return choice;
}

int run_main_menu() { return run_menu(main_menu); }
int run_palette_menu(const Menu& menu) { return run_menu(menu); }

}  // namespace shell
