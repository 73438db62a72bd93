// Extraction: a game palette into a new palette text file.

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

constexpr char prompt_text[] = "Enter the filename to write to:";

constexpr char lookup_open_message[] =
    "~!C3Error opening LOOKUP.DAT!~@\n"
    "Make sure that the file is in the current\n"
    "directory, then try again.\n"
    "\n"
    "Press any key to continue.";

constexpr char game_palette_open_message[] =
    "~!C3Error opening PALETTE.DAT!~@\n"
    "Make sure that the file is in the current\n"
    "directory, then try again.\n"
    "\n"
    "Press any key to continue.";

constexpr char lookup_read_message[] =
    "~!C3Error reading LOOKUP.DAT!~@\n"
    "The file ends before the palette does. It\n"
    "may be damaged or belong to another game.\n"
    "\n"
    "Press any key to continue.";

constexpr char game_palette_read_message[] =
    "~!C3Error reading PALETTE.DAT!~@\n"
    "The file ends before the palette does. It\n"
    "may be damaged or belong to another game.\n"
    "\n"
    "Press any key to continue.";

constexpr char create_message[] =
    "~!C3Error creating output file!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

constexpr char replaces_source_message[] =
    "~!C3Error creating output file!~@\n"
    "The output file would replace the game file\n"
    "that the palette is read from.\n"
    "\n"
    "Press any key to continue.";

constexpr char write_message[] =
    "~!C3Error writing output file!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

constexpr char success_message[] =
    "~!E3Palette dumped successfully!~@\n"
    "\n"
    "Press any key to continue.";

// Where an extraction takes its palette from.
struct Source {
    const char* file_name;
    long offset;
    const char* default_name;
    const char* open_message;
    const char* read_message;
};

// Shows `message` and gives the result of an operation that wrote nothing.
int fail(const char* message) {
    screen::show_message(message);
    return 1;
}

// Writes the palette text file `name`. `game` is the game file if it is still open, and
// `game_path` the file the palette was read from, which the output must not replace; every
// failure closes what is open before its message waits for a key.
int write_text_file(const GamePalette& colours, const char* name, const char* game_path, FileHandle& game) {
    // Creating the output would empty the game file if the name led to it.
    if (is_same_file(name, game_path)) {
        game.close();
        return fail(replaces_source_message);
    }

    FileHandle output(name, "wb");
    if (!output.is_open()) {
        game.close();
        return fail(create_message);
    }

    PaletteText text;
    format_palette_text(colours, text);
    const bool written = std::fwrite(text.bytes, 1, text.length, output.file) == text.length;
    // Closing writes out what is still buffered, so its failure is a failed write too. The file
    // stays: the name may be a device or a file that was there before.
    const bool closed = output.close();
    game.close();
    if (!written || !closed) return fail(write_message);

    screen::show_message(success_message);
    return 0;
}

// The palette of a game file that is only in the game's archive, read from its member there.
int extract_from_archive(const Source& source, const GameFile& member, const char* name) {
    GamePalette colours;
    if (member.size < static_cast<std::uint64_t>(source.offset) + palette_bytes) return fail(source.read_message);
    if (!read_game_bytes(member, static_cast<std::uint64_t>(source.offset), colours.bytes).empty())
        return fail(source.open_message);
    FileHandle no_game_file(nullptr);
    return write_text_file(colours, name, member.path.c_str(), no_game_file);
}

int extract(const Source& source) {
    FileName name;
    if (!ask_for_file_name(prompt_text, source.default_name, name)) return 1;

    // A loose game file comes first; without one, the game's archive may hold it. An archive that
    // is broken or lacks the file leaves the loose name, which then fails to open as before. A
    // loose file is read under the name it has, which may be the game file's in another case.
    const GameFileLookup packed = locate_game_file(source.file_name);
    if (packed.found() && packed.file.in_archive()) return extract_from_archive(source, packed.file, name);

    const char* const game_path = packed.found() ? packed.file.path.c_str() : source.file_name;
    FileHandle game = open_game_file_for_reading(game_path);
    if (!game.is_open()) return fail(source.open_message);

    // The whole palette is read before the output file exists, so that a game file that is too
    // short leaves nothing behind.
    GamePalette colours;
    if (!read_palette_at(game.file, source.offset, colours)) {
        game.close();
        return fail(source.read_message);
    }
    return write_text_file(colours, name, game_path, game);
}

}  // namespace

int extract_lookup_palette(int index) {
    if (index < 0 || index >= lookup_palette_count) return 1;
    const LookupPalette& entry = lookup_palettes[index];
    return extract(Source{lookup_file_name, entry.offset, entry.default_file_name,
                          lookup_open_message, lookup_read_message});
}

int extract_game_palette() {
    return extract(Source{game_palette_file_name, 0, game_palette_default_name,
                          game_palette_open_message, game_palette_read_message});
}

}  // namespace game
