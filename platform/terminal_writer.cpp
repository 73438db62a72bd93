#include "platform/terminal_writer.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/cp437.h"
// Last: its capability names are macros.
#include <term.h>

namespace platform {

namespace {

constexpr int grid_cells = screen_columns * visible_rows;

// Too costly to be chosen: a motion the terminal lacks.
constexpr int unavailable = 1 << 20;

// The PC's colour numbers run blue, green, cyan, red; ANSI's run red, green, yellow, blue.
constexpr std::int16_t ansi_of_pc_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Pair 0 as curses has it: white on black, how the screen is cleared and the notice written.
constexpr Look pair_zero{7, 0, false, false};

int length_of(const char* capability) {
    return capability ? static_cast<int>(std::strlen(capability)) : unavailable;
}

// The length of a parameterised capability with its parameters 0, read off the string where it
// is of the plain kind (literal bytes, %i, %pN, %d), else from tparm.
int base_cost(const char* capability) {
    if (capability == nullptr) return unavailable;
    int cost = 0;
    for (const char* c = capability; *c != '\0'; ++c) {
        if (c[0] == '$' && c[1] == '<') {
            while (*c != '\0' && *c != '>') ++c;  // padding: not sent
            if (*c == '\0') break;
        } else if (*c != '%') {
            ++cost;
        } else if (c[1] == 'd' || c[1] == '%') {
            ++cost;
            ++c;
        } else if (c[1] == 'i') {
            ++c;
        } else if (c[1] == 'p' && c[2] >= '1' && c[2] <= '9') {
            c += 2;
        } else {
            const char* formatted = tiparm(capability, 0, 0);
            return formatted ? static_cast<int>(std::strlen(formatted)) : unavailable;
        }
    }
    return cost;
}

int extra_digits(int value) { return value >= 1000 ? 3 : value >= 100 ? 2 : value >= 10 ? 1 : 0; }

// The cost of a capability of base cost `base` with these parameters: numbers printed in
// decimal, one past the value where the capability counts from 1 (no harm where it does not:
// the costs only choose between motions, the bytes come from tparm).
int cost_with(int base, int first, int second = 0) {
    if (base >= unavailable) return unavailable;
    return base + extra_digits(first + 1) + extra_digits(second + 1);
}

// tparm's answer, from the writer's cache where it was asked the same lately.
const char* formatted(TerminalWriter& w, const char* capability, int first, int second) {
    const std::size_t slot =
        ((reinterpret_cast<std::uintptr_t>(capability) >> 3) * 31 + static_cast<std::size_t>(first) * 7 +
         static_cast<std::size_t>(second)) % std::size(w.formatted);
    TerminalWriter::Formatted& entry = w.formatted[slot];
    if (entry.capability == capability && entry.first == first && entry.second == second) return entry.text;
    if (format_plain_capability(capability, first, second, entry.text, sizeof entry.text)) {
        entry.capability = capability;
        entry.first = first;
        entry.second = second;
        return entry.text;
    }
    const char* text = tiparm(capability, first, second);
    if (text == nullptr) return nullptr;
    const std::size_t length = std::strlen(text);
    if (length >= sizeof entry.text) return text;
    std::memcpy(entry.text, text, length + 1);
    entry.capability = capability;
    entry.first = first;
    entry.second = second;
    return entry.text;
}

}  // namespace

bool format_plain_capability(const char* capability, int first, int second, char* out, std::size_t size) {
    int parameters[2] = {first, second};
    bool counted_from_one = false;
    int stack[16];
    int depth = 0;
    const auto push = [&](int value) {
        if (depth == static_cast<int>(std::size(stack))) return false;
        stack[depth++] = value;
        return true;
    };
    // An empty stack gives 0, as tparm's does.
    const auto pop = [&]() { return depth > 0 ? stack[--depth] : 0; };
    // Past the text of a %t that failed or of an %e: to the %e or %; of its own level, as tparm
    // goes; `c` is left on the letter that ends it.
    const auto skip = [](const char*& c, bool to_else) {
        int level = 0;
        for (++c; *c != '\0'; ++c) {
            if (*c != '%') continue;
            ++c;
            if (*c == '?') {
                ++level;
            } else if (*c == ';') {
                if (level == 0) return;
                --level;
            } else if (*c == 'e' && to_else && level == 0) {
                return;
            }
            if (*c == '\0') return;
        }
    };
    std::size_t at = 0;
    for (const char* c = capability; *c != '\0'; ++c) {
        if (at + 16 >= size) return false;  // room for a number and the NUL
        if (*c != '%') {
            out[at++] = *c;
            continue;
        }
        ++c;
        int x = 0, y = 0;
        switch (*c) {
        case '%': out[at++] = '%'; break;
        case 'i':
            if (counted_from_one) return false;
            counted_from_one = true;
            ++parameters[0];
            ++parameters[1];
            break;
        case 'p':
            if (c[1] != '1' && c[1] != '2') return false;
            if (!push(parameters[*++c - '1'])) return false;
            break;
        case 'd':
            at = static_cast<std::size_t>(std::to_chars(out + at, out + size, pop()).ptr - out);
            break;
        case '{': {
            int number = 0;
            for (++c; *c >= '0' && *c <= '9'; ++c) {
                if (number > 100000) return false;
                number = number * 10 + (*c - '0');
            }
            if (*c != '}' || !push(number)) return false;
            break;
        }
        case '\'':
            if (c[1] == '\0' || c[2] != '\'' || !push(static_cast<unsigned char>(c[1]))) return false;
            c += 2;
            break;
        case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
        case '=': case '<': case '>': case 'A': case 'O':
            y = pop();
            x = pop();
            switch (*c) {
            case '+': x += y; break;
            case '-': x -= y; break;
            case '*': x *= y; break;
            case '/': x = y != 0 ? x / y : 0; break;
            case 'm': x = y != 0 ? x % y : 0; break;
            case '&': x &= y; break;
            case '|': x |= y; break;
            case '^': x ^= y; break;
            case '=': x = x == y; break;
            case '<': x = x < y; break;
            case '>': x = x > y; break;
            case 'A': x = x && y; break;
            default: x = x || y; break;
            }
            if (!push(x)) return false;
            break;
        case '!': if (!push(!pop())) return false; break;
        case '~': if (!push(~pop())) return false; break;
        case '?': case ';': break;
        case 't':
            if (pop() == 0) skip(c, true);
            if (*c == '\0') --c;
            break;
        case 'e':
            skip(c, false);
            if (*c == '\0') --c;
            break;
        default:
            // Strings, widths and other bases, characters, variables: tparm's to format.
            return false;
        }
    }
    out[at] = '\0';
    return true;
}

namespace {

void append_formatted(TerminalWriter& w, TerminalOutput& out, const char* capability, int first, int second = 0) {
    if (capability) append(out, formatted(w, capability, first, second));
}

// --- Cells ---------------------------------------------------------------------------------------

// The VT100 line-drawing letter for a box-drawing code, 0 for other codes. Double lines are
// drawn single: the set has no double ones.
char line_drawing_letter(std::uint8_t code) {
    switch (code) {
    case 218: case 201: return 'l';
    case 191: case 187: return 'k';
    case 192: case 200: return 'm';
    case 217: case 188: return 'j';
    case 196: case 205: return 'q';
    case 179: case 186: return 'x';
    default: return 0;
    }
}

// What curses draws for a line-drawing letter the terminal cannot show.
char line_drawing_fallback(char letter) {
    switch (letter) {
    case 'q': return '-';
    case 'x': return '|';
    default: return '+';
    }
}

// A character of the Basic Multilingual Plane (every code page 437 glyph) in UTF-8.
struct Encoded {
    char bytes[3];
    std::uint8_t length;
};

constexpr Encoded encode_utf8(char32_t c) {
    if (c < 0x80) return {{static_cast<char>(c), 0, 0}, 1};
    if (c < 0x800) return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0}, 2};
    return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))},
            3};
}

