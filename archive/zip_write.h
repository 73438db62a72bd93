// A ZIP archive made from files (archive/zip.h gives the layout), made so that the same files
// always give the same bytes, which a mod kept under version control needs: the members in the
// byte order of their names, every time stamp 1980-01-01 00:00, no extra fields, no comment, no
// data descriptors, and each member deflated where that makes it smaller, else stored. No ZIP64:
// a file of 4 GiB or more, or more than 65535 files, is refused.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/packed_file.h"
#include "common/failure.h"

namespace archive {

// How one member went in, for a dry run's list.
struct ZipPacking {
    std::string name;
    bool deflated = false;
    std::uint64_t size = 0;
    std::uint64_t packed_size = 0;
};

struct ZipWritten {
    std::vector<std::uint8_t> bytes;
    std::vector<ZipPacking> members;  // in the archive's order
};

// Refuses, in one line naming them, what the archive cannot hold: two files of one name, a name
// that is empty, absolute or climbs out of its folder ("..") (which unpacking would put outside
// the mod), more files or a larger file than a ZIP without ZIP64 holds.
common::Status check_zip_files(std::span<const PackedFile> files);

// The archive, once check_zip_files passes. The members are deflated side by side on up to
// `threads` threads (at least one); the bytes do not depend on how many.
common::Result<ZipWritten> zip_bytes(std::span<const PackedFile> files, unsigned threads = 1);

}  // namespace archive
