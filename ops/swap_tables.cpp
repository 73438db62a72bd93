/*
 * Brings a game's palette swaps into one record layout, gives the colours they are seen in, and
 * plans the change of a single swap. The shared state is a SwapFile: read_swap_file fills it, and
 * the colours, the table lookup and the caller's build function all work from it afterwards.
 * plan_swap_change runs the whole path: it reads for writing, has the table built, then makes of
 * it an edit of LOOKUP.DAT or a whole PLU file. The outcome is a game::Change holding the writes,
 * and a failed step ends the work at once, so no partial plan is handed on.
 */
#include "ops/swap_tables.h"

#include <algorithm>
#include <optional>

#include "game/drawing_tables.h"
#include "game/game_places.h"
#include "game/lookup_write.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"
#include "tables/swap_tables.h"

namespace ops {

namespace {

// The archive the game palette is read from: the one --from or --to names; else none, and the
// game palette is found here as every command finds it (a --from that names a copy of LOOKUP.DAT
// says nothing of where PALETTE.DAT is).
std::optional<std::string_view> game_palette_from(const SwapFile& swaps) {
    // An empty game_file stands for a query that named nothing: read_swap_file turns an absent
    // `from` into an empty string.
    if (!swaps.game_file.empty() && game::taken_as_archive(swaps.game_file)) return swaps.game_file;
    return std::nullopt;
}

// The view points into the query's own string, so the query must outlive it. An absent name stays
// nullopt and does not become an empty view.
std::optional<std::string_view> from_of(const SwapQuery& query) {
    if (!query.from) return std::nullopt;
    return std::string_view(*query.from);
}

// Shade S of a shade table file's 256-byte rows, or the identity without --shade.
game::SwapTable row_of(std::span<const std::uint8_t> shade_tables, std::optional<int> shade) {
    if (!shade) return tables::identity_swap_table();
    game::SwapTable table;
    // Row S starts at S times 256: shade 2 is bytes 512 to 767. The shade must be one of the rows
    // held, as subspan past the end is undefined.
    const auto row = shade_tables.subspan(static_cast<std::size_t>(*shade) * game::shade_table_bytes,
                                          game::shade_table_bytes);
    std::copy(row.begin(), row.end(), table.begin());
    return table;
}

// A game whose files hold no palette swaps, refused in words that say where they are.
common::Status refuse_game_without_swaps(const game::GameInfo& game) {
    if (game.swaps == game::SwapSource::none)
        return common::Failure{game.title, "makes its palette swaps in its code; its files hold none"};
    return std::nullopt;
}

// Blood's PLU files as records: for each PLU there, its number and its row 0 (row S with --shade),
// after a byte that counts them, and room for LOOKUP.DAT's five palettes, so that the records
// read as LOOKUP.DAT's do.
common::Status read_plu_swaps(const SwapQuery& query, SwapFile& swaps) {
    // Checked before a file is opened, because the row is cut out below by this number: row 63 is
    // bytes 16128 to 16383, the last of 64 rows of 256.
    const int row = query.shade.value_or(0);
    if (row >= game::plu_shades)
        return common::Failure{game::normal_plu_name, "holds 64 shade tables, 0 to 63, as every PLU file does: there is no shade " +
                                                  std::to_string(row)};
    const std::optional<std::string_view> from = from_of(query);
    // Byte 0 is the count, raised as each PLU is added. A record is one number byte and 256 table
    // bytes, so two PLUs make 1 + 2 * 257 = 515 bytes before the palettes.
    std::vector<std::uint8_t> bytes(1, 0);
    for (std::size_t number = 0; number < game::blood_plu_files.size(); ++number) {
        const common::Result<game::GameFile> file = game::locate_game_file(*swaps.game, game::blood_plu_files[number], from);
        // A PLU that is not there gets no record and the others are still read. A failure of
        // another kind ends the read, so that it does not pass for a missing file.
        if (!file && file.failure().absent) continue;
        if (!file) return file.failure();
        std::vector<std::uint8_t> plu;
        if (common::Status failure = game::read_whole_game_file(*file, plu)) return failure;
        if (common::Status wrong = game::check_plu(plu)) return wrong->about(game::describe(*file));
        // Kept whole and not just as the row shown, since new swaps go through all its rows and
        // plain colours through a row chosen later. With no NORMAL.PLU it stays empty, which
        // plu_write and read_swap_colours test for.
        if (number == 0) swaps.normal = plu;
        bytes.push_back(static_cast<std::uint8_t>(number));
        const auto shown = std::span(plu).subspan(static_cast<std::size_t>(row) * game::shade_table_bytes,
                                                  game::shade_table_bytes);
        bytes.insert(bytes.end(), shown.begin(), shown.end());
        ++bytes[0];
    }
    bytes.resize(bytes.size() + game::lookup_palette_count * game::palette_bytes, 0);
    // Moved into its final place before it is parsed: the records are views into the buffer, which
    // must not grow or be replaced once they exist.
    swaps.bytes = std::move(bytes);
    // The path is a phrase for messages, not something to open, and the size is that of the buffer
    // built here.
    swaps.file = game::GameFile{"the PLU files", {}, 0, swaps.bytes.size()};
    common::Result<game::LookupRecords> records = game::parse_lookup_records(swaps.bytes);
    if (!records) return records.failure().about(swaps.file.path);
    swaps.records = std::move(*records);
    return std::nullopt;
}

// The name of PLU P, one of Blood's fourteen besides NORMAL.PLU.
common::Result<const char*> plu_name(int pal) {
    // The pal number is used directly as the index into the list of fifteen names, so 14 passes
    // and 15 is refused.
    if (pal >= static_cast<int>(game::blood_plu_files.size()))
        return common::Failure{"PLU " + std::to_string(pal), "is none of Blood's: its PLU files are 1 (SATURATE.PLU) to 14 (P4.PLU)"};
    return game::blood_plu_files[static_cast<std::size_t>(pal)];
}

// PLU P made through NORMAL.PLU, written whole as a loose file of its name.
common::Result<game::GameWrite> plu_write(const SwapFile& swaps, int pal, const game::SwapTable& table) {
    const common::Result<const char*> name = plu_name(pal);
    if (!name) return name.failure();
    // plu_through is given plu_bytes bytes of NORMAL.PLU, so an empty `normal` has to be turned
    // away before the span is made.
    if (swaps.normal.empty()) return common::Failure{game::normal_plu_name, "No such file or directory; each PLU is made through it"};
    const common::Result<game::GameFile> file =
        game::locate_game_file(*swaps.game, *name, swaps.game_file.empty() ? std::nullopt : std::optional<std::string_view>(swaps.game_file));
    // The PLU itself may be absent, since its old contents are not used: the write then makes it.
    if (!file && !file.failure().absent) return file.failure();
    // Begins as the path of a new loose file and gives way to update_target's answer when the PLU
    // was found, so one test below covers both.
    common::Result<std::string> target = game::new_file_path(*name);
    if (file) target = game::update_target(*file, *name);
    if (!target) return target.failure();
    const std::array<std::uint8_t, game::plu_bytes> plu =
        game::plu_through(std::span<const std::uint8_t, game::plu_bytes>(swaps.normal.data(), game::plu_bytes), table);
    // The last argument is true when the write makes a file: the PLU is absent, or the one found
    // is not changed in place.
    return game::whole_file_write(*target, {plu.begin(), plu.end()}, !file || !game::changed_in_place(*file));
}

// Only the reason is lengthened; the rest of the failure stays as it came, so the message still
// opens with what failed.
common::Failure needed(common::Failure failure, std::string_view needed_for) {
    failure.reason += "; the game palette is needed " + std::string(needed_for);
    return failure;
}

}  // namespace

// On failure `swaps` may be partly filled, so use it only after an empty status. The game, the
// name given and the palette levels are set before a file is looked for.
common::Status read_swap_file(const SwapQuery& query, SwapAccess access, SwapFile& swaps) {
    const game::GameInfo& game = *query.game;
    // Where the game keeps its palette swaps: each kind of source is a branch here.
    swaps.game = &game;
    swaps.game_file = query.from.value_or(std::string());
    // A game without a game palette keeps the six_bit default.
    if (const game::PaletteInfo* palette = game::game_palette_of(game)) swaps.levels = palette->levels;
    if (common::Status none = refuse_game_without_swaps(game)) return none;
    // Blood leaves here for reading and writing alike. Its target depends on the pal number, which
    // is not known yet, so plu_write works it out.
    if (game.swaps == game::SwapSource::plu_files) return read_plu_swaps(query, swaps);
    common::Result<game::GameFile> file =
        game::locate_game_file(game, game::lookup_file_name, from_of(query));
    if (!file) return file.failure();
    swaps.file = std::move(*file);
    // The target is settled before the file is read, so one that cannot be written is refused
    // early. check_writable is asked only about a file changed in place; otherwise the edit goes
    // to a loose file of its own.
    if (access == SwapAccess::write) {
        common::Result<std::string> target = game::update_target(swaps.file, game::lookup_file_name);
        if (!target) return target.failure();
        if (game::changed_in_place(swaps.file))
            if (common::Status failure = game::check_writable(*target)) return failure;
        swaps.target = std::move(*target);
    }
    if (common::Status failure = game::read_whole_game_file(swaps.file, swaps.bytes)) return failure;
    common::Result<game::LookupRecords> records = game::parse_lookup_records(swaps.bytes);
    if (!records) return records.failure().about(game::describe(swaps.file));
    swaps.records = std::move(*records);
    return std::nullopt;
}

common::Result<SwapColours> read_swap_colours(const SwapFile& swaps, std::optional<int> shade,
                                              std::string_view needed_for) {
    const game::PaletteInfo* palette = game::game_palette_of(*swaps.game);
    if (palette == nullptr) return common::failed(swaps.game->title, "has no game palette");
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*swaps.game, *palette, game_palette_from(swaps));
    if (!place) return needed(place.failure(), needed_for);
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return needed(colours.failure(), needed_for);
    // Both tables start as the identity, which leaves each colour as it is, so without a shade
    // nothing more has to be done.
    SwapColours result{*colours, tables::identity_swap_table(), tables::identity_swap_table()};
    if (swaps.game->swaps == game::SwapSource::plu_files) {
        // The rows shown are shaded already; the colours as they are, through NORMAL.PLU's row.
        if (shade && swaps.normal.empty())
            return common::failed(game::normal_plu_name, "No such file or directory; the shade is taken from it");
        // Without a shade row_of returns the identity before it touches `normal`, which may then
        // be empty.
        result.plain_shade = row_of(swaps.normal, shade);
        return result;
    }
    if (shade) {
        // The shade table comes from the same file as the palette, so the two belong together.
        const common::Result<game::SwapTable> table = game::palette_dat_shade_table(place->file, *shade);
        if (!table) return table.failure();
        result.shade = *table;
        result.plain_shade = *table;
    }
    return result;
}

