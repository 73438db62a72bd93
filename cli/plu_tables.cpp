/*
 * Rebuilds Blood's shade and translucency tables from a palette and, when asked, its other PLU
 * files from the new shades. The old NORMAL.PLU is read first, since its fullbright colours shape
 * the new tables. The results then gather in a list of outputs, and writing starts once the whole
 * list is ready, so a file that cannot be read or placed stops the work with nothing changed.
 */
#include "cli/plu_tables.h"

#include <string>
#include <vector>

#include "os/files.h"
#include "game/named_palette.h"
#include "game/plu_files.h"
#include "tables/tables.h"

namespace cli {

namespace {

// A file to write: its loose name and its bytes.
struct Output {
    std::string target;
    std::vector<std::uint8_t> bytes;
};

// The bytes of a PLU of the game, or an absent failure when there is none.
common::Result<std::vector<std::uint8_t>> read_plu(const game::GameInfo& game, const char* name,
                                                   std::optional<std::string_view> from) {
    // The failure is passed on untouched, because callers look at its `absent` flag to tell a
    // missing file from one that cannot be read.
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    if (!file) return file.failure();
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_game_file(*file, bytes)) return *failure;
    if (common::Status wrong = game::check_plu(bytes)) return wrong->about(game::describe(*file));
    return bytes;
}

// Where a rebuilt file goes: over its loose file, else a new loose file of its name.
common::Result<std::string> target_of(const game::GameInfo& game, const char* name,
                                      std::optional<std::string_view> from) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    // A missing file is no error here: its bare name becomes the target, a relative path. This
    // test must come before the general one below, which would return the failure.
    if (!file && file.failure().absent) return std::string(name);
    if (!file) return file.failure();
    return game::update_target(*file, name);
}

}  // namespace

Status rebuild_plu_tables(const game::GameInfo& game, const game::GamePalette& colours, const Invocation& invocation,
                          std::optional<std::string_view> from) {
    // Leaving the option out is accepted, as is 64 itself; 32, say, is refused before any file is
    // read.
    if (invocation.shades && *invocation.shades != game::plu_shades)
        return Failure{game::normal_plu_name, "holds 64 shade tables in every Blood installation; --shades must be 64"};
    tables::TableSettings settings;
    settings.shades = game::plu_shades;
    settings.levels = game::Levels::eight_bit;
    // Three outcomes: a good file gives its fullbright colours, a missing one leaves the setting
    // at its default, and an unreadable or malformed one ends the rebuild.
    const common::Result<std::vector<std::uint8_t>> old_normal = read_plu(game, game::normal_plu_name, from);
    if (old_normal)
        settings.fullbright = game::fullbright_colours(*old_normal, game::plu_shades);
    else if (!old_normal.failure().absent)
        return old_normal.failure();
    // Applied last so that options on the command line override what was taken from the old file.
    settings = with_table_options(settings, invocation);

    const tables::Tables built = tables::build_tables(colours, settings);
    std::vector<Output> outputs;
    // The pairs hold pointers into `built`, and the bytes are copied when queued, so
    // `built.shades` is still whole for the swaps below.
    for (const auto& [name, bytes] : {std::pair{game::normal_plu_name, &built.shades},
                                      std::pair{game::translucency_tlu_name, &built.translucency}}) {
        const common::Result<std::string> target = target_of(game, name, from);
        if (!target) return target.failure();
        outputs.push_back({*target, *bytes});
    }
    if (invocation.rebuild_swaps) {
        // The span has a fixed length, so the shades must hold at least plu_bytes; this relies on
        // the shade count set above not being changed by the options.
        const std::span<const std::uint8_t, game::plu_bytes> normal(built.shades.data(), game::plu_bytes);
        // Counting starts at 1 because NORMAL.PLU is already queued above.
        for (std::size_t number = 1; number < game::blood_plu_files.size(); ++number) {
            const char* name = game::blood_plu_files[number];
            const common::Result<std::vector<std::uint8_t>> old = read_plu(game, name, from);
            // Unlike the old NORMAL.PLU, a missing file is a failure here, since its first 256
            // bytes, row 0, are what the new table is made from.
            if (!old) return old.failure();
            const std::array<std::uint8_t, game::plu_bytes> rebuilt =
                game::plu_through(normal, std::span<const std::uint8_t, game::palette_colours>(old->data(), 256));
            const common::Result<std::string> target = target_of(game, name, from);
            if (!target) return target.failure();
            outputs.push_back({*target, std::vector<std::uint8_t>(rebuilt.begin(), rebuilt.end())});
        }
    }
    // The first failed write ends the loop; the order is NORMAL.PLU, TRANS.TLU, then the swaps as
    // listed.
    for (const Output& output : outputs)
        if (Status failure = os::write_file_atomically(output.target.c_str(), output.bytes)) return failure;
    return std::nullopt;
}

}  // namespace cli
