/*
 * Keeps one fixed table that ties each palette name of the command line to its place in the game
 * files, its usual file name and its title, and answers lookups and listings from it. Table order
 * is also the order of the printed list.
 */
#include "cli/palette_names.h"

#include <cctype>

#include "common/message_text.h"
#include "game/game_stores.h"

namespace cli {

namespace {

using game::game_palette_default_name;
using game::game_palette_file_name;
using game::lookup_file_name;
using game::lookup_palettes;

// Each lookup_index must match the lookup_palettes entry its row takes its names from; -1 is what
// is_game() tests for.
const PaletteName names[] = {
    {"water", 0, lookup_palettes[0].default_file_name, lookup_file_name,
     lookup_palettes[0].name},
    {"night-vision", 1, lookup_palettes[1].default_file_name, lookup_file_name,
     lookup_palettes[1].name},
    {"title", 2, lookup_palettes[2].default_file_name, lookup_file_name,
     lookup_palettes[2].name},
    {"logo", 3, lookup_palettes[3].default_file_name, lookup_file_name,
     lookup_palettes[3].name},
    {"ending", 4, lookup_palettes[4].default_file_name, lookup_file_name,
     lookup_palettes[4].name},
    {"game", -1, game_palette_default_name, game_palette_file_name, "Build game palette"},
};

}  // namespace

std::span<const PaletteName> palette_names() { return names; }

const PaletteName* palette_by_name(std::string_view name) {
    for (const PaletteName& entry : names)
        if (common::same_ignoring_case(entry.name, name)) return &entry;
    // Null means an unknown name. A found entry points into the static table and stays valid while
    // the program runs.
    return nullptr;
}

std::string palette_name_list() {
    std::string list;
    for (const PaletteName& entry : names) {
        if (!list.empty()) list += ", ";
        list += entry.name;
    }
    return list;
}

std::string default_output_name(const PaletteName& palette, std::string_view extension) {
    std::string_view usual = palette.usual_name;
    // Cuts at the last dot: GAME.PAL with ".png" becomes GAME, then GAME.PNG. With no dot, rfind
    // gives npos and the whole name stays.
    usual = usual.substr(0, usual.rfind('.'));
    std::string name(usual);
    for (char c : extension) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace cli
