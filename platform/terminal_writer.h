// The screen writer: turns the cell grid into the bytes a terminal needs to show it, sending only
// the cells that changed since the last frame, by the shortest cursor motions and erasures the
// terminal's terminfo entry offers, and gathering them in one buffer so that a frame leaves in
// one write().
//
// It keeps what the terminal shows (the glyph and look of each cell of the grid) and where the
// terminal's cursor and attributes stand, and changes only what differs. Colours follow the
// curses conventions the program was first written against: a colour pair per attribute byte in
// the order first used, pair 0 (white on black) when the pairs run out, bold for a bright
// foreground on a terminal of eight colours, reverse video where there are no colours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "platform/terminal_capabilities.h"

namespace platform {

// How a cell's attribute shows: colour numbers as setaf takes them (-1: the terminal's own
// colours), bold and reverse video.
struct Look {
    std::int16_t foreground = -1;
    std::int16_t background = -1;
    bool bold = false;
    bool reverse = false;
    friend bool operator==(const Look&, const Look&) = default;
};

// What the terminal shows at a cell, as far as the writer knows.
struct ShownCell {
    char32_t glyph;  // a Unicode character, or line_drawing_glyph with the VT100 letter
    Look look;
};

// A glyph of the terminal's line-drawing set: this bit and the VT100 letter ('l', 'q', ...).
inline constexpr char32_t line_drawing_glyph = 0x200000;
// A cell whose contents are not known: it never matches a glyph.
inline constexpr char32_t unknown_glyph = 0x400000;

// Bytes waiting for the terminal, in a buffer the owner gives. When it is full it is written out
// (to fd) and filled again; with no fd, what does not fit is dropped.
struct TerminalOutput {
    char* bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    int fd = -1;
};

// Room for any frame of the grid: a frame larger still (capability strings of unusual length)
// leaves in more than one write().
inline constexpr std::size_t frame_buffer_bytes = 1 << 16;

void append(TerminalOutput& out, const char* text, std::size_t length);
// A capability string as tputs sends it: its padding ($<...>) is the terminfo library's to
// handle, the rest goes as it is. Null appends nothing.
void append(TerminalOutput& out, const char* capability);
// Writes everything waiting. False when the terminal took not all of it (it is gone).
bool flush(TerminalOutput& out);

struct TerminalWriter {
    const TerminalCapabilities* caps = nullptr;
    bool unicode = false;  // cells in UTF-8; otherwise ASCII and the line-drawing set
    int height = 0;        // the terminal's size: rows, columns
    int width = 0;

    bool pen_known = false;  // the attributes and colours the terminal is set to
    Look pen;
    int line_drawing = -1;   // the line-drawing set: 1 on, 0 off, -1 not known
    bool cursor_known = false;
    int cursor_row = 0;      // 0-based
    int cursor_column = 0;

    std::int16_t pair_of_attribute[256] = {};
    int next_pair = 1;
    Look look_of_attribute[256] = {};  // made with the pair, on first use
    bool look_made[256] = {};

    // The grid as last drawn and what the terminal shows of it; invalid: the next frame clears
    // the screen and draws every cell.
    bool shown_valid = false;
    Look cleared;  // how the last clear left the cells (also those beyond the grid)
    Cell drawn[screen_columns * visible_rows] = {};
    ShownCell shown[screen_columns * visible_rows] = {};

    char line_drawing_map[128] = {};  // what to send for each VT100 letter; 0: not there
    char32_t glyph_of_code[256] = {};  // the glyph of each code page 437 code on this terminal

    // Costs in bytes of the parameterised motions and erasures (their form with parameter 0).
    int cost_cup = 0, cost_hpa = 0, cost_vpa = 0, cost_cuf = 0, cost_cub = 0, cost_cud = 0, cost_cuu = 0,
        cost_ech = 0;

    // setaf and setab (or setf and setb) by colour number, made on first use.
    char colour_strings[2][16][24] = {};
    bool colour_made[2][16] = {};

    // The parameterised capabilities formatted lately, by capability and parameters: a frame
    // moves to the same columns and erases the same widths again and again.
    struct Formatted {
        const char* capability;
        int first;
        int second;
        char text[32];
    };
    Formatted formatted[64] = {};
};

// A parameterised capability with the parameters `first` and `second`, written at `out` with its
// final NUL as tparm writes it, padding ($<...>) kept for tputs, where the string is of the kinds
// the writer formats itself: literal bytes, %p1 and %p2, %d, %i, numbers and characters pushed,
// arithmetic, comparisons and logic, and %? %t %e %; (the cursor motions and the colours of most
// terminals). False, and nothing to use at `out`, for a string with anything else (strings, widths,
// other bases, %c, variables) or one longer than `size` bytes: tparm formats those. tparm reads a
// string over before it formats it, and that was a tenth of a start-up's instructions.
bool format_plain_capability(const char* capability, int first, int second, char* out, std::size_t size);

// Readies `w` for a terminal of `height` rows and `width` columns; `caps` must outlive it.
void start_writer(TerminalWriter& w, const TerminalCapabilities& caps, bool unicode, int height, int width);

// A new size: the next frame draws everything.
void resize_writer(TerminalWriter& w, int height, int width);

// Sets the terminal up for the screen: the alternate screen, the scroll region, attributes off,
// insert mode off, automatic margins on, the cursor keys in normal mode, meta mode, the
// terminal's colours. The next frame draws everything.
void write_screen_entry(TerminalWriter& w, TerminalOutput& out);

// The visible rows of `cells` where they differ from what the terminal shows. The terminal
// must hold the grid (columns and rows at least 80 and 25).
void write_frame(TerminalWriter& w, TerminalOutput& out, const VideoMemory& cells);

// The notice for a terminal too small for the grid, over a cleared screen; the next frame draws
// everything.
void write_size_notice(TerminalWriter& w, TerminalOutput& out);

// Moves the cursor to (row, column), 0-based, by the shortest way.
void write_cursor_move(TerminalWriter& w, TerminalOutput& out, int row, int column);

// Hands the terminal back: attributes off, the alternate screen left, then the normal screen
// cleared and the cursor at (row, column), 0-based.
void write_screen_exit(TerminalWriter& w, TerminalOutput& out, int row, int column);

}  // namespace platform
