// Palette files as the commands read and write them: read whole and checked before anything is
// written; written whole to a temporary file and renamed, or to standard output for "-".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "formats/formats.h"
#include "palette/game_palette.h"

namespace cli {

inline constexpr char standard_output_name[] = "-";

// Reads the palette file `name` in `format`, or in the format its content tells.
Result read_palette_file(const std::string& name, std::optional<formats::Format> format,
                         palette::GamePalette& colours);

// The format to write `output` in: -f, else the one its extension names, else jasc.
formats::Format output_format(const std::string& output, std::optional<formats::Format> format);

// Refuses an output that would replace the file the palette is read from.
Result refuse_replacing(const std::string& output, const std::string& source);

// The system's words for an error number; `otherwise` when the call that failed set none.
std::string system_reason(int error_number, const char* otherwise = "failed without a reason given");

// Writes `bytes` to the console's output and flushes it.
Result write_to_console(const Console& console, std::span<const std::uint8_t> bytes);
Result write_to_console(const Console& console, std::string_view text);

// Writes `bytes` to `output`, or to the console's output for "-". No bytes at all is the
// encoder's failure (every format has something to write), which leaves OUT as it was.
Result write_output(const std::string& output, std::span<const std::uint8_t> bytes, const Console& console);

}  // namespace cli
