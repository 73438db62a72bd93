// Extraction: a game palette into a new palette text file.

#include <cstdio>

#include "game/change.h"
#include "os/files.h"
#include "game/named_palette.h"
#include "game/output_names.h"
#include "formats/palette_text.h"
#include "screen/dialogs.h"
#include "shell/file_name_prompt.h"
#include "shell/game_here.h"
#include "shell/messages.h"
#include "shell/operations.h"

namespace shell {

namespace {

constexpr char prompt_text[] = "Enter the filename to write to:";

// Shows `message` and gives the result of an operation that wrote nothing.
int fail(const char* message) {
    screen::show_message(message);
    return 1;
}

// Writes the palette text file `name` for a palette read from `source`, which the output must
// not replace (creating the output would empty it first).
int write_text_file(const game::GamePalette& colours, const char* name, const std::string& source) {
    if (const std::optional<game::OutputRefusal> refused = game::check_output_name(&game_here(), name, source))
        return fail(refused->why == game::OutputRefusal::Why::replaces_source ? messages::replaces_source
                                                                               : messages::replaces_game_data);

    formats::PaletteText text;
    formats::format_palette_text(colours, text);
    // Through the change step's writes, as every file is written: the whole file or nothing. A
    // palette file can be made again, so it is not flushed to the disk.
    const std::vector<game::GameWrite> writes{game::whole_file_write(name, {text.bytes, text.bytes + text.length}, false)};
    game::WriteStage stage{};
    if (game::apply_writes(writes, os::Durability::unsynced, &stage))
        return fail(stage == game::WriteStage::making ? messages::cannot_create : messages::cannot_write_output);

    screen::show_message(messages::dumped);
    return 0;
}

// `missing` is shown when the game file cannot be found or opened, `short_file` when it ends
// before the palette does.
int extract(const game::PaletteInfo& palette, const char* missing, const char* short_file) {
    FileName name;
    if (!ask_for_file_name(prompt_text, palette.default_file_name, name)) return 1;

    // The game file as every operation finds it: a loose file in any case, else the archive's
    // member. A LOOKUP.DAT too short for its layout is read at the palette's fixed offset.
    const common::Result<game::PalettePlace> place =
        game::locate_palette(game_here(), palette, std::nullopt, game::ShortLookup::fixed_offset);
    if (!place) return fail(missing);
    // The whole palette is read before the output file exists, so that a game file that is too
    // short leaves nothing behind.
    if (place->offset + game::palette_bytes > place->file.size) return fail(short_file);
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return fail(missing);
    return write_text_file(*colours, name, place->file.path);
}

}  // namespace

int extract_lookup_palette(int index) {
    if (index < 0 || index >= game::lookup_palette_count) return 1;
    return extract(game::lookup_palette(index), messages::lookup_missing, messages::lookup_short);
}

int extract_game_palette() {
    return extract(game::game_palette(), messages::palette_dat_missing, messages::palette_dat_short);
}

}  // namespace shell
