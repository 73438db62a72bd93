#include "platform/terminal_capabilities.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Last: its capability names are macros, the terminfo variables of the terminal setupterm
// loaded (the same strings tigetstr gives, without looking each name up).
#include <term.h>

namespace platform {

namespace {

// --- Where each capability is in an entry ------------------------------------------------------

// term.h names each capability by its place in the entry's tables: `cursor_address` is
// `CUR Strings[10]`. With CUR made empty, the same names give the places themselves, so that an
// entry read by the program is read by the numbers ncurses itself uses.
struct Place {
    constexpr int operator[](int n) const { return n; }
};

}  // namespace

#undef CUR
#define CUR

namespace {

constexpr Place Booleans{};
constexpr Place Numbers{};
constexpr Place Strings{};

// The entry the capabilities are read from: ncurses' (after setupterm) or the program's own.
struct Entry {
    const TERMTYPE* ncurses = nullptr;  // setupterm's, or null for the program's own below
    const char* const* strings = nullptr;
    const signed char* booleans = nullptr;
    const int* numbers = nullptr;

    const char* string(int at) const { return ncurses ? ncurses->Strings[at] : strings[at]; }
    bool boolean(int at) const { return ncurses ? ncurses->Booleans[at] != 0 : booleans[at] != 0; }
    int number(int at) const { return ncurses ? ncurses->Numbers[at] : numbers[at]; }
};

const char* present(const char* value) { return usable(value) && value[0] != '\0' ? value : nullptr; }

TerminalCapabilities read_capabilities(const Entry& e) {
    TerminalCapabilities t;
    t.smcup = present(e.string(enter_ca_mode));
    t.rmcup = present(e.string(exit_ca_mode));
    t.enacs = present(e.string(ena_acs));
    t.csr = present(e.string(change_scroll_region));
    t.rmir = present(e.string(exit_insert_mode));
    t.smam = present(e.string(enter_am_mode));
    t.rmam = present(e.string(exit_am_mode));
    t.rmkx = present(e.string(keypad_local));
    t.smm = present(e.string(meta_on));
    t.op = present(e.string(orig_pair));
    t.civis = present(e.string(cursor_invisible));
    t.cnorm = present(e.string(cursor_normal));
    t.clear = present(e.string(clear_screen));

    t.cup = present(e.string(cursor_address));
    t.home = present(e.string(cursor_home));
    t.hpa = present(e.string(column_address));
    t.vpa = present(e.string(row_address));
    t.cr = present(e.string(carriage_return));
    t.cuf1 = present(e.string(cursor_right));
    t.cuf = present(e.string(parm_right_cursor));
    t.cub1 = present(e.string(cursor_left));
    t.cub = present(e.string(parm_left_cursor));
    t.cud1 = present(e.string(cursor_down));
    t.cud = present(e.string(parm_down_cursor));
    t.cuu1 = present(e.string(cursor_up));
    t.cuu = present(e.string(parm_up_cursor));

    t.ech = present(e.string(erase_chars));
    t.el = present(e.string(clr_eol));

    t.sgr0 = present(e.string(exit_attribute_mode));
    t.bold = present(e.string(enter_bold_mode));
    t.rev = present(e.string(enter_reverse_mode));
    t.setaf = present(e.string(set_a_foreground));
    t.setab = present(e.string(set_a_background));
    t.setf = present(e.string(set_foreground));
    t.setb = present(e.string(set_background));
    t.smacs = present(e.string(enter_alt_charset_mode));
    t.rmacs = present(e.string(exit_alt_charset_mode));
    t.acsc = present(e.string(acs_chars));

    // Colours as curses counts them: a number of colours and of pairs, and a way to set both the
    // foreground and the background.
    const int colours = e.number(max_colors);
    const int colour_pairs = e.number(max_pairs);  // at most 32767 here: more than the 256 attributes need
    if (colours >= 0 && colour_pairs >= 0 && ((t.setaf && t.setab) || (t.setf && t.setb))) {
        t.colors = colours;
        t.pairs = colour_pairs;
    }

    t.am = e.boolean(auto_right_margin);
    t.xenl = e.boolean(eat_newline_glitch);
    t.bce = e.boolean(back_color_erase);
    t.msgr = e.boolean(move_standout_mode);
    t.sgr0_ends_line_drawing = t.sgr0 && t.rmacs && std::strstr(t.sgr0, t.rmacs) != nullptr;
    return t;
}

// Whether any string the writer sends has padding ($<...>), which only ncurses' tputs, with the
// terminal setupterm made, pads as the terminal wants.
bool has_padding(const TerminalCapabilities& t) {
    for (const char* s : {t.smcup, t.rmcup, t.enacs, t.csr, t.rmir, t.smam, t.rmam, t.rmkx, t.smm, t.op, t.civis,
                          t.cnorm, t.clear, t.cup, t.home, t.hpa, t.vpa, t.cr, t.cuf1, t.cuf, t.cub1, t.cub, t.cud1,
                          t.cud, t.cuu1, t.cuu, t.ech, t.el, t.sgr0, t.bold, t.rev, t.setaf, t.setab, t.setf, t.setb,
                          t.smacs, t.rmacs})
        if (s != nullptr && std::strstr(s, "$<") != nullptr) return true;
    return false;
}

// --- The program's own reading of a compiled entry ---------------------------------------------
//
// setupterm was a fifth of an interactive start-up: the user and group checks, a look at every
// directory of the database, the entry read into ncurses' tables and copied into its older ones.
// Where nothing could make ncurses read the entry otherwise, the program reads the same file
// from the same directories itself (TERM's entry as tic compiled it: a header, the names, the
// flags, the numbers, the string offsets and the strings) and takes its capabilities by the same
// places. Where anything could (TERMINFO, TERMINFO_DIRS or TERMCAP set, a single-character CC,
// a program run with other rights than its user's, an entry it does not take whole, padding in
// a string it sends), setupterm reads it as before.

#ifdef PALTROVE_TERMINFO_DIRS
constexpr char database_directories[] = PALTROVE_TERMINFO_DIRS;  // ncurses' own, colon-separated
#endif

constexpr int legacy_magic = 0432;    // numbers of 16 bits
constexpr int extended_magic = 01036;  // numbers of 32 bits
constexpr std::size_t largest_entry = 32768;
constexpr int string_count = STRCOUNT;
constexpr int boolean_count = BOOLCOUNT;
constexpr int number_count = NUMCOUNT;

struct OwnEntry {
    bool loaded = false;
    char file[largest_entry];
    const char* strings[string_count];
    signed char booleans[boolean_count];
    int numbers[number_count];
    int height = 0;  // the size as setupterm would have found it
    int width = 0;
};

OwnEntry own;

int little_16(const unsigned char* at) {
    const int value = at[0] | (at[1] << 8);
    return value >= 0x8000 ? value - 0x10000 : value;
}

std::int32_t little_32(const unsigned char* at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                     static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

bool set_in_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr;
}

// Reads the compiled entry at `path` into `own`; false where it is not whole or not as expected.
bool read_entry_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t size = 0;
    for (;;) {
        const ssize_t got = read(fd, own.file + size, sizeof own.file - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
        if (size == sizeof own.file) break;
    }
    close(fd);
    if (size < 12 || size == sizeof own.file) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(own.file);
    const int magic = little_16(bytes);
    if (magic != legacy_magic && magic != extended_magic) return false;
    const std::size_t number_bytes = magic == extended_magic ? 4 : 2;
    const int names = little_16(bytes + 2);
    const int booleans = little_16(bytes + 4);
    const int numbers = little_16(bytes + 6);
    const int strings = little_16(bytes + 8);
    const int table = little_16(bytes + 10);
    if (names <= 0 || booleans < 0 || booleans > boolean_count || numbers < 0 || numbers > number_count ||
        strings < 0 || strings > string_count || table < 0)
        return false;
    std::size_t at = 12 + static_cast<std::size_t>(names);
    const std::size_t boolean_start = at;
    at += static_cast<std::size_t>(booleans);
    if ((names + booleans) % 2 != 0) ++at;  // the numbers start on an even byte
    const std::size_t number_start = at;
    at += number_bytes * static_cast<std::size_t>(numbers);
    const std::size_t offset_start = at;
    at += 2 * static_cast<std::size_t>(strings);
    const std::size_t table_start = at;
    if (table_start + static_cast<std::size_t>(table) > size) return false;

    // The flags as the file has them, as ncurses keeps them (a cancelled one is -2).
    for (int i = 0; i < boolean_count; ++i)
        own.booleans[i] = i < booleans ? static_cast<signed char>(bytes[boolean_start + static_cast<std::size_t>(i)]) : 0;
    for (int i = 0; i < number_count; ++i) {
        int value = -1;
        if (i < numbers) {
            const unsigned char* n = bytes + number_start + number_bytes * static_cast<std::size_t>(i);
            if (number_bytes == 4)
                value = little_32(n);
            else if (n[1] == 0377 && (n[0] == 0377 || n[0] == 0376))
                value = n[0] == 0377 ? -1 : -2;  // absent, cancelled
            else
                value = n[0] | (n[1] << 8);
            // ncurses' tables of the older kind, which term.h's names read, hold shorts.
            if (value > SHRT_MAX) value = SHRT_MAX;
        }
        own.numbers[i] = value;
    }
    for (int i = 0; i < string_count; ++i) {
        own.strings[i] = nullptr;
        if (i >= strings) continue;
        const unsigned char* o = bytes + offset_start + 2 * static_cast<std::size_t>(i);
        if (o[1] == 0377 && o[0] == 0377) continue;  // absent
        if (o[1] == 0377 && o[0] == 0376) {
            own.strings[i] = reinterpret_cast<const char*>(-1);  // cancelled, as ncurses keeps it
            continue;
        }
        const int offset = o[0] | (o[1] << 8);
        if (offset == table) return false;
        if (offset > table) continue;  // past the strings: absent, as ncurses takes it
        const char* start = own.file + table_start + static_cast<std::size_t>(offset);
        // One without its NUL inside the strings is taken as absent too.
        if (std::memchr(start, '\0', static_cast<std::size_t>(table - offset)) != nullptr) own.strings[i] = start;
    }
    return true;
}

// A positive whole number from the environment, as ncurses reads LINES and COLUMNS; -1 else.
int number_from_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return -1;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value, &end, 0);
    if (errno != 0 || *end != '\0' || number < 0 || number > INT_MAX) return -1;
    return static_cast<int>(number);
}

