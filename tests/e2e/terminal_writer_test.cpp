// The screen writer's bytes read back by a terminal emulator (libvterm): whatever motions,
// erasures and attributes it chooses, the emulator's screen must come out as the cells say, and
// a frame that changes nothing must send nothing. The capabilities are those of real terminfo
// entries, loaded by setupterm as the program loads them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>
#include <vterm.h>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_writer.h"

namespace {

using platform::Cell;
using platform::VideoMemory;

constexpr int columns = platform::screen_columns;
constexpr int rows = platform::visible_rows;

struct Setting {
    const char* type;
    bool unicode;
};

// What each setting covers: sixteen colours; eight with bold for the bright ones; the
// line-drawing set where the locale is not UTF-8; no colours at all (reverse video); capability
// strings with padding ($<n>), which must never reach the terminal.
const Setting settings[] = {
    {"xterm-256color", true}, {"xterm", true}, {"xterm-256color", false}, {"xterm-mono", true}, {"vt100", false},
};

int ansi(int pc_colour) {
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return order[pc_colour & 7] + (pc_colour & 8);
}

// What the emulator should show for a code: the VT100 line-drawing set shows single lines.
char32_t expected_character(std::uint8_t code, bool unicode) {
    if (unicode) return platform::cp437_to_unicode[code];
    switch (code) {
    case 218: case 201: return U'\u250C';
    case 191: case 187: return U'\u2510';
    case 192: case 200: return U'\u2514';
    case 217: case 188: return U'\u2518';
    case 196: case 205: return U'\u2500';
    case 179: case 186: return U'\u2502';
    default: return static_cast<unsigned char>(platform::cp437_to_ascii(code));
    }
}

struct Emulated {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    Emulated() {
        vt = vterm_new(rows, columns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_enable_altscreen(screen, 1);
        vterm_screen_reset(screen, 1);
    }
    ~Emulated() { vterm_free(vt); }
    Emulated(const Emulated&) = delete;
    Emulated& operator=(const Emulated&) = delete;
};

struct Fixture {
    platform::TerminalCapabilities caps;
    platform::TerminalWriter writer;
    std::vector<char> bytes = std::vector<char>(platform::frame_buffer_bytes);
    platform::TerminalOutput out{bytes.data(), bytes.size(), 0, -1};
    Emulated emulator;
    bool unicode = true;

    bool load(const Setting& setting) {
        const int null = open("/dev/null", O_RDWR);
        const bool loaded = platform::load_terminal(setting.type, null, caps);
        close(null);
        if (!loaded) return false;
        unicode = setting.unicode;
        platform::start_writer(writer, caps, unicode, rows, columns);
        platform::write_screen_entry(writer, out);
        return true;
    }
    ~Fixture() { platform::release_terminal(); }

    // Hands what the writer gathered to the emulator; returns its length.
    std::size_t deliver() {
        const std::string sent(out.bytes, out.length);
        vterm_input_write(emulator.vt, sent.data(), sent.size());
        out.length = 0;
        EXPECT_EQ(sent.find("$<"), std::string::npos) << "padding sent as text";
        return sent.size();
    }

    std::size_t frame(const VideoMemory& cells) {
        platform::write_frame(writer, out, cells);
        return deliver();
    }