common::Result<game::SwapTable> table_in_effect(const SwapFile& swaps, int pal) {
    const common::Result<game::SwapTable> table = game::swap_table_of(swaps.records, pal);
    if (!table) return table.failure().about(game::describe(swaps.file));
    return table;
}

// Only locates the file and works out its path. It must branch as plan_swap_change does, or the
// path named here would not be the one written.
common::Result<std::vector<std::string>> swap_change_targets(const SwapQuery& query, int pal) {
    const game::GameInfo& game = *query.game;
    if (common::Status none = refuse_game_without_swaps(game)) return *none;
    if (game.swaps == game::SwapSource::plu_files) {
        const common::Result<const char*> name = plu_name(pal);
        if (!name) return name.failure();
        const common::Result<game::GameFile> file = game::locate_game_file(game, *name, from_of(query));
        // An absent PLU is still a target, under the same new path that plu_write would give it.
        if (!file && !file.failure().absent) return file.failure();
        return std::vector<std::string>{file ? game::file_written(*file, *name) : game::new_file_path(*name)};
    }
    const common::Result<game::GameFile> file = game::locate_game_file(game, game::lookup_file_name, from_of(query));
    if (!file) return file.failure();
    return std::vector<std::string>{game::file_written(*file, game::lookup_file_name)};
}

