// Drawing into the text screen's cell memory: single cells, blank rectangles, framed boxes and
// strings with in-line colour codes ("markup text").
//
// Markup codes: "~@" returns to the default colours, "~!FB" sets foreground F and background B
// (upper-case hex digits; any other character leaves that colour as it is), "~~" draws a tilde,
// and "~" with any other character draws nothing.
#pragma once

#include <cstdint>

namespace screen {

// PC text colours, by the numbers the attribute byte uses.
enum Colour : std::uint8_t {
    black = 0,
    blue = 1,
    cyan = 3,
    light_grey = 7,
    light_cyan = 11,
    light_red = 12,
    yellow = 14,
    white = 15,
};

// Writes one cell when column is 1 to 80 and row 1 to 26; elsewhere does nothing.
void put_cell(std::int16_t column, std::int16_t row, std::uint8_t character,
              std::uint8_t foreground, std::uint8_t background);

// Blanks all 2,080 cells, light grey on the given background.
void clear_screen(std::uint8_t background);

// Blanks a rectangle in the given colours; cells off the screen are skipped.
void fill_area(std::int16_t column, std::int16_t row, std::uint8_t width, std::uint8_t height,
               std::uint8_t foreground, std::uint8_t background);

// A frame of the given outer size, its inside blank, all in one pair of colours.
void draw_single_box(std::int16_t column, std::int16_t row, std::uint8_t width,
                     std::uint8_t height, std::uint8_t foreground, std::uint8_t background);
void draw_double_box(std::int16_t column, std::int16_t row, std::uint8_t width,
                     std::uint8_t height, std::uint8_t foreground, std::uint8_t background);

// Draws zero-terminated markup text from (column, row) on, running on into the next row past
// column 80. Only the start is checked against the screen.
void write_markup(std::int16_t column, std::int16_t row, const char* text,
                  std::uint8_t default_foreground, std::uint8_t default_background);

}  // namespace screen
