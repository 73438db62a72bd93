// What both PNG codecs share: the layout of the swatch image that a palette is written as, and
// the words of their refusals, so that the Windows build reads and writes the same palettes and
// says the same things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/signatures.h"

namespace formats::png_swatches {

// The image: 256 x 256 pixels of 8-bit palette indexes, each colour a 16 x 16 square, colour 0
// at the top left and 16 colours to a row of squares.
inline constexpr int swatch_side = 16;
inline constexpr int image_side = 16 * swatch_side;

inline std::uint8_t index_at(int x, int y) {
    return static_cast<std::uint8_t>(y / swatch_side * 16 + x / swatch_side);
}

// Images wider or taller than this are refused, so that one row of 8-bit indexes fits a fixed
// buffer and a small file cannot ask for hours of decompression.
inline constexpr std::uint32_t largest_side = 16384;

inline bool has_signature(const std::uint8_t* bytes, std::size_t size) {
    return signatures::holds_at(std::span(bytes, size), 0, signatures::png);
}

inline const char not_png_message[] = "not a PNG image (it does not start with the PNG signature)";
inline const char not_indexed_message[] =
    "is a PNG image without a palette of its own (not an indexed-colour image)";
inline const char too_large_message[] = "is a PNG image larger than 16384 pixels across or down";

inline const char encode_failure[] = "could not be encoded as a PNG image";

inline std::string unwritable_size_message(std::uint64_t width, std::uint64_t height) {
    return "an image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels cannot be written as a PNG";
}

inline std::string corrupt_message(const char* detail) {
    return std::string("is a damaged PNG image (") + detail + ")";
}

}  // namespace formats::png_swatches
