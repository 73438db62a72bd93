/*
 * Plans the rewrite of Blood's lookup tables for a new palette, without writing anything itself.
 * The old normal PLU supplies the fullbright colours, new shade and translucency tables are built
 * from the palette, and on request the other PLUs are remade from the new normal rows and their
 * own old first rows. A second entry point names the same files without building anything, so that
 * they are known before the lock; its choice of files has to stay in step with the plan's.
 */
#include "ops/plu_tables.h"

#include <algorithm>
#include <array>
#include <span>

#include "game/game_file.h"
#include "game/game_places.h"
#include "game/named_palette.h"
#include "game/plu_files.h"
#include "os/files.h"
#include "tables/tables.h"

namespace ops {

namespace {

// The bytes of a PLU of the game, or an absent failure when there is none.
common::Result<std::vector<std::uint8_t>> read_plu(const game::GameInfo& game, const char* name,
                                                   std::optional<std::string_view> from) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    if (!file) return file.failure();
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_game_file(*file, bytes)) return *failure;
    // Checked here, before any caller sees the bytes, because the callers go on to read rows out
    // of them without testing the size again.
    if (common::Status wrong = game::check_plu(bytes)) return wrong->about(game::describe(*file));
    return bytes;
}

// Where a rebuilt file goes: over its loose file, else a new loose file of its name. `checked`
// refuses what update_target refuses; the lock's name is asked for without it.
common::Result<game::GameWrite> write_of(const game::GameInfo& game, const char* name,
                                         std::optional<std::string_view> from, std::vector<std::uint8_t> bytes) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    if (!file && !file.failure().absent) return file.failure();
    if (!file) return game::whole_file_write(game::new_file_path(name), std::move(bytes), true);
    const common::Result<std::string> target = game::update_target(*file, name);
    if (!target) return target.failure();
    return game::whole_file_write(*target, std::move(bytes), !game::changed_in_place(*file));
}

}  // namespace

common::Result<PluRebuild> plan_plu_tables(const game::GameInfo& game, const game::GamePalette& colours,
                                           const TableOptions& options, bool swaps,
                                           std::optional<std::string_view> from) {
    // Leaving the option out or giving 64 passes. Another count is refused up front, since the
    // rows are copied below into an array of fixed size.
    if (options.shades && *options.shades != game::plu_shades)
        return common::failed(game::normal_plu_name, "holds 64 shade tables in every Blood installation; --shades must be 64");
    tables::TableSettings settings;
    settings.shades = game::plu_shades;
    settings.levels = game::Levels::eight_bit;
    // The old file is read for its fullbright colours before its replacement is built. One that is
    // absent is fine and leaves the default setting; one that is there but cannot be read or fails
    // its check stops the plan.
    const common::Result<std::vector<std::uint8_t>> old_normal = read_plu(game, game::normal_plu_name, from);
    if (old_normal)
        settings.fullbright = game::fullbright_colours(*old_normal, game::plu_shades);
    else if (!old_normal.failure().absent)
        return old_normal.failure();
    // Applied after the old file's values, so that options given by the user go on top of them.
    settings = with_table_options(settings, options);

    tables::Tables built = tables::build_tables(colours, settings);
    // A copy of the shade rows is taken now because the loop below moves built.shades away, and
    // the other PLUs still need the rows afterwards.
    const std::array<std::uint8_t, game::plu_bytes> normal_rows = [&] {
        std::array<std::uint8_t, game::plu_bytes> rows{};
        std::copy_n(built.shades.begin(), game::plu_bytes, rows.begin());
        return rows;
    }();
    PluRebuild rebuild;
    // The pairs hold pointers, so the move inside the loop empties the vectors in `built`
    // themselves instead of copying the tables.
    for (auto& [name, bytes] : {std::pair{game::normal_plu_name, &built.shades},
                                std::pair{game::translucency_tlu_name, &built.translucency}}) {
        common::Result<game::GameWrite> write = write_of(game, name, from, std::move(*bytes));
        if (!write) return write.failure();
        rebuild.writes.push_back(std::move(*write));
    }
    // Starts at 1 because the normal PLU, the list's first entry, is already planned above.
    for (std::size_t number = 1; number < game::blood_plu_files.size(); ++number) {
        const char* name = game::blood_plu_files[number];
        const common::Result<std::vector<std::uint8_t>> old = read_plu(game, name, from);
        // Even when these files are left alone they are read, to count the ones present. An absent
        // one is skipped without being counted, while a damaged one still fails the plan.
        if (!swaps) {
            if (old) ++rebuild.plus_not_rebuilt;
            else if (!old.failure().absent) return old.failure();
            continue;
        }
        // With swaps asked for, absence is a failure too: without the old file there is no colour
        // map to rebuild from.
        if (!old) return old.failure();
        // The first 256 bytes of the old PLU, its first row, serve as the colour map that the new
        // normal rows are put through. Its later rows are not used.
        const std::array<std::uint8_t, game::plu_bytes> rebuilt =
            game::plu_through(normal_rows, std::span<const std::uint8_t, game::palette_colours>(old->data(), 256));
        common::Result<game::GameWrite> write =
            write_of(game, name, from, std::vector<std::uint8_t>(rebuilt.begin(), rebuilt.end()));
        if (!write) return write.failure();
        rebuild.writes.push_back(std::move(*write));
    }
    return rebuild;
}

common::Result<std::vector<std::string>> plu_table_targets(const game::GameInfo& game, bool swaps,
                                                           std::optional<std::string_view> from) {
    std::vector<std::string> targets;
    // The loop below runs up to and including this number, as TRANS.TLU takes a place that is not
    // in the PLU list. Without swaps it visits 0 and 1, two files; with a list of 5 PLUs it would
    // visit 0 to 5, where 2 gives entry 1 and 5 gives entry 4.
    const std::size_t files = swaps ? game::blood_plu_files.size() : 1;
    for (std::size_t number = 0; number <= files; ++number) {
        // NORMAL.PLU, TRANS.TLU, then the other PLUs.
        const char* name = number == 0 ? game::normal_plu_name
                           : number == 1 ? game::translucency_tlu_name
                                         : game::blood_plu_files[number - 1];
        const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
        if (!file && !file.failure().absent) return file.failure();
        // A file that is not there yet is still named, by the path where the plan would create it.
        targets.push_back(file ? game::file_written(*file, name) : game::new_file_path(name));
    }
    return targets;
}

}  // namespace ops
