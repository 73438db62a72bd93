// The platform layer on a POSIX terminal: the cell grid shown through ncursesw, keys read as raw
// bytes from the terminal and decoded into PC key codes by the program's own decoder.
//
// The screen and the keys are the controlling terminal (/dev/tty), so standard output carries
// only what the program prints there: the bell characters and the closing text.
//
// What goes to the terminal: whatever ncurses sends for the terminal's terminfo entry (cursor
// motion, colours through setaf/setab, bold, the line-drawing set where the locale is not UTF-8,
// civis/cnorm, smcup/rmcup). Beyond curses, the program itself writes only:
//   - on a fatal signal: sgr0, cnorm and rmcup from terminfo, then the saved terminal modes;
//   - on exit: clear and cup from terminfo, so the closing text starts at the top-left corner;
//   - the bell, BEL (7), on standard output.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <clocale>
#include <ctime>
#include <curses.h>
#include <term.h>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/key_queue.h"
#include "platform/platform.h"

namespace {

// --- The session's state -------------------------------------------------------------------

struct Terminal {
    bool open = false;
    int fd = -1;
    std::FILE* stream = nullptr;  // the same descriptor, for curses
    SCREEN* curses = nullptr;
    bool unicode = false;         // the locale is UTF-8: cells are shown as Unicode
    bool sixteen_colours = false;
    termios saved_modes{};        // as the terminal was before the program started

    platform::KeyDecoder decoder;
    platform::KeyQueue keys;
    long long last_input_ms = 0;

    platform::VideoMemory shown{};  // what the terminal shows of the grid
    bool shown_valid = false;       // false: the next present redraws every cell
    bool too_small = false;
    short pair_of_attribute[256] = {};
    short next_pair = 1;

    bool cursor_on = true;
    int cursor_column = 1;
    int cursor_row = 1;
};

Terminal tty;

// Written by signal handlers, read by the key loop.
volatile std::sig_atomic_t size_changed = 0;
volatile std::sig_atomic_t resumed = 0;

// What a fatal signal writes to the terminal before the modes are restored; built at start-up
// so the handler needs only write() and tcsetattr(), both async-signal-safe.
char restore_sequence[128];
std::size_t restore_length = 0;

// SIGPIPE among them: the bells go to standard output, which may be a pipe nobody reads.
constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGPIPE};
struct sigaction previous_fatal[std::size(fatal_signals)];
struct sigaction previous_winch;
struct sigaction previous_cont;

// --- Time ---------------------------------------------------------------------------------------

long long now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000;
}

// --- Signals ----------------------------------------------------------------------------------

void restore_from_signal() {
    if (tty.fd < 0) return;
    if (restore_length > 0) {
        ssize_t ignored = write(tty.fd, restore_sequence, restore_length);
        (void)ignored;
    }
    tcsetattr(tty.fd, TCSAFLUSH, &tty.saved_modes);
}

void on_fatal_signal(int signal_number) {
    restore_from_signal();
    // Hand the signal on to whatever was there before the program started, then raise it again
    // so the process ends (or is handled) exactly as it would have without us.
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        if (fatal_signals[i] == signal_number) sigaction(signal_number, &previous_fatal[i], nullptr);
    raise(signal_number);
}

void on_window_change(int) { size_changed = 1; }
void on_resume(int) { resumed = 1; }

// tigetstr's answer for a capability the terminal lacks (null) or that is not a string (-1).
bool usable(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

void write_capability(const char* capability) {
    if (!usable(capability)) return;
    std::size_t length = std::strlen(capability);
    while (length > 0) {
        const ssize_t written = write(tty.fd, capability, length);
        if (written <= 0) return;
        capability += written;
        length -= static_cast<std::size_t>(written);
    }
}

void append_capability(const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (!usable(value)) return;
    const std::size_t length = std::strlen(value);
    if (restore_length + length >= sizeof restore_sequence) return;
    std::memcpy(restore_sequence + restore_length, value, length);
    restore_length += length;
}

void install_signal_handlers() {
    restore_length = 0;
    append_capability("sgr0");
    append_capability("cnorm");
    append_capability("rmcup");

    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_fatal_signal;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        // A signal the caller chose to ignore (nohup's SIGHUP) stays ignored.
        if (previous_fatal[i].sa_handler == SIG_IGN) continue;
        sigaction(fatal_signals[i], &action, nullptr);
    }
    action.sa_handler = on_window_change;
    sigaction(SIGWINCH, &action, nullptr);
    action.sa_handler = on_resume;
    sigaction(SIGCONT, &action, nullptr);
}

