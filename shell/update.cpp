// Update: the colours of a palette text file into the game's data.

#include <cstdint>
#include <cstdio>

#include "shell/file_name_prompt.h"
#include "game/files.h"
#include "game/game_file.h"
#include "game/game_stores.h"
#include "shell/operations.h"
#include "game/palette_text.h"
#include "screen/dialogs.h"

namespace game {

namespace {

constexpr char prompt_text[] = "Enter the filename to update from:";

constexpr char lookup_open_message[] =
    "~!C3Error opening LOOKUP.DAT!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

constexpr char game_palette_open_message[] =
    "~!C3Error opening PALETTE.DAT!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

constexpr char palette_file_open_message[] =
    "~!C3Error opening palette file!~@\n"
    "Make sure that the file exists.\n"
    "\n"
    "Press any key to continue.";

constexpr char lookup_write_message[] =
    "~!C3Error writing LOOKUP.DAT!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

constexpr char game_palette_write_message[] =
    "~!C3Error writing PALETTE.DAT!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

constexpr char lookup_success_message[] =
    "~!E3Palette updated successfully!~@\n"
    "\n"
    "Press any key to continue.";

constexpr char game_palette_success_message[] =
    "~!E3Palette updated successfully!~@\n"
    "Now run VIZOVODO.EXE to create the shading\n"
    "and translucency tables for the palette.\n"
    "\n"
    "Press any key to continue.";

// Reads the palette text file `name` whole and checks it. Gives the message to show when it
// cannot be opened or does not hold a whole palette, or nullptr with `colours` filled.
const char* read_palette_file(const char* name, GamePalette& colours) {
    FileHandle text(name, "rb");
    if (!text.is_open()) return palette_file_open_message;
    TextReader reader = text_reader(text.file);
    const HeaderCheck header = check_header(reader);
    if (header != HeaderCheck::passed) return header_failure_message(header);
    // Every colour is read before the target is touched, so a broken file changes nothing.
    if (!read_entries(reader, colours)) return incomplete_palette_message;
    return nullptr;
}

// Writes a new loose LOOKUP.DAT: the archive's `member` with the palette of `name` in its place.
int update_from_archive(const LookupPalette& entry, const GameFile& member, const char* name) {
    GamePalette colours;
    if (const char* failure = read_palette_file(name, colours)) {
        screen::show_message(failure);
        return 1;
    }
    const bool written = write_loose_copy(member, lookup_file_name, static_cast<std::uint64_t>(entry.offset),
                                          colours.bytes).empty();
    screen::show_message(written ? lookup_success_message : lookup_write_message);
    return written ? 0 : 1;
}

}  // namespace

int update_lookup_palette(int index) {
    if (index < 0 || index >= lookup_palette_count) return 1;
    const LookupPalette& entry = lookup_palettes[index];
    FileName name;
    if (!ask_for_file_name(prompt_text, entry.default_file_name, name)) return 1;

    // A loose LOOKUP.DAT comes first. Without one, the game's archive may hold it: the update
    // then makes the loose file, the archive's copy with the new palette, which the game prefers
    // to its archive. An archive that is broken or lacks the file leaves the loose name, which
    // then fails to open as before. A loose file is written under the name it has, which may be
    // LOOKUP.DAT in another case.
    const GameFileLookup packed = locate_game_file(lookup_file_name);
    if (packed.found() && packed.file.in_archive()) return update_from_archive(entry, packed.file, name);

    FileHandle target = open_lookup_for_update(packed.found() ? packed.file.path.c_str() : lookup_file_name);
    if (!target.is_open()) {
        screen::show_message(lookup_open_message);
        return 1;
    }
    GamePalette colours;
    if (const char* failure = read_palette_file(name, colours)) {
        target.close();
        screen::show_message(failure);
        return 1;
    }
    const bool written = write_palette_at(target.file, entry.offset, colours);
    const bool closed = target.close();
    screen::show_message(written && closed ? lookup_success_message : lookup_write_message);
    return written && closed ? 0 : 1;
}

int update_game_palette() {
    FileName name;
    if (!ask_for_file_name(prompt_text, game_palette_default_name, name)) return 1;

    GamePaletteTarget target = open_game_palette_for_update();
    if (!target.handle.is_open()) {
        screen::show_message(game_palette_open_message);
        return 1;
    }
    GamePalette colours;
    const char* failure = read_palette_file(name, colours);
    if (failure == nullptr && !replace_with_palette(target.handle.file, colours))
        failure = game_palette_write_message;
    if (!target.handle.close() && failure == nullptr) failure = game_palette_write_message;
    // A PALETTE.DAT that this call brought into being goes again when the update fails, so that
    // a failed update leaves the directory as it found it.
    if (failure != nullptr && target.created) std::remove(game_palette_file_name);

    screen::show_message(failure != nullptr ? failure : game_palette_success_message);
    return failure != nullptr ? 1 : 0;
}

}  // namespace game
