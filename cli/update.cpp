// update NAME IN [-f FORMAT] [--to FILE] [--palette-only]: a palette file into the game's data.
//
// Every update checks first that the game file can be written, then reads IN whole and checks
// it, and only then writes. A LOOKUP.DAT palette is written in place, its 768 bytes and nothing
// else; so is the game palette with --palette-only. Otherwise PALETTE.DAT is rebuilt whole for
// the new palette, its shade and translucency tables included, and replaces the old file only
// once complete. A game file that is only inside the GRP archive becomes a new loose file.
#include <cerrno>
#include <vector>

#include "cli/commands.h"
#include "cli/game_source.h"
#include "cli/palette_io.h"
#include "palette/files.h"
#include "palette/game_stores.h"
#include "palette/palette_dat.h"
#include "tables/tables.h"

namespace cli {

namespace {

// Writes the palette over the 768 bytes at `offset` of a loose file.
Result write_in_place(const std::string& path, std::uint64_t offset, const palette::GamePalette& colours) {
    errno = 0;
    palette::FileHandle file(palette::open_unbuffered(path.c_str(), "r+b"));
    if (!file.is_open()) return Failure{path, system_reason(errno, "cannot be opened for writing")};
    errno = 0;
    const bool written = palette::write_palette_at(file.file, static_cast<long>(offset), colours);
    const int error = errno;
    errno = 0;
    if (!file.close() || !written) return Failure{path, system_reason(written ? errno : error, "could not be written")};
    return std::nullopt;
}

Result write_whole(const std::string& target, std::span<const std::uint8_t> bytes) {
    if (std::string reason = palette::write_file_atomically(target.c_str(), bytes); !reason.empty())
        return Failure{target, reason};
    return std::nullopt;
}

Result write_copy(const palette::GameFile& file, const std::string& target, std::uint64_t offset,
                  const palette::GamePalette& colours) {
    if (std::string reason = palette::write_loose_copy(file, target.c_str(), offset, colours.bytes); !reason.empty())
        return Failure{target, reason};
    return std::nullopt;
}

Result update_lookup(const Invocation& invocation, const palette::GameFile& file) {
    const PaletteName& name = *invocation.palette;
    std::string target;
    if (Result failure = update_target(file, name.game_file, target)) return failure;
    if (!file.in_archive())
        if (Result failure = check_writable(file.path)) return failure;
    std::uint64_t offset = 0;
    if (Result failure = palette_offset(name, file, offset)) return failure;
    palette::GamePalette colours;
    if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) return failure;
    return file.in_archive() ? write_copy(file, target, offset, colours) : write_in_place(target, offset, colours);
}

// `found` is false when there is no PALETTE.DAT yet: the update creates it, as the interactive
// program does.
Result update_game(const Invocation& invocation, const palette::GameFileLookup& lookup) {
    const bool found = lookup.found();
    // Only a file that is not there at all is created: never an archive that lacks the member.
    if (!found && !invocation.game_file.empty() && palette::may_exist(invocation.game_file.c_str()))
        return Failure{lookup.where, lookup.reason};
    std::string target = invocation.game_file.empty() ? palette::game_palette_file_name : invocation.game_file;
    if (found) {
        if (Result failure = update_target(lookup.file, palette::game_palette_file_name, target)) return failure;
        if (!lookup.file.in_archive())
            if (Result failure = check_writable(target)) return failure;
    }

    if (invocation.palette_only) {
        palette::GamePalette colours;
        if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) return failure;
        if (!found) return write_whole(target, colours.bytes);
        if (lookup.file.in_archive()) return write_copy(lookup.file, target, 0, colours);
        return write_in_place(target, 0, colours);
    }

    std::vector<std::uint8_t> old_file;
    palette::PaletteDatLayout layout;
    if (found) {
        const std::string described = palette::describe(lookup.file);
        if (std::string reason = palette::read_whole_game_file(lookup.file, old_file); !reason.empty())
            return Failure{described, reason};
        layout = palette::parse_palette_dat(old_file);
        if (!layout.ok()) return Failure{described, layout.error};
    }
    palette::GamePalette colours;
    if (Result failure = read_palette_file(invocation.input, invocation.format, colours)) return failure;
    // The file's own number of shades and fullbright colours; 32 and none for a file without tables.
    const tables::TableSettings settings = tables::settings_for(layout);
    return write_whole(target, tables::build_palette_dat(colours, settings, layout.trailing));
}

}  // namespace

Result run_update(const Invocation& invocation, const Console&) {
    const PaletteName& name = *invocation.palette;
    palette::GameFileLookup lookup;
    if (Result failure = locate(name.game_file, invocation.game_file, lookup, name.is_game())) return failure;
    return name.is_game() ? update_game(invocation, lookup) : update_lookup(invocation, lookup.file);
}

}  // namespace cli
