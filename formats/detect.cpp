// Telling a palette file's format from its content, by the signatures in the format table's
// rows. Every format with bytes of its own or a line structure of its own is told by that; a
// bare 768 bytes cannot say whether it holds 8-bit or 6-bit levels, so only its name can, and
// without one that settles it the file is refused rather than guessed at.

#include <string>

#include "formats/formats.h"
#include "formats/hex_lines.h"
#include "formats/signatures.h"
#include "formats/text_lines.h"

namespace formats {

namespace {

bool marks_fit_at(std::span<const std::uint8_t> bytes, const Signature& signature, std::size_t shift) {
    for (const Signature::Mark& mark : signature.marks)
        if (!mark.bytes.empty() && !signatures::holds_at(bytes, shift + mark.offset, mark.bytes)) return false;
    return true;
}

bool has_marks(std::span<const std::uint8_t> bytes, const Signature& signature) {
    if (signature.marks[0].bytes.empty()) return false;
    return marks_fit_at(bytes, signature, 0) ||
           (signature.marks_after_bom && starts_with_bom(bytes) &&
            marks_fit_at(bytes, signature, signatures::utf8_bom.size()));
}

// The first line that is not blank, trimmed, of a file that is text throughout, so that binary
// data whose first bytes happen to look like a line is not taken for one.
std::optional<std::string_view> first_text_line(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = starts_with_bom(bytes) ? signatures::utf8_bom.size() : 0; i < bytes.size(); ++i) {
        const std::uint8_t c = bytes[i];
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c >= 0x7f) return std::nullopt;
    }
    LineCursor lines(bytes);
    for (std::string_view line; lines.next(line);)
        if (const std::string_view text = trimmed(line); !text.empty()) return text;
    return std::nullopt;
}

}  // namespace

common::Result<Format> detect_format(std::span<const std::uint8_t> bytes, std::string_view file_name,
                                     std::string_view format_option) {
    const std::string option(format_option);

    // A bare palette's bytes can be anything, even the start of a signature, so its name speaks
    // first.
    if (const std::optional<Format> named = format_by_extension(file_name);
        named && bytes.size() == game::palette_bytes && format_info(*named).signature.bare)
        return *named;
    if (bytes.empty()) return common::failed("is empty");

    for (const FormatInfo& row : format_table())
        if (has_marks(bytes, row.signature)) return row.format;
    if (const std::optional<std::string_view> line = first_text_line(bytes)) {
        for (const FormatInfo& row : format_table())
            if (row.signature.first_line != nullptr && opens_file_of(*row.signature.first_line, *line))
                return row.format;
    }
    if (bytes.size() == game::palette_bytes) {
        return common::failed("is 768 bytes that may be 8-bit or 6-bit levels: name its format with " + option +
                              " raw (8-bit) or " + option + " vga (6-bit, as the game files hold them)");
    }
    for (const FormatInfo& row : format_table())
        if (row.signature.size == bytes.size()) return row.format;
    return common::failed("is not in a palette format this program can tell by its content (name its format with " +
                          option + ")");
}

}  // namespace formats
