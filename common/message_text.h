// Text pieces that the messages and files of several rooms share: quoting a word in a message,
// comparing names without regard to case, keeping control characters out of a line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// A word of the user's or a piece of a file as a message quotes it: in double quotes, at most
// 24 characters of it (then "..."), bytes that are not printable ASCII as \xNN.
inline std::string quoted(std::string_view text) {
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

// Whether two names are the same ignoring the case of ASCII letters (only those: other bytes
// must be equal), as DOS names, option values and palette names are matched.
inline bool same_ignoring_case(std::string_view first, std::string_view second) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (lower(first[i]) != lower(second[i])) return false;
    return true;
}

// `text` with every control character (below 0x20, and 0x7f) made a blank, so that it stays on
// one line of a file.
inline std::string without_control_characters(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return out;
}

}  // namespace common
