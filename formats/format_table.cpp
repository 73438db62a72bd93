// The table of formats, one row each, and what goes by it: finding a format by its -f name or by
// a file name's extension, and reading and writing a file by its format's reader and writer.

#include <array>

#include "common/message_text.h"
#include "formats/codecs.h"
#include "formats/formats.h"
#include "formats/hex_lines.h"
#include "formats/signatures.h"
#include "formats/palette_text.h"

namespace formats {

namespace {

// The writer of a format that carries no palette name, and of one that does.
template <auto write>
EncodedFile nameless(const FileColours& colours, std::string_view) {
    return write(colours);
}
template <auto write>
EncodedFile named(const FileColours& colours, std::string_view palette_name) {
    return write(colours, palette_name);
}

// The signatures the rows give.
constexpr Signature marked(Signature::Mark first, Signature::Mark second = {}) {
    Signature signature;
    signature.marks = {first, second};
    return signature;
}
constexpr Signature marked_after_any_bom(Signature::Mark mark) {
    Signature signature = marked(mark);
    signature.marks_after_bom = true;
    return signature;
}
constexpr Signature first_line_of(const HexLineShape& shape) {
    Signature signature;
    signature.first_line = &shape;
    return signature;
}
constexpr Signature bare_or_of_size(std::size_t size) {
    Signature signature;
    signature.bare = true;
    signature.size = size;
    return signature;
}
constexpr Signature bare = bare_or_of_size(0);

constexpr std::array<FormatInfo, 9> table{{
    {Format::jasc, "jasc", ".pal", ".pal", "JASC-PAL text (.pal), as the interactive program writes and reads it",
     codecs::read_jasc, nameless<codecs::write_jasc>,
     // With a byte order mark it is still meant as JASC-PAL; its reader says why it is refused.
     marked_after_any_bom({0, signatures::jasc})},
    {Format::gimp, "gimp", ".gpl", ".gpl", "GIMP palette (.gpl), also for Inkscape, Krita and Aseprite",
     codecs::read_gimp, named<codecs::write_gimp>, marked_after_any_bom({0, signatures::gimp})},
    {Format::act, "act", ".act", ".act", "Adobe colour table (.act): 768 bytes of 8-bit RGB", codecs::read_act,
     nameless<codecs::write_act>,
     // Only an Adobe colour table with its count has this size; its reader checks the count.
     bare_or_of_size(signatures::act_with_count_size)},
    {Format::riff, "riff", ".pal", ".pal", "Microsoft RIFF palette (.pal, binary), 256 entries", codecs::read_riff,
     nameless<codecs::write_riff>,
     marked({0, signatures::riff}, {signatures::riff_form_at, signatures::riff_palette_form})},
    {Format::raw, "raw", ".raw", ".raw .pal", "768 bytes of 8-bit RGB (.raw)", codecs::read_raw,
     nameless<codecs::write_raw>, bare},
    {Format::vga, "vga", ".dat", ".dat .vga", "768 bytes of 6-bit RGB, as the game files hold them (.dat)",
     codecs::read_vga, nameless<codecs::write_vga>, bare},
    {Format::hex, "hex", ".hex", ".hex", "one rrggbb per line (.hex, Lospec)", codecs::read_hex,
     nameless<codecs::write_hex>, first_line_of(hex_shape)},
    {Format::paintnet, "paintnet", ".txt", ".txt", "Paint.NET palette (.txt): FFrrggbb per line",
     codecs::read_paintnet, named<codecs::write_paintnet>, first_line_of(paintnet_shape)},
    {Format::png, "png", ".png", ".png", "indexed PNG of 16 x 16 swatches whose palette is the palette (.png)",
     codecs::read_png, nameless<codecs::write_png>, marked({0, signatures::png})},
}};

// Each format's row stands at its enumerator's place, so that a row is found by indexing.
constexpr bool rows_in_format_order() {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (static_cast<std::size_t>(table[i].format) != i) return false;
    return true;
}
static_assert(rows_in_format_order(), "the format table's rows must be in the order of Format");

const FormatInfo* row_of(Format format) {
    const auto at = static_cast<std::size_t>(format);
    return at < table.size() ? &table[at] : nullptr;
}

// The extension of the last component of a file name, with its dot, or empty.
std::string_view extension_of(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return file_name.substr(dot);
}

bool lists_extension(std::string_view extensions, std::string_view extension) {
    while (!extensions.empty()) {
        const std::size_t space = extensions.find(' ');
        if (common::same_ignoring_case(extensions.substr(0, space), extension)) return true;
        if (space == std::string_view::npos) break;
        extensions.remove_prefix(space + 1);
    }
    return false;
}

}  // namespace

std::span<const FormatInfo> format_table() { return table; }

const FormatInfo& format_info(Format format) {
    const FormatInfo* row = row_of(format);
    return row != nullptr ? *row : table.front();
}

std::optional<Format> format_by_name(std::string_view name) {
    for (const FormatInfo& info : table)
        if (common::same_ignoring_case(info.name, name)) return info.format;
    return std::nullopt;
}

std::optional<Format> format_by_extension(std::string_view file_name) {
    const std::string_view extension = extension_of(file_name);
    if (extension.empty()) return std::nullopt;
    std::optional<Format> found;
    for (const FormatInfo& info : table) {
        if (!lists_extension(info.extensions, extension)) continue;
        if (found) return std::nullopt;  // shared by more than one format
        found = info.format;
    }
    return found;
}

PaletteResult read_palette(Format format, std::span<const std::uint8_t> bytes, game::Levels levels) {
    const FormatInfo* row = row_of(format);
    if (row == nullptr) return common::failed("is in no format this program knows");
    const FileColoursResult read = row->read(bytes);
    if (!read) return read.failure();
    game::GamePalette colours;
    for (int i = 0; i < game::palette_bytes; ++i) colours.bytes[i] = formats::text_to_level(read->bytes[i], levels);
    return colours;
}

EncodedFile write_palette(Format format, const game::GamePalette& colours, std::string_view palette_name,
                          game::Levels levels) {
    const FormatInfo* row = row_of(format);
    if (row == nullptr) return common::failed("is in no format this program knows");
    FileColours file;
    for (int i = 0; i < game::palette_bytes; ++i)
        file.bytes[i] = static_cast<std::uint8_t>(formats::level_to_text(colours.bytes[i], levels));
    return row->write(file, palette_name);
}

}  // namespace formats
