// A file to be packed into an archive: its name inside the archive and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archive {

struct PackedFile {
    std::string name;                 // as the archive holds it: "PALETTE.DAT", "maps/E1L1.MAP"
    std::vector<std::uint8_t> bytes;
};

}  // namespace archive
