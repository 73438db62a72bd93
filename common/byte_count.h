// A number of bytes as messages give it: "1 byte", "768 bytes".
#pragma once

#include <cstdint>
#include <string>

namespace common {

inline std::string byte_count(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace common
