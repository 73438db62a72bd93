// The two formats of one hex colour per line. hex (Lospec's .hex) is "rrggbb" and nothing else;
// it is written in lower case with LF line ends, and read with or without a leading '#'.
// Paint.NET's palette is ';' comment lines and "aarrggbb" colour lines; it is written in upper
// case with CR LF line ends as Paint.NET writes it, and read with the alpha digits passed over
// (the game's colours are opaque) and, as Paint.NET itself allows, also as bare "rrggbb". Both are
// read in any case, with blank lines passed over.

#include <string>

#include "common/message_text.h"
#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/text_lines.h"

namespace formats::codecs {

namespace {

std::string hex_digits(const game::GamePalette& colours, int i, const char* digits) {
    std::string out;
    for (int c = 0; c < 3; ++c) {
        const int level = game::game_to_text(colours.bytes[3 * i + c]);
        out += digits[level >> 4];
        out += digits[level & 15];
    }
    return out;
}

}  // namespace

PaletteRead read_hex(Bytes bytes) {
    LineCursor lines(bytes);
    ColourList list;
    for (std::string_view line; lines.next(line);) {
        std::string_view text = trimmed(line);
        if (text.empty()) continue;
        const std::string_view written = text;
        if (text.front() == '#') text.remove_prefix(1);
        int red, green, blue;
        if (!parse_rrggbb(text, red, green, blue)) {
            PaletteRead read;
            read.error = line_error(lines.number, common::quoted(written) + " is not a colour (rrggbb)");
            return read;
        }
        list.add(red, green, blue);
    }
    return list.result();
}

std::vector<std::uint8_t> write_hex(const game::GamePalette& colours) {
    std::string text;
    for (int i = 0; i < game::palette_colours; ++i) text += hex_digits(colours, i, "0123456789abcdef") + "\n";
    return {text.begin(), text.end()};
}

PaletteRead read_paintnet(Bytes bytes) {
    LineCursor lines(bytes);
    ColourList list;
    for (std::string_view line; lines.next(line);) {
        std::string_view text = trimmed(line);
        if (text.empty() || text.front() == ';') continue;
        const std::string_view written = text;
        bool alpha_is_hex = true;
        if (text.size() == 8) {
            alpha_is_hex = is_hex_digit(text[0]) && is_hex_digit(text[1]);
            text.remove_prefix(2);
        }
        int red, green, blue;
        if (!alpha_is_hex || !parse_rrggbb(text, red, green, blue)) {
            PaletteRead read;
            read.error = line_error(lines.number, common::quoted(written) + " is not a colour (aarrggbb)");
            return read;
        }
        list.add(red, green, blue);
    }
    return list.result();
}

std::vector<std::uint8_t> write_paintnet(const game::GamePalette& colours, std::string_view name) {
    std::string file =
        "; paint.net Palette File\r\n"
        "; Lines that start with a semicolon are comments.\r\n"
        "; Colours are written as aarrggbb, alpha first.\r\n";
    if (!name.empty()) {
        // Control characters would break the comment line in two.
        file += "; Palette: " + common::without_control_characters(name) + "\r\n";
    }
    for (int i = 0; i < game::palette_colours; ++i)
        file += "FF" + hex_digits(colours, i, "0123456789ABCDEF") + "\r\n";
    return {file.begin(), file.end()};
}

}  // namespace formats::codecs
