// The engine's rules on the games' palette data, each checked on bytes in memory and broken
// rules given as findings in plain words, for `paltrove check`. A finding says what is wrong and
// where (a record, a colour, a range of colours); the file it is in is the caller's to name. A
// note says something worth knowing that is not wrong.
//
// The rules:
// - LOOKUP.DAT's records: no pal number 0 (the game's own colours, which no record swaps); no
//   number twice (the game loads them in file order, so only the last counts); none of 128 or
//   more (the DOS game reads the number as a signed byte) and none over 250 (the ports reserve
//   the top numbers); entry 255 of every table 255 (colour 255 is transparent and never drawn,
//   so its entry is never used, and one that is not 255 was not meant). No bytes after the five
//   palettes: the layout its first byte states is the whole file.
// - A palette of 6-bit levels: no level above 63.
// - The game palette: no colour that is an exact copy of an earlier one (a shade table, built by
//   nearest colours, can reach only the first copy).
// - PALETTE.DAT: tables there (a palette alone has none); shade 0 maps every colour to itself or
//   to its first copy. Bytes after the translucency table are a note: Duke Nukem 3D's own file
//   has 8 KiB of them, which the engine never reads.
// - Blood's PLU files: 64 shade tables of 256 bytes each; NORMAL.PLU's first row the identity.
//   TRANS.TLU: a translucency table of 65,536 bytes.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_palette.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"

namespace game {

struct Finding {
    std::string what;   // "record 3 is of pal 200: ...", without the file's name
    bool note = false;  // worth saying, not wrong
};

using Findings = std::vector<Finding>;

// Indices as ranges, lowest first: "3, 10-12, 200-255".
std::string index_ranges(const std::bitset<palette_colours>& indices);

// LOOKUP.DAT's records (counted from 1 in file order) and the bytes after its palettes.
Findings lookup_findings(const LookupRecords& file);

// Levels above 63 in a palette of 6-bit levels: "water palette: colours 3, 10-12 have levels
// above 63, the highest 200". `title` names the palette.
Findings level_findings(const GamePalette& colours, std::string_view title);

// Colours that are exact copies of earlier ones: "game palette: colours 240-247 are exact copies
// of earlier colours; ...".
Findings duplicate_colour_findings(const GamePalette& colours);

// PALETTE.DAT's tables as its layout has them: none at all, shade 0 not the identity (up to
// first copies), bytes after the translucency table (a note).
Findings palette_dat_findings(const PaletteDatLayout& file);

// A PLU file: its size, and for NORMAL.PLU (`plain_shades`) its first row.
Findings plu_findings(std::span<const std::uint8_t> file, bool plain_shades);

// TRANS.TLU: its size.
Findings translucency_tlu_findings(std::span<const std::uint8_t> file);

}  // namespace game
