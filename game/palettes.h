// The palettes the games have, as tables: Duke Nukem 3D's five of LOOKUP.DAT, in the order of
// the interactive palette menus (whose entries and hot keys are the interactive program's own), and its game palette of PALETTE.DAT (shared by the games built
// on its code and by Shadow Warrior), and Blood's five files. The games' table (games.h) says
// which game has which; the menus, the command line's names and the readers and writers of the
// game files all take them from here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/game_palette.h"

namespace game {

inline constexpr char lookup_file_name[] = "LOOKUP.DAT";
inline constexpr char palette_dat_file_name[] = "PALETTE.DAT";

struct PaletteInfo {
    const char* name;               // on the command line: "water", "night-vision", ..., "game"
    const char* title;              // "Water", "Build game palette": for help and formats that name one
    const char* default_file_name;  // offered at the prompt, and the command line's default output
    const char* game_file;          // the file that holds it: LOOKUP.DAT, PALETTE.DAT, BLOOD.PAL, ...
    int lookup_index;               // 0 to 4: where in LOOKUP.DAT (its layout says where); -1: at the file's start
    std::int16_t fixed_offset;      // where the interactive program finds it in a file too short for its layout
    Levels levels;
    bool is_game_palette;           // the palette the shade and translucency tables are built for

    bool in_lookup() const { return lookup_index >= 0; }
};

inline constexpr int lookup_palette_count = 5;

// LOOKUP.DAT's palettes lie 768 bytes apart from 6426 on in Duke Nukem 3D's own file.
inline constexpr std::array<PaletteInfo, lookup_palette_count + 1> duke_palettes{{
    {"water", "Water", "D3DWATER.PAL", lookup_file_name, 0, 6426, Levels::six_bit, false},
    {"night-vision", "Night-Vision", "D3DNVIS.PAL", lookup_file_name, 1, 7194,
     Levels::six_bit, false},
    {"title", "Title Screen", "D3DTITLE.PAL", lookup_file_name, 2, 7962,
     Levels::six_bit, false},
    {"logo", "3D Realms Logo", "D3D3DR.PAL", lookup_file_name, 3, 8730,
     Levels::six_bit, false},
    {"ending", "Episode 1 Ending Animation", "D3DEP1.PAL",
     lookup_file_name, 4, 9498, Levels::six_bit, false},
    {"game", "Build game palette", "GAME.PAL", palette_dat_file_name, -1, 0, Levels::six_bit, true},
}};

// Shadow Warrior keeps only the game palette in its files.
inline constexpr std::array<PaletteInfo, 1> shadow_warrior_palettes{{duke_palettes[lookup_palette_count]}};

// Blood's palettes are files of their own, 768 bytes of 8-bit levels each.
inline constexpr std::array<PaletteInfo, 5> blood_palettes{{
    {"game", "Blood game palette", "BLDGAME.PAL", "BLOOD.PAL", -1, 0, Levels::eight_bit, true},
    {"water", "Water", "BLDWATER.PAL", "WATER.PAL", -1, 0, Levels::eight_bit, false},
    {"beast", "Beast vision", "BLDBEAST.PAL", "BEAST.PAL", -1, 0, Levels::eight_bit, false},
    {"sewer", "Sewer", "BLDSEWER.PAL", "SEWER.PAL", -1, 0, Levels::eight_bit, false},
    {"invulnerable", "Invulnerability", "BLDINVUL.PAL", "INVULN1.PAL", -1, 0, Levels::eight_bit, false},
}};

// Duke Nukem 3D's LOOKUP.DAT palette `index` (0 to 4) and its game palette: the interactive
// program's, in menu order.
constexpr const PaletteInfo& lookup_palette(int index) { return duke_palettes[static_cast<std::size_t>(index)]; }
constexpr const PaletteInfo& game_palette() { return duke_palettes[lookup_palette_count]; }

// The palette of this name among `palettes`, ignoring case, or null.
const PaletteInfo* palette_by_name(std::span<const PaletteInfo> palettes, std::string_view name);

// "water, night-vision, title, logo, ending, game", for messages and help.
std::string palette_name_list(std::span<const PaletteInfo> palettes);

// The palette's default file name with `extension` (with its dot) in place of ".PAL":
// D3DWATER.GPL, GAME.PNG.
std::string default_output_name(const PaletteInfo& palette, std::string_view extension);

}  // namespace game
