// What the readers share: the 256 colours collected in order, however many a file holds, and the
// plain-words pieces of their messages (quoting is common::quoted).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/formats.h"

namespace formats {

// "holds 16 colours, not 256".
std::string colour_count_error(std::size_t count);

// "line 12: " followed by `what`.
std::string line_error(int line, std::string_view what);

// The colours of a file in the order it gives them, each three 8-bit levels, kept as they are. Only the first
// 256 are kept; the others are only counted, so that the message can say how many there are.
struct ColourList {
    FileColours colours{};
    std::size_t count = 0;

    void add(int red, int green, int blue) {
        if (count < game::palette_colours) {
            colours.bytes[3 * count] = static_cast<std::uint8_t>(red);
            colours.bytes[3 * count + 1] = static_cast<std::uint8_t>(green);
            colours.bytes[3 * count + 2] = static_cast<std::uint8_t>(blue);
        }
        ++count;
    }

    // The colours, or the count error when there are not exactly 256 colours.
    FileColoursResult result() const;
};

}  // namespace formats
