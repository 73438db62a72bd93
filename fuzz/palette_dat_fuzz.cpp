// The PALETTE.DAT layout reader on any file: it reads nothing past the end (AddressSanitizer sees
// that, the bytes being a buffer of exactly their size), its parts add up to the file, and a file
// it accepts is assembled again from its parts byte for byte. A file whose content is told to be
// a PALETTE.DAT (game/file_kind.h) is one it accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "game/file_kind.h"
#include "game/palette_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> file(data, data + size);
    const common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(file);
    const game::FileKind kind = game::file_kind_of(std::span(file).first(std::min(size, game::kind_bytes)), size);
    if (kind == game::FileKind::palette_dat || kind == game::FileKind::palette) FUZZ_CHECK(parsed.ok());
    if (!parsed) return 0;
    const game::PaletteDatLayout& layout = *parsed;
    if (!layout.has_tables) {
        FUZZ_CHECK(size == game::palette_bytes);
        return 0;
    }
    FUZZ_CHECK(layout.shades >= 1 && layout.shades <= game::max_shade_count);
    FUZZ_CHECK(layout.shade_tables.size() == static_cast<std::size_t>(layout.shades) * game::shade_table_bytes);
    FUZZ_CHECK(layout.translucency.size() == game::translucency_table_bytes);
    FUZZ_CHECK(game::palette_dat_size(layout.shades) + layout.trailing.size() == size);
    game::fullbright_colours(layout.shade_tables, layout.shades);
    const std::vector<std::uint8_t> again =
        game::assemble_palette_dat(layout.colours, layout.shade_tables, layout.translucency, layout.trailing);
    FUZZ_CHECK(again == file);
    return 0;
}
