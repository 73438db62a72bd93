// Where a command writes what it shows, and what that output is.
#pragma once

#include <cstdio>

namespace pictures {

struct Console {
    std::FILE* out;
    bool out_is_terminal;
    bool colour_allowed;  // NO_COLOR is not set
    bool true_colour;     // COLORTERM is truecolor or 24bit
};

}  // namespace pictures