// Saved before curses starts, which installs handlers of its own for some of these signals.
void save_signal_dispositions() {
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        sigaction(fatal_signals[i], nullptr, &previous_fatal[i]);
    sigaction(SIGWINCH, nullptr, &previous_winch);
    sigaction(SIGCONT, nullptr, &previous_cont);
}

void restore_signal_dispositions() {
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGCONT, &previous_cont, nullptr);
}

// --- Drawing ----------------------------------------------------------------------------------

// The PC's colour numbers run blue, green, cyan, red; ANSI's run red, green, yellow, blue.
constexpr short ansi_of_pc_colour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                                        COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The curses attributes for a PC attribute byte: a colour pair made on first use, and bold for a
// bright foreground where the terminal has only eight colours.
attr_t curses_attributes(std::uint8_t attribute, short& pair) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x0F;
    pair = 0;
    if (!has_colors()) {
        attr_t attrs = A_NORMAL;
        if (background != 0) attrs |= A_REVERSE;
        if (foreground & 8) attrs |= A_BOLD;
        return attrs;
    }
    attr_t attrs = A_NORMAL;
    if (tty.pair_of_attribute[attribute] == 0 && tty.next_pair < COLOR_PAIRS) {
        short fg = ansi_of_pc_colour[foreground & 7];
        short bg = ansi_of_pc_colour[background & 7];
        if (tty.sixteen_colours) {
            if (foreground & 8) fg = static_cast<short>(fg + 8);
            if (background & 8) bg = static_cast<short>(bg + 8);
        }
        init_pair(tty.next_pair, fg, bg);
        tty.pair_of_attribute[attribute] = tty.next_pair++;
    }
    pair = tty.pair_of_attribute[attribute];
    if (!tty.sixteen_colours && (foreground & 8)) attrs |= A_BOLD;
    return attrs;
}

// The line-drawing character for a box-drawing code, for terminals that cannot show Unicode.
chtype line_drawing(std::uint8_t code) {
    switch (code) {
    case 218: case 201: return ACS_ULCORNER;
    case 191: case 187: return ACS_URCORNER;
    case 192: case 200: return ACS_LLCORNER;
    case 217: case 188: return ACS_LRCORNER;
    case 196: case 205: return ACS_HLINE;
    case 179: case 186: return ACS_VLINE;
    default: return 0;
    }
}

void draw_cell(int column, int row, platform::Cell cell) {
    short pair = 0;
    const attr_t attrs = curses_attributes(cell.attribute, pair);
    if (tty.unicode) {
        wchar_t text[2] = {static_cast<wchar_t>(platform::cp437_to_unicode[cell.character]), 0};
        cchar_t wide{};
        setcchar(&wide, text, attrs, pair, nullptr);
        mvwadd_wch(stdscr, row, column, &wide);
        return;
    }
    chtype narrow = line_drawing(cell.character);
    if (narrow == 0) narrow = static_cast<unsigned char>(platform::cp437_to_ascii(cell.character));
    mvwaddch(stdscr, row, column, narrow | attrs | COLOR_PAIR(pair));
}

void show_size_notice() {
    werase(stdscr);
    wattrset(stdscr, A_NORMAL);
    mvwprintw(stdscr, 0, 0, "Paltrove needs a terminal of at least %d x %d.",
              platform::screen_columns, platform::visible_rows);
    mvwprintw(stdscr, 1, 0, "This one is %d x %d: please make it larger.", COLS, LINES);
    wrefresh(stdscr);
}

