// The palette file formats that paint programs read and write, each both ways, on whole files
// held in memory. Every format carries the game's 256 colours. The readers and writers work on
// the 8-bit levels a file holds (vga's 6-bit ones x 4), and one place converts them to the game's
// own levels: a 6-bit game's as the palette text file does (game level x 4 out, 8-bit level div 4
// in), an 8-bit game's (Blood's) as they are. So a palette written and read back is the same bytes
// in every format. A 6-bit game byte above 63 (a game file may hold one) comes back as its low
// six bits in every format: x 4 wraps at 256 in the 8-bit ones, and vga writes only those six
// bits, which its reader takes.
//
// Each format is one row of the format table (formats/format_table.cpp) that carries all there is
// to know of it; reading, writing, detection, -f and --help all go by the rows. A new format is
// its enumerator, its row, and its reader and writer (formats/codecs.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/failure.h"
#include "game/game_palette.h"

namespace formats {

enum class Format : std::uint8_t { jasc, gimp, act, riff, raw, vga, hex, paintnet, png };

// A palette read from a file, or what is wrong with the file in plain words ("line 12: 300 is
// not a level from 0 to 255", "holds 16 colours, not 256"), to follow "FILE: ". The failure names
// no file: the caller knows it.
using PaletteResult = common::Result<game::GamePalette>;

// 256 colours of three 8-bit levels each, as a palette file holds them.
struct FileColours {
    std::uint8_t bytes[game::palette_bytes];
};
using FileColoursResult = common::Result<FileColours>;

// Reads the whole file in `bytes`, never looking outside it.
using Reader = FileColoursResult (*)(std::span<const std::uint8_t> bytes);
// The whole file. `palette_name` is the name written into formats that carry one; the others
// pass it over.
// A failure only where an encoder can fail (PNG's).
using EncodedFile = common::Result<std::vector<std::uint8_t>>;
using Writer = EncodedFile (*)(const FileColours& colours, std::string_view palette_name);

struct HexLineShape;  // formats/hex_lines.h

// How detection tells a file of a format by its content. It tries, in this order: a bare format
// for a 768-byte file whose name has that format's extension; every row's marks; every row's
// first line; then, after refusing a 768-byte file that its name did not settle, every row's
// size. No file can fit two formats' marks or first lines, so the order of the rows does not
// change what is found.
struct Signature {
    // Bytes that stand at an offset in every file of the format.
    struct Mark {
        std::size_t offset = 0;
        std::string_view bytes;  // empty: no mark
    };
    std::array<Mark, 2> marks{};   // every mark that is not empty must be there
    bool marks_after_bom = false;  // the marks may also stand after a UTF-8 byte order mark
    // A file that is text throughout and whose first line that is not blank has this shape.
    const HexLineShape* first_line = nullptr;
    // A file of exactly this many bytes that neither a mark nor a first line tells; 0 for none.
    std::size_t size = 0;
    // Its file may be a bare 768 bytes, which only a name that has its extension tells apart.
    bool bare = false;
};

// One row of the format table, in the order --help lists them, which is the order of Format: all
// that the program knows of a format.
struct FormatInfo {
    Format format;
    const char* name;         // as given to -f
    const char* extension;    // given to a file written without a name of its own, with the dot
    const char* extensions;   // every extension that may name the format, space-separated
    const char* description;  // one line for --help
    Reader read;
    Writer write;
    Signature signature;
};

std::span<const FormatInfo> format_table();
const FormatInfo& format_info(Format format);

// The format of this -f name, ignoring case.
std::optional<Format> format_by_name(std::string_view name);

// The format that a file name's extension names when exactly one format has it (".gpl" is gimp;
// ".pal" is shared by jasc, riff and raw, so it names none). Ignores case.
std::optional<Format> format_by_extension(std::string_view file_name);

// Reads the whole file in `bytes` by its format's row. A file that does not hold exactly 256
// colours is refused, saying how many it holds. What each format accepts:
// - jasc: exactly what the interactive update accepts, read by the same reader.
// - gimp: "GIMP Palette" first; '#' comments, blank lines, Name: and Columns: passed over; each
//   colour three levels 0 to 255 and then a name or nothing.
// - act: 768 bytes, or 772 whose last four give a count of 256 (or 0, taken as a full table) and
//   a transparent colour, which is not used.
// - riff: a RIFF "PAL " form with a "data" chunk of 256 entries; other chunks are passed over.
// - raw: 768 bytes of 8-bit levels. vga: 768 bytes of 6-bit levels; a byte above 63 is refused
//   with its offset, as the file is then not a 6-bit palette.
// - hex: one rrggbb per line, a leading '#' allowed. paintnet: ';' comment lines and one aarrggbb
//   (or rrggbb) per line, the alpha not used.
// - png: the palette of any indexed-colour PNG, whose image must be whole.
// The text formats other than jasc pass over a UTF-8 byte order mark and blank lines, and read
// CR LF and LF alike; a bad line is reported with its number.
// The colours come back in the game's `levels`.
PaletteResult read_palette(Format format, std::span<const std::uint8_t> bytes,
                           game::Levels levels = game::Levels::six_bit);

// The format of a file from its content, by the rows' signatures; for a bare 768-byte file, which
// may be raw or vga, from its name's extension (.raw raw, .act act, .dat and .vga vga). Without a
// format, the failure says why and how to name the format with `format_option`, the option that
// names it to the command (-f raw or -f vga for a bare 768-byte file that its name does not
// settle). A 772-byte file without a signature is an Adobe colour table with its count.
common::Result<Format> detect_format(std::span<const std::uint8_t> bytes, std::string_view file_name,
                                     std::string_view format_option = "-f");

// The whole file, by its format's row; a failure only where the PNG encoder fails. `colours`
// are in the game's `levels`.
EncodedFile write_palette(Format format, const game::GamePalette& colours, std::string_view palette_name,
                          game::Levels levels = game::Levels::six_bit);

}  // namespace formats
