/*
 * Turns a palette file, or a palette named within a game, into game colours. read_palette_file
 * loads the bytes and hands them to palette_from_bytes, which settles the format and decodes.
 * read_palette_source chooses between that path and the game's own files, and returns the levels
 * beside the colours so that a caller knows the scale they are in.
 */
#include "cli/palette_file_reading.h"

#include <cstdint>
#include <vector>

#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "os/files.h"
#include "game/named_palette.h"

namespace cli {

common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    game::Levels levels, std::string_view format_option) {
    std::vector<std::uint8_t> bytes;
    // A Status that holds a value is a failure, so the body of this test is the error path.
    if (common::Status failure = os::read_whole_file(name.c_str(), bytes)) return *failure;
    return palette_from_bytes(bytes, name, format, levels, format_option);
}

common::Result<game::GamePalette> palette_from_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                                     std::optional<formats::Format> format, game::Levels levels,
                                                     std::string_view format_option) {
    // A format given by the caller is used as it is, without asking detection whether the content
    // agrees.
    if (!format) {
        const common::Result<formats::Format> detected = formats::detect_format(bytes, name, format_option);
        if (!detected) return detected.failure().about(name);
        format = *detected;
    }
    const formats::PaletteResult read = formats::read_palette(*format, bytes, levels);
    if (!read) return read.failure().about(name);
    return read;
}

common::Result<PaletteSource> read_palette_source(const Invocation& invocation, const std::string& name,
                                                  const std::string& file, game::Levels file_levels) {
    // An empty name means no game palette was asked for, and no game has to be chosen on this
    // path.
    if (name.empty()) {
        const common::Result<game::GamePalette> colours = read_palette_file(file, invocation.input_format, file_levels);
        if (!colours) return colours.failure();
        return PaletteSource{*colours, file_levels};
    }
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, name);
    if (!palette) return palette.failure();
    // Without a file option the empty string becomes an absent name here, which is different from
    // a name of no letters.
    const common::Result<game::PalettePlace> place =
        game::locate_palette(**game, **palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return colours.failure();
    // The levels come from the palette's own entry; `file_levels` and the input format play no
    // part for a named palette.
    return PaletteSource{*colours, (*palette)->levels};
}

}  // namespace cli
