// The Paint Shop Pro palette text file ("JASC-PAL"), as this program writes and reads it:
//
//     JASC-PAL
//     0100
//     256
//     r g b        (256 lines, colour 0 first, decimal numbers 0 to 252)
//
// It is a DOS text file. Writing ends every line, the last one too, with CR LF. Reading drops
// every CR, so CR LF and a bare LF both end a line, and a Ctrl-Z (26) ends the data. These rules
// are applied here to files opened in binary mode, so they do not depend on the system's idea of
// a text file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "game/game_palette.h"

namespace formats {

// ---- Colour components -------------------------------------------------------------------

// The text file holds 8-bit levels, the game 6-bit ones. Only the low eight bits of the product
// are kept, so a game byte above 63 wraps (64 gives 0, 65 gives 4).
inline int game_to_text(std::uint8_t game) { return (game * 4) % 256; }

// Any number read becomes a game level 0 to 63: its low eight bits in two's complement (-1 is
// 255), divided by four.
inline std::uint8_t text_to_game(std::int32_t text) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(text) % 256 / 4);
}

// A game's level as the text file holds it: a 6-bit level x 4 as above, an 8-bit level as it is.
inline int level_to_text(std::uint8_t level, game::Levels levels) {
    return levels == game::Levels::six_bit ? game_to_text(level) : level;
}

// A number read as a game's level: a 6-bit level as above, an 8-bit one its low eight bits.
inline std::uint8_t text_to_level(std::int32_t text, game::Levels levels) {
    return levels == game::Levels::six_bit ? text_to_game(text) : static_cast<std::uint8_t>(static_cast<std::uint32_t>(text) % 256);
}

// ---- Writing -----------------------------------------------------------------------------

// The longest file there is: the header (21 bytes) and 256 lines of "252 252 252" and CR LF.
inline constexpr std::size_t palette_text_capacity = 21 + 256 * 13;

// A whole palette text file, formatted in memory so that it is written in one go.
struct PaletteText {
    char bytes[palette_text_capacity];
    std::size_t length;
};

// Starts the text with the three header lines.
void write_header(PaletteText& text);
// Appends one colour line from three game bytes of `levels`.
void write_entry(PaletteText& text, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                 game::Levels levels = game::Levels::six_bit);
// The header and all 256 colours of `colours`, levels of `levels`.
void format_palette_text(const game::GamePalette& colours, PaletteText& text, game::Levels levels = game::Levels::six_bit);

// ---- Reading -----------------------------------------------------------------------------

// Reads a file through a small buffer, or bytes already in memory, with the DOS text rules: CRs
// are skipped, and the data ends at its end, at a read error or at the first Ctrl-Z.
struct TextReader {
    std::FILE* file;              // nullptr when reading from memory
    const unsigned char* memory;  // the bytes read from memory, or nullptr when reading a file
    unsigned char buffer[512];
    std::size_t filled;    // how many bytes of the buffer (or of the memory) there are
    std::size_t position;  // the next one of them; in memory, the offset of the next character
    bool ended;
};

TextReader text_reader(std::FILE* file);
// A reader of `size` bytes at `bytes`, which must stay where they are while it reads.
TextReader text_reader(const unsigned char* bytes, std::size_t size);
// The next character without taking it, or -1 at the end of the data.
int peek_char(TextReader& reader);
// Takes the character that peek_char showed.
void take_char(TextReader& reader);

// One header line as a C library reads it into a 64-byte buffer: at most 63 characters, the
// line feed among them; a longer line is cut, and its rest is read as the next line. False, with
// nothing read, when the data has ended.
inline constexpr std::size_t header_line_capacity = 64;
bool read_header_line(TextReader& reader, char (&line)[header_line_capacity], std::size_t& length);

enum class HeaderCheck : std::uint8_t { passed, wrong_format, wrong_version, wrong_size };

// Checks the three header lines by their prefixes "JASC-PAL", "0100" and "256", stopping at the
// first that fails. A missing line fails.
HeaderCheck check_header(TextReader& reader);

// Reads one number as the C library's "%d" does, passing over white space first: an optional
// sign and decimal digits. A magnitude that would pass 4294967295 ends before the digit that
// would pass it and counts as 2147483647 (-2147483648 when negative); that digit starts the next
// number. Magnitudes above 2147483647 below that wrap in two's complement. False when no digit
// was found; `value` then keeps what it held. A sign without a digit after it is taken; any
// other character that cannot start a number is left where it is.
bool read_number(TextReader& reader, std::int32_t& value);

// The numbers of the colour lines, three to a colour; line ends are only white space. Keeps the
// last three numbers read, so that an entry whose numbers cannot be read repeats the one before.
struct EntryReader {
    std::int32_t red, green, blue;
};

// Reads the next entry's three numbers into the reader's slots and passes over the white space
// after them. Stops at the first number that cannot be read, leaving that slot and the ones after
// it as they were. True when all three were read.
bool read_entry(TextReader& reader, EntryReader& slots);

// Reads 256 entries into `colours`, after the header. True when all 768 numbers were read; when
// not, every colour is still filled (repeating the last numbers read, 0 before the first one),
// but the file does not hold a whole palette.
bool read_entries(TextReader& reader, game::GamePalette& colours, game::Levels levels = game::Levels::six_bit);

}  // namespace formats
