// The two formats of one hex colour per line. hex (Lospec's .hex) is "rrggbb" and nothing else;
// it is written in lower case with LF line ends, and read with or without a leading '#'.
// Paint.NET's palette is ';' comment lines and "aarrggbb" colour lines; it is written in upper
// case with CR LF line ends as Paint.NET writes it, and read with the alpha digits passed over
// (the game's colours are opaque) and, as Paint.NET itself allows, also as bare "rrggbb". Both are
// read in any case, with blank lines passed over.

#include "formats/hex_lines.h"

#include <string>

#include "common/message_text.h"
#include "formats/colour_list.h"
#include "formats/text_lines.h"

namespace formats {

namespace {

constexpr std::size_t rrggbb_digits = 6;

bool leads_with(std::string_view text, std::string_view lead) {
    return !lead.empty() && text.starts_with(lead);
}

bool all_hex(std::string_view text) {
    for (char c : text)
        if (!is_hex_digit(c)) return false;
    return true;
}

// Passes over the alpha digits of a colour that has them; false when they are not hex digits.
bool take_alpha(std::string_view& text, const HexLineShape& shape) {
    if (shape.alpha_digits == 0 || text.size() != shape.alpha_digits + rrggbb_digits) return true;
    const bool hex = all_hex(text.substr(0, shape.alpha_digits));
    text.remove_prefix(shape.alpha_digits);
    return hex;
}

// Every colour line, as "lead" and then rrggbb in `digits`, ending in `line_end`.
std::string colour_lines(const FileColours& colours, const char* lead, const char* digits,
                         const char* line_end) {
    std::string out;
    for (int i = 0; i < game::palette_colours; ++i) {
        out += lead;
        for (int c = 0; c < 3; ++c) {
            const int level = colours.bytes[3 * i + c];
            out += digits[level >> 4];
            out += digits[level & 15];
        }
        out += line_end;
    }
    return out;
}

}  // namespace

bool opens_file_of(const HexLineShape& shape, std::string_view line) {
    if (leads_with(line, shape.comment)) return true;
    if (leads_with(line, shape.prefix)) line.remove_prefix(shape.prefix.size());
    return line.size() == shape.alpha_digits + rrggbb_digits && all_hex(line);
}

FileColoursResult read_hex_lines(codecs::Bytes bytes, const HexLineShape& shape) {
    LineCursor lines(bytes);
    ColourList list;
    for (std::string_view line; lines.next(line);) {
        std::string_view text = trimmed(line);
        if (text.empty() || leads_with(text, shape.comment)) continue;
        const std::string_view written = text;
        if (leads_with(text, shape.prefix)) text.remove_prefix(shape.prefix.size());
        int red, green, blue;
        if (!take_alpha(text, shape) || !parse_rrggbb(text, red, green, blue)) {
            return common::failed(line_error(lines.number, common::quoted(written) + " is not a colour (" +
                                                               shape.colour + ")"));
        }
        list.add(red, green, blue);
    }
    return list.result();
}

namespace codecs {

FileColoursResult read_hex(Bytes bytes) { return read_hex_lines(bytes, hex_shape); }

std::vector<std::uint8_t> write_hex(const FileColours& colours) {
    const std::string text = colour_lines(colours, "", "0123456789abcdef", "\n");
    return {text.begin(), text.end()};
}

FileColoursResult read_paintnet(Bytes bytes) { return read_hex_lines(bytes, paintnet_shape); }

std::vector<std::uint8_t> write_paintnet(const FileColours& colours, std::string_view name) {
    std::string file =
        "; paint.net Palette File\r\n"
        "; Lines that start with a semicolon are comments.\r\n"
        "; Colours are written as aarrggbb, alpha first.\r\n";
    if (!name.empty()) {
        // Control characters would break the comment line in two.
        file += "; Palette: " + common::without_control_characters(name) + "\r\n";
    }
    file += colour_lines(colours, "FF", "0123456789ABCDEF", "\r\n");
    return {file.begin(), file.end()};
}

}  // namespace codecs

}  // namespace formats
