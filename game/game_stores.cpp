#include "game/game_stores.h"

#include <cstdint>

namespace game {

namespace {

bool write_all(std::FILE* file, const void* bytes, std::size_t count) {
    return std::fwrite(bytes, 1, count, file) == count;
}

// Zero bytes from the end of the file up to `offset`.
bool fill_up_to(std::FILE* file, long offset) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    long length = std::ftell(file);
    if (length < 0) return false;
    static constexpr std::uint8_t zeros[512] = {};
    while (length < offset) {
        const long count = offset - length < long{sizeof zeros} ? offset - length : long{sizeof zeros};
        if (!write_all(file, zeros, static_cast<std::size_t>(count))) return false;
        length += count;
    }
    return true;
}

}  // namespace

std::FILE* open_unbuffered(const char* name, const char* mode) {
    std::FILE* file = os::open_file(name, mode);
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

bool read_palette_at(std::FILE* file, long offset, GamePalette& colours) {
    if (std::fseek(file, offset, SEEK_SET) != 0) return false;
    return std::fread(colours.bytes, 1, sizeof colours.bytes, file) == sizeof colours.bytes;
}

GamePaletteTarget open_game_palette_for_update(const char* name) {
    // Opening for update, not for writing, keeps the old palette until the new one is written.
    // Only a name that is not there at all is made new: one that cannot be looked at is not
    // opened at all, and reported as a file that did not open.
    const common::Result<bool> there = os::exists(name);
    if (!there) return GamePaletteTarget{os::FileHandle(nullptr), false};
    if (*there) return GamePaletteTarget{os::FileHandle(open_unbuffered(name, "r+b")), false};
    return GamePaletteTarget{os::FileHandle(open_unbuffered(name, "w+b")), true};
}

bool write_bytes_at(std::FILE* file, long offset, std::span<const std::uint8_t> bytes) {
    if (!fill_up_to(file, offset)) return false;
    if (std::fseek(file, offset, SEEK_SET) != 0) return false;
    if (!write_all(file, bytes.data(), bytes.size())) return false;
    return std::fflush(file) == 0;
}

bool write_palette_at(std::FILE* file, long offset, const GamePalette& colours) {
    return write_bytes_at(file, offset, colours.bytes);
}

bool replace_with_palette(std::FILE* file, const GamePalette& colours) {
    if (std::fseek(file, 0, SEEK_SET) != 0) return false;
    if (!write_all(file, colours.bytes, sizeof colours.bytes)) return false;
    return os::cut_to_length(file, palette_bytes);
}

}  // namespace game
