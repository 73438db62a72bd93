// JASC-PAL through the interactive program's own reader and writer (palette/palette_text.h), so
// that the command line accepts and refuses exactly the files the interactive update does. Only
// the words of the refusals are the command line's own: where the interactive program shows one
// message box for a kind of failure, these say what was found and where.

#include <algorithm>
#include <cstring>
#include <string>

#include "common/message_text.h"
#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/text_lines.h"
#include "formats/palette_text.h"

namespace formats::codecs {

namespace {

using formats::TextReader;

TextReader reader_of(Bytes bytes) { return formats::text_reader(bytes.data(), bytes.size()); }

// The third header line as a number of colours, when it is one ("16", "16 colours" is not).
bool colour_count_of(std::string_view line, std::size_t& count) {
    line = trimmed(line.substr(0, line.find('\n')));
    if (line.empty() || line.size() > 9) return false;
    count = 0;
    for (char c : line) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    return true;
}

std::string header_error(formats::HeaderCheck failure, Bytes bytes) {
    switch (failure) {
    case formats::HeaderCheck::wrong_format:
        return starts_with_bom(bytes)
                   ? "not a JASC-PAL palette file (its first line is not JASC-PAL: it starts with "
                     "a UTF-8 byte order mark)"
                   : "not a JASC-PAL palette file (its first line is not JASC-PAL)";
    case formats::HeaderCheck::wrong_version:
        return "not a version 0100 JASC-PAL palette (its second line is not 0100)";
    case formats::HeaderCheck::wrong_size: {
        // Read the header again to say what the third line holds.
        TextReader reader = reader_of(bytes);
        char line[formats::header_line_capacity];
        std::size_t length = 0;
        for (int i = 0; i < 3; ++i) formats::read_header_line(reader, line, length);
        std::size_t count = 0;
        if (length > 0 && colour_count_of(std::string_view(line, length), count))
            return colour_count_error(count);
        return "not a 256-colour JASC-PAL palette (its third line is not 256)";
    }
    case formats::HeaderCheck::passed: break;
    }
    return {};
}

// Where the colour data of a file whose header passed falls short: reads it again, one entry at
// a time as read_entries does, up to the first entry that cannot be read whole.
std::string incomplete_error(Bytes bytes) {
    TextReader reader = reader_of(bytes);
    formats::check_header(reader);
    formats::EntryReader slots{0, 0, 0};
    int whole = 0;
    while (whole < game::palette_colours && formats::read_entry(reader, slots)) ++whole;

    if (formats::peek_char(reader) == -1) {
        const bool ctrl_z =
            !bytes.empty() && std::memchr(bytes.data(), 26, bytes.size()) != nullptr;
        return colour_count_error(static_cast<std::size_t>(whole)) +
               (ctrl_z ? " (a Ctrl-Z ends its text)" : "");
    }
    // In memory the reader's position is the offset of the character that stopped it. A sign
    // just before it was taken by the read that failed, and belongs to what is quoted.
    const auto text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t start = reader.position;
    std::size_t before = start;
    while (before > 0 && text[before - 1] == '\r') --before;
    if (before > 0 && (text[before - 1] == '+' || text[before - 1] == '-')) start = before - 1;
    std::size_t end = reader.position;
    while (end < text.size() && end - reader.position < 24 && text[end] != '\n' &&
           !is_blank(text[end]))
        ++end;
    std::string token(text.substr(start, reader.position - start));
    while (!token.empty() && token.back() == '\r') token.pop_back();
    token += text.substr(reader.position, end - reader.position);

    int line = 1;
    for (std::size_t i = 0; i < start; ++i) line += text[i] == '\n';
    return line_error(line, common::quoted(token) + " is not a number, where colour " +
                                std::to_string(whole) + " should be");
}

}  // namespace

FileColoursResult read_jasc(Bytes bytes) {
    TextReader reader = reader_of(bytes);
    const formats::HeaderCheck header = formats::check_header(reader);
    if (header != formats::HeaderCheck::passed) return common::failed(header_error(header, bytes));
    // The numbers as they stand, in 8-bit levels; the format table takes them to the game's.
    game::GamePalette levels{};
    if (!formats::read_entries(reader, levels, game::Levels::eight_bit)) return common::failed(incomplete_error(bytes));
    FileColours colours;
    std::copy(std::begin(levels.bytes), std::end(levels.bytes), colours.bytes);
    return colours;
}

std::vector<std::uint8_t> write_jasc(const FileColours& colours) {
    game::GamePalette levels;
    std::copy(std::begin(colours.bytes), std::end(colours.bytes), levels.bytes);
    formats::PaletteText text;
    formats::format_palette_text(levels, text, game::Levels::eight_bit);
    return {text.bytes, text.bytes + text.length};
}

}  // namespace formats::codecs
