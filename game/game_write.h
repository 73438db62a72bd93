// One write of a game file, planned whole before anything is written: the commands build it
// while they read and check, then either make it or, on a dry run, only say what it would do.
// A write is of bytes in place (a palette's 768 bytes, a swap table's 256: every other byte of
// the file and its length stay as they are) or of a whole new file, which replaces the old one
// only once complete. The change step (change.h) makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/failure.h"

namespace game {

struct GameWrite {
    enum class Kind : std::uint8_t { in_place, whole_file };

    std::string target;               // the file written
    Kind kind = Kind::whole_file;
    std::uint64_t offset = 0;         // in_place: where `bytes` go
    std::vector<std::uint8_t> bytes;  // in_place: the bytes written at `offset`; whole_file: the new file
    bool creates = false;             // whole_file: `target` is not there yet
};

// The bytes of `replacement` written at `offset` of `target`, an existing file.
GameWrite in_place_write(std::string target, std::uint64_t offset, std::vector<std::uint8_t> replacement);

// `bytes` as the whole of `target`; `creates` when nothing of that name is there.
GameWrite whole_file_write(std::string target, std::vector<std::uint8_t> bytes, bool creates);

// What the write would do, for a dry run: "write 768 bytes at 6426 of LOOKUP.DAT, every other
// byte as it is", "replace PALETTE.DAT with a new file of 74,498 bytes", "create LOOKUP.DAT, a
// file of 10,266 bytes".
std::string describe_game_write(const GameWrite& write);

}  // namespace game
