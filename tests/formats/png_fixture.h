// PNG files made here from their chunks, for the images that the codec itself never writes:
// other colour types, other palette sizes, private chunks, damaged checksums. The image data is
// a zlib stream of stored (uncompressed) blocks, so no compressor is needed to make one.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace fixtures::png {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

inline void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One chunk: length, type, data and the checksum of type and data.
inline Bytes chunk(std::string_view type, const Bytes& data) {
    Bytes out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(typed.data(), typed.size()));
    return out;
}

inline Bytes ihdr(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type) {
    Bytes data;
    put32(data, width);
    put32(data, height);
    data.insert(data.end(), {static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(colour_type), 0, 0, 0});
    return chunk("IHDR", data);
}

// The zlib stream of `raw` in stored blocks.
inline Bytes stored_zlib(const Bytes& raw) {
    Bytes out{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t size = raw.size() - at < 65535 ? raw.size() - at : 65535;
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(out, b << 16 | a);
    return out;
}

inline const Bytes signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A width x height image, each row its filter byte (none) and `row_bytes` bytes of zeros, with
// `before_idat` (PLTE and others) between the header and the image data.
inline Bytes image(std::uint32_t width, std::uint32_t height, int bit_depth, int colour_type,
                   std::size_t row_bytes, const Bytes& before_idat) {
    Bytes out = signature;
    const Bytes header = ihdr(width, height, bit_depth, colour_type);
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), before_idat.begin(), before_idat.end());
    const Bytes idat = chunk("IDAT", stored_zlib(Bytes(height * (row_bytes + 1), 0)));
    out.insert(out.end(), idat.begin(), idat.end());
    const Bytes iend = chunk("IEND", {});
    out.insert(out.end(), iend.begin(), iend.end());
    return out;
}

// A PLTE chunk of `count` colours, colour i being (i, 255 - i, i / 2).
inline Bytes plte(int count) {
    Bytes data;
    for (int i = 0; i < count; ++i)
        data.insert(data.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                 static_cast<std::uint8_t>(i / 2)});
    return chunk("PLTE", data);
}

inline Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace fixtures::png