    // Every cell of the visible rows as the cells say.
    void expect_screen(const VideoMemory& cells, const std::string& when) {
        int wrong = 0;
        for (int row = 0; row < rows && wrong < 3; ++row) {
            for (int column = 0; column < columns && wrong < 3; ++column) {
                const Cell cell = cells[static_cast<std::size_t>(row * columns + column)];
                VTermScreenCell shown{};
                vterm_screen_get_cell(emulator.screen, VTermPos{row, column}, &shown);
                const char32_t character = shown.chars[0] == 0 ? U' ' : static_cast<char32_t>(shown.chars[0]);
                const char32_t wanted = expected_character(cell.character, unicode);
                const int foreground = cell.attribute & 0x0F;
                const int background = cell.attribute >> 4;
                const bool blank = wanted == U' ';
                bool right = character == wanted;
                if (caps.colors < 0) {
                    right = right && VTERM_COLOR_IS_DEFAULT_BG(&shown.bg) && shown.attrs.reverse == (background != 0) &&
                            (blank || shown.attrs.bold == ((foreground & 8) != 0));
                } else {
                    const bool sixteen = caps.colors >= 16;
                    const int fg = sixteen ? ansi(foreground) : ansi(foreground & 7);
                    const int bg = sixteen ? ansi(background) : ansi(background & 7);
                    right = right && VTERM_COLOR_IS_INDEXED(&shown.fg) && VTERM_COLOR_IS_INDEXED(&shown.bg) &&
                            shown.fg.indexed.idx == fg && shown.bg.indexed.idx == bg && !shown.attrs.reverse &&
                            (blank || shown.attrs.bold == (!sixteen && (foreground & 8) != 0));
                }
                if (!right) {
                    ++wrong;
                    ADD_FAILURE() << when << ": cell " << column + 1 << "," << row + 1 << " of code " << int(cell.character)
                                  << " and attribute " << int(cell.attribute) << " shows U+" << std::hex
                                  << std::uint32_t(character) << std::dec << " fg " << int(shown.fg.indexed.idx) << " bg "
                                  << int(shown.bg.indexed.idx) << " bold " << shown.attrs.bold << " reverse "
                                  << shown.attrs.reverse;
                }
            }
        }
    }
};

// A small fixed sequence of pseudo-random numbers: the same frames every run.
struct Random {
    std::uint32_t state;
    int below(int n) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
    }
};

// Characters the program's screens are made of: box lines single and double, blanks (32, 0 and
// the no-break space 255), letters, shades and a few others.
const std::uint8_t characters[] = {218, 191, 192, 217, 196, 179, 201, 187, 200, 188, 205, 186, ' ', ' ', ' ', 0,
                                   255, 'A', 'q', 'z', '3', '.', 176, 219, 130, 1, 227};

// Applies a few changes such as screens make: rectangles filled (boxes, blank areas), runs of
// text, single cells.
void change(VideoMemory& cells, Random& random) {
    // Backgrounds black, blue and bright cyan, every foreground: 48 attributes, fewer than the
    // colour pairs of an eight-colour xterm.
    constexpr int backgrounds[] = {0, 1, 11};
    const int changes = 1 + random.below(4);
    for (int n = 0; n < changes; ++n) {
        const std::uint8_t attribute = static_cast<std::uint8_t>(backgrounds[random.below(3)] << 4 | random.below(16));
        const int left = random.below(columns);
        const int top = random.below(rows);
        const int width = 1 + random.below(columns - left);
        const int height = 1 + random.below(rows - top);
        const int kind = random.below(3);
        for (int row = top; row < top + (kind == 0 ? height : 1); ++row) {
            for (int column = left; column < left + (kind == 2 ? 1 : width); ++column) {
                const std::uint8_t character =
                    kind == 0 && random.below(4) != 0 ? ' ' : characters[random.below(std::size(characters))];
                cells[static_cast<std::size_t>(row * columns + column)] = Cell{character, attribute};
            }
        }
    }
}

VideoMemory blank_screen() {
    VideoMemory cells{};
    for (Cell& cell : cells) cell = Cell{' ', 0x07};
    return cells;
}

TEST(TerminalWriter, EveryFrameShowsTheCellsOnEachTerminal) {
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::string(setting.type) + (setting.unicode ? ", UTF-8" : ", not UTF-8"));
        Fixture f;
        ASSERT_TRUE(f.load(setting)) << "no terminfo entry";
        Random random{12345};
        VideoMemory cells = blank_screen();
        change(cells, random);
        f.frame(cells);
        f.expect_screen(cells, "first frame");
        for (int frame = 1; frame <= 60 && !::testing::Test::HasFailure(); ++frame) {
            change(cells, random);
            f.frame(cells);
            f.expect_screen(cells, "frame " + std::to_string(frame));
        }
    }
}

