// The platform layer on a POSIX terminal: the cell grid shown through the program's own screen
// writer (terminal_writer.h) with the strings of the terminal's terminfo entry, keys read as raw
// bytes from the terminal and decoded into PC key codes by the program's own decoder.
//
// The screen and the keys are the controlling terminal (/dev/tty), so standard output carries
// only what the program prints there: the bell characters and the closing text.
//
// The terminal's capabilities come from the terminfo database: TERM's entry read by the program
// itself from the directories ncurses searches where nothing would make ncurses read it
// otherwise, else through ncurses' terminfo library (setupterm); tparm for the parameterised
// strings the writer does not format itself, tputs for padding (terminal_capabilities.h and the
// writer). The curses window layer is not used: it kept a screen of its
// own beside the program's grid and compared the two again in its refresh, so that a start-up
// spent most of its time there. What goes to the terminal:
//   - on start, with the first frame: enacs, smcup, csr, sgr0, rmir, smam, rmkx, smm, op, and
//     civis once the program hides the cursor;
//   - each frame: the changed cells, with cursor motion, colours (setaf/setab), bold, reverse
//     video, erasures (ech, el, clear) and the line-drawing set where the locale is not UTF-8,
//     all in one write();
//   - on exit: sgr0 (and rmacs likewise), op, rmcup, rmkx, then clear and cup, so that the
//     closing text starts at the top-left corner;
//   - on a fatal signal or a stop: sgr0 (and rmacs where sgr0 leaves the line-drawing set on),
//     cnorm and rmcup, then the saved terminal modes;
//   - the bell, BEL (7), on standard output.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/character_set.h"
#include "platform/key_decoder.h"
#include "platform/key_queue.h"
#include "platform/platform.h"
#include "platform/terminal_capabilities.h"
#include "platform/terminal_writer.h"

namespace {

// --- The session's state -------------------------------------------------------------------

struct Terminal {
    bool open = false;
    int fd = -1;
    bool unicode = false;   // the locale is UTF-8: cells are shown as Unicode
    termios saved_modes{};  // as the terminal was before the program started
    termios program_modes{};

    platform::KeyDecoder decoder;
    platform::KeyQueue keys;
    long long last_input_ms = 0;

    platform::TerminalCapabilities caps;
    bool notice_shown = false;  // the size notice is on the screen for the present size

    bool cursor_on = true;
    int cursor_sent = -1;  // the visibility last sent: 1 shown, 0 hidden, -1 none sent yet
    int cursor_column = 1;
    int cursor_row = 1;
};

Terminal tty;

// Large and written in place: outside the session's struct so that resetting it stays cheap.
platform::TerminalWriter writer;
char frame_bytes[platform::frame_buffer_bytes];
platform::TerminalOutput output{frame_bytes, sizeof frame_bytes, 0, -1};

// Written by signal handlers, read by the key loop.
volatile std::sig_atomic_t size_changed = 0;
volatile std::sig_atomic_t resumed = 0;
volatile std::sig_atomic_t screen_left = 0;  // a stop handed the terminal back meanwhile

// What a signal writes to the terminal before the modes are restored; built at start-up so the
// handler needs only write() and tcsetattr(), both async-signal-safe.
char restore_sequence[128];
std::size_t restore_length = 0;

// SIGPIPE among them: the bells go to standard output, which may be a pipe nobody reads.
constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGPIPE};
struct sigaction previous_fatal[std::size(fatal_signals)];
struct sigaction previous_winch;
struct sigaction previous_cont;
struct sigaction previous_stop;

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

// A stop asked for by a signal (Ctrl-Z is a key here): the terminal is handed back as on a fatal
// signal, the process stops as it would have, and once continued the screen comes back whole.
void on_stop(int) {
    const int saved_errno = errno;
    restore_from_signal();
    screen_left = 1;
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = SIG_DFL;
    struct sigaction ours {};
    sigaction(SIGTSTP, &stop, &ours);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
    raise(SIGTSTP);
    // Continued.
    sigaction(SIGTSTP, &ours, nullptr);
    resumed = 1;
    errno = saved_errno;
}

void install_signal_handlers() {
    platform::TerminalOutput restore{restore_sequence, sizeof restore_sequence, 0, -1};
    platform::append(restore, tty.caps.sgr0);
    if (!tty.unicode && !tty.caps.sgr0_ends_line_drawing) platform::append(restore, tty.caps.rmacs);
    platform::append(restore, tty.caps.cnorm);
    platform::append(restore, tty.caps.rmcup);
    restore_length = restore.length;

    // Each handler goes in with one call that also gives back what was there before.
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_fatal_signal;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i) {
        sigaction(fatal_signals[i], &action, &previous_fatal[i]);
        // A signal the caller chose to ignore (nohup's SIGHUP) stays ignored.
        if (previous_fatal[i].sa_handler == SIG_IGN) sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
    }
    action.sa_handler = on_window_change;
    sigaction(SIGWINCH, &action, &previous_winch);
    action.sa_handler = on_resume;
    sigaction(SIGCONT, &action, &previous_cont);
    // A stop the caller left to its default; one that is ignored or handled stays so.
    action.sa_handler = on_stop;
    sigaction(SIGTSTP, &action, &previous_stop);
    if (previous_stop.sa_handler != SIG_DFL) sigaction(SIGTSTP, &previous_stop, nullptr);
}

void restore_signal_dispositions() {
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        sigaction(fatal_signals[i], &previous_fatal[i], nullptr);
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGCONT, &previous_cont, nullptr);
    sigaction(SIGTSTP, &previous_stop, nullptr);
}

