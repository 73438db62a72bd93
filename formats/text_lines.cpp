/*
 * Cuts a text file's bytes into lines, and trims text and parses hex colours for its readers. The
 * cursor and the lines it gives are views into the caller's bytes, which must outlive them.
 */
#include "formats/text_lines.h"

#include "formats/signatures.h"

namespace formats {

using signatures::utf8_bom;

bool starts_with_bom(std::span<const std::uint8_t> bytes) { return signatures::holds_at(bytes, 0, utf8_bom); }

LineCursor::LineCursor(std::span<const std::uint8_t> bytes)
    : rest(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {
    if (rest.starts_with(utf8_bom)) rest.remove_prefix(utf8_bom.size());
}

bool LineCursor::next(std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t end = rest.find('\n');
    line = rest.substr(0, end);
    // Without a line feed, end is npos and end + 1 would wrap to 0, giving the same last line for
    // ever.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    ++number;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

bool is_hex_digit(char c) { return hex_value(c) >= 0; }

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_rrggbb(std::string_view digits, int& red, int& green, int& blue) {
    if (digits.size() != 6) return false;
    // Checking all six digits first leaves the outputs untouched on refusal and keeps hex_value's
    // -1 out of the sums below.
    for (char c : digits)
        if (!is_hex_digit(c)) return false;
    // The first digit of a pair counts sixteens: "ff8000" gives 255, 128 and 0.
    const auto level = [&](std::size_t at) { return hex_value(digits[at]) * 16 + hex_value(digits[at + 1]); };
    red = level(0);
    green = level(2);
    blue = level(4);
    return true;
}

}  // namespace formats
