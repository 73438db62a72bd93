// tables [FILE] [--shades S] [--translucency P] [--fullbright LIST] [--match M]: the shade and
// translucency tables of a PALETTE.DAT rebuilt for its own palette.
#include <vector>

#include "cli/commands.h"
#include "cli/game_source.h"
#include "game/files.h"
#include "game/game_stores.h"
#include "game/palette_dat.h"
#include "tables/tables.h"

namespace cli {

Result run_tables(const Invocation& invocation, const Console&) {
    game::GameFileLookup lookup;
    if (Result failure = locate(game::game_palette_file_name, invocation.input, lookup)) return failure;
    const game::GameFile& file = lookup.file;
    std::string target;
    if (Result failure = update_target(file, game::game_palette_file_name, target)) return failure;
    if (!file.in_archive())
        if (Result failure = check_writable(target)) return failure;

    std::vector<std::uint8_t> old_file;
    const std::string described = game::describe(file);
    if (std::string reason = game::read_whole_game_file(file, old_file); !reason.empty())
        return Failure{described, reason};
    const game::PaletteDatLayout layout = game::parse_palette_dat(old_file);
    if (!layout.ok()) return Failure{described, layout.error};

    // The options were checked by the argument parser, and the file's own shade count by its layout.
    const tables::TableSettings settings = with_table_options(tables::settings_for(layout), invocation);

    const std::vector<std::uint8_t> rebuilt = tables::build_palette_dat(layout.colours, settings, layout.trailing);
    if (std::string reason = game::write_file_atomically(target.c_str(), rebuilt); !reason.empty())
        return Failure{target, reason};
    return std::nullopt;
}

}  // namespace cli
