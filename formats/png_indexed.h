// Indexed-colour PNG images of any size, both ways: a tile written with its palette and the
// colour that stands for "nothing here" made transparent, and any indexed PNG read back whole
// (its size, its pixels, its palette and its transparency). Both PNG codecs implement these, as
// they do the palette swatches.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/failure.h"

namespace formats {

// An image to write: `pixels` holds width x height palette indexes, row by row from the top
// left (the pixel at column x of row y is pixels[y * width + x]).
struct IndexedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;
    std::array<std::uint8_t, 768> palette{};  // 256 colours, red, green and blue, 8-bit levels
    std::optional<std::uint8_t> transparent;  // this index fully transparent, every other opaque
};

// The PNG file of the image: 8 bits a pixel, the 256 colours in its PLTE chunk and, with a
// transparent index, a tRNS chunk that makes that colour's alpha 0 and leaves every other
// opaque. Empty when there is no image to write (no pixels across or down, wider or taller than
// a PNG may be, or `pixels` not width x height long) or the encoder fails.
common::Result<std::vector<std::uint8_t>> write_indexed_png(const IndexedImage& image);

// What an indexed PNG holds, one byte a pixel whatever its bit depth.
struct IndexedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;   // row by row from the top left, as IndexedImage's
    std::vector<std::uint8_t> palette;  // red, green and blue of each colour of its PLTE chunk
    std::vector<std::uint8_t> alpha;    // one a palette colour: its tRNS entry, 255 where it has none
};

// Reads an indexed PNG whole, never looking outside `bytes`. Refuses, in the words the palette
// reader uses, what is not a PNG, what has no palette of its own, an image wider or taller than
// 16384 pixels, and a damaged or cut-off file; an image whose data could not hold as many pixels
// as its header claims is refused before room is made for them.
common::Result<IndexedPng> read_indexed_png(std::span<const std::uint8_t> bytes);

}  // namespace formats
