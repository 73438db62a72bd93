// The PALETTE.DAT layout reader on any file: it reads nothing past the end (AddressSanitizer sees
// that, the bytes being a buffer of exactly their size), its parts add up to the file, and a file
// it accepts is assembled again from its parts byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_check.h"
#include "palette/palette_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    const palette::PaletteDatLayout layout = palette::parse_palette_dat(file);
    if (!layout.ok()) return 0;
    if (!layout.has_tables) {
        FUZZ_CHECK(size == palette::palette_bytes);
        return 0;
    }
    FUZZ_CHECK(layout.shades >= 1 && layout.shades <= palette::max_shade_count);
    FUZZ_CHECK(layout.shade_tables.size() == static_cast<std::size_t>(layout.shades) * palette::shade_table_bytes);
    FUZZ_CHECK(layout.translucency.size() == palette::translucency_table_bytes);
    FUZZ_CHECK(palette::palette_dat_size(layout.shades) + layout.trailing.size() == size);
    palette::fullbright_colours(layout.shade_tables, layout.shades);
    const std::vector<std::uint8_t> again =
        palette::assemble_palette_dat(layout.colours, layout.shade_tables, layout.translucency, layout.trailing);
    FUZZ_CHECK(again == file);
    return 0;
}
