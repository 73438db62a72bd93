// Positions and sizes of open files beyond 2 GiB, which a C long does not reach on Windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "common/failure.h"

namespace os {

// Moves to `offset` from the start of the file. False when that fails.
bool seek_to(std::FILE* file, std::uint64_t offset);

// The file's size, found by seeking to its end (which leaves the position there). False when
// that fails.
bool file_size(std::FILE* file, std::uint64_t& size);

// Reads up to `bytes.size()` bytes from `offset` of a file opened without a buffer (as the
// archive and tile readers open theirs), in one system call where the system has positioned
// reads: no seek before it, and the stream's position is left alone. Gives how many bytes were
// read (fewer only where the file ends first), or nothing when reading failed (errno says why).
std::optional<std::size_t> read_at(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> bytes);

// Reads exactly `bytes.size()` bytes of an archive's directory; a failure in the system's words,
// or "ended while its directory was read" when the file ends first.
common::Status read_directory_piece(std::FILE* file, std::span<std::uint8_t> bytes);

}  // namespace os