// The UTF-8 bytes of each code page 437 code, for the cells written one after another.
constexpr std::array<Encoded, 256> utf8_of_code = [] {
    std::array<Encoded, 256> table{};
    for (std::size_t code = 0; code < table.size(); ++code) table[code] = encode_utf8(cp437_to_unicode[code]);
    return table;
}();

char32_t make_glyph(const TerminalWriter& w, std::uint8_t code) {
    if (w.unicode) return cp437_to_unicode[code];
    if (const char letter = line_drawing_letter(code)) {
        if (w.line_drawing_map[static_cast<unsigned char>(letter)] != 0) return line_drawing_glyph | static_cast<char32_t>(letter);
        return static_cast<unsigned char>(line_drawing_fallback(letter));
    }
    return static_cast<unsigned char>(cp437_to_ascii(code));
}

int glyph_bytes(char32_t glyph) { return glyph & line_drawing_glyph ? 1 : encode_utf8(glyph).length; }

bool sixteen_colours(const TerminalWriter& w) { return w.caps->colors >= 16; }

// How an attribute byte shows, its colour pair made on first use.
Look look_of(TerminalWriter& w, std::uint8_t attribute) {
    if (w.look_made[attribute]) return w.look_of_attribute[attribute];
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x0F;
    Look look;
    if (w.caps->colors < 0) {
        look.bold = (foreground & 8) != 0;
        look.reverse = background != 0;
    } else {
        if (w.pair_of_attribute[attribute] == 0 && w.next_pair < w.caps->pairs)
            w.pair_of_attribute[attribute] = static_cast<std::int16_t>(w.next_pair++);
        if (w.pair_of_attribute[attribute] == 0) {
            look = pair_zero;
        } else {
            look.foreground = ansi_of_pc_colour[foreground & 7];
            look.background = ansi_of_pc_colour[background & 7];
            if (sixteen_colours(w)) {
                if (foreground & 8) look.foreground = static_cast<std::int16_t>(look.foreground + 8);
                if (background & 8) look.background = static_cast<std::int16_t>(look.background + 8);
            }
        }
        look.bold = !sixteen_colours(w) && (foreground & 8) != 0;
    }
    w.look_of_attribute[attribute] = look;
    w.look_made[attribute] = true;
    return look;
}

