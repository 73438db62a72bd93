// An output must never be the file its palette is read from: the refusal, checked before
// anything is read.
#pragma once

#include <string>

#include "cli/commands.h"

namespace cli {

// Refuses an output that would replace the file the palette is read from.
Result refuse_replacing(const std::string& output, const std::string& source);

}  // namespace cli
