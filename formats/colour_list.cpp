#include "formats/colour_list.h"

namespace formats {

std::string colour_count_error(std::size_t count) {
    return "holds " + std::to_string(count) + (count == 1 ? " colour" : " colours") + ", not 256";
}

std::string line_error(int line, std::string_view what) {
    return "line " + std::to_string(line) + ": " + std::string(what);
}

std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 24;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    if (text.size() > longest) out += "...";
    return out + "\"";
}

PaletteRead ColourList::result() const {
    PaletteRead read;
    if (count != palette::palette_colours)
        read.error = colour_count_error(count);
    else
        read.colours = colours;
    return read;
}

}  // namespace formats
