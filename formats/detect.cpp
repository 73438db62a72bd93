// Telling a palette file's format from its content. Every format with a signature or a line
// structure of its own is told by that; a bare 768 bytes cannot say whether it holds 8-bit or
// 6-bit levels, so only its name can, and without one that settles it the file is refused
// rather than guessed at.

#include <string>

#include "formats/formats.h"
#include "formats/png_swatches.h"
#include "formats/text_lines.h"

namespace formats {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    if (bytes.size() < at + text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

bool is_all_hex(std::string_view text) {
    for (char c : text)
        if (!is_hex_digit(c)) return false;
    return true;
}

// Paint.NET and hex files by their first line that is not blank: a ';' comment or "aarrggbb"
// is Paint.NET, "rrggbb" or "#rrggbb" is hex. Only files that are text throughout qualify, so
// that binary data whose first bytes happen to look like a line is not taken for one.
std::optional<Format> line_format(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = starts_with_bom(bytes) ? 3 : 0; i < bytes.size(); ++i) {
        const std::uint8_t c = bytes[i];
        if ((c < 0x20 && c != '\n' && c != '\r' && c != '\t') || c >= 0x7f) return std::nullopt;
    }
    LineCursor lines(bytes);
    for (std::string_view line; lines.next(line);) {
        const std::string_view text = trimmed(line);
        if (text.empty()) continue;
        if (text.front() == ';' || (text.size() == 8 && is_all_hex(text))) return Format::paintnet;
        if ((text.size() == 6 && is_all_hex(text)) || (text.size() == 7 && text.front() == '#' && is_all_hex(text.substr(1))))
            return Format::hex;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Detection detect_format(std::span<const std::uint8_t> bytes, std::string_view file_name,
                        std::string_view format_option) {
    const std::string option(format_option);
    Detection found;
    const std::optional<Format> named = format_by_extension(file_name);

    // A bare palette's bytes can be anything, even the start of a signature, so its name speaks
    // first.
    if (bytes.size() == game::palette_bytes &&
        (named == Format::raw || named == Format::vga || named == Format::act)) {
        found.format = named;
        return found;
    }
    if (bytes.empty()) {
        found.error = "is empty";
    } else if (png_swatches::has_signature(bytes.data(), bytes.size())) {
        found.format = Format::png;
    } else if (starts_with(bytes, 0, "RIFF") && starts_with(bytes, 8, "PAL ")) {
        found.format = Format::riff;
    } else if (starts_with(bytes, 0, "JASC-PAL") || starts_with(bytes, 0, "\xEF\xBB\xBFJASC-PAL")) {
        // With a byte order mark it is still meant as JASC-PAL; its reader says why it is refused.
        found.format = Format::jasc;
    } else if (starts_with(bytes, 0, "GIMP Palette") || starts_with(bytes, 0, "\xEF\xBB\xBFGIMP Palette")) {
        found.format = Format::gimp;
    } else if (const std::optional<Format> lines = line_format(bytes)) {
        found.format = lines;
    } else if (bytes.size() == game::palette_bytes) {
        found.error = "is 768 bytes that may be 8-bit or 6-bit levels: name its format with " + option +
                      " raw (8-bit) or " + option + " vga (6-bit, as the game files hold them)";
    } else if (bytes.size() == 772) {
        // Only an Adobe colour table with its count has this size; its reader checks the count.
        found.format = Format::act;
    } else {
        found.error =
            "is not in a palette format this program can tell by its content (name its format with " + option + ")";
    }
    return found;
}

}  // namespace formats
