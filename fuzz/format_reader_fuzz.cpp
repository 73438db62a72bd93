// One palette format's reader (FUZZ_FORMAT, a formats::Format, chosen when the target is built)
// on any file. A palette it reads holds game levels, and the file written for that palette in the
// same format is recognised as that format by its content (or its usual extension) and read back
// the same, byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "formats/formats.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr formats::Format format = formats::Format::FUZZ_FORMAT;
    const formats::PaletteResult read = formats::read_palette(format, std::span(data, size));
    if (!read.ok()) return 0;
    for (std::uint8_t level : read->bytes) FUZZ_CHECK(level <= 63);

    const std::vector<std::uint8_t> written = *formats::write_palette(format, *read, "fuzz");
    FUZZ_CHECK(!written.empty());
    const std::string name = std::string("palette") + formats::format_info(format).extension;
    const common::Result<formats::Format> detected = formats::detect_format(written, name);
    FUZZ_CHECK(detected.ok() && *detected == format);
    const formats::PaletteResult again = formats::read_palette(format, written);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(std::memcmp(again->bytes, read->bytes, sizeof read->bytes) == 0);
    return 0;
}
