// The line structure of the text formats other than JASC-PAL (which keeps the interactive
// program's reader): a UTF-8 byte order mark at the start is passed over, and CR LF and LF both
// end a line.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace formats {

// Walks the lines of a text file, numbering them from 1.
struct LineCursor {
    std::string_view rest;
    int number = 0;

    explicit LineCursor(std::span<const std::uint8_t> bytes);

    // The next line without its line end, false after the last one. A file that ends without a
    // line end still has its last line; an empty file has none.
    bool next(std::string_view& line);
};

// Whether the file starts with a UTF-8 byte order mark.
bool starts_with_bom(std::span<const std::uint8_t> bytes);

// `text` without white space (blanks, tabs, CR) at either end.
std::string_view trimmed(std::string_view text);

bool is_blank(char c);
bool is_hex_digit(char c);
int hex_value(char c);

// A colour from six hex digits "rrggbb" (any case), as three 8-bit levels.
bool parse_rrggbb(std::string_view digits, int& red, int& green, int& blue);

}  // namespace formats
