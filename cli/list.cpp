// list [--from FILE]: where each palette is read from, and whether it is there whole.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "archive/grp.h"
#include "cli/commands.h"
#include "cli/game_source.h"
#include "cli/palette_io.h"
#include "palette/files.h"
#include "palette/game_stores.h"
#include "palette/palette_dat.h"

namespace cli {

namespace {

struct Line {
    std::string where;  // the file, or the member and its archive
    std::string state;  // "whole", or what is wrong
    bool whole;
};

// What the game palette's file holds besides the palette.
std::string tables_state(const palette::GameFile& file) {
    std::vector<std::uint8_t> bytes;
    if (std::string reason = palette::read_whole_game_file(file, bytes); !reason.empty()) return reason;
    const palette::PaletteDatLayout layout = palette::parse_palette_dat(bytes);
    if (!layout.ok()) return "tables: " + layout.error;
    if (!layout.has_tables) return "no shade or translucency tables";
    return std::to_string(layout.shades) + " shade tables and a translucency table";
}

Line examine(const PaletteName& name, const palette::GameFileLookup& lookup) {
    if (!lookup.found()) return {lookup.where, lookup.reason, false};
    const std::string where = palette::describe(lookup.file);
    std::uint64_t offset = 0;
    if (Result failure = palette_offset(name, lookup.file, offset)) return {where, failure->reason, false};
    palette::GamePalette colours;
    if (std::string reason = palette::read_game_bytes(lookup.file, offset, colours.bytes); !reason.empty())
        return {where, reason, false};
    if (name.is_game()) return {where, "whole, with " + tables_state(lookup.file), true};
    return {where, "whole", true};
}

}  // namespace

Result run_list(const Invocation& invocation, const Console& console) {
    // --from names an archive, or one game file: then only that file's palettes are in it.
    std::string only;
    if (!invocation.game_file.empty()) {
        palette::GameFileLookup probe;
        if (Result failure = locate(palette::lookup_file_name, invocation.game_file, probe)) {
            // An archive without LOOKUP.DAT may still hold PALETTE.DAT: examined below.
            if (probe.location != palette::Location::absent) return failure;
        } else if (!probe.file.in_archive()) {
            const std::string leaf = std::filesystem::path(invocation.game_file).filename().string();
            only = archive::same_dos_name(leaf, palette::game_palette_file_name) ? palette::game_palette_file_name
                                                                               : palette::lookup_file_name;
        }
    }

    palette::GameFileLookup lookups[2];
    const char* files[2] = {palette::lookup_file_name, palette::game_palette_file_name};
    for (int i = 0; i < 2; ++i) locate(files[i], invocation.game_file, lookups[i]);

    Result first_problem;
    std::string text;
    for (const PaletteName& name : palette_names()) {
        const palette::GameFileLookup& lookup = lookups[name.is_game() ? 1 : 0];
        Line line = !only.empty() && only != name.game_file
                        ? Line{invocation.game_file, std::string("holds no ") + name.game_file + " palette", false}
                        : examine(name, lookup);
        char start[32];
        std::snprintf(start, sizeof start, "%-14s", name.name);
        text += start + line.where + ": " + line.state + "\n";
        if (!line.whole && !first_problem && (only.empty() || only == name.game_file))
            first_problem = Failure{line.where, line.state};
    }
    if (Result failure = write_to_console(console, text)) return failure;
    return first_problem;
}

}  // namespace cli
