// The shade tables and the translucency table of a game palette, built from its colours.
//
// - Shade s of S, for colour c: each of c's levels times (S - s) / S, as real numbers, then the
//   nearest palette colour. Shade 0 is the colour itself (or its first duplicate); the last shade
//   is nearly black. Fullbright colours map to themselves at every shade.
// - Translucency entry a x 256 + b, colour a over colour b: t x a's levels + (1 - t) x b's levels
//   with t the translucency percent / 100, then the nearest colour. Fullbright colours have no
//   special case here.
// The nearest colour is as nearest_colour.h gives it, for the chosen match (colour_space.h).
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "game/game_palette.h"
#include "game/palette_dat.h"
#include "tables/colour_space.h"

namespace tables {

inline constexpr int default_shades = 32;
inline constexpr int max_shades = game::max_shade_count;
inline constexpr int default_translucency_percent = 33;

using Fullbright = std::bitset<game::palette_colours>;

struct TableSettings {
    int shades = default_shades;                              // 1 to 256
    int translucency_percent = default_translucency_percent;  // 0 to 100
    Fullbright fullbright;                                    // indices kept at every shade
    Match match = Match::oklab;
    game::Levels levels = game::Levels::six_bit;              // the palette's levels
};

// What is wrong with the settings in plain words ("the number of shades must be from 1 to 256,
// not 0"). The build functions expect settings that pass.
common::Status check_settings(const TableSettings& settings);

// The settings a rebuild of an existing PALETTE.DAT starts from: its own number of shades and
// the indices its shade tables keep fullbright (every index that maps to itself at every
// shade, so black always, and with a single shade every colour that is its own first copy);
// for a file without tables, 32 shades and no fullbright colours. Translucency and match keep
// their defaults.
TableSettings settings_for(const game::PaletteDatLayout& file);

// Of the colours `candidates`, those that a rebuild with `settings` (its fullbright colours aside)
// would keep at every shade, as build_shade_tables would find them: each candidate's nearest
// colour at every shade is itself. Only the candidates' colours are looked up, so this costs a
// small part of a build.
Fullbright kept_at_every_shade_by_rebuild(const game::GamePalette& colours, const TableSettings& settings,
                                          const Fullbright& candidates);

// The --fullbright list: comma-separated items, each an index N or a range FIRST-LAST (FIRST
// at most LAST), indices 0 to 255, decimal, no spaces. A failure says why in plain words
// ("\"300\" is not a colour index from 0 to 255", "the range \"9-3\" runs backwards").
common::Result<Fullbright> parse_fullbright(std::string_view list);

// How the nearest colours are found: both give the same bytes; brute_force is the reference.
enum class Search : std::uint8_t { fast, brute_force };

// S x 256 bytes: shade 0's table first, each mapping colour index -> index.
std::vector<std::uint8_t> build_shade_tables(const game::GamePalette& colours, const TableSettings& settings,
                                             Search search = Search::fast);

// 65,536 bytes: entry a x 256 + b is the colour of a over b.
std::vector<std::uint8_t> build_translucency_table(const game::GamePalette& colours,
                                                   const TableSettings& settings, Search search = Search::fast);

// Both at once, sharing the work of preparing the palette for the searches.
struct Tables {
    std::vector<std::uint8_t> shades;        // S x 256 bytes
    std::vector<std::uint8_t> translucency;  // 65,536 bytes
};
Tables build_tables(const game::GamePalette& colours, const TableSettings& settings, Search search = Search::fast);

// A whole PALETTE.DAT: the colours, the tables built for them with `settings`, and `trailing`
// (the bytes after an existing file's translucency table, kept as they were).
std::vector<std::uint8_t> build_palette_dat(const game::GamePalette& colours, const TableSettings& settings,
                                            std::span<const std::uint8_t> trailing = {});

}  // namespace tables
