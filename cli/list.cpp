// list [--from FILE]: where each palette is read from, and whether it is there whole.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "cli/commands.h"
#include "cli/console_output.h"
#include "cli/game_source.h"
#include "common/message_text.h"
#include "game/files.h"
#include "game/game_stores.h"
#include "game/palette_dat.h"

namespace cli {

namespace {

struct Line {
    std::string where;  // the file, or the member and its archive
    std::string state;  // "whole", or what is wrong
    bool whole;
};

// The state of the game palette's file, whose palette was read whole: what it holds besides the
// palette, or, when its tables part is refused (as tables and update would refuse the file),
// why: then the file is not whole.
Line game_file_state(const std::string& where, const game::GameFile& file) {
    std::vector<std::uint8_t> bytes;
    if (std::string reason = game::read_whole_game_file(file, bytes); !reason.empty()) return {where, reason, false};
    const game::PaletteDatLayout layout = game::parse_palette_dat(bytes);
    if (!layout.ok()) return {where, "palette whole; tables refused: " + layout.error, false};
    if (!layout.has_tables) return {where, "whole, with no shade or translucency tables", true};
    return {where, "whole, with " + std::to_string(layout.shades) + " shade tables and a translucency table", true};
}

Line examine(const PaletteName& name, const game::GameFileLookup& lookup) {
    if (!lookup.found()) return {lookup.where, lookup.reason, false};
    const std::string where = game::describe(lookup.file);
    std::uint64_t offset = 0;
    if (Result failure = palette_offset(name, lookup.file, offset)) return {where, failure->reason, false};
    game::GamePalette colours;
    if (std::string reason = game::read_game_bytes(lookup.file, offset, colours.bytes); !reason.empty())
        return {where, reason, false};
    if (name.is_game()) return game_file_state(where, lookup.file);
    return {where, "whole", true};
}

}  // namespace

Result run_list(const Invocation& invocation, const Console& console) {
    game::GameFileLookup lookups[2];
    const char* files[2] = {game::lookup_file_name, game::game_palette_file_name};
    for (int i = 0; i < 2; ++i) locate(files[i], invocation.game_file, lookups[i]);

    // --from names an archive, or one game file: then only that file's palettes are in it. Which
    // of the two it is the name settles (PALETTE.DAT in any case; any other name is taken for a
    // LOOKUP.DAT), as the content cannot: a PALETTE.DAT's bytes may fit LOOKUP.DAT's layout too.
    // A file that cannot be read is reported for every palette.
    std::string only;
    const std::string& from = invocation.game_file;
    if (!from.empty() && lookups[0].found() && !game::taken_as_archive(from)) {
        const std::string leaf = std::filesystem::path(from).filename().string();
        only = common::same_ignoring_case(leaf, game::game_palette_file_name) ? game::game_palette_file_name
                                                                               : game::lookup_file_name;
    }

    Result first_problem;
    std::string listing;
    for (const PaletteName& name : palette_names()) {
        const game::GameFileLookup& lookup = lookups[name.is_game() ? 1 : 0];
        Line line = !only.empty() && only != name.game_file
                        ? Line{invocation.game_file, std::string("holds no ") + name.game_file + " palette", false}
                        : examine(name, lookup);
        char start[32];
        std::snprintf(start, sizeof start, "%-14s", name.name);
        listing += start + line.where + ": " + line.state + "\n";
        if (!line.whole && !first_problem && (only.empty() || only == name.game_file))
            first_problem = Failure{line.where, line.state};
    }
    if (Result failure = write_to_console(console, listing)) return failure;
    return first_problem;
}

}  // namespace cli