// The terminal's size as setupterm finds it: the window's, where the terminal tells it; LINES
// and COLUMNS over that; the entry's own where there is none; 24 x 80 at the last.
void find_size(int fd) {
    const int entry_height = own.numbers[lines];
    const int entry_width = own.numbers[columns];
    int height = entry_height;
    int width = entry_width;
    if (isatty(fd)) {
        winsize size{};
        int result;
        do {
            result = ioctl(fd, TIOCGWINSZ, &size);
        } while (result < 0 && errno == EINTR);
        if (result >= 0) {
            height = size.ws_row;
            width = size.ws_col;
        }
    }
    if (const int value = number_from_environment("LINES"); value > 0) height = value;
    if (const int value = number_from_environment("COLUMNS"); value > 0) width = value;
    if (height <= 0) height = entry_height;
    if (width <= 0) width = entry_width;
    own.height = height > 0 ? height : 24;
    own.width = width > 0 ? width : 80;
}

// TERM's entry read by the program, with the directories searched in ncurses' order: the
// user's own ~/.terminfo, then the database's. False where ncurses is to read it.
bool load_own_entry(const char* type, int fd, TerminalCapabilities& caps) {
#ifndef PALTROVE_TERMINFO_DIRS
    (void)type;
    (void)fd;
    (void)caps;
    return false;
#else
    const char* name = type != nullptr ? type : std::getenv("TERM");
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr || std::strlen(name) > 255) return false;
    if (set_in_environment("TERMINFO") || set_in_environment("TERMINFO_DIRS") || set_in_environment("TERMCAP"))
        return false;
    if (const char* cc = std::getenv("CC"); cc != nullptr && std::strlen(cc) == 1) return false;
    if (getauxval(AT_SECURE) != 0) return false;

    // ncurses looks in $HOME/.terminfo first, whatever HOME is; an empty one is left to it.
    std::string directories;
    if (const char* home = std::getenv("HOME"); home != nullptr) {
        if (home[0] == '\0') return false;
        directories = std::string(home) + "/.terminfo:";
    }
    directories += database_directories;
    const std::string leaf = std::string(1, name[0]) + "/" + name;
    bool found = false;
    for (std::string_view rest = directories; !rest.empty() && !found;) {
        const std::size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (directory.empty()) continue;
        const std::string path = directory + "/" + leaf;
        if (access(path.c_str(), R_OK) != 0) continue;
        // A file that is there but not taken: ncurses would read it, or go on past it.
        if (!read_entry_file(path)) return false;
        found = true;
    }
    if (!found) return false;
    // setupterm refuses a generic or a hardcopy terminal, in words of its own.
    if (own.booleans[generic_type] != 0 || own.booleans[hard_copy] != 0) return false;
    const Entry entry{nullptr, own.strings, own.booleans, own.numbers};
    const TerminalCapabilities read = read_capabilities(entry);
    if (has_padding(read)) return false;
    find_size(fd);
    caps = read;
    own.loaded = true;
    return true;
