// PNG images of any kind read whole, for a tile made from a picture: indexed images keep their
// indexes and palette, every other kind (grey, RGB, with or without alpha or a tRNS colour, of
// any bit depth) becomes 8-bit RGBA. Both PNG codecs implement it (libpng, and the Windows
// Imaging Component in the Windows build), with the same refusals in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/failure.h"

namespace formats {

// A tile is at most this wide and tall (its sizes are 16-bit and the engine's are signed).
inline constexpr std::uint32_t largest_image_side = 32767;

struct PngImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool indexed = false;
    // indexed: one index a pixel, row by row from the top left; each below the palette's count.
    std::vector<std::uint8_t> indexes;
    std::vector<std::uint8_t> palette;  // indexed: red, green and blue of each PLTE colour
    std::vector<std::uint8_t> alpha;    // indexed: each colour's tRNS alpha, 255 where it has none
    // not indexed: red, green, blue and alpha of each pixel, 8 bits each (16-bit samples scaled
    // down, fewer bits scaled up, grey made three equal levels, a tRNS colour alpha 0).
    std::vector<std::uint8_t> rgba;
};

// Reads the image whole, never looking outside `bytes`. Refused in one line: what is not a PNG,
// a damaged or cut-off file, an image wider or taller than 32767, an indexed image whose palette
// has more than 256 colours or whose pixels use a colour it does not have; an image whose data
// could not hold as many pixels as its header claims is refused before room is made for them.
common::Result<PngImage> read_png_image(std::span<const std::uint8_t> bytes);

namespace png_image {

inline const char too_large_message[] = "is a PNG image larger than 32767 pixels across or down, too large for a tile";

inline std::string too_many_colours_message(std::size_t colours) {
    return "is an indexed PNG image of " + std::to_string(colours) +
           " colours, more than the 256 a PNG palette may hold";
}

inline std::string colour_beyond_palette_message(unsigned index, std::size_t colours) {
    return "is a damaged PNG image (a pixel is of colour " + std::to_string(index) + ", beyond its palette of " +
           std::to_string(colours) + (colours == 1 ? " colour)" : " colours)");
}

// The colour type its header gives (3 for an indexed image), or -1 when the bytes hold no header
// after the signature. A decoder may hand over other images as indexed too (a grey one with a
// tRNS grey, as a palette of greys): what the file is comes from its header.
inline int header_colour_type(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 + 8 + 13) return -1;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return -1;
    return bytes[8 + 8 + 9];
}

// The number of colours of an indexed image's PLTE chunk, looked for from the header to the
// first image data without reading anything outside `bytes`; 0 when it is not an indexed image or
// has no PLTE there. Both decoders refuse a palette of more than 256 colours as damage, without
// saying so: this finds it first.
inline std::size_t indexed_palette_colours(std::span<const std::uint8_t> bytes) {
    const auto big_endian = [&bytes](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    const auto type_is = [&bytes](std::size_t at, const char* type) {
        return bytes[at] == type[0] && bytes[at + 1] == type[1] && bytes[at + 2] == type[2] && bytes[at + 3] == type[3];
    };
    std::size_t at = 8;  // past the signature
    bool indexed = false;
    while (bytes.size() >= 12 && at <= bytes.size() - 12) {
        const std::uint32_t length = big_endian(at);
        if (type_is(at + 4, "IHDR")) {
            if (length < 13 || length > bytes.size() - at - 12) return 0;
            indexed = bytes[at + 8 + 9] == 3;
        } else if (type_is(at + 4, "PLTE")) {
            return indexed ? length / 3 : 0;
        } else if (type_is(at + 4, "IDAT") || type_is(at + 4, "IEND")) {
            return 0;
        }
        if (length > bytes.size() - at - 12) return 0;
        at += 12 + std::size_t{length};
    }
    return 0;
}

}  // namespace png_image

}  // namespace formats
