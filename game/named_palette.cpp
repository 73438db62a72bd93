/*
 * Finds where a palette's 768 bytes lie, reads them, and plans the write that replaces them.
 * locate_palette gives a PalettePlace, and read_palette and plan_palette_write both work from it,
 * so reading and writing agree on the file and the offset. The name to write comes from
 * update_target, whose refusals must be heeded before planning, because plan_palette_write takes
 * its target as given. The outcome is a GameWrite for another step to make.
 */
#include "game/named_palette.h"

#include <cerrno>
#include <filesystem>
#include <span>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "os/files.h"
#include "game/game_places.h"
#include "game/lookup_layout.h"

namespace game {

common::Result<std::uint64_t> palette_offset(const PaletteInfo& palette, const GameFile& file, ShortLookup rule) {
    if (!palette.in_lookup()) return std::uint64_t{0};
    std::uint8_t first[1] = {0};
    // For an empty file the span is empty too, so no byte is asked for that the file does not
    // have.
    std::span<std::uint8_t> start(first, file.size > 0 ? 1 : 0);
    if (common::Status failure = read_game_bytes(file, 0, start)) return *failure;
    const common::Result<LookupLayout> layout = check_lookup_layout(start, file.size);
    // With 25 swap tables, palette index 2 starts at 6426 + 2 * 768 = 7962.
    if (layout) return layout->palette_offset(palette.lookup_index);
    // Reached only when the layout check refuses the file; a failed read has already been returned
    // above, whichever rule applies.
    if (rule == ShortLookup::fixed_offset) return static_cast<std::uint64_t>(palette.fixed_offset);
    return layout.failure().about(describe(file));
}

common::Result<PalettePlace> locate_palette(const GameInfo& game, const PaletteInfo& palette,
                                            std::optional<std::string_view> from, ShortLookup rule) {
    common::Result<GameFile> file = locate_game_file(game, palette.game_file, from);
    if (!file) return file.failure();
    const common::Result<std::uint64_t> offset = palette_offset(palette, *file, rule);
    if (!offset) return offset.failure();
    return PalettePlace{std::move(*file), *offset};
}

common::Result<GamePalette> read_palette(const PalettePlace& place) {
    GamePalette colours;
    if (common::Status failure = read_game_bytes(place.file, place.offset, colours.bytes)) return *failure;
    return colours;
}

std::string file_written(const GameFile& file, const char* usual_name) {
    if (changed_in_place(file)) return file.path;
    // With a mod, the mod's own copy; the game's files are never written.
    if (game_places().has_mod()) return in_mod(usual_name);
    // Beside the archive, where the game that reads the archive finds it.
    const std::filesystem::path directory = std::filesystem::path(file.path).parent_path();
    // An archive named without a directory has an empty parent path, and the usual name then
    // stands alone.
    return directory.empty() ? std::string(usual_name) : (directory / usual_name).string();
}

common::Result<std::string> update_target(const GameFile& file, const char* usual_name) {
    const GamePlaces& places = game_places();
    // This test comes before the in-place return, so an archive given as the mod refuses the
    // update of a loose file as well.
    if (places.has_mod() && places.mod_is_archive)
        return common::failed(places.mod, "is an archive, which --mod only reads; give a folder as --mod to write into");
    std::string target = file_written(file, usual_name);
    if (changed_in_place(file)) return target;
    const common::Result<bool> there = os::exists(target.c_str());
    // Not being able to tell whether the file exists is a failure, not a no, since a no would let
    // the write go ahead.
    if (!there) return there.failure();
    if (*there)
        return common::failed(target, "is already here, and would be replaced by a copy of the one in " +
                                          file.path + " (move it away first, or name it instead)");
    return target;
}

common::Status check_writable(const std::string& path) {
    // Cleared so that an error left by an earlier call cannot be given as the reason here.
    errno = 0;
#ifdef _WIN32
    // Mode 2 asks about write permission, as W_OK does on other systems.
    if (_access(path.c_str(), 2) != 0)
#else
    if (access(path.c_str(), W_OK) != 0)
#endif
        return common::failed(path, common::last_system_reason("cannot be opened for writing"));
    return std::nullopt;
}

common::Result<GameWrite> plan_palette_write(const PalettePlace& place, const std::string& target,
                                             const GamePalette& colours) {
    std::vector<std::uint8_t> replacement(colours.bytes, colours.bytes + palette_bytes);
    if (changed_in_place(place.file)) return in_place_write(target, place.offset, std::move(replacement));
    common::Result<std::vector<std::uint8_t>> copy = loose_copy_bytes(place.file, target.c_str(), place.offset, replacement);
    if (!copy) return copy.failure();
    const common::Result<bool> there = os::exists(target.c_str());
    if (!there) return there.failure();
    // A target that already exists makes this a replacement, so describe_game_write says "replace"
    // rather than "create".
    return whole_file_write(target, std::move(*copy), !*there);
}

common::Status refuse_input_that_is_target(const std::string& input, const std::string& target) {
    if (!input.empty() && os::is_same_file(input.c_str(), target.c_str()))
        return common::failed(input, "is the game file being updated; give the palette file to write into it");
    return std::nullopt;
}

}  // namespace game
