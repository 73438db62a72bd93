/*
 * Writes a palette as JASC-PAL text and reads it back one character at a time. Writing starts with
 * the header, which empties the text, and then appends one line for each colour. In reading,
 * peek_char is the one place that fetches from the file or memory, drops carriage returns and
 * recognises the end, so the header and number readers above it see the same characters from
 * either source. The header must be checked before the entries are read, because both move the
 * same reader forward.
 */
#include "formats/palette_text.h"

#include <cstring>

namespace formats {

namespace {

constexpr int carriage_return = 13;
constexpr int end_of_text = 26;  // Ctrl-Z: DOS marks the end of a text file with it

// White space as the C library's isspace sees it in the "C" locale.
bool is_white(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The caller's buffer must have room. The longest text is 21 bytes of header and 256 lines of at
// most 13 ("255 255 255" and CR LF), 3349 in all.
void append(PaletteText& text, const char* bytes, std::size_t count) {
    std::memcpy(text.bytes + text.length, bytes, count);
    text.length += count;
}

// A level 0 to 255 as decimal digits without leading zeros.
void append_number(PaletteText& text, int value) {
    char digits[3];
    std::size_t count = 0;
    if (value >= 100) digits[count++] = static_cast<char>('0' + value / 100);
    // The test is on the whole value, so an inner zero is kept: 205 gives 2, then 20 % 10 = 0,
    // then 5.
    if (value >= 10) digits[count++] = static_cast<char>('0' + value / 10 % 10);
    digits[count++] = static_cast<char>('0' + value % 10);
    append(text, digits, count);
}

bool starts_with(const char* line, std::size_t length, const char* prefix) {
    const std::size_t prefix_length = std::strlen(prefix);
    return length >= prefix_length && std::memcmp(line, prefix, prefix_length) == 0;
}

bool header_line_starts_with(TextReader& reader, const char* prefix) {
    char line[header_line_capacity];
    std::size_t length = 0;
    return read_header_line(reader, line, length) && starts_with(line, length, prefix);
}

void pass_white_space(TextReader& reader) {
    while (is_white(peek_char(reader))) take_char(reader);
}

}  // namespace

void write_header(PaletteText& text) {
    text.length = 0;
    static constexpr char header[] = "JASC-PAL\r\n0100\r\n256\r\n";
    append(text, header, sizeof header - 1);
}

void write_entry(PaletteText& text, std::uint8_t red, std::uint8_t green, std::uint8_t blue, game::Levels levels) {
    append_number(text, level_to_text(red, levels));
    append(text, " ", 1);
    append_number(text, level_to_text(green, levels));
    append(text, " ", 1);
    append_number(text, level_to_text(blue, levels));
    append(text, "\r\n", 2);
}

void format_palette_text(const game::GamePalette& colours, PaletteText& text, game::Levels levels) {
    write_header(text);
    for (int i = 0; i < game::palette_colours; ++i)
        write_entry(text, colours.bytes[3 * i], colours.bytes[3 * i + 1], colours.bytes[3 * i + 2], levels);
}

TextReader text_reader(std::FILE* file) { return TextReader{file, nullptr, {}, 0, 0, false}; }

// All of the memory is there from the start, as if one read had filled it and the next would
// find the end of the file.
TextReader text_reader(const unsigned char* bytes, std::size_t size) {
    // With `ended` already set, peek_char returns -1 once `size` bytes are used and never reaches
    // fread with the null file.
    return TextReader{nullptr, bytes, {}, size, 0, true};
}

int peek_char(TextReader& reader) {
    for (;;) {
        if (reader.position == reader.filled) {
            if (reader.ended) return -1;
            reader.filled = std::fread(reader.buffer, 1, sizeof reader.buffer, reader.file);
            reader.position = 0;
            if (reader.filled == 0) {
                reader.ended = true;
                return -1;
            }
        }
        const unsigned char* const data = reader.memory != nullptr ? reader.memory : reader.buffer;
        const int c = data[reader.position];
        if (c == carriage_return) {
            ++reader.position;
            continue;
        }
        if (c == end_of_text) {
            // Nothing after it counts, not even what is already in the buffer.
            reader.ended = true;
            // Equal positions together with `ended` make every later peek return -1 too.
            reader.filled = reader.position = 0;
            return -1;
        }
        return c;
    }
}

void take_char(TextReader& reader) {
    // Peeking first refills the buffer and steps past carriage returns, so the increment passes
    // over the character the caller saw. At the end nothing moves.
    if (peek_char(reader) != -1) ++reader.position;
}

// Keeps the newline, so an empty line has length 1 and only the end of the text gives false. A
// line too long for the array is cut, and its rest is read as the next line.
bool read_header_line(TextReader& reader, char (&line)[header_line_capacity], std::size_t& length) {
    length = 0;
    while (length < header_line_capacity - 1) {
        const int c = peek_char(reader);
        if (c == -1) break;
        take_char(reader);
        line[length++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    line[length] = '\0';
    return length > 0;
}

HeaderCheck check_header(TextReader& reader) {
    if (!header_line_starts_with(reader, "JASC-PAL")) return HeaderCheck::wrong_format;
    if (!header_line_starts_with(reader, "0100")) return HeaderCheck::wrong_version;
    if (!header_line_starts_with(reader, "256")) return HeaderCheck::wrong_size;
    return HeaderCheck::passed;
}

// On failure `value` is left as it was, though a sign may have been taken.
bool read_number(TextReader& reader, std::int32_t& value) {
    pass_white_space(reader);
    int c = peek_char(reader);
    const bool negative = c == '-';
    if (c == '-' || c == '+') {
        take_char(reader);
        c = peek_char(reader);
    }
    if (!is_digit(c)) return false;

    constexpr std::uint32_t largest = 4294967295u;
    std::uint32_t magnitude = 0;
    bool overflowed = false;
    while (is_digit(c)) {
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Tests before multiplying, so the magnitude cannot wrap. For 4294967296 it stands at
        // 429496729 before the last digit, above (4294967295 - 6) / 10 = 429496728, so the 6 stays
        // unread.
        if (magnitude > (largest - digit) / 10) {
            overflowed = true;  // this digit is left to start the next number
            break;
        }
        magnitude = magnitude * 10 + digit;
        take_char(reader);
        c = peek_char(reader);
    }
    if (overflowed)
        value = negative ? INT32_MIN : INT32_MAX;
    else
        value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    return true;
}

bool read_entry(TextReader& reader, EntryReader& slots) {
    if (!read_number(reader, slots.red)) return false;
    if (!read_number(reader, slots.green)) return false;
    if (!read_number(reader, slots.blue)) return false;
    pass_white_space(reader);
    return true;
}

bool read_entries(TextReader& reader, game::GamePalette& colours, game::Levels levels) {
    // Declared outside the loop so that a number that cannot be read repeats the last one in its
    // slot. Text that ends after "10 20" takes its blue from the entry before, and all 256 colours
    // are still filled.
    EntryReader slots{0, 0, 0};
    bool complete = true;
    for (int i = 0; i < game::palette_colours; ++i) {
        if (!read_entry(reader, slots)) complete = false;
        colours.bytes[3 * i] = text_to_level(slots.red, levels);
        colours.bytes[3 * i + 1] = text_to_level(slots.green, levels);
        colours.bytes[3 * i + 2] = text_to_level(slots.blue, levels);
    }
    return complete;
}

}  // namespace formats