#endif
}

}  // namespace

bool load_terminal(const char* type, int fd, TerminalCapabilities& caps) {
    if (load_own_entry(type, fd, caps)) return true;
    return load_terminal_with_setupterm(type, fd, caps);
}

bool entry_read_by_program() { return own.loaded; }

bool load_terminal_with_setupterm(const char* type, int fd, TerminalCapabilities& caps) {
    own.loaded = false;
    int status = 0;
    if (setupterm(type, fd, &status) != 0) {  // OK, in curses.h
        release_terminal();
        return false;
    }
    caps = read_capabilities(Entry{reinterpret_cast<const TERMTYPE*>(cur_term)});
    return true;
}

void loaded_terminal_size(int& height, int& width) {
    if (own.loaded) {
        height = own.height;
        width = own.width;
    } else {
        // setupterm put the size it found in the entry's lines and columns.
        height = cur_term != nullptr ? reinterpret_cast<const TERMTYPE*>(cur_term)->Numbers[lines] : 0;
        width = cur_term != nullptr ? reinterpret_cast<const TERMTYPE*>(cur_term)->Numbers[columns] : 0;
    }
    if (height < 0) height = 0;
    if (width < 0) width = 0;
}

void release_terminal() {
    own.loaded = false;
    if (cur_term != nullptr) del_curterm(cur_term);
}

}  // namespace platform
