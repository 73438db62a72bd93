// Reading the little-endian numbers of binary file formats (GRP archives, RIFF palettes), one
// byte at a time, so that the host's own byte order and alignment never matter.
#pragma once

#include <cstdint>

namespace common {

// The 16-bit number whose lowest byte is `bytes[0]`.
inline std::uint16_t little_endian_16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The 32-bit number whose lowest byte is `bytes[0]`.
inline std::uint32_t little_endian_32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

}  // namespace common
