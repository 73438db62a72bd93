// update NAME IN [-f FORMAT] [--to FILE] [--palette-only]: a palette file into the game's data.
//
// Every update checks first that the game file can be written and is not IN itself, then reads
// IN whole and checks it, and only then writes. A LOOKUP.DAT palette is written in place, its 768
// bytes and nothing else, as the interactive update writes it; so is the game palette with
// --palette-only, into a file laid out as a PALETTE.DAT. Otherwise PALETTE.DAT is rebuilt whole
// for the new palette, its shade and translucency tables included, and replaces the old file only
// once complete. A game file that is only inside the GRP archive becomes a new loose file: the
// archive's copy with the palette written in.
#include <cerrno>
#include <vector>

#include "cli/commands.h"
#include "cli/game_source.h"
#include "cli/palette_file_reading.h"
#include "cli/system_reason.h"
#include "game/files.h"
#include "game/game_stores.h"
#include "game/palette_dat.h"
#include "tables/tables.h"

namespace cli {

namespace {

Result write_whole(const std::string& target, std::span<const std::uint8_t> bytes) {
    if (std::string reason = game::write_file_atomically(target.c_str(), bytes); !reason.empty())
        return Failure{target, reason};
    return std::nullopt;
}

// Writes the palette over the 768 bytes at `offset` of a loose file, with the interactive
// update's own writer.
Result write_in_place(const std::string& path, std::uint64_t offset, const game::GamePalette& colours) {
    errno = 0;
    game::FileHandle file(game::open_unbuffered(path.c_str(), "r+b"));
    if (!file.is_open()) return Failure{path, system_reason(errno, "cannot be opened for writing")};
    errno = 0;
    const bool written = game::write_palette_at(file.file, static_cast<long>(offset), colours);
    const int error = errno;
    errno = 0;
    if (!file.close() || !written) return Failure{path, system_reason(written ? errno : error, "could not be written")};
    return std::nullopt;
}

// The palette into the game file: in place in a loose file, or into a new loose copy of an
// archive's member.
Result write_palette(const game::GameFile& file, const std::string& target, std::uint64_t offset,
                     const game::GamePalette& colours) {
    if (!file.in_archive()) return write_in_place(target, offset, colours);
    if (std::string reason = game::write_loose_copy(file, target.c_str(), offset, colours.bytes); !reason.empty())
        return Failure{target, reason};
    return std::nullopt;
}

Result read_game_file(const game::GameFile& file, std::vector<std::uint8_t>& bytes) {
    if (std::string reason = game::read_whole_game_file(file, bytes); !reason.empty())
        return Failure{game::describe(file), reason};
    return std::nullopt;
}

// Reading IN from the game file that is about to be replaced would write the file's own bytes
// back over it, whatever format they were taken for.
Result refuse_input_that_is_target(const std::string& input, const std::string& target) {
    if (game::is_same_file(input.c_str(), target.c_str()))
        return Failure{input, "is the game file being updated; give the palette file to write into it"};
    return std::nullopt;
}

// The checks every update of an existing game file makes before it reads anything else.
Result check_target(const game::GameFile& file, const char* usual_name, const Invocation& invocation,
                    std::string& target) {
    if (Result failure = update_target(file, usual_name, target)) return failure;
    if (!file.in_archive())
        if (Result failure = check_writable(target)) return failure;
    return refuse_input_that_is_target(invocation.input, target);
}

Result update_lookup(const Invocation& invocation, const game::GameFile& file) {
    const PaletteName& name = *invocation.palette;
    std::string target;
    if (Result failure = check_target(file, name.game_file, invocation, target)) return failure;
    std::uint64_t offset = 0;
    if (Result failure = palette_offset(name, file, offset)) return failure;
    game::GamePalette colours;
    if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) return failure;
    return write_palette(file, target, offset, colours);
}

// `found` is false when there is no PALETTE.DAT yet: the update creates it, as the interactive
// program does.
Result update_game(const Invocation& invocation, const game::GameFileLookup& lookup) {
    const bool found = lookup.found();
    // Only a file that is not there at all is created: never an archive that lacks the member.
    if (!found && !invocation.game_file.empty() && game::may_exist(invocation.game_file.c_str()))
        return Failure{lookup.where, lookup.reason};
    std::string target = invocation.game_file.empty() ? game::game_palette_file_name : invocation.game_file;
    std::vector<std::uint8_t> old_file;
    game::PaletteDatLayout layout;
    if (found) {
        if (Result failure = check_target(lookup.file, game::game_palette_file_name, invocation, target))
            return failure;
        // Even --palette-only, which keeps the rest as it is, writes only into a file laid out
        // as a PALETTE.DAT: anything else is some other file, which it would spoil.
        if (Result failure = read_game_file(lookup.file, old_file)) return failure;
        layout = game::parse_palette_dat(old_file);
        if (!layout.ok()) return Failure{game::describe(lookup.file), layout.error};
    }
    game::GamePalette colours;
    if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) return failure;
    if (invocation.palette_only) {
        if (!found) return write_whole(target, colours.bytes);
        return write_palette(lookup.file, target, 0, colours);
    }
    // The file's own number of shades and fullbright colours; 32 and none for a file without tables.
    const tables::TableSettings settings = tables::settings_for(layout);
    return write_whole(target, tables::build_palette_dat(colours, settings, layout.trailing));
}

}  // namespace

Result run_update(const Invocation& invocation, const Console&) {
    const PaletteName& name = *invocation.palette;
    game::GameFileLookup lookup;
    if (Result failure = locate(name.game_file, invocation.game_file, lookup, name.is_game())) return failure;
    return name.is_game() ? update_game(invocation, lookup) : update_lookup(invocation, lookup.file);
}

}  // namespace cli