// How the screen is cleared: in pair 0 where there are colours.
Look clear_look(const TerminalWriter& w) { return w.caps->colors < 0 ? Look{} : pair_zero; }

// Whether erasing with `look` set leaves cells that look so: erased cells take the background
// (bce) but never reverse video.
bool can_erase_with(const TerminalWriter& w, const Look& look) {
    return !look.reverse && (w.caps->bce || (look.foreground < 0 && look.background < 0));
}

// --- Attributes --------------------------------------------------------------------------------

const char* colour_string(TerminalWriter& w, int which, int colour) {
    char* text = w.colour_strings[which][colour];
    if (!w.colour_made[which][colour]) {
        const TerminalCapabilities& c = *w.caps;
        const char* ansi = which == 0 ? c.setaf : c.setab;
        const char* pc = which == 0 ? c.setf : c.setb;
        // setf and setb count the PC's way, blue before red.
        const int pc_colour = (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
        char own[sizeof w.colour_strings[which][colour]];
        const char* capability = ansi ? ansi : pc;
        const int parameter = ansi ? colour : pc_colour;
        const char* made = capability != nullptr && format_plain_capability(capability, parameter, 0, own, sizeof own)
                               ? own
                               : ansi ? tiparm(ansi, colour) : tiparm(pc, pc_colour);
        const std::size_t length = made ? std::strlen(made) : 0;
        if (length < sizeof w.colour_strings[which][colour]) std::memcpy(text, made ? made : "", length + 1);
        w.colour_made[which][colour] = true;
    }
    return text;
}

void attributes_off(TerminalWriter& w, TerminalOutput& out) {
    append(out, w.caps->sgr0);
    w.pen = Look{};
    w.pen_known = true;
    w.line_drawing = w.caps->sgr0_ends_line_drawing ? 0 : -1;
}

void set_pen(TerminalWriter& w, TerminalOutput& out, const Look& want) {
    if (w.pen_known && w.pen == want) return;
    // Bold and reverse video go off only with every attribute.
    if (w.caps->sgr0 && (!w.pen_known || (w.pen.bold && !want.bold) || (w.pen.reverse && !want.reverse)))
        attributes_off(w, out);
    const bool known = w.pen_known;
    if (want.bold && !(known && w.pen.bold)) append(out, w.caps->bold);
    if (want.reverse && !(known && w.pen.reverse)) append(out, w.caps->rev);
    if (want.foreground >= 0 && !(known && w.pen.foreground == want.foreground))
        append(out, colour_string(w, 0, want.foreground));
    if (want.background >= 0 && !(known && w.pen.background == want.background))
        append(out, colour_string(w, 1, want.background));
    w.pen = want;
    w.pen_known = true;
}

void set_line_drawing(TerminalWriter& w, TerminalOutput& out, bool on) {
    if (w.line_drawing == (on ? 1 : 0)) return;
    const char* sequence = on ? w.caps->smacs : w.caps->rmacs;
    if (sequence == nullptr && w.line_drawing == -1 && !on) return;  // nothing to turn off with
    append(out, sequence);
    w.line_drawing = on ? 1 : 0;
}

void append_glyph(TerminalWriter& w, TerminalOutput& out, char32_t glyph) {
    if (glyph & line_drawing_glyph) {
        set_line_drawing(w, out, true);
        const char letter = static_cast<char>(glyph & 0x7F);
        append(out, &w.line_drawing_map[static_cast<unsigned char>(letter)], 1);
        return;
    }
    if (!w.unicode) {
        set_line_drawing(w, out, false);
        const char byte = static_cast<char>(glyph);
        append(out, &byte, 1);
        return;
    }
    const Encoded encoded = encode_utf8(glyph);
    append(out, encoded.bytes, encoded.length);
}

// --- Cursor motion -------------------------------------------------------------------------------

// Whether the cells of `row` from `from` to before `to` can be written again as they are to move
// the cursor over them: shown with the pen's look and the line-drawing set as it stands.
int rewrite_cost(const TerminalWriter& w, int row, int from, int to) {
    if (!w.pen_known || row >= visible_rows || to > screen_columns || to - from > 8) return unavailable;
    int cost = 0;
    for (int column = from; column < to; ++column) {
        const ShownCell& cell = w.shown[row * screen_columns + column];
        if (cell.glyph == unknown_glyph || !(cell.look == w.pen)) return unavailable;
        const bool drawing = (cell.glyph & line_drawing_glyph) != 0;
        if (!w.unicode && w.line_drawing != (drawing ? 1 : 0)) return unavailable;
        cost += glyph_bytes(cell.glyph);
    }
    return cost;
}

enum class Horizontal { none, rewrite, right_each, right_n, left_each, left_n, column, from_start };
enum class Vertical { none, down_each, down_n, up_each, up_n, row };

struct Motion {
    int cost = unavailable;
    Horizontal horizontal = Horizontal::none;
    Vertical vertical = Vertical::none;
    Horizontal after_start = Horizontal::none;  // for from_start: how on from column 0
};

// The cheapest way right along `row` from `from` to `to`, written into `kind`.
int rightward(const TerminalWriter& w, int row, int from, int to, Horizontal& kind) {
    const TerminalCapabilities& c = *w.caps;
    const int distance = to - from;
    int best = rewrite_cost(w, row, from, to);
    kind = Horizontal::rewrite;
    if (c.cuf1 && distance * length_of(c.cuf1) < best) {
        best = distance * length_of(c.cuf1);
        kind = Horizontal::right_each;
    }
    if (cost_with(w.cost_cuf, distance - 1) < best) {
        best = cost_with(w.cost_cuf, distance - 1);
        kind = Horizontal::right_n;
    }
    return best;
}

Motion plan_motion(const TerminalWriter& w, int row, int column) {
    const TerminalCapabilities& c = *w.caps;
    Motion best;
    best.cost = cost_with(w.cost_cup, row, column);
    if (row == 0 && column == 0 && length_of(c.home) < best.cost) best.cost = length_of(c.home);
    if (!w.cursor_known) return best;

    int vertical_cost = 0;
    Vertical vertical = Vertical::none;
    if (row != w.cursor_row) {
        const int distance = row > w.cursor_row ? row - w.cursor_row : w.cursor_row - row;
        const char* each = row > w.cursor_row ? c.cud1 : c.cuu1;
        vertical_cost = cost_with(w.cost_vpa, row);
        vertical = Vertical::row;
        if (each && distance * length_of(each) < vertical_cost) {
            vertical_cost = distance * length_of(each);
            vertical = row > w.cursor_row ? Vertical::down_each : Vertical::up_each;
        }
        const int by_n = cost_with(row > w.cursor_row ? w.cost_cud : w.cost_cuu, distance - 1);
        if (by_n < vertical_cost) {
            vertical_cost = by_n;
            vertical = row > w.cursor_row ? Vertical::down_n : Vertical::up_n;
        }
        if (vertical_cost >= best.cost) return best;
    }

    int horizontal_cost = 0;
    Horizontal horizontal = Horizontal::none;
    Horizontal after_start = Horizontal::none;
    if (column != w.cursor_column) {
        horizontal_cost = cost_with(w.cost_hpa, column);
        horizontal = Horizontal::column;
        if (column > w.cursor_column) {
            Horizontal kind;
            const int cost = rightward(w, row, w.cursor_column, column, kind);
            if (cost < horizontal_cost) {
                horizontal_cost = cost;
                horizontal = kind;
            }
        } else {
            const int distance = w.cursor_column - column;
            if (c.cub1 && distance * length_of(c.cub1) < horizontal_cost) {
                horizontal_cost = distance * length_of(c.cub1);
                horizontal = Horizontal::left_each;
            }
            if (cost_with(w.cost_cub, distance - 1) < horizontal_cost) {
                horizontal_cost = cost_with(w.cost_cub, distance - 1);
                horizontal = Horizontal::left_n;
            }
        }
        if (c.cr) {
            Horizontal kind = Horizontal::none;
            const int on = column == 0 ? 0 : rightward(w, row, 0, column, kind);
            if (length_of(c.cr) + on < horizontal_cost) {
                horizontal_cost = length_of(c.cr) + on;
                horizontal = Horizontal::from_start;
                after_start = kind;
            }
        }
    }
    if (vertical_cost + horizontal_cost < best.cost) {
        best.cost = vertical_cost + horizontal_cost;
        best.vertical = vertical;
        best.horizontal = horizontal;
        best.after_start = after_start;
    }
    return best;
}

void repeat(TerminalOutput& out, const char* capability, int times) {
    for (int i = 0; i < times; ++i) append(out, capability);
}

void move_right(TerminalWriter& w, TerminalOutput& out, Horizontal kind, int row, int from, int to) {
    switch (kind) {
    case Horizontal::rewrite:
        for (int column = from; column < to; ++column)
            append_glyph(w, out, w.shown[row * screen_columns + column].glyph);
        break;
    case Horizontal::right_each: repeat(out, w.caps->cuf1, to - from); break;
    case Horizontal::right_n: append_formatted(w, out, w.caps->cuf, to - from); break;
    default: break;
    }
}

void move_cursor(TerminalWriter& w, TerminalOutput& out, int row, int column) {
    if (w.cursor_known && w.cursor_row == row && w.cursor_column == column) return;
    const TerminalCapabilities& c = *w.caps;
    // Where moving with bold or reverse video set is not safe, they go off first.
    if (!c.msgr && w.pen_known && (w.pen.bold || w.pen.reverse)) attributes_off(w, out);

    const Motion motion = plan_motion(w, row, column);
    if (motion.vertical == Vertical::none && motion.horizontal == Horizontal::none) {
        if (row == 0 && column == 0 && c.home && length_of(c.home) <= cost_with(w.cost_cup, 0, 0))
            append(out, c.home);
        else
            append_formatted(w, out, c.cup, row, column);
    } else {
        const int distance = row > w.cursor_row ? row - w.cursor_row : w.cursor_row - row;
        switch (motion.vertical) {
        case Vertical::down_each: repeat(out, c.cud1, distance); break;
        case Vertical::down_n: append_formatted(w, out, c.cud, distance); break;
        case Vertical::up_each: repeat(out, c.cuu1, distance); break;
        case Vertical::up_n: append_formatted(w, out, c.cuu, distance); break;
        case Vertical::row: append_formatted(w, out, c.vpa, row); break;
        case Vertical::none: break;
        }
        const int left = w.cursor_column - column;
        switch (motion.horizontal) {
        case Horizontal::rewrite:
        case Horizontal::right_each:
        case Horizontal::right_n: move_right(w, out, motion.horizontal, row, w.cursor_column, column); break;
        case Horizontal::left_each: repeat(out, c.cub1, left); break;
        case Horizontal::left_n: append_formatted(w, out, c.cub, left); break;
        case Horizontal::column: append_formatted(w, out, c.hpa, column); break;
        case Horizontal::from_start:
            append(out, c.cr);
            move_right(w, out, motion.after_start, row, 0, column);
            break;
        case Horizontal::none: break;
        }
    }
    w.cursor_known = true;
    w.cursor_row = row;
    w.cursor_column = column;
}

// Writes one glyph at the cursor, which moves on; after the last column its place is not known
// (the terminal may or may not have wrapped yet). The bottom-right corner of a terminal that
// would scroll for it is written with automatic margins off, or left alone.
void put_glyph(TerminalWriter& w, TerminalOutput& out, char32_t glyph) {
    const bool corner = w.cursor_row == w.height - 1 && w.cursor_column == w.width - 1;
    if (corner && w.caps->am && !w.caps->xenl) {
        if (!w.caps->rmam || !w.caps->smam) return;
        append(out, w.caps->rmam);
        append_glyph(w, out, glyph);
        append(out, w.caps->smam);
    } else {
        append_glyph(w, out, glyph);
    }
    if (++w.cursor_column >= w.width) w.cursor_known = false;
}

// --- Frames ----------------------------------------------------------------------------------------

// Clears the screen in pair 0; returns what every cell shows then.
ShownCell clear_whole_screen(TerminalWriter& w, TerminalOutput& out) {
    const Look look = clear_look(w);
    set_pen(w, out, look);
    if (w.caps->clear == nullptr) return ShownCell{unknown_glyph, look};
    append(out, w.caps->clear);
    w.cursor_known = true;
    w.cursor_row = 0;
    w.cursor_column = 0;
    // Without bce the cells take the terminal's own colours, whatever is set.
    w.cleared = can_erase_with(w, look) ? look : Look{};
    return ShownCell{U' ', w.cleared};
}

}  // namespace

