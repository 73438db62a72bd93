/*
 * Guards and performs the writing of a command's result. refuse_replacing turns what
 * game::check_output_name finds into a Failure worded for the user, and write_output sends encoded
 * bytes to the console or through the change step. write_output does no name check of its own, so
 * a caller that needs the refusal has to ask for it first.
 */
#include "cli/output_files.h"

#include "pictures/console_output.h"
#include "game/change.h"
#include "game/output_names.h"

namespace cli {

Status refuse_replacing(const game::GameInfo* game, const std::string& output, const std::string& source,
                        OutputOf what) {
    // Standard output has no file to replace, so "-" passes before any name is looked up.
    if (output == standard_output_name) return std::nullopt;
    const bool palette = what == OutputOf::palette;
    const std::optional<game::OutputRefusal> refused = game::check_output_name(game, output, source);
    if (!refused) return std::nullopt;
    using Why = game::OutputRefusal::Why;
    switch (refused->why) {
    case Why::replaces_source:
        return Failure{output, std::string("is the file the ") + (palette ? "palette" : "tile") +
                                   " is read from; give the output another name"};
    case Why::data_there:
        return Failure{output, std::string("is a game's data file, ") + game::describe_kind(refused->kind) +
                                   "; give the output another name"};
    // This reason alone goes on to the second switch, where the kind of file picks the advice; the
    // other two have returned by now.
    case Why::game_file: break;
    }
    switch (refused->kind) {
    case game::FileKind::grp_archive:
    case game::FileKind::rff_archive:
    case game::FileKind::zip_archive: return Failure{output, "is the game's archive; Paltrove never writes archives"};
    case game::FileKind::tile_file: return Failure{output, "is one of the game's tile files"};
    case game::FileKind::plu:
    case game::FileKind::translucency:
        return Failure{output, "is one of the game's table files; paltrove tables rebuilds it"};
    case game::FileKind::lookup_dat:
    case game::FileKind::palette_dat:
    case game::FileKind::palette:
    // An unknown kind shares the palette file's wording below, so a kind added to the enum without
    // a case here would get that wording too.
    case game::FileKind::unknown: break;
    }
    return Failure{output, palette ? "is this game's palette file; write palettes into it with paltrove update"
                                   : "is this game's palette file; give the output another name"};
}

Status write_output(const std::string& output, const formats::EncodedFile& encoded, const Console& console) {
    // Tested before the output is looked at, so a failed encoding sends nothing to the console
    // either.
    if (!encoded) return encoded.failure().about(output);
    const std::vector<std::uint8_t>& bytes = *encoded;
    if (output == standard_output_name) return write_to_console(console, bytes);
    // Through the change step's writes, as every file is written, with no lock: an output is no
    // game file. A palette file can be made again from the game's data, so it is not waited onto
    // the disk.
    return game::apply_writes({game::whole_file_write(output, {bytes.begin(), bytes.end()}, false)},
                              os::Durability::unsynced);
}

}  // namespace cli
