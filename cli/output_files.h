// Writing a command's output file (OUT): whole to a temporary file and renamed, or to standard
// output for "-".
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/commands.h"

namespace cli {

inline constexpr char standard_output_name[] = "-";

// Writes `bytes` to `output`, or to the console's output for "-". No bytes at all is the
// encoder's failure (every format has something to write), which leaves OUT as it was.
Result write_output(const std::string& output, std::span<const std::uint8_t> bytes, const Console& console);

}  // namespace cli
