// Update: the colours of a palette text file into the game's data.

#include <cstdio>

#include "formats/palette_text.h"
#include "game/change.h"
#include "game/game_file.h"
#include "game/named_palette.h"
#include "ops/palette_update.h"
#include "os/files.h"
#include "screen/dialogs.h"
#include "shell/file_name_prompt.h"
#include "shell/game_here.h"
#include "shell/messages.h"
#include "shell/operations.h"

namespace shell {

namespace {

constexpr char prompt_text[] = "Enter the filename to update from:";

int finish(const char* message, int result) {
    screen::show_message(message);
    return result;
}

// Reads the palette text file `name` whole and checks it. Gives the message to show when it
// cannot be opened or does not hold a whole palette, or nullptr with `colours` filled.
const char* read_palette_file(const char* name, game::GamePalette& colours) {
    os::FileHandle text(name, "rb");
    if (!text.is_open()) return messages::palette_file_missing;
    formats::TextReader reader = formats::text_reader(text.file);
    const formats::HeaderCheck header = formats::check_header(reader);
    if (header != formats::HeaderCheck::passed) return messages::header_failure(header);
    // Every colour is read before the target is touched, so a broken file changes nothing.
    if (!formats::read_entries(reader, colours)) return messages::incomplete_palette;
    return nullptr;
}

// The message an update ends with, and whether it wrote.
struct Outcome {
    const char* message;
    int result;
};

Outcome failed(const char* message) { return {message, 1}; }

// LOOKUP.DAT as every operation finds it: a loose file in any case, written under its own name;
// else the archive's member, of which the update makes the loose file (the archive's copy with
// the new palette), which the game prefers to its archive. A loose file that cannot be written is
// reported before the palette file is looked at. The update is the command line's, made through
// the one change step: found again, read and written under the update lock of the file written,
// which is let go before the message is shown. A file too short for its layout is written at the
// palette's fixed offset, as it always was.
Outcome write_lookup_palette(const game::PaletteInfo& palette, const char* name) {
    ops::PaletteUpdate update;
    update.game = &game_here();
    update.palette = &palette;
    update.input = name;
    update.short_lookup = game::ShortLookup::fixed_offset;
    const common::Result<game::GameFile> file = game::locate_game_file(game_here(), palette.game_file);
    if (!file) return failed(messages::lookup_locked);
    if (!file->in_archive() && game::check_writable(file->path)) return failed(messages::lookup_locked);
    if (const char* failure = read_palette_file(name, update.colours)) return failed(failure);

    const common::Result<game::Change> change = game::make_change(
        [&] { return ops::palette_update_targets(update); },
        [&]() -> common::Result<game::Change> {
            common::Result<ops::PaletteUpdatePlan> plan = ops::plan_palette_update(update);
            if (!plan) return plan.failure();
            return std::move(plan->change);
        },
        game::ChangeMode::apply);
    if (!change) return failed(messages::lookup_write_failed);
    return {messages::lookup_updated, 0};
}

// A loose PALETTE.DAT in any case is replaced under its own name by a file holding the palette
// alone, as the table tool expects; without one a new file is made. Only a file that is not there
// makes a new one: one that cannot be looked for is reported as one that does not open. It is
// written through the one change step, under its update lock, so that a `paltrove tables`
// running meanwhile never renames its older copy over it.
Outcome write_game_palette(const char* name) {
    const common::Result<std::string> target = ops::bare_game_palette_target(game_here());
    if (!target) return failed(messages::palette_dat_locked);
    const common::Result<bool> there = os::exists(target->c_str());
    if (!there || (*there && game::check_writable(*target))) return failed(messages::palette_dat_locked);
    game::GamePalette colours;
    if (const char* failure = read_palette_file(name, colours)) return failed(failure);
    const common::Result<game::Change> change = game::make_change(
        [&]() -> common::Result<std::vector<std::string>> {
            common::Result<std::string> written = ops::bare_game_palette_target(game_here());
            if (!written) return written.failure();
            return std::vector<std::string>{std::move(*written)};
        },
        [&] { return ops::plan_bare_game_palette(game_here(), colours); }, game::ChangeMode::apply);
    if (!change) return failed(messages::palette_dat_write_failed);
    return {messages::palette_dat_updated, 0};
}

}  // namespace

int update_lookup_palette(int index) {
    if (index < 0 || index >= game::lookup_palette_count) return 1;
    const game::PaletteInfo& palette = game::lookup_palette(index);
    FileName name;
    if (!ask_for_file_name(prompt_text, palette.default_file_name, name)) return 1;
    const Outcome outcome = write_lookup_palette(palette, name);
    return finish(outcome.message, outcome.result);
}

int update_game_palette() {
    const game::PaletteInfo& palette = game::game_palette();
    FileName name;
    if (!ask_for_file_name(prompt_text, palette.default_file_name, name)) return 1;
    const Outcome outcome = write_game_palette(name);
    return finish(outcome.message, outcome.result);
}

}  // namespace shell