TEST(TerminalWriter, AnUnchangedFrameSendsNothingAndTheCursorGoesWhereAsked) {
    for (const Setting& setting : settings) {
        SCOPED_TRACE(setting.type);
        Fixture f;
        ASSERT_TRUE(f.load(setting));
        Random random{777};
        VideoMemory cells = blank_screen();
        change(cells, random);
        f.frame(cells);
        EXPECT_EQ(f.frame(cells), 0u);
        // A code with the same glyph as the one shown is no change either.
        for (Cell& cell : cells)
            if (cell.character == ' ') cell.character = 0;
        EXPECT_EQ(f.frame(cells), 0u);

        for (const auto& [column, row] : {std::pair{0, 0}, {79, 24}, {3, 24}, {40, 12}, {41, 12}, {0, 12}, {79, 0}}) {
            platform::write_cursor_move(f.writer, f.out, row, column);
            f.deliver();
            VTermPos position{};
            vterm_state_get_cursorpos(vterm_obtain_state(f.emulator.vt), &position);
            EXPECT_EQ(position.row, row) << column << "," << row;
            EXPECT_EQ(position.col, column) << column << "," << row;
        }
        f.expect_screen(cells, "after the cursor's moves");
    }
}

TEST(TerminalWriter, AResizeDrawsTheWholeScreenAgain) {
    Fixture f;
    ASSERT_TRUE(f.load(settings[0]));
    Random random{99};
    VideoMemory cells = blank_screen();
    change(cells, random);
    f.frame(cells);
    // The emulator lost its contents, as a terminal may on a resize.
    vterm_screen_reset(f.emulator.screen, 1);
    platform::resize_writer(f.writer, rows, columns);
    f.frame(cells);
    f.expect_screen(cells, "after the resize");
}

// As with curses: a colour pair for each attribute in the order first drawn, and once the
// terminal's pairs are used up, pair 0, white on black (bold still for a bright foreground).
TEST(TerminalWriter, AttributesBeyondTheColourPairsShowInPairZero) {
    Fixture f;
    ASSERT_TRUE(f.load(settings[1]));  // xterm: 8 colours, 64 pairs
    ASSERT_EQ(f.caps.pairs, 64);
    VideoMemory cells = blank_screen();  // 0x07 takes the first pair
    for (int i = 0; i < 100; ++i)
        cells[static_cast<std::size_t>(2 * columns + i)] = Cell{'x', static_cast<std::uint8_t>(0x10 + i)};
    f.frame(cells);
    for (int i = 0; i < 100; ++i) {
        VTermScreenCell shown{};
        vterm_screen_get_cell(f.emulator.screen, VTermPos{2 + i / columns, i % columns}, &shown);
        const int attribute = 0x10 + i;
        const bool paired = i < 62;
        EXPECT_EQ(shown.fg.indexed.idx, paired ? ansi(attribute & 7) : 7) << i;
        EXPECT_EQ(shown.bg.indexed.idx, paired ? ansi((attribute >> 4) & 7) : 0) << i;
        EXPECT_EQ(shown.attrs.bold, (attribute & 8) != 0) << i;
    }
}

struct NoticeCase {
    int width;
    int height;
    std::vector<std::string> lines;  // the rows from the top, trailing blanks left out
};

// Each line from the start of its row, wrapping at the right edge and stopping at the bottom:
// the second line is written over what the first left on its row.
const NoticeCase notice_cases[] = {
    {60, 20, {"Paltrove needs a terminal of at least 80 x 25.", "This one is 60 x 20: please make it larger."}},
    {30, 10, {"Paltrove needs a terminal of a", "This one is 30 x 10: please ma", "ke it larger."}},
    {20, 2, {"Paltrove needs a ter", "This one is 20 x 2:"}},
    {100, 1, {"Paltrove needs a terminal of at least 80 x 25."}},
};

TEST(TerminalWriter, TheSizeNoticeWrapsAsInAWindow) {
    for (const NoticeCase& c : notice_cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Fixture f;
        ASSERT_TRUE(f.load(settings[0]));
        vterm_set_size(f.emulator.vt, c.height, c.width);
        platform::resize_writer(f.writer, c.height, c.width);
        platform::write_size_notice(f.writer, f.out);
        f.deliver();
        for (int row = 0; row < c.height; ++row) {
            std::string text;
            for (int column = 0; column < c.width; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(f.emulator.screen, VTermPos{row, column}, &cell);
                text.push_back(cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]));
            }
            text.erase(text.find_last_not_of(' ') + 1);
            EXPECT_EQ(text, row < static_cast<int>(c.lines.size()) ? c.lines[static_cast<std::size_t>(row)] : "")
                << "row " << row + 1;
        }
    }
}

}  // namespace
