// The six palettes the command line names: the five of LOOKUP.DAT, in the order of the
// interactive palette menus, and the game palette of PALETTE.DAT.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace cli {

struct PaletteName {
    const char* name;        // as typed on the command line: "water", "night-vision", ...
    int lookup_index;        // into game::lookup_palettes, or -1 for the game palette
    const char* usual_name;  // the default file name the interactive program offers
    const char* game_file;   // LOOKUP.DAT or PALETTE.DAT
    const char* title;       // "Water", "Build game palette": for help and for formats that name a palette
    bool is_game() const { return lookup_index < 0; }
};

std::span<const PaletteName> palette_names();

// The palette of this name, ignoring case.
const PaletteName* palette_by_name(std::string_view name);

// "water, night-vision, title, logo, ending, game", for messages and --help.
std::string palette_name_list();

// The palette's usual file name with `extension` (with its dot) in place of ".PAL":
// D3DWATER.GPL, GAME.PNG.
std::string default_output_name(const PaletteName& palette, std::string_view extension);

}  // namespace cli
