// The palette text file the interactive program writes for 768 game bytes of levels 0 to 63:
// the JASC-PAL header, then each colour's levels times four, CR LF after every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline std::string jasc_text_of(std::string_view game) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (std::size_t i = 0; i < 768; i += 3) {
        for (std::size_t c = 0; c < 3; ++c) {
            text += std::to_string(static_cast<unsigned char>(game[i + c]) * 4);
            text += c < 2 ? " " : "\r\n";
        }
    }
    return text;
}
