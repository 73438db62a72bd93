/*
 * Works byte by byte and without the locale: bytes from 0x80 up, such as those of UTF-8 letters,
 * come out escaped when quoted, but are compared and kept unchanged elsewhere.
 */
#include "text/message_text.h"

#include <cstddef>

namespace text {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Without the cast, bytes from 0x80 up would be negative where char is signed and count as control
// characters.
bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

}  // namespace

std::string quoted(std::string_view text) {
    // Counts input bytes, not output: 24 escaped bytes give 96 characters, plus quotes and dots.
    constexpr std::size_t longest = 24;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            // High half first, so byte 0xe9 gives \xe9; being unsigned keeps the index within 0 to
            // 15.
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    if (text.size() > longest) out += "...";
    return out + "\"";
}

bool same_ignoring_case(std::string_view first, std::string_view second) {
    // Equal lengths also keep second[i] in range below.
    if (first.size() != second.size()) return false;
    for (std::size_t i = 0; i < first.size(); ++i)
        if (ascii_lower(first[i]) != ascii_lower(second[i])) return false;
    return true;
}

std::string without_control_characters(std::string_view text) {
    std::string out(text);
    // Replaces one for one, so the length stays the same and a tab or newline still separates
    // words.
    for (char& c : out)
        if (is_control(c)) c = ' ';
    return out;
}

}  // namespace text
