// Reading a palette file (IN) the way every command does: read whole and checked before
// anything is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/invocation.h"
#include "common/failure.h"
#include "formats/formats.h"
#include "game/game_palette.h"

namespace cli {

// Reads the palette file `name` in `format`, or in the format its content tells. A file whose
// format cannot be told is refused with a hint that names `format_option`, the option that
// gives IN's format to this command.
common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    std::string_view format_option = "-f");

// A palette SOURCE: the palette `name` of the invocation's game (found as --from says) when a
// name is given, else the palette file `file` (in the format -f names, or its content tells).
common::Result<game::GamePalette> read_palette_source(const Invocation& invocation, const std::string& name,
                                                      const std::string& file);

}  // namespace cli
