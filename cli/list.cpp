// list [--from FILE]: where each palette is read from, and whether it is there whole.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/output_files.h"
#include "common/message_text.h"
#include "game/files.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"

namespace cli {

namespace {

struct Line {
    std::string where;  // the file, or the member and its archive
    std::string state;  // "whole", or what is wrong
    bool whole;
};

Line failed_line(const Failure& failure) { return {failure.file, failure.reason, false}; }

// The state of the game palette's file, whose palette was read whole: what it holds besides the
// palette, or, when its tables part is refused (as tables and update would refuse the file),
// why: then the file is not whole.
Line game_file_state(const std::string& where, const game::GameFile& file) {
    std::vector<std::uint8_t> bytes;
    if (Status failure = game::read_whole_game_file(file, bytes)) return {where, failure->reason, false};
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    if (!layout) return {where, "palette whole; tables refused: " + layout.failure().reason, false};
    if (!layout->has_tables) return {where, "whole, with no shade or translucency tables", true};
    return {where, "whole, with " + std::to_string(layout->shades) + " shade tables and a translucency table", true};
}

Line examine(const game::PaletteInfo& palette, const common::Result<game::GameFile>& file) {
    if (!file) return failed_line(file.failure());
    const std::string where = game::describe(*file);
    const common::Result<std::uint64_t> offset = game::palette_offset(palette, *file, game::ShortLookup::refused);
    if (!offset) return {where, offset.failure().reason, false};
    if (const common::Result<game::GamePalette> colours = game::read_palette(game::PalettePlace{*file, *offset});
        !colours)
        return {where, colours.failure().reason, false};
    if (!palette.in_lookup()) return game_file_state(where, *file);
    return {where, "whole", true};
}

}  // namespace

Status run_list(const Invocation& invocation, const Console& console) {
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    const common::Result<game::GameFile> lookup = game::locate_game_file(game::lookup_file_name, from);
    const common::Result<game::GameFile> palette_dat = game::locate_game_file(game::palette_dat_file_name, from);

    // --from names an archive, or one game file: then only that file's palettes are in it. Which
    // of the two it is the name settles (PALETTE.DAT in any case; any other name is taken for a
    // LOOKUP.DAT), as the content cannot: a PALETTE.DAT's bytes may fit LOOKUP.DAT's layout too.
    // A file that cannot be read is reported for every palette.
    std::string only;
    if (from && lookup && !game::taken_as_archive(*from)) {
        const std::string leaf = std::filesystem::path(*from).filename().string();
        only = common::same_ignoring_case(leaf, game::palette_dat_file_name) ? game::palette_dat_file_name
                                                                             : game::lookup_file_name;
    }

    Status first_problem;
    std::string listing;
    for (const game::PaletteInfo& palette : game::palettes()) {
        const bool elsewhere = !only.empty() && only != palette.game_file;
        const Line line = elsewhere ? Line{invocation.game_file, std::string("holds no ") + palette.game_file + " palette", false}
                                    : examine(palette, palette.in_lookup() ? lookup : palette_dat);
        char start[32];
        std::snprintf(start, sizeof start, "%-14s", palette.name);
        listing += start + line.where + ": " + line.state + "\n";
        if (!line.whole && !first_problem && !elsewhere) first_problem = Failure{line.where, line.state};
    }
    if (Status failure = write_to_console(console, listing)) return failure;
    return first_problem;
}

}  // namespace cli
