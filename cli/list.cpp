// list [--from FILE]: where each palette is read from, and whether it is there whole; with a
// mod, where each of the game's files comes from: the mod, the game's folder or its archive.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "art/art.h"

#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "os/files.h"
#include "game/drawing_tables.h"
#include "game/game_places.h"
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

Line examine(const game::GameInfo& game, const game::PaletteInfo& palette,
             const common::Result<game::GameFile>& file) {
    if (!file) return failed_line(file.failure());
    const std::string where = game::describe(*file);
    const common::Result<std::uint64_t> offset = game::palette_offset(palette, *file, game::ShortLookup::refused);
    if (!offset) return {where, offset.failure().reason, false};
    if (const common::Result<game::GamePalette> colours = game::read_palette(game::PalettePlace{*file, *offset});
        !colours)
        return {where, colours.failure().reason, false};
    if (palette.is_game_palette && game.tables == game::TableSource::palette_dat) return game_file_state(where, *file);
    return {where, "whole", true};
}

// The game's own line: which game, and where its files are read from.
std::string game_line(const game::GameInfo& game, std::optional<std::string_view> from) {
    std::string line = std::string(game.title) + " (" + game.name + "): ";
    if (from) return line + "files from " + std::string(*from) + "\n";
    const common::Result<game::GameFile> archive = game::locate_game_file(game, game.archive);
    line += archive ? "archive " + archive->path : "no " + std::string(game.archive) + " here, loose files only";
    if (game::game_places().has_mod()) line += "; mod " + game::game_places().mod;
    return line + "\n";
}

// The game's files a mod may hold in its place: the palettes', the swap tables', the shade and
// translucency tables' and the tile files, each once, in that order.
std::vector<std::string> files_of(const game::GameInfo& game, game::GameFileFinder& finder) {
    std::vector<std::string> names;
    const auto add = [&names](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    };
    for (const game::PaletteInfo& palette : game.palettes) add(palette.game_file);
    if (game.swaps == game::SwapSource::lookup_dat) add(game::lookup_file_name);
    if (game.swaps == game::SwapSource::plu_files)
        for (const char* plu : game::blood_plu_files) add(plu);
    if (game.tables == game::TableSource::palette_dat) add(game::palette_dat_file_name);
    if (game.tables == game::TableSource::plu_files) {
        add(game::normal_plu_name);
        add(game::translucency_tlu_name);
    }
    for (unsigned index = 0;; ++index) {
        std::string tiles = art::tile_file_name(index);
        const common::Result<game::GameFile> file = game::find_game_file(finder, tiles, game::where_to_look(game));
        if (!file && (file.failure().absent || index > 0)) break;
        add(std::move(tiles));
    }
    return names;
}

// With a mod: for each of the game's files which of the three places it is read from.
std::string sources_listing(const game::GameInfo& game) {
    game::GameFileFinder finder = game::game_file_finder(game);
    std::string listing = "files:\n";
    for (const std::string& name : files_of(game, finder)) {
        const common::Result<game::GameFile> file = game::find_game_file(finder, name, game::where_to_look(game));
        std::string source;
        if (!file) source = file.failure().absent ? "in none of the three" : file.failure().file + ": " + file.failure().reason;
        else if (file->in_mod) source = "from the mod: " + game::describe(*file);
        else if (file->in_archive()) source = "from the game's archive: " + game::describe(*file);
        else source = "from the game's folder: " + game::describe(*file);
        char start[32];
        std::snprintf(start, sizeof start, "%-14s", name.c_str());
        listing += start + source + "\n";
    }
    return listing;
}

}  // namespace

Status run_list(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    const game::GameInfo& game = **chosen;
    const std::optional<std::string_view> from = optional_name(invocation.game_file);

    // --from names an archive, or one game file: then only that file's palettes are in it. A
    // file that cannot be read is reported for every palette.
    std::string only;
    if (from && !game::taken_as_archive(*from)) {
        only = game::game_file_named_by(game, *from);
        if (!game::locate_game_file(game, only, from)) only.clear();
    }

    Status first_problem;
    std::string listing = game_line(game, from);
    for (const game::PaletteInfo& palette : game.palettes) {
        const bool elsewhere = !only.empty() && only != palette.game_file;
        const Line line = elsewhere ? Line{invocation.game_file, std::string("holds no ") + palette.game_file + " palette", false}
                                    : examine(game, palette, game::locate_game_file(game, palette.game_file, from));
        char start[32];
        std::snprintf(start, sizeof start, "%-14s", palette.name);
        listing += start + line.where + ": " + line.state + "\n";
        if (!line.whole && !first_problem && !elsewhere) first_problem = Failure{line.where, line.state};
    }
    if (!from && game::game_places().has_mod()) listing += sources_listing(game);
    if (Status failure = write_to_console(console, listing)) return failure;
    return first_problem;
}

}  // namespace cli
