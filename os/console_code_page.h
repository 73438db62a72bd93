// The Windows console's output code page, UTF-8 for as long as a command draws on it: the half
// blocks of a drawn tile are UTF-8, which a console in its OEM code page (437, 850) shows as
// three characters of line drawing each. The user's code page is given back when the drawing is
// done, on every way out of it: the guard's end, and a Ctrl-C, Ctrl-Break or closed window while
// it draws. Elsewhere it does nothing: a terminal takes the bytes as the locale says.
#pragma once

#include <cstdio>

namespace os {

class Utf8ConsoleOutput {
public:
    // Makes the console's output code page UTF-8 where `out` is a console whose code page is
    // another; nothing where it is not a console or is UTF-8 already.
    explicit Utf8ConsoleOutput(std::FILE* out);
    ~Utf8ConsoleOutput();
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

    // Whether this guard changed the code page (and so gives the previous one back).
    bool changed() const { return previous_ != 0; }

private:
    [[maybe_unused]] std::FILE* out_;  // flushed before the code page changes back (Windows)
    unsigned previous_ = 0;  // the code page to give back; 0 when nothing was changed
};

}  // namespace os
