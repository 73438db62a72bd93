// Update: the colours of a palette text file into the game's data.

#include <cstdio>

#include "os/files.h"
#include "game/game_stores.h"
#include "game/named_palette.h"
#include "formats/palette_text.h"
#include "os/update_lock.h"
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
// reported before the palette file is looked at. It is found again, read and written under the
// update lock of the file written, as the command line's update does; the lock is let go before
// the message is shown.
Outcome write_lookup_palette(const game::PaletteInfo& palette, const char* name) {
    const common::Result<game::GameFile> first = game::locate_game_file(game_here(), palette.game_file);
    if (!first) return failed(messages::lookup_locked);
    const std::string locked = game::file_written(*first, palette.game_file);
    const common::Result<os::UpdateLock> lock = os::lock_for_update(locked);
    if (!lock) return failed(messages::lookup_locked);
    const common::Result<game::GameFile> file = game::locate_game_file(game_here(), palette.game_file);
    if (!file) return failed(messages::lookup_locked);
    const common::Result<std::string> target = game::update_target(*file, palette.game_file);
    if (!target || *target != locked) return failed(messages::lookup_write_failed);
    if (!file->in_archive() && game::check_writable(*target)) return failed(messages::lookup_locked);

    game::GamePalette colours;
    if (const char* failure = read_palette_file(name, colours)) return failed(failure);
    // A file too short for its layout is written at the palette's fixed offset, as it always was.
    const common::Result<std::uint64_t> offset =
        game::palette_offset(palette, *file, game::ShortLookup::fixed_offset);
    if (!offset || game::write_palette(game::PalettePlace{*file, *offset}, *target, colours))
        return failed(messages::lookup_write_failed);
    return {messages::lookup_updated, 0};
}

// A loose PALETTE.DAT in any case is updated under its own name; without one a new file is made,
// holding the palette alone, as the table tool expects. Only a file that is not there makes a new
// one: one that cannot be looked for is reported as one that does not open. The file is written
// under its update lock, so that a `paltrove tables` running meanwhile never renames its older
// copy over it.
Outcome write_game_palette(const game::PaletteInfo& palette, const char* name) {
    const common::Result<game::GameFile> file = game::locate_game_file(game_here(), palette.game_file);
    if (!file && !file.failure().absent) return failed(messages::palette_dat_locked);
    const std::string target = file && !file->in_archive() ? file->path : std::string(palette.game_file);
    const common::Result<os::UpdateLock> lock = os::lock_for_update(target);
    if (!lock) return failed(messages::palette_dat_locked);
    game::GamePaletteTarget opened = game::open_game_palette_for_update(target.c_str());
    if (!opened.handle.is_open()) return failed(messages::palette_dat_locked);

    game::GamePalette colours;
    const char* failure = read_palette_file(name, colours);
    if (failure == nullptr && !game::replace_with_palette(opened.handle.file, colours))
        failure = messages::palette_dat_write_failed;
    if (!opened.handle.close() && failure == nullptr) failure = messages::palette_dat_write_failed;
    // A PALETTE.DAT that this call brought into being goes again when the update fails, so that
    // a failed update leaves the directory as it found it.
    if (failure != nullptr && opened.created) std::remove(target.c_str());
    return failure != nullptr ? failed(failure) : Outcome{messages::palette_dat_updated, 0};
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
    const Outcome outcome = write_game_palette(palette, name);
    return finish(outcome.message, outcome.result);
}

}  // namespace shell
