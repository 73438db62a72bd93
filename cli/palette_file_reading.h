// Reading a palette file (IN) the way every command does: read whole and checked before
// anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/invocation.h"
#include "common/failure.h"
#include "formats/formats.h"
#include "game/game_palette.h"

namespace cli {

// Reads the palette file `name` in `format`, or in the format its content tells, into colours of
// the game's `levels`. A file whose format cannot be told is refused with a hint that names
// `format_option`, the option that gives IN's format to this command.
common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    game::Levels levels = game::Levels::six_bit,
                                                    std::string_view format_option = "-i");

// The same for a file already read whole into `bytes`.
common::Result<game::GamePalette> palette_from_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                                     std::optional<formats::Format> format,
                                                     game::Levels levels = game::Levels::six_bit,
                                                     std::string_view format_option = "-i");

// A palette SOURCE and the levels it is in: the palette `name` of the invocation's game (found
// as --from says) when a name is given, in that game's levels; else the palette file `file` (in
// the format -i names, or its content tells), read in `file_levels`: 6-bit, as convert reads it,
// unless said.
struct PaletteSource {
    game::GamePalette colours;
    game::Levels levels;
};
common::Result<PaletteSource> read_palette_source(const Invocation& invocation, const std::string& name,
                                                  const std::string& file,
                                                  game::Levels file_levels = game::Levels::six_bit);

}  // namespace cli
