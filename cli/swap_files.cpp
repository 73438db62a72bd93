#include "cli/swap_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "formats/remap.h"
#include "game/files.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

const game::PaletteInfo* game_palette_of(const game::GameInfo& game) {
    for (const game::PaletteInfo& palette : game.palettes)
        if (palette.is_game_palette) return &palette;
    return nullptr;
}

// The archive the game palette is read from: the one --from or --to names when LOOKUP.DAT came
// from it; else none, and PALETTE.DAT is found here as every command finds it (a --from that
// names a copy of LOOKUP.DAT says nothing of where PALETTE.DAT is).
std::optional<std::string_view> game_palette_from(const SwapFile& swaps, const Invocation& invocation) {
    if (!invocation.game_file.empty() && swaps.file.in_archive()) return swaps.file.path;
    return std::nullopt;
}

common::Failure needed(common::Failure failure, std::string_view needed_for) {
    failure.reason += "; the game palette is needed " + std::string(needed_for);
    return failure;
}

common::Result<game::SwapTable> shade_table(const game::GameFile& file, int shade) {
    std::vector<std::uint8_t> bytes;
    if (Status failure = game::read_whole_game_file(file, bytes)) return *failure;
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    if (!layout) return layout.failure().about(game::describe(file));
    if (!layout->has_tables)
        return common::failed(game::describe(file), "holds no shade tables: there is no shade " + std::to_string(shade));
    if (shade >= layout->shades)
        return common::failed(game::describe(file), "holds " + std::to_string(layout->shades) + " shade tables, 0 to " +
                                                        std::to_string(layout->shades - 1) + ": there is no shade " +
                                                        std::to_string(shade));
    // As the file gives it: a shade table's entry 255 is no swap's, and is shown as it is.
    const std::span<const std::uint8_t> bytes_of_shade =
        layout->shade_tables.subspan(static_cast<std::size_t>(shade) * game::shade_table_bytes, game::shade_table_bytes);
    game::SwapTable table;
    std::copy(bytes_of_shade.begin(), bytes_of_shade.end(), table.begin());
    return table;
}

}  // namespace

Status read_swap_file(const Invocation& invocation, SwapAccess access, SwapFile& swaps) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    const game::GameInfo& game = **chosen;
    // Where the game keeps its palette swaps: each kind of source is a branch here.
    switch (game.swaps) {
    case game::SwapSource::lookup_dat: break;
    case game::SwapSource::plu_files:
        return Failure{game.title, "keeps its palette swaps in its PLU files, which paltrove swap does not read yet"};
    case game::SwapSource::none:
        return Failure{game.title, "makes its palette swaps in its code; its files hold none"};
    }
    swaps.game = &game;
    common::Result<game::GameFile> file =
        game::locate_game_file(game, game::lookup_file_name, optional_name(invocation.game_file));
    if (!file) return file.failure();
    swaps.file = std::move(*file);
    if (access == SwapAccess::write) {
        common::Result<std::string> target = game::update_target(swaps.file, game::lookup_file_name);
        if (!target) return target.failure();
        if (!swaps.file.in_archive())
            if (Status failure = game::check_writable(*target)) return failure;
        swaps.target = std::move(*target);
    }
    if (Status failure = game::read_whole_game_file(swaps.file, swaps.bytes)) return failure;
    common::Result<game::LookupRecords> records = game::parse_lookup_records(swaps.bytes);
    if (!records) return records.failure().about(game::describe(swaps.file));
    swaps.records = std::move(*records);
    return std::nullopt;
}

common::Result<GameColours> read_game_colours(const SwapFile& swaps, const Invocation& invocation,
                                              std::string_view needed_for) {
    const game::PaletteInfo* palette = game_palette_of(*swaps.game);
    if (palette == nullptr) return common::failed(swaps.game->title, "has no game palette");
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*swaps.game, *palette, game_palette_from(swaps, invocation));
    if (!place) return needed(place.failure(), needed_for);
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return needed(colours.failure(), needed_for);
    GameColours result{*colours, tables::identity_swap_table()};
    if (invocation.shade) {
        const common::Result<game::SwapTable> shade = shade_table(place->file, *invocation.shade);
        if (!shade) return shade.failure();
        result.shade = *shade;
    }
    return result;
}

common::Result<game::SwapTable> table_in_effect(const SwapFile& swaps, int pal) {
    const common::Result<game::SwapTable> table = game::swap_table_of(swaps.records, pal);
    if (!table) return table.failure().about(game::describe(swaps.file));
    return table;
}

SwapFileForm output_form(const Invocation& invocation, const std::string& output) {
    if (invocation.remap) return {true, formats::Format::jasc};
    if (invocation.format) return {false, *invocation.format};
    if (output != standard_output_name) {
        if (formats::named_as_remap(output)) return {true, formats::Format::jasc};
        if (const std::optional<formats::Format> named = formats::format_by_extension(output)) return {false, *named};
    }
    return {false, formats::Format::jasc};
}

std::string swap_file_name(int pal, std::string_view extension) {
    char name[16];
    std::snprintf(name, sizeof name, "SWAP%03d", pal);
    std::string file = name;
    for (char c : extension) file += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return file;
}

Status write_swap_edit(const SwapFile& swaps, const game::LookupEdit& edit) {
    if (edit.kind == game::LookupEdit::Kind::whole_file)
        return game::write_file_atomically(swaps.target.c_str(), edit.bytes);
    if (swaps.file.in_archive())
        return game::write_loose_copy(swaps.file, swaps.target.c_str(), edit.offset, edit.bytes);
    return game::write_in_place(swaps.target, edit.offset, edit.bytes);
}

}  // namespace cli