void append(TerminalOutput& out, const char* text, std::size_t length) {
    while (length > 0) {
        if (out.length == out.capacity) {
            if (out.fd < 0) return;
            flush(out);
        }
        std::size_t room = out.capacity - out.length;
        if (room > length) room = length;
        std::memcpy(out.bytes + out.length, text, room);
        out.length += room;
        text += room;
        length -= room;
    }
}

namespace {

TerminalOutput* padded_output = nullptr;

int append_padded(int byte) {
    const char c = static_cast<char>(byte);
    append(*padded_output, &c, 1);
    return byte;
}

}  // namespace

void append(TerminalOutput& out, const char* capability) {
    if (capability == nullptr) return;
    if (std::strchr(capability, '$') == nullptr) {
        append(out, capability, std::strlen(capability));
        return;
    }
    padded_output = &out;
    tputs(capability, 1, append_padded);
    padded_output = nullptr;
}

bool flush(TerminalOutput& out) {
    std::size_t sent = 0;
    bool complete = true;
    while (sent < out.length) {
        const ssize_t written = write(out.fd, out.bytes + sent, out.length - sent);
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd ready{out.fd, POLLOUT, 0};
            poll(&ready, 1, -1);
        } else {
            complete = false;
            break;
        }
    }
    out.length = 0;
    return complete;
}

