// GIMP palettes (.gpl), which GIMP, Inkscape, Krita and Aseprite share. Written exactly in GIMP's
// own layout, with a name on every colour line: a reader that finds no name takes the next line
// as one and loses every other colour. Read as leniently as GIMP reads them: comments, blank
// lines, the Name: and Columns: lines in any order or not at all, names or none, CR LF or LF.

#include <cstdio>
#include <string>

#include "common/message_text.h"
#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/signatures.h"
#include "formats/text_lines.h"

namespace formats::codecs {

namespace {

// One level of a colour line: decimal digits, a minus sign allowed so that a negative level is
// reported as out of range rather than as something unreadable. Digits past the ninth are
// passed over without counting, so no value overflows. Gives the text of the number too.
bool take_level(std::string_view& rest, long& level, std::string_view& written) {
    std::size_t at = 0;
    while (at < rest.size() && is_blank(rest[at])) ++at;
    const std::size_t start = at;
    const bool negative = at < rest.size() && rest[at] == '-';
    if (negative) ++at;
    const std::size_t digits = at;
    level = 0;
    while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9') {
        if (at - digits < 9) level = level * 10 + (rest[at] - '0');
        ++at;
    }
    if (at == digits) return false;
    // A number runs into a blank or the end of the line: "12x" is not a level.
    if (at < rest.size() && !is_blank(rest[at])) return false;
    if (negative) level = -level;
    written = rest.substr(start, at - start);
    rest.remove_prefix(at);
    return true;
}

bool is_header_field(std::string_view line) {
    return line.starts_with("Name:") || line.starts_with("Columns:");
}

// Control characters would break the Name: line in two.
std::string printable_name(std::string_view name) {
    return name.empty() ? "Paltrove" : common::without_control_characters(name);
}

}  // namespace

FileColoursResult read_gimp(Bytes bytes) {
    LineCursor lines(bytes);
    std::string_view line;
    if (!lines.next(line) || !trimmed(line).starts_with(signatures::gimp))
        return common::failed("not a GIMP palette (its first line is not GIMP Palette)");
    ColourList list;
    while (lines.next(line)) {
        const std::string_view entry = trimmed(line);
        if (entry.empty() || entry.front() == '#') continue;
        if (list.count == 0 && is_header_field(entry)) continue;

        std::string_view rest = entry;
        long levels[3];
        std::string_view written[3];
        for (int i = 0; i < 3; ++i) {
            if (!take_level(rest, levels[i], written[i])) {
                return common::failed(line_error(lines.number, common::quoted(entry) +
                                                                   " is not a colour (three levels from 0 "
                                                                   "to 255, then a name or nothing)"));
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (levels[i] < 0 || levels[i] > 255)
                return common::failed(
                    line_error(lines.number, std::string(written[i]) + " is not a level from 0 to 255"));
        }
        list.add(static_cast<int>(levels[0]), static_cast<int>(levels[1]), static_cast<int>(levels[2]));
    }
    return list.result();
}

std::vector<std::uint8_t> write_gimp(const FileColours& colours, std::string_view name) {
    std::string text = std::string(signatures::gimp) + "\nName: " + printable_name(name) + "\nColumns: 16\n#\n";
    for (int i = 0; i < game::palette_colours; ++i) {
        char line[40];
        const int length = std::snprintf(line, sizeof line, "%3d %3d %3d\tIndex %d\n",
                                         colours.bytes[3 * i],
                                         colours.bytes[3 * i + 1],
                                         colours.bytes[3 * i + 2], i);
        text.append(line, static_cast<std::size_t>(length));
    }
    return {text.begin(), text.end()};
}

}  // namespace formats::codecs
