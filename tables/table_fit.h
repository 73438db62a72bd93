// Whether a PALETTE.DAT's shade and translucency tables were built for its palette, told by how
// far their colours lie from the colours they stand for.
//
// Each entry of a table stands for an ideal colour: shade s of colour c is c's levels times
// (S - s) / S; translucency entry a x 256 + b is a blend of a over b. The entry's colour (the
// palette's colour of the index it holds) lies some OKLab distance from it. Tables built for
// this palette hold near colours; tables built for another palette, or left over from the palette
// before an update, hold colours picked for other colours, far from most ideals.
//
// The measure is the median of those distances over many entries: a few odd entries (colours
// kept fullbright by hand, a recoloured range) leave it alone. It is set beside the same median
// of a rebuild for this palette (the table builder's own nearest-colour search, on the same
// ideal colours at the same entries), which is as near as this palette's colours allow.
// The tables stray when their median is more than `stray_ratio` times the rebuild's and more
// than `stray_floor` in all.
//
// Why those numbers, as measured on three kinds of palette (ramps of 16 hues, random colours, a
// palette of every level in turn): the tables this program builds measure 1.00 x a rebuild's;
// tables built with the other match (--match rgb) at most 1.06 x; translucency built at 20 or
// 50 % at most 1.6 x (4 x for 20 % where the rebuild's median is only 0.004, under the floor);
// tables built for an unrelated palette 7 to 41 x, for the same palette moved on by one index 7 to
// 15 x (2.2 x for ramps, whose neighbours are alike), tables of zeros 6 to 26 x. Tables of a
// palette that differs from this one only in the order of its ramps pass (1.1 x and 2.3 x for 16
// ramps moved on by one): the measure is of colours, and such tables still give near ones. Three
// times leaves room for other tools' rounding and blends. The floor, an OKLab distance of 0.02
// (about the least difference an eye sees between two flat colours), keeps a palette so dense
// that its rebuild is near 0 from being judged by differences nobody sees.
//
// Which blend a translucency table was built with is not in the file (33 % by default; 50 % is
// common), so an entry's distance is to the nearest of the blends at 25, 33, 50, 67 and 75 %,
// for the table and the rebuild alike. The shade tables leave out shade 0, which has a rule of its
// own, and the colours that the file keeps fullbright (the same at every shade, by design) unless
// they are most of the palette.
//
// Blood's tables are measured the same way, with the same thresholds, against BLOOD.PAL (8-bit
// levels): NORMAL.PLU as 64 shade tables; each other PLU as the shades of its swap, entry (s, i)
// standing for the colour its row 0 gives at i, shaded to s (as such a PLU is built, through
// NORMAL.PLU's rows); TRANS.TLU as a translucency table.
#pragma once

#include <cstdint>
#include <span>

#include "game/game_palette.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"

namespace tables {

inline constexpr double stray_ratio = 3.0;
inline constexpr double stray_floor = 0.02;

struct TableFit {
    int entries = 0;             // how many entries were measured; 0 when there is nothing to measure
    double median = 0;           // the file's table: median OKLab distance of an entry to its ideal colour
    double rebuild_median = 0;   // the same of a rebuild for this palette

    // The file's table strays from this palette, by the measure above.
    bool strays() const { return entries > 0 && median > stray_floor && median > stray_ratio * rebuild_median; }
};

// The shade tables (from shade 1 on) of a file that has tables; entries 0 for one without.
TableFit shade_table_fit(const game::PaletteDatLayout& file);

// The translucency table of a file that has tables; entries 0 for one without.
TableFit translucency_table_fit(const game::PaletteDatLayout& file);

// A Blood PLU for the palette `colours` (8-bit levels): NORMAL.PLU's plain shades, or with
// `swap` the shades of a palette swap.
TableFit plu_fit(const game::GamePalette& colours, std::span<const std::uint8_t, game::plu_bytes> plu, bool swap);

// A translucency table of 65,536 entries for the palette `colours` in `levels`; entries 0 for a
// table of another size.
TableFit translucency_fit(const game::GamePalette& colours, game::Levels levels,
                          std::span<const std::uint8_t> translucency);

}  // namespace tables
