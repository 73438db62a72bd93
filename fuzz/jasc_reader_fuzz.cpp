// The palette text reader as the interactive update uses it: through a FILE (so through the
// reader's 512-byte buffer refills), the header checks, then the 768 numbers. Reading the same
// bytes from memory, as the command line does, gives the same outcome and the same colours;
// every colour read is a game level, and a palette read is read back the same from the text
// written for it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_check.h"
#include "formats/palette_text.h"

namespace {

bool read_text(const std::uint8_t* data, std::size_t size, game::GamePalette& colours,
               formats::HeaderCheck& header) {
    // fmemopen refuses an empty buffer; an empty file is one byte of nothing read.
    static const std::uint8_t nothing = 0;
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(size ? data : &nothing), size ? size : 1, "rb");
    FUZZ_CHECK(file != nullptr);
    if (size == 0) std::fseek(file, 1, SEEK_SET);
    formats::TextReader reader = formats::text_reader(file);
    header = formats::check_header(reader);
    const bool whole = header == formats::HeaderCheck::passed && formats::read_entries(reader, colours);
    std::fclose(file);
    return whole;
}

bool read_memory(const std::uint8_t* data, std::size_t size, game::GamePalette& colours,
                 formats::HeaderCheck& header) {
    formats::TextReader reader = formats::text_reader(data, size);
    header = formats::check_header(reader);
    return header == formats::HeaderCheck::passed && formats::read_entries(reader, colours);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game::GamePalette colours{};
    formats::HeaderCheck header{};
    const bool whole = read_text(data, size, colours, header);
    game::GamePalette from_memory{};
    formats::HeaderCheck memory_header{};
    const bool memory_whole = read_memory(data, size, from_memory, memory_header);
    FUZZ_CHECK(memory_header == header);
    FUZZ_CHECK(memory_whole == whole);
    FUZZ_CHECK(std::memcmp(from_memory.bytes, colours.bytes, sizeof colours.bytes) == 0);
    if (header != formats::HeaderCheck::passed) return 0;
    for (std::uint8_t level : colours.bytes) FUZZ_CHECK(level <= 63);
    if (!whole) return 0;

    formats::PaletteText text{};
    formats::format_palette_text(colours, text);
    FUZZ_CHECK(text.length <= formats::palette_text_capacity);
    game::GamePalette again{};
    formats::HeaderCheck header_again{};
    FUZZ_CHECK(read_text(reinterpret_cast<const std::uint8_t*>(text.bytes), text.length, again, header_again));
    FUZZ_CHECK(std::memcmp(again.bytes, colours.bytes, sizeof colours.bytes) == 0);
    return 0;
}
