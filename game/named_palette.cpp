#include "game/named_palette.h"

#include <cerrno>
#include <span>

#include "game/files.h"
#include "game/game_stores.h"
#include "game/lookup_layout.h"

namespace game {

common::Result<std::uint64_t> palette_offset(const PaletteInfo& palette, const GameFile& file, ShortLookup rule) {
    if (!palette.in_lookup()) return std::uint64_t{0};
    std::uint8_t first[1] = {0};
    std::span<std::uint8_t> start(first, file.size > 0 ? 1 : 0);
    if (common::Status failure = read_game_bytes(file, 0, start)) return *failure;
    const common::Result<LookupLayout> layout = check_lookup_layout(start, file.size);
    if (layout) return layout->palette_offset(palette.lookup_index);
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

common::Result<std::string> update_target(const GameFile& file, const char* usual_name) {
    if (!file.in_archive()) return file.path;
    if (may_exist(usual_name))
        return common::failed(usual_name, "is already here, and would be replaced by a copy of the one in " +
                                              file.path + " (move it away first, or name it instead)");
    return std::string(usual_name);
}

common::Status check_writable(const std::string& path) {
    errno = 0;
    FileHandle file(path.c_str(), "r+b");
    if (!file.is_open()) return common::failed(path, common::last_system_reason("cannot be opened for writing"));
    return std::nullopt;
}

common::Status write_palette(const PalettePlace& place, const std::string& target, const GamePalette& colours) {
    if (place.file.in_archive()) return write_loose_copy(place.file, target.c_str(), place.offset, colours.bytes);
    errno = 0;
    FileHandle file(open_unbuffered(target.c_str(), "r+b"));
    if (!file.is_open()) return common::failed(target, common::last_system_reason("cannot be opened for writing"));
    errno = 0;
    const bool written = write_palette_at(file.file, static_cast<long>(place.offset), colours);
    const int write_error = errno;
    errno = 0;
    const bool closed = file.close();
    if (!written) return common::failed(target, common::system_reason(write_error, "could not be written"));
    if (!closed) return common::failed(target, common::last_system_reason("could not be written"));
    return std::nullopt;
}

OutputRefusal check_output_name(const std::string& output, const std::string& source) {
    if (is_same_file(output.c_str(), source.c_str())) return OutputRefusal::replaces_source;
    if (names_game_data_file(output)) return OutputRefusal::replaces_game_data;
    return OutputRefusal::allowed;
}

}  // namespace game
