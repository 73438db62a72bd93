// The PNG reader for imports on any bytes: what it accepts is an image of a tile's size whose
// pixels fill it exactly, an indexed one's within its palette; and an indexed image reads the same
// through the palette codec's reader of indexed images.
#include <cstddef>
#include <cstdint>
#include <span>

#include "formats/png_image.h"
#include "formats/png_indexed.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const common::Result<formats::PngImage> read = formats::read_png_image(bytes);
    if (!read.ok()) {
        FUZZ_CHECK(!read.failure().reason.empty() && read.failure().reason.find('\n') == std::string::npos);
        return 0;
    }
    const formats::PngImage& image = *read;
    FUZZ_CHECK(image.width >= 1 && image.width <= formats::largest_image_side);
    FUZZ_CHECK(image.height >= 1 && image.height <= formats::largest_image_side);
    const std::size_t pixels = std::size_t{image.width} * image.height;
    if (!image.indexed) {
        FUZZ_CHECK(image.rgba.size() == 4 * pixels && image.indexes.empty() && image.palette.empty());
        return 0;
    }
    FUZZ_CHECK(image.indexes.size() == pixels && image.rgba.empty());
    FUZZ_CHECK(image.palette.size() == 3 * image.alpha.size() && image.alpha.size() <= 256);
    for (const std::uint8_t index : image.indexes) FUZZ_CHECK(index < image.alpha.size());
    if (image.width <= 16384 && image.height <= 16384) {
        const common::Result<formats::IndexedPng> indexed = formats::read_indexed_png(bytes);
        FUZZ_CHECK(indexed.ok());
        FUZZ_CHECK(indexed->pixels == image.indexes && indexed->palette == image.palette && indexed->alpha == image.alpha);
    }
    return 0;
}
