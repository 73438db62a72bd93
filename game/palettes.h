// The palettes a game has, as one table: the five of LOOKUP.DAT, in the order of the interactive
// palette menus, and the game palette of PALETTE.DAT. The menus, the command line's names and the
// readers and writers of the game files all take them from here.
//
// The game's own files are tabled here too: no palette file may ever be written over one of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

inline constexpr char lookup_file_name[] = "LOOKUP.DAT";
inline constexpr char palette_dat_file_name[] = "PALETTE.DAT";
inline constexpr char game_archive_name[] = "DUKE3D.GRP";

struct PaletteInfo {
    const char* name;               // on the command line: "water", "night-vision", ..., "game"
    const char* title;              // "Water", "Build game palette": for help and formats that name one
    const char* menu_label;         // its entry in the palette menus (markup), or null
    char key;                       // that entry's hot key, or 0
    const char* default_file_name;  // offered at the prompt, and the command line's default output
    const char* game_file;          // LOOKUP.DAT or PALETTE.DAT
    int lookup_index;               // 0 to 4: where in LOOKUP.DAT (its layout says where); -1 for PALETTE.DAT
    std::int16_t fixed_offset;      // where the interactive program finds it in a file too short for its layout

    bool in_lookup() const { return lookup_index >= 0; }
};

inline constexpr int lookup_palette_count = 5;

// LOOKUP.DAT's palettes lie 768 bytes apart from 6426 on in Duke Nukem 3D's own file.
inline constexpr std::array<PaletteInfo, lookup_palette_count + 1> palette_table{{
    {"water", "Water", "~!E1W~@ater Palette", 'W', "D3DWATER.PAL", lookup_file_name, 0, 6426},
    {"night-vision", "Night-Vision", "~!E1N~@ight-Vision Palette", 'N', "D3DNVIS.PAL", lookup_file_name, 1, 7194},
    {"title", "Title Screen", "~!E1T~@itle Screen Palette", 'T', "D3DTITLE.PAL", lookup_file_name, 2, 7962},
    {"logo", "3D Realms Logo", "~!E13~@D Realms Logo Palette", '3', "D3D3DR.PAL", lookup_file_name, 3, 8730},
    {"ending", "Episode 1 Ending Animation", "~!E1E~@pisode 1 Ending Animation Palette", 'E', "D3DEP1.PAL",
     lookup_file_name, 4, 9498},
    {"game", "Build game palette", nullptr, 0, "GAME.PAL", palette_dat_file_name, -1, 0},
}};

constexpr std::span<const PaletteInfo> palettes() { return palette_table; }

// LOOKUP.DAT's palette `index` (0 to 4), in menu order.
constexpr const PaletteInfo& lookup_palette(int index) { return palette_table[static_cast<std::size_t>(index)]; }
constexpr const PaletteInfo& game_palette() { return palette_table[lookup_palette_count]; }

// The palette of this name, ignoring case, or null.
const PaletteInfo* palette_by_name(std::string_view name);

// "water, night-vision, title, logo, ending, game", for messages and help.
std::string palette_name_list();

// The palette's default file name with `extension` (with its dot) in place of ".PAL":
// D3DWATER.GPL, GAME.PNG.
std::string default_output_name(const PaletteInfo& palette, std::string_view extension);

// The game's own data files: LOOKUP.DAT, PALETTE.DAT and the archive.
inline constexpr std::array<const char*, 3> game_data_files{lookup_file_name, palette_dat_file_name,
                                                             game_archive_name};

// Whether the last component of `path` names one of the game's data files, in any case. A
// palette file written under such a name would be loaded by the game as its data.
bool names_game_data_file(std::string_view path);

}  // namespace game