void start_writer(TerminalWriter& w, const TerminalCapabilities& caps, bool unicode, int height, int width) {
    // Field by field: the arrays of cells need no clearing, the next frame draws them all.
    w.caps = &caps;
    w.unicode = unicode;
    w.height = height;
    w.width = width;
    w.pen_known = false;
    w.line_drawing = -1;
    w.cursor_known = false;
    std::memset(w.pair_of_attribute, 0, sizeof w.pair_of_attribute);
    w.next_pair = 1;
    std::memset(w.look_made, 0, sizeof w.look_made);
    w.shown_valid = false;
    std::memset(w.line_drawing_map, 0, sizeof w.line_drawing_map);
    if (caps.smacs && caps.acsc) {
        for (const char* pair = caps.acsc; pair[0] != '\0' && pair[1] != '\0'; pair += 2)
            if (static_cast<unsigned char>(pair[0]) < 128) w.line_drawing_map[static_cast<unsigned char>(pair[0])] = pair[1];
    }
    for (int code = 0; code < 256; ++code) w.glyph_of_code[code] = make_glyph(w, static_cast<std::uint8_t>(code));
    w.cost_cup = base_cost(caps.cup);
    w.cost_hpa = base_cost(caps.hpa);
    w.cost_vpa = base_cost(caps.vpa);
    w.cost_cuf = base_cost(caps.cuf);
    w.cost_cub = base_cost(caps.cub);
    w.cost_cud = base_cost(caps.cud);
    w.cost_cuu = base_cost(caps.cuu);
    w.cost_ech = base_cost(caps.ech);
    std::memset(w.colour_made, 0, sizeof w.colour_made);
    for (TerminalWriter::Formatted& entry : w.formatted) entry.capability = nullptr;
}

