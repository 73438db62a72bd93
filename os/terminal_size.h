// The size of the terminal a command draws on, in character cells.
#pragma once

#include <cstdio>

namespace os {

struct TerminalSize {
    int columns;
    int rows;
};

inline constexpr TerminalSize fallback_terminal_size{80, 24};

// The size of the terminal `out` is written to, as the system tells it (TIOCGWINSZ; the Windows
// console's window); else COLUMNS and LINES where they are whole numbers above 0; else 80 x 24.
// Each of the two is taken from the first of these that gives it.
TerminalSize terminal_size(std::FILE* out);

}  // namespace os