// Shows the visible rows of the grid, sending only the cells that changed since the last time.
void present() {
    const bool fits = COLS >= platform::screen_columns && LINES >= platform::visible_rows;
    if (!fits) {
        tty.too_small = true;
        show_size_notice();
        tty.shown_valid = false;
        return;
    }
    if (tty.too_small) {
        tty.too_small = false;
        werase(stdscr);
    }
    const platform::VideoMemory& cells = platform::video_memory();
    for (int index = 0; index < platform::screen_columns * platform::visible_rows; ++index) {
        const platform::Cell cell = cells[index];
        const platform::Cell old = tty.shown[index];
        if (tty.shown_valid && cell.character == old.character && cell.attribute == old.attribute)
            continue;
        draw_cell(index % platform::screen_columns, index / platform::screen_columns, cell);
        tty.shown[index] = cell;
    }
    tty.shown_valid = true;
    wmove(stdscr, tty.cursor_row - 1, tty.cursor_column - 1);
    wrefresh(stdscr);
}

// After a resize or after the process was stopped and continued: the terminal's contents and
// modes may be anything, so draw everything again.
void handle_terminal_events() {
    if (resumed) {
        resumed = 0;
        reset_prog_mode();
        curs_set(tty.cursor_on ? 1 : 0);
        clearok(curscr, TRUE);
        tty.shown_valid = false;
    }
    if (size_changed) {
        size_changed = 0;
        winsize size{};
        if (ioctl(tty.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            resizeterm(size.ws_row, size.ws_col);
        clearok(curscr, TRUE);
        tty.shown_valid = false;
    }
}

// --- Keys -------------------------------------------------------------------------------------

void push_keys(const platform::Key* keys, int count) {
    for (int i = 0; i < count; ++i) platform::push_key(tty.keys, keys[i]);
}

// The terminal is gone (hung up, or closed under us): nobody can answer, so leave.
[[noreturn]] void terminal_lost() {
    platform::close_session();
    std::exit(1);
}

// Reads what the terminal has sent, at most as many bytes as the queue can take.
void read_input() {
    std::uint8_t bytes[16];
    const ssize_t got = read(tty.fd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (got <= 0) terminal_lost();
    const long long now = now_ms();
    int elapsed = static_cast<int>(now - tty.last_input_ms);
    tty.last_input_ms = now;
    for (ssize_t i = 0; i < got; ++i) {
        platform::Key keys[platform::max_keys_per_step];
        push_keys(keys, platform::decode_byte(tty.decoder, bytes[i], elapsed, keys));
        elapsed = 0;
    }
}

// Waits for input for at most `timeout_ms` (-1: no limit). Returns whether bytes are there.
bool wait_for_input(int timeout_ms) {
    pollfd waiting{tty.fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, timeout_ms);
    if (ready < 0) return false;  // interrupted by a signal: the caller looks at the flags
    if (ready > 0 && (waiting.revents & (POLLERR | POLLNVAL))) terminal_lost();
    return ready > 0;
}

// Gives up a held partial sequence whose escape delay has run out.
void decode_silence_if_due() {
    const int elapsed = static_cast<int>(now_ms() - tty.last_input_ms);
    if (elapsed < tty.decoder.escape_delay_ms) return;
    platform::Key keys[platform::max_keys_per_step];
    push_keys(keys, platform::decode_silence(tty.decoder, elapsed, keys));
    tty.last_input_ms = now_ms();
}

}  // namespace

namespace platform {

bool open_session(char* why, int why_size) {
    if (tty.open) return true;
    tty.fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty.fd < 0) {
        std::snprintf(why, static_cast<std::size_t>(why_size),
                      "no terminal to run in (it needs an interactive terminal of %d x %d)",
                      screen_columns, visible_rows);
        return false;
    }
    tty.stream = fdopen(tty.fd, "r+");
    if (tty.stream == nullptr || tcgetattr(tty.fd, &tty.saved_modes) != 0) {
        std::snprintf(why, static_cast<std::size_t>(why_size), "cannot use the terminal: %s",
                      std::strerror(errno));
        if (tty.stream) std::fclose(tty.stream); else close(tty.fd);
        tty = Terminal{};
        return false;
    }

    // Only the character set matters to the screen (UTF-8 or not, and ncurses' wide output);
    // the other categories would be loaded for nothing, each a file of its own.
    std::setlocale(LC_CTYPE, "");
    tty.unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    save_signal_dispositions();
    tty.curses = newterm(nullptr, tty.stream, tty.stream);
    // A terminal that cannot place its cursor (TERM=dumb) cannot show a screen of cells.
    if (tty.curses == nullptr || !usable(tigetstr(const_cast<char*>("cup")))) {
        if (tty.curses != nullptr) {
            endwin();
            delscreen(tty.curses);
        }
        const char* type = std::getenv("TERM");
        std::snprintf(why, static_cast<std::size_t>(why_size),
                      "cannot drive a terminal of type \"%s\"", type ? type : "");
        std::fclose(tty.stream);
        tty = Terminal{};
        restore_signal_dispositions();
        return false;
    }
    // Until a screen has once been left and resumed, ncurses 6.4 flushes its output after every
    // cursor movement: a frame went out in some twenty write() calls instead of one, and the
    // first frame came the later for it. Leaving the screen at once puts it in its resumed
    // state; before raw mode is set, so that the modes set below are the ones it resumes with.
    endwin();
    raw();         // Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals; no flow control
    noecho();
    nonl();
    meta(stdscr, TRUE);
    typeahead(-1);  // finish every frame even when keys are waiting
    leaveok(stdscr, FALSE);
    // Enters the screen again, blank. Before the cursor is hidden: a terminal that keeps the
    // cursor's visibility with the alternate screen would bring a hidden cursor back on exit.
    // Before start_color: a resume with colours on also sends orig_colors, which resets the
    // user's palette. The first frame is then drawn whole, over a screen cleared in its colours.
    wrefresh(stdscr);
    clearok(curscr, TRUE);
    if (has_colors()) {
        start_color();
        tty.sixteen_colours = COLORS >= 16;
    }

    tty.decoder = KeyDecoder{};
    tty.decoder.utf8 = tty.unicode;
    tty.decoder.escape_delay_ms = escape_delay_from(std::getenv("ESCDELAY"));
    tty.last_input_ms = now_ms();
    tty.open = true;
    install_signal_handlers();
    return true;
}

void close_session() {
    if (!tty.open) return;
    present();
    endwin();
    // The program leaves the screen cleared with the cursor where it last placed it, so the
    // closing text on standard output starts there. Written directly: curses is done with the
    // terminal and would only buffer it.
    write_capability(tigetstr(const_cast<char*>("clear")));
    if (const char* move = tigetstr(const_cast<char*>("cup")); usable(move))
        write_capability(tiparm(move, tty.cursor_row - 1, tty.cursor_column - 1));
    restore_signal_dispositions();
    delscreen(tty.curses);
    std::fclose(tty.stream);
    tty = Terminal{};
}

int read_key() {
    if (tty.keys.count > 0) return pop_code(tty.keys);
    present();
    while (tty.keys.count == 0) {
        if (size_changed || resumed) {
            handle_terminal_events();
            present();
        }
        int timeout = -1;
        if (decoder_holds_partial(tty.decoder)) {
            const int waited = static_cast<int>(now_ms() - tty.last_input_ms);
            timeout = waited >= tty.decoder.escape_delay_ms ? 0 : tty.decoder.escape_delay_ms - waited;
        }
        if (wait_for_input(timeout))
            read_input();
        else if (timeout >= 0)
            decode_silence_if_due();
    }
    return pop_code(tty.keys);
}

bool key_waiting() {
    if (tty.keys.count > 0) return true;
    if (wait_for_input(0)) read_input();
    return tty.keys.count > 0 || decoder_holds_partial(tty.decoder);
}

void ring_bell() {
    std::fputc(7, stdout);
    // On a terminal the bell must sound now; in a redirected file it may wait in the buffer.
    if (isatty(STDOUT_FILENO)) std::fflush(stdout);
}

void hide_cursor() {
    tty.cursor_on = false;
    if (tty.open) curs_set(0);
}

void show_cursor() {
    tty.cursor_on = true;
    if (tty.open) curs_set(1);
}

void place_cursor(int column, int row) {
    tty.cursor_column = column;
    tty.cursor_row = row;
}

}  // namespace platform
