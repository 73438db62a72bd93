/*
 * Gets from a palette name to its bytes in three steps: find the game file, work out the offset in
 * it, read the colours there. Each step passes its failure on at once, so the outputs of later
 * steps stay untouched. Two further checks serve updates, choosing the loose file to write and
 * testing that it opens for writing.
 */
#include "cli/game_source.h"

#include <cerrno>
#include <span>

#include "cli/system_reason.h"
#include "game/files.h"
#include "game/lookup_layout.h"

namespace cli {

Result locate(const char* name, const std::string& option, game::GameFileLookup& lookup, bool absent_ok) {
    lookup = option.empty() ? game::locate_game_file(name) : game::locate_game_file(name, option);
    // `absent_ok` excuses only a missing file; a lookup that failed for another reason is still
    // reported.
    if (lookup.found() || (absent_ok && lookup.location == game::Location::absent)) return std::nullopt;
    return Failure{lookup.where, lookup.reason};
}

Result palette_offset(const PaletteName& palette, const game::GameFile& file, std::uint64_t& offset) {
    if (palette.is_game()) {
        offset = 0;
        return std::nullopt;
    }
    std::uint8_t first[1] = {0};
    // An empty file gives an empty span, so no byte is asked for that isn't there and the layout
    // check judges it by its size of 0.
    std::span<std::uint8_t> start(first, file.size > 0 ? 1 : 0);
    if (std::string reason = game::read_game_bytes(file, 0, start); !reason.empty())
        return Failure{game::describe(file), reason};
    const game::LookupLayoutCheck check = game::check_lookup_layout(start, file.size);
    if (!check.ok()) return Failure{game::describe(file), check.error};
    // The offset is taken only after the check succeeds, because the layout comes from that check.
    offset = check.layout.palette_offset(palette.lookup_index);
    return std::nullopt;
}

Result read_named_palette(const PaletteName& palette, const std::string& option, game::GameFile& file,
                          game::GamePalette& colours) {
    game::GameFileLookup lookup;
    if (Result failure = locate(palette.game_file, option, lookup)) return failure;
    file = lookup.file;
    std::uint64_t offset = 0;
    if (Result failure = palette_offset(palette, file, offset)) return failure;
    if (std::string reason = game::read_game_bytes(file, offset, colours.bytes); !reason.empty())
        return Failure{game::describe(file), reason};
    return std::nullopt;
}

Result update_target(const game::GameFile& file, const char* usual_name, std::string& target) {
    if (!file.in_archive()) {
        target = file.path;
        return std::nullopt;
    }
    // `target` is set before the refusal, so after a failure it still holds the usual name.
    target = usual_name;
    if (game::may_exist(usual_name))
        return Failure{usual_name, "is already here, and would be replaced by a copy of the one in " + file.path +
                                       " (move it away first, or name it instead)"};
    return std::nullopt;
}

Result check_writable(const std::string& path) {
    // Cleared so that the reason reported comes from this open and not from an earlier call's
    // leftover errno.
    errno = 0;
    // "r+b" needs an existing file and does not truncate it, so the test leaves the contents
    // alone; "wb" would empty the file.
    game::FileHandle file(path.c_str(), "r+b");
    if (!file.is_open()) return Failure{path, system_reason(errno, "cannot be opened for writing")};
    return std::nullopt;
}

}  // namespace cli
