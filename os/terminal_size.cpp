/*
 * Settles columns and rows separately: each starts from what the system says of the stream, moves
 * on to its own environment variable when that is not above 0, and ends at a constant, so the
 * result has two positive numbers even when the output goes to a file.
 */
#include "os/terminal_size.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace os {

namespace {

// The environment's number, or 0 when it is not set or not a whole number above 0.
int from_environment(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return 0;
    int number = 0;
    const char* end = value + std::strlen(value);
    const auto [stop, error] = std::from_chars(value, end, number);
    // The whole text must be the number: "80x" stops short of the end and "99999999999" sets an
    // error, so both count as not set.
    return error == std::errc() && stop == end && number > 0 ? number : 0;
}

// The system's answer, 0 where it has none.
TerminalSize system_size(std::FILE* out) {
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return {0, 0};
    // The window's edges are inclusive: Left 0 and Right 79 make 80 columns.
    return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
#else
    winsize size{};
    if (ioctl(fileno(out), TIOCGWINSZ, &size) != 0) return {0, 0};
    return {size.ws_col, size.ws_row};
#endif
}

}  // namespace

TerminalSize terminal_size(std::FILE* out) {
    TerminalSize size = system_size(out);
    if (size.columns <= 0) size.columns = from_environment("COLUMNS");
    if (size.rows <= 0) size.rows = from_environment("LINES");
    if (size.columns <= 0) size.columns = fallback_terminal_size.columns;
    if (size.rows <= 0) size.rows = fallback_terminal_size.rows;
    return size;
}

}  // namespace os
