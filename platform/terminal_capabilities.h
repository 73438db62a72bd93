// What the terminal can do, as its terminfo entry says: the strings the screen writer sends and
// the flags that decide how. Read once, from the entry ncurses' terminfo library would load. The
// fields carry terminfo's own short names; a string the terminal lacks is null.
#pragma once

namespace platform {

struct TerminalCapabilities {
    // Entering and leaving the screen.
    const char* smcup = nullptr;  // the alternate screen
    const char* rmcup = nullptr;
    const char* enacs = nullptr;  // enables the line-drawing set
    const char* csr = nullptr;    // scroll region (top, bottom)
    const char* rmir = nullptr;   // insert mode off
    const char* smam = nullptr;   // automatic margins on
    const char* rmam = nullptr;
    const char* rmkx = nullptr;   // cursor keys in their normal mode
    const char* smm = nullptr;    // meta mode on
    const char* op = nullptr;     // the terminal's own colours
    const char* civis = nullptr;  // cursor hidden
    const char* cnorm = nullptr;  // cursor shown as normal
    const char* clear = nullptr;  // the whole screen, cursor home

    // Cursor motion. cup is always there: a terminal without it is refused.
    const char* cup = nullptr;   // (row, column)
    const char* home = nullptr;
    const char* hpa = nullptr;   // (column)
    const char* vpa = nullptr;   // (row)
    const char* cr = nullptr;
    const char* cuf1 = nullptr;  // right
    const char* cuf = nullptr;   // right (n)
    const char* cub1 = nullptr;  // left
    const char* cub = nullptr;   // left (n)
    const char* cud1 = nullptr;  // down
    const char* cud = nullptr;   // down (n)
    const char* cuu1 = nullptr;  // up
    const char* cuu = nullptr;   // up (n)

    // Erasing, in the current background where the terminal has bce.
    const char* ech = nullptr;  // n characters from the cursor, which stays
    const char* el = nullptr;   // to the end of the line

    // Attributes and colours.
    const char* sgr0 = nullptr;   // every attribute off
    const char* bold = nullptr;
    const char* rev = nullptr;
    const char* setaf = nullptr;  // foreground, ANSI colour numbers
    const char* setab = nullptr;  // background
    const char* setf = nullptr;   // foreground, the PC's colour numbers (where setaf is absent)
    const char* setb = nullptr;
    const char* smacs = nullptr;  // the line-drawing set on
    const char* rmacs = nullptr;
    const char* acsc = nullptr;   // pairs: a VT100 line-drawing character, what to send for it

    int colors = -1;  // -1: no colours (or no way to set both foreground and background)
    int pairs = -1;

    bool am = false;    // automatic margins: writing the last column wraps
    bool xenl = false;  // ... only when the next character comes
    bool bce = false;   // erasing fills with the current background
    bool msgr = false;  // the cursor may move with bold or reverse set
    bool sgr0_ends_line_drawing = false;  // sgr0 also holds rmacs
};

// Loads the terminfo entry of `type` (null: the one $TERM names) for the terminal on `fd` and
// reads its capabilities into `caps`: read by the program itself from the directories ncurses
// searches where nothing would make ncurses read it otherwise, else with setupterm. False when
// there is no such entry (or setupterm refuses it).
bool load_terminal(const char* type, int fd, TerminalCapabilities& caps);

// The same with setupterm alone, and whether the last load_terminal read the entry itself:
// what the program's own reading is held to in the tests.
bool load_terminal_with_setupterm(const char* type, int fd, TerminalCapabilities& caps);
bool entry_read_by_program();

// The terminal's size as setupterm finds it: the window's size, or LINES and COLUMNS where they
// are set, as for curses. 0 where it knows none.
void loaded_terminal_size(int& height, int& width);

// Frees what load_terminal loaded; the strings in its capabilities are gone with it.
void release_terminal();

// tigetstr's answer for a capability the terminal lacks (null) or that is not a string (-1).
inline bool usable(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

}  // namespace platform
