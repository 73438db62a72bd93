// The Build games as one table: each game's archive, its palettes, where its palette swaps and
// its shade and translucency tables are. Nothing else names a game; a game of the same kinds is a
// new row.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/failure.h"
#include "game/palettes.h"

namespace game {

// The kinds of archive read: the games' own (GRP, RFF) and the ports' mods' (ZIP, and PK3, a ZIP
// by another name).
enum class ArchiveKind : std::uint8_t { grp, rff, zip };

// Where a game keeps its palette swaps.
enum class SwapSource : std::uint8_t {
    lookup_dat,  // LOOKUP.DAT's records, a number and a 256-byte table each
    plu_files,   // Blood's PLU files: 64 shade tables each, the swap already in them
    none,        // made by the game's code; nothing in its files
};

// Where a game keeps its shade and translucency tables.
enum class TableSource : std::uint8_t {
    palette_dat,  // after the palette in PALETTE.DAT
    plu_files,    // NORMAL.PLU and TRANS.TLU
};

struct GameInfo {
    const char* name;   // as --game takes it: "duke3d"
    const char* title;  // "Duke Nukem 3D"
    const char* archive;
    ArchiveKind archive_kind;
    std::span<const PaletteInfo> palettes;
    SwapSource swaps;
    TableSource tables;
};

// The palette a game's shade and translucency tables are built for; null for a game without one.
constexpr const PaletteInfo* game_palette_of(const GameInfo& game) {
    for (const PaletteInfo& palette : game.palettes)
        if (palette.is_game_palette) return &palette;
    return nullptr;
}

inline constexpr char normal_plu_name[] = "NORMAL.PLU";
inline constexpr char translucency_tlu_name[] = "TRANS.TLU";

// Blood's PLU files by number: NORMAL is 0, the plain shade table.
inline constexpr std::array<const char*, 15> blood_plu_files{
    "NORMAL.PLU",  "SATURATE.PLU", "BEAST.PLU", "TOMMY.PLU", "SPIDER3.PLU", "GRAY.PLU", "GRAYISH.PLU", "SPIDER1.PLU",
    "SPIDER2.PLU", "FLAME.PLU",    "COLD.PLU",  "P1.PLU",    "P2.PLU",      "P3.PLU",   "P4.PLU",
};

inline constexpr std::array<GameInfo, 6> game_table{{
    {"duke3d", "Duke Nukem 3D", "DUKE3D.GRP", ArchiveKind::grp, duke_palettes, SwapSource::lookup_dat,
     TableSource::palette_dat},
    {"redneck", "Redneck Rampage", "REDNECK.GRP", ArchiveKind::grp, duke_palettes, SwapSource::lookup_dat,
     TableSource::palette_dat},
    {"nam", "NAM", "NAM.GRP", ArchiveKind::grp, duke_palettes, SwapSource::lookup_dat, TableSource::palette_dat},
    {"ww2gi", "WWII GI", "WW2GI.GRP", ArchiveKind::grp, duke_palettes, SwapSource::lookup_dat,
     TableSource::palette_dat},
    {"sw", "Shadow Warrior", "SW.GRP", ArchiveKind::grp, shadow_warrior_palettes, SwapSource::none,
     TableSource::palette_dat},
    {"blood", "Blood", "BLOOD.RFF", ArchiveKind::rff, blood_palettes, SwapSource::plu_files, TableSource::plu_files},
}};

constexpr std::span<const GameInfo> games() { return game_table; }

// The game of the interactive program, whose menus are Duke Nukem 3D's, and of a directory that
// holds no archive and none of another game's own files.
constexpr const GameInfo& duke3d() { return game_table[0]; }

// The game of this --game name, ignoring case, or null.
const GameInfo* game_by_name(std::string_view name);

// "duke3d, redneck, nam, ww2gi, sw, blood", for messages and help.
std::string game_name_list();

// Whether some game has a palette of this name, ignoring case: the names the command line knows.
bool is_palette_name(std::string_view name);

// The game whose files the current directory holds, or the one `named` (--game) says outright.
// The game is the one whose archive is here (in any case); without an archive, Blood where its
// game palette or shade table is here, else Duke Nukem 3D. A directory holding the archives of two
// games is refused, with a hint to say which with --game; so is a directory that cannot be read.
common::Result<const GameInfo*> find_game(std::optional<std::string_view> named);

// The palette of this name in the game, or a failure that says which palettes it has.
common::Result<const PaletteInfo*> game_palette_named(const GameInfo& game, std::string_view name);

// Whether `leaf`, a file's name without its directory, is a tile file's: TILES000.ART,
// TILES001.ART, ..., in any case.
bool names_tile_file(std::string_view leaf);

}  // namespace game
