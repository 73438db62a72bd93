// What a command shows on the console's output: written whole and flushed, its failure a
// failure of the command.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/failure.h"
#include "pictures/console.h"
#include "pictures/swatches.h"

namespace pictures {

// Writes `bytes` to the console's output and flushes it.
common::Status write_to_console(const Console& console, std::span<const std::uint8_t> bytes);
common::Status write_to_console(const Console& console, std::string_view text);

// How colours are shown on the console: swatches on a terminal that may have colour (in 24-bit
// colour where COLORTERM says so), else plain text.
ShowStyle show_style(const Console& console);

}  // namespace pictures
