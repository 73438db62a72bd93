// What the readers share: the 256 colours collected in order, however many a file holds, and the
// plain-words pieces of their messages.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/formats.h"
#include "palette/palette_text.h"

namespace formats {

// "holds 16 colours, not 256".
std::string colour_count_error(std::size_t count);

// "line 12: " followed by `what`.
std::string line_error(int line, std::string_view what);

// A piece of a file as a message quotes it: in double quotes, at most 24 characters of it, bytes
// that are not printable ASCII as \xNN.
std::string quoted(std::string_view text);

// The colours of a file in the order it gives them, each from three 8-bit levels. Only the first
// 256 are kept; the others are only counted, so that the message can say how many there are.
struct ColourList {
    palette::GamePalette colours{};
    std::size_t count = 0;

    void add(int red, int green, int blue) {
        if (count < palette::palette_colours) {
            colours.bytes[3 * count] = palette::text_to_game(red);
            colours.bytes[3 * count + 1] = palette::text_to_game(green);
            colours.bytes[3 * count + 2] = palette::text_to_game(blue);
        }
        ++count;
    }

    // The palette, or the count error when there are not exactly 256 colours.
    PaletteRead result() const;
};

}  // namespace formats