// --- Modes ------------------------------------------------------------------------------------

// The modes the program runs in, as curses' raw(), noecho() and nonl() set them: every byte as
// typed, at once (Ctrl-C, Ctrl-Z and Ctrl-\ are keys, not signals; no flow control), nothing
// echoed, no translation of carriage returns and newlines either way.
termios program_modes_from(const termios& shell) {
    termios modes = shell;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ICRNL | INLCR | IGNCR);
    modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// --- Drawing ----------------------------------------------------------------------------------

bool cursor_shows() { return tty.cursor_on || tty.caps.civis == nullptr; }

// Shows the visible rows of the grid (or the size notice), sending only what changed, and
// everything waiting for the terminal with it, in one write().
void present() {
    const bool fits = writer.width >= platform::screen_columns && writer.height >= platform::visible_rows;
    if (!fits) {
        if (!tty.notice_shown) platform::write_size_notice(writer, output);
        tty.notice_shown = true;
    } else {
        tty.notice_shown = false;
        platform::write_frame(writer, output, platform::video_memory());
        if (cursor_shows()) platform::write_cursor_move(writer, output, tty.cursor_row - 1, tty.cursor_column - 1);
    }
    if (output.length > 0) platform::flush(output);
}

// Sends the cursor's visibility where it differs from what was sent last; it goes out with the
// next frame (or the exit), in its write().
void send_cursor_visibility() {
    const int wanted = tty.cursor_on ? 1 : 0;
    const char* sequence = tty.cursor_on ? tty.caps.cnorm : tty.caps.civis;
    if (wanted == tty.cursor_sent || sequence == nullptr) return;
    platform::append(output, sequence);
    tty.cursor_sent = wanted;
}

// After a resize or after the process was stopped and continued: the terminal's contents and
// modes may be anything, so draw everything again.
void handle_terminal_events() {
    if (resumed) {
        resumed = 0;
        tcsetattr(tty.fd, TCSADRAIN, &tty.program_modes);
        if (screen_left) {
            screen_left = 0;
            platform::write_screen_entry(writer, output);
        }
        tty.cursor_sent = -1;
        send_cursor_visibility();
        writer.shown_valid = false;
        writer.pen_known = false;
        tty.notice_shown = false;
    }
    if (size_changed) {
        size_changed = 0;
        winsize size{};
        if (ioctl(tty.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
            platform::resize_writer(writer, size.ws_row, size.ws_col);
        writer.shown_valid = false;
        tty.notice_shown = false;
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

// The terminal's size as setupterm found it (the window size, or LINES and COLUMNS where they
// are set, as for curses), else the window's.
void terminal_size(int& height, int& width) {
    platform::loaded_terminal_size(height, width);
    if (height <= 0 || width <= 0) {
        winsize size{};
        if (ioctl(tty.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            height = size.ws_row;
            width = size.ws_col;
        }
    }
    if (height <= 0) height = platform::visible_rows;
    if (width <= 0) width = platform::screen_columns;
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
    if (tcgetattr(tty.fd, &tty.saved_modes) != 0) {
        std::snprintf(why, static_cast<std::size_t>(why_size), "cannot use the terminal: %s",
                      std::strerror(errno));
        close(tty.fd);
        tty = Terminal{};
        return false;
    }

    // Only the character set matters to the screen (UTF-8 or not); the other categories would be
    // loaded for nothing, each a file of its own.
    tty.unicode = locale_is_utf8();

    // A terminal that has no terminfo entry, or cannot place its cursor (TERM=dumb), cannot show
    // a screen of cells.
    if (!load_terminal(nullptr, tty.fd, tty.caps) || tty.caps.cup == nullptr) {
        const char* type = std::getenv("TERM");
        std::snprintf(why, static_cast<std::size_t>(why_size), "cannot drive a terminal of type \"%s\"",
                      type ? type : "");
        release_terminal();
        close(tty.fd);
        tty = Terminal{};
        return false;
    }
    int height = 0;
    int width = 0;
    terminal_size(height, width);

    tty.program_modes = program_modes_from(tty.saved_modes);
    tcsetattr(tty.fd, TCSADRAIN, &tty.program_modes);

    // The set-up goes out with the first frame, in the same write().
    output.fd = tty.fd;
    output.length = 0;
    start_writer(writer, tty.caps, tty.unicode, height, width);
    write_screen_entry(writer, output);

    // Standard output on the terminal is line-buffered: the closing text would leave in a write()
    // per line. Buffered whole, it leaves in one, as the frames do; the bell is flushed anyway.
    if (isatty(STDOUT_FILENO)) std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);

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
    // The screen is left as the program last drew it, with the cursor where it last placed it:
    // on the normal screen, cleared, so the closing text on standard output starts there. The
    // last frame is not drawn first where the clear that follows wipes it anyway.
    if (tty.caps.clear == nullptr) present();
    write_screen_exit(writer, output, tty.cursor_row - 1, tty.cursor_column - 1);
    flush(output);
    tcsetattr(tty.fd, TCSADRAIN, &tty.saved_modes);
    restore_signal_dispositions();
    release_terminal();
    close(tty.fd);
    tty = Terminal{};
    restore_length = 0;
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
    if (tty.open) send_cursor_visibility();
}

void show_cursor() {
    tty.cursor_on = true;
    if (tty.open) send_cursor_visibility();
}

void place_cursor(int column, int row) {
    tty.cursor_column = column;
    tty.cursor_row = row;
}

}  // namespace platform
