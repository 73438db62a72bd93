// Positions and sizes of open files beyond 2 GiB, which a C long does not reach on Windows.
#pragma once

#include <cstdint>
#include <cstdio>

namespace archive {

// Moves to `offset` from the start of the file. False when that fails.
bool seek_to(std::FILE* file, std::uint64_t offset);

// The file's size, found by seeking to its end (which leaves the position there). False when
// that fails.
bool file_size(std::FILE* file, std::uint64_t& size);

}  // namespace archive
