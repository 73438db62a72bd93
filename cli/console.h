// The process's standard output as the commands see it: binary (no CR added on Windows), and
// whether it is a terminal that takes colours.
#pragma once

#include "cli/commands.h"

namespace cli {

// Puts standard output and standard error in binary mode where the system has a text mode, and
// finds out what standard output is from the environment (NO_COLOR, COLORTERM).
Console prepare_console();

}  // namespace cli
