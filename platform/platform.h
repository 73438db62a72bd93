// The PC that the rest of the program is written for: a text screen of character cells that
// drawing code writes directly, a keyboard read one code at a time, and the bell.
//
// Two implementations exist and the build links exactly one of them: the terminal layer for the
// program and the headless layer for the tests. Nothing outside platform/ knows which.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int screen_columns = 80;
inline constexpr int screen_rows = 26;  // row 26 lies below what is shown
inline constexpr int visible_rows = 25;
inline constexpr int screen_cells = screen_columns * screen_rows;

// One cell of the text screen: a code page 437 character and an attribute byte
// (background x 16 + foreground, PC colour numbers 0 to 15).
struct Cell {
    std::uint8_t character;
    std::uint8_t attribute;
};

using VideoMemory = std::array<Cell, screen_cells>;

// The screen's cell memory, cell (c, r) at index (r - 1) * 80 + (c - 1). Drawing writes here and
// never asks for a refresh: the platform shows rows 1 to 25 before every wait for a key.
VideoMemory& video_memory();

// Blocks until a key is available and returns its code, 0 to 255. An extended key (arrows,
// function keys, Alt combinations) comes as two calls: 0, then its PC scan code.
int read_key();

// Whether read_key would return at once; the unread second code of an extended key counts.
bool key_waiting();

// Sounds the bell (code 7 on standard output).
void ring_bell();

// The hardware text cursor: hidden while the program runs, an underline at a place on exit.
void hide_cursor();
void show_cursor();
void place_cursor(int column, int row);

// Takes the display and the keyboard over. Returns false, with a one-line reason written into
// `why`, when there is nothing to run on.
bool open_session(char* why, int why_size);

// Shows the screen a last time and hands the display back, restored. Safe to call twice.
void close_session();

// Owns the session for a scope, so that every way out of it restores the display.
struct Session {
    bool is_open;
    char why[160];

    Session() : why{} { is_open = open_session(why, sizeof why); }
    ~Session() {
        if (is_open) close_session();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
};

}  // namespace platform