void resize_writer(TerminalWriter& w, int height, int width) {
    w.height = height;
    w.width = width;
    w.shown_valid = false;
    w.cursor_known = false;
}

void write_screen_entry(TerminalWriter& w, TerminalOutput& out) {
    const TerminalCapabilities& c = *w.caps;
    append(out, c.enacs);
    append(out, c.smcup);
    append_formatted(w, out, c.csr, 0, w.height - 1);
    attributes_off(w, out);
    append(out, c.rmir);
    if (c.am) append(out, c.smam);
    append(out, c.rmkx);
    append(out, c.smm);
    if (c.colors >= 0) append(out, c.op);
    w.cursor_known = false;
    w.shown_valid = false;
}

void write_frame(TerminalWriter& w, TerminalOutput& out, const VideoMemory& cells) {
    // A whole frame goes over a cleared screen: every cell is compared with the cleared one, and
    // what the terminal shows is recorded for every cell on the way.
    const bool whole = !w.shown_valid;
    ShownCell blank{unknown_glyph, Look{}};
    if (whole) {
        // Colour pairs are made in the order of the cells, as curses made them drawing the
        // whole grid.
        for (const Cell& cell : cells)
            if (!w.look_made[cell.attribute]) look_of(w, cell.attribute);
        blank = clear_whole_screen(w, out);
    }
    w.shown_valid = true;

    for (int i = 0; i < grid_cells; ++i) {
        const Cell cell = cells[static_cast<std::size_t>(i)];
        if (!whole && cell.character == w.drawn[i].character && cell.attribute == w.drawn[i].attribute) continue;
        w.drawn[i] = cell;
        const char32_t glyph = w.glyph_of_code[cell.character];
        const Look look = w.look_made[cell.attribute] ? w.look_of_attribute[cell.attribute] : look_of(w, cell.attribute);
        const ShownCell& was = whole ? blank : w.shown[i];
        if (was.glyph == glyph && was.look == look) {
            if (whole) w.shown[i] = blank;
            continue;
        }

        const int row = i / screen_columns;
        const int column = i % screen_columns;
        if (glyph == U' ' && can_erase_with(w, look)) {
            // Blanks: erased rather than written where that is shorter. The run may take in
            // cells that did not change: they are blanks of this look already.
            int run = 1;
            while (column + run < screen_columns) {
                const Cell next = cells[static_cast<std::size_t>(i + run)];
                if (w.glyph_of_code[next.character] != U' ' || !(look_of(w, next.attribute) == look)) break;
                ++run;
            }
            const bool to_line_end = column + run == screen_columns && (w.width == screen_columns || look == w.cleared);
            const int erase_cost = to_line_end ? length_of(w.caps->el) : cost_with(w.cost_ech, run) + 4;
            if (erase_cost < run) {
                move_cursor(w, out, row, column);
                set_pen(w, out, look);
                if (to_line_end)
                    append(out, w.caps->el);
                else
                    append_formatted(w, out, w.caps->ech, run);
                for (int j = i; j < i + run; ++j) {
                    w.shown[j] = ShownCell{U' ', look};
                    w.drawn[j] = cells[static_cast<std::size_t>(j)];
                }
                i += run - 1;
                continue;
            }
        }
        w.shown[i] = ShownCell{glyph, look};
        // Most cells follow the one before in its look: their bytes alone.
        if (w.cursor_known && w.cursor_row == row && w.cursor_column == column && w.pen_known && w.pen == look &&
            column + 1 < w.width && out.capacity - out.length >= sizeof(Encoded::bytes)) {
            if (w.unicode) {
                const Encoded& encoded = utf8_of_code[cell.character];
                std::memcpy(out.bytes + out.length, encoded.bytes, sizeof encoded.bytes);
                out.length += encoded.length;
                ++w.cursor_column;
                continue;
            }
            if (!(glyph & line_drawing_glyph) && w.line_drawing == 0) {
                out.bytes[out.length++] = static_cast<char>(glyph);
                ++w.cursor_column;
                continue;
            }
        }
        move_cursor(w, out, row, column);
        set_pen(w, out, look);
        put_glyph(w, out, glyph);
    }
}

