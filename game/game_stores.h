// Reading and writing a palette's 768 bytes in an open game file, and opening the game files for
// it. Game files are binary files: no byte has a special meaning.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "os/files.h"
#include "game/game_palette.h"

namespace game {

// Opens a game file without a stream buffer. Game files are read and written a whole palette
// at a time, so each access is one system call, with no read-ahead around the palette. Null
// when the file cannot be opened so.
std::FILE* open_unbuffered(const char* name, const char* mode);

// ---- Reading (extraction) ------------------------------------------------------------------

// Opens an existing game file for reading.
inline os::FileHandle open_game_file_for_reading(const char* name) {
    return os::FileHandle(open_unbuffered(name, "rb"));
}

// Reads the 768 bytes at `offset` in one read. False when the file ends before all of them.
bool read_palette_at(std::FILE* file, long offset, GamePalette& colours);

// ---- Writing (update) ----------------------------------------------------------------------

// Opens the existing LOOKUP.DAT (under `name`, the spelling it has here) for reading and
// writing, its contents kept.
inline os::FileHandle open_lookup_for_update(const char* name) {
    return os::FileHandle(open_unbuffered(name, "r+b"));
}

// PALETTE.DAT opened for reading and writing: an existing file with its contents still in
// place (they are replaced only once the new palette is known to be good), or a new empty one.
struct GamePaletteTarget {
    os::FileHandle handle;
    bool created;  // the file did not exist before; a failed update takes it away again
};
// `name` is the file's name here: PALETTE.DAT, or its spelling in another case.
GamePaletteTarget open_game_palette_for_update(const char* name);

// Writes the palette at `offset`, leaving every other byte and, when the file already reaches
// past the palette, the file's length as they were. A file that ends before `offset` is first
// filled with zero bytes up to it. False when writing failed.
bool write_palette_at(std::FILE* file, long offset, const GamePalette& colours);

// Writes `bytes` at `offset` in one go, as write_palette_at writes a palette: the file filled
// with zero bytes up to `offset` first when it ends before it, every other byte left as it was.
bool write_bytes_at(std::FILE* file, long offset, std::span<const std::uint8_t> bytes);

// Makes the file hold the palette and nothing else. False when writing or cutting it failed.
bool replace_with_palette(std::FILE* file, const GamePalette& colours);

}  // namespace game