common::Result<game::Change> plan_swap_change(const SwapQuery& query, int pal, const SwapBuild& build, bool describe) {
    SwapFile swaps;
    if (common::Status failure = read_swap_file(query, SwapAccess::write, swaps)) return *failure;
    // Two answers in one: the outer result says whether the build failed, the inner optional
    // whether there is a table to put or the records are to go. The build sees the same bytes the
    // edit is made for.
    const common::Result<std::optional<game::SwapTable>> table = build(swaps);
    if (!table) return table.failure();
    if (query.game->swaps == game::SwapSource::plu_files) {
        if (!*table) return common::failed(query.game->title, "needs all fifteen of its PLU files: none is removed");
        common::Result<game::GameWrite> write = plu_write(swaps, pal, **table);
        if (!write) return write.failure();
        return game::Change{{std::move(*write)}, {}};
    }
    const common::Result<game::LookupEdit> edit =
        *table ? game::put_swap_table(swaps.records, pal, **table) : game::remove_swap_tables(swaps.records, pal);
    if (!edit) return edit.failure().about(game::describe(swaps.file));
    std::string said;
    if (describe) {
        // Said before the bytes move into the write: the records are views into them.
        std::vector<std::uint8_t> after = swaps.bytes;
        // The edit is tried on a copy and the copy parsed again, so the description compares real
        // records before and after, while swaps.bytes stays as the write needs it.
        game::apply_lookup_edit(after, *edit);
        const common::Result<game::LookupRecords> records_after = game::parse_lookup_records(after);
        if (!records_after) return records_after.failure().about(game::describe(swaps.file));
        said = game::describe_record_changes(swaps.records, *records_after);
    }
    return game::Change{{game::lookup_edit_write(swaps.file, swaps.target, std::move(swaps.bytes), *edit)},
                        std::move(said)};
}

}  // namespace ops
