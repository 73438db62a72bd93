// The two formats of one hex colour per line, and what tells them apart: read by one reader, and
// told by detection from a file's first line that is not blank, both from the same shape.
#pragma once

#include <cstddef>
#include <string_view>

#include "formats/codecs.h"

namespace formats {

struct HexLineShape {
    std::string_view comment;  // a line that starts with it is a comment; empty when none is
    std::string_view prefix;   // may stand before a colour's digits; empty when nothing may
    // Digits of alpha before a colour's rrggbb, which the reader passes over (the game's colours
    // are opaque) and also reads without; 0 when a colour has none.
    std::size_t alpha_digits;
    const char* colour;  // a colour line as the messages name it: "rrggbb"
};

// Lospec's .hex: "rrggbb" or "#rrggbb", nothing else.
inline constexpr HexLineShape hex_shape{"", "#", 0, "rrggbb"};
// Paint.NET's palette: ';' comment lines and "aarrggbb" (or, as Paint.NET allows, "rrggbb").
inline constexpr HexLineShape paintnet_shape{";", "", 2, "aarrggbb"};

// Whether a file's first line that is not blank, trimmed, is one the shape's format writes: a
// comment, or a colour with all its digits.
bool opens_file_of(const HexLineShape& shape, std::string_view line);

// The colours of a file of this shape, any case, blank lines and comments passed over.
FileColoursResult read_hex_lines(codecs::Bytes bytes, const HexLineShape& shape);

}  // namespace formats
