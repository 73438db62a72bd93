/*
 * Works out from the environment and the system what standard output is, and gives the result to
 * the commands as one Console.
 */
#include "cli/console.h"

#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as unset, so `NO_COLOR=` still allows colour.
    return value != nullptr && value[0] != '\0';
}

bool says_true_colour() {
    const char* value = std::getenv("COLORTERM");
    return value != nullptr && (std::strcmp(value, "truecolor") == 0 || std::strcmp(value, "24bit") == 0);
}

#ifdef _WIN32
// A console shows escape sequences only once asked to; false when it will not.
bool enable_escape_sequences() {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode)) return false;
    // The flag is added to the current mode, which keeps the console's other settings.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}
#endif

}  // namespace

Console prepare_console() {
    Console console{stdout, false, !is_set("NO_COLOR"), says_true_colour()};
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // The terminal test comes first, so redirected output never gets as far as changing a console
    // mode.
    console.out_is_terminal = _isatty(_fileno(stdout)) != 0 && enable_escape_sequences();
#else
    console.out_is_terminal = isatty(fileno(stdout)) != 0;
#endif
    return console;
}

}  // namespace cli
