#include "cli/palette_file_reading.h"

#include <cstdint>
#include <vector>

#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "game/files.h"
#include "game/named_palette.h"

namespace cli {

common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    std::string_view format_option) {
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_file(name.c_str(), bytes)) return *failure;
    if (!format) {
        const common::Result<formats::Format> detected = formats::detect_format(bytes, name, format_option);
        if (!detected) return detected.failure().about(name);
        format = *detected;
    }
    const formats::PaletteResult read = formats::read_palette(*format, bytes);
    if (!read) return read.failure().about(name);
    return read;
}

common::Result<game::GamePalette> read_palette_source(const Invocation& invocation, const std::string& name,
                                                      const std::string& file) {
    if (name.empty()) return read_palette_file(file, invocation.format);
    const common::Result<const game::GameInfo*> game = chosen_game(invocation);
    if (!game) return game.failure();
    const common::Result<const game::PaletteInfo*> palette = game::game_palette_named(**game, name);
    if (!palette) return palette.failure();
    const common::Result<game::PalettePlace> place =
        game::locate_palette(**game, **palette, optional_name(invocation.game_file));
    if (!place) return place.failure();
    return game::read_palette(*place);
}

}  // namespace cli