void write_size_notice(TerminalWriter& w, TerminalOutput& out) {
    clear_whole_screen(w, out);
    w.shown_valid = false;
    if (w.height <= 0 || w.width <= 0) return;

    // Each line from the start of its row, wrapping at the right edge and stopping at the bottom
    // as curses writes into a window; the second line over what the first left on its row.
    char text[2][96];
    std::snprintf(text[0], sizeof text[0], "Paltrove needs a terminal of at least %d x %d.", screen_columns,
                  visible_rows);
    std::snprintf(text[1], sizeof text[1], "This one is %d x %d: please make it larger.", w.width, w.height);
    std::string text_of_row[2 * sizeof text[0]];
    int used_rows = 0;
    for (int line = 0; line < 2; ++line) {
        int row = line;
        int column = 0;
        for (const char* c = text[line]; *c != '\0' && row < w.height; ++c) {
            std::string& placed = text_of_row[row];
            if (placed.size() <= static_cast<std::size_t>(column)) placed.resize(static_cast<std::size_t>(column) + 1, ' ');
            placed[static_cast<std::size_t>(column)] = *c;
            if (row + 1 > used_rows) used_rows = row + 1;
            if (++column == w.width) {
                column = 0;
                ++row;
            }
        }
    }
    set_pen(w, out, clear_look(w));
    for (int row = 0; row < used_rows; ++row) {
        if (text_of_row[row].empty()) continue;
        move_cursor(w, out, row, 0);
        for (const char c : text_of_row[row]) put_glyph(w, out, static_cast<unsigned char>(c));
    }
}

void write_cursor_move(TerminalWriter& w, TerminalOutput& out, int row, int column) {
    if (row < 0 || column < 0 || row >= w.height || column >= w.width) return;
    move_cursor(w, out, row, column);
}

void write_screen_exit(TerminalWriter& w, TerminalOutput& out, int row, int column) {
    const TerminalCapabilities& c = *w.caps;
    attributes_off(w, out);
    if (!w.unicode) set_line_drawing(w, out, false);  // where sgr0 leaves the set on
    if (c.colors >= 0) append(out, c.op);
    append(out, c.rmcup);
    append(out, c.rmkx);
    append(out, c.clear);
    append_formatted(w, out, c.cup, row, column);
    w.pen_known = false;
    w.cursor_known = false;
    w.shown_valid = false;
}

}  // namespace platform
