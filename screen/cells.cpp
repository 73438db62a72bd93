/*
 * Everything drawn here ends up as character and attribute pairs written straight into the
 * platform's video memory; nothing is kept between calls. Boxes and filled areas are built cell by
 * cell through put_cell, which drops positions off the screen, so a shape hanging over an edge is
 * clipped. clear_screen and write_markup go to the memory directly. The latter works out one
 * linear index from its start and counts on from there, which is what lets text run into the next
 * row.
 */
#include "screen/cells.h"

#include <cstring>

#include "platform/platform.h"

namespace screen {

namespace {

// The frame characters of a box, in code page 437.
struct BoxCharacters {
    // The tables below fill these by position, so a change of order here must be made there too.
    std::uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

constexpr BoxCharacters single_line{218, 191, 192, 217, 196, 179};
constexpr BoxCharacters double_line{201, 187, 200, 188, 205, 186};

constexpr std::uint8_t blank = ' ';

// Packs both colours into one byte, background in the upper four bits: white (15) on blue (1)
// gives 1 * 16 + 15 = 31.
constexpr std::uint8_t attribute(std::uint8_t foreground, std::uint8_t background) {
    return static_cast<std::uint8_t>(background * 16 + foreground);
}

// The size includes the frame, so the far edges lie at c + w - 1 and r + h - 1. A box 5 wide and 3
// high at column 10 has corners in columns 10 and 14, three horizontal characters between them and
// one row inside.
void draw_box(std::int16_t c, std::int16_t r, std::uint8_t w, std::uint8_t h,
              const BoxCharacters& box, std::uint8_t fg, std::uint8_t bg) {
    // Positions are computed in int and narrowed back, as the screen's 16-bit coordinates are.
    auto at = [](int value) { return static_cast<std::int16_t>(value); };
    put_cell(c, r, box.top_left, fg, bg);
    put_cell(at(c + w - 1), r, box.top_right, fg, bg);
    put_cell(c, at(r + h - 1), box.bottom_left, fg, bg);
    put_cell(at(c + w - 1), at(r + h - 1), box.bottom_right, fg, bg);
    // The bound is an int, so a width of 0 or 1 makes it negative and skips the loop instead of
    // wrapping round.
    for (int i = 0; i < w - 2; ++i) {
        put_cell(at(c + 1 + i), r, box.horizontal, fg, bg);
        put_cell(at(c + 1 + i), at(r + h - 1), box.horizontal, fg, bg);
    }
    for (int i = 0; i < h - 2; ++i) {
        put_cell(c, at(r + 1 + i), box.vertical, fg, bg);
        put_cell(at(c + w - 1), at(r + 1 + i), box.vertical, fg, bg);
    }
    // Filling the inside with spaces wipes whatever the box covers.
    for (int i = 0; i < w - 2; ++i)
        for (int j = 0; j < h - 2; ++j) put_cell(at(c + 1 + i), at(r + 1 + j), blank, fg, bg);
}

// A markup colour digit: 0-9 and upper-case A-F. Anything else is -1 (colour left unchanged).
int colour_digit(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

void put_cell(std::int16_t column, std::int16_t row, std::uint8_t character,
              std::uint8_t foreground, std::uint8_t background) {
    // Boxes and filled areas rely on this check and do none of their own.
    if (column < 1 || column > platform::screen_columns) return;
    if (row < 1 || row > platform::screen_rows) return;
    // Coordinates count from 1 and the memory from 0, row after row: with 80 columns, column 3 of
    // row 2 is cell 80 + 2 = 82.
    platform::video_memory()[(row - 1) * platform::screen_columns + (column - 1)] =
        platform::Cell{character, attribute(foreground, background)};
}

void clear_screen(std::uint8_t background) {
    for (platform::Cell& cell : platform::video_memory())
        cell = platform::Cell{blank, attribute(light_grey, background)};
}

void fill_area(std::int16_t column, std::int16_t row, std::uint8_t width, std::uint8_t height,
               std::uint8_t foreground, std::uint8_t background) {
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            put_cell(static_cast<std::int16_t>(column + i), static_cast<std::int16_t>(row + j),
                     blank, foreground, background);
}

void draw_single_box(std::int16_t column, std::int16_t row, std::uint8_t width,
                     std::uint8_t height, std::uint8_t foreground, std::uint8_t background) {
    draw_box(column, row, width, height, single_line, foreground, background);
}

void draw_double_box(std::int16_t column, std::int16_t row, std::uint8_t width,
                     std::uint8_t height, std::uint8_t foreground, std::uint8_t background) {
    draw_box(column, row, width, height, double_line, foreground, background);
}

void write_markup(std::int16_t column, std::int16_t row, const char* text,
                  std::uint8_t default_foreground, std::uint8_t default_background) {
    if (column < 1 || column > platform::screen_columns) return;
    if (row < 1 || row > platform::screen_rows) return;

    platform::VideoMemory& cells = platform::video_memory();
    // The index of the first cell; k counts the cells drawn since, not the bytes read, because
    // markup codes take up text but no cells.
    const int start = (row - 1) * platform::screen_columns + (column - 1);
    std::uint8_t foreground = default_foreground;
    std::uint8_t background = default_background;
    int k = 0;
    auto draw = [&](char character) {
        // Text may pass the right edge but not the last cell of the screen; what is left over is
        // dropped.
        if (start + k < platform::screen_cells)
            cells[start + k] = platform::Cell{static_cast<std::uint8_t>(character),
                                              attribute(foreground, background)};
        ++k;
    };

    const std::size_t length = std::strlen(text);
    std::size_t i = 0;
    // Each pass consumes either one plain character or one whole code, so i always stands at the
    // start of the next one.
    while (i < length) {
        if (text[i] != '~') {
            draw(text[i]);
            ++i;
            continue;
        }
        if (i + 1 >= length) break;  // a lone tilde at the end: a code cut short
        const char code = text[i + 1];
        if (code == '@') {
            foreground = default_foreground;
            background = default_background;
            i += 2;
        } else if (code == '!') {
            // Each digit that is present and valid sets its colour; a missing one ends drawing.
            if (i + 2 < length) {
                // In "~!E1X" the E makes the foreground 14, the 1 makes the background 1, and X is
                // the first character drawn in them.
                if (const int f = colour_digit(text[i + 2]); f >= 0)
                    foreground = static_cast<std::uint8_t>(f);
            }
            if (i + 3 < length) {
                if (const int b = colour_digit(text[i + 3]); b >= 0)
                    background = static_cast<std::uint8_t>(b);
            }
            // Both digit positions are skipped even when a digit was not valid, so neither is
            // drawn. If the text ends early, i passes length and the loop stops.
            i += 4;
        } else if (code == '~') {
            draw('~');
            i += 2;
        } else {
            i += 2;
        }
    }
}

}  // namespace screen
