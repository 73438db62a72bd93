/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm emulator, whose
 * screen, colours and cursor can then be read. start_program builds the emulator and forks; after
 * it send_bytes types, and the waiting functions call pump, the one place here that reads the
 * terminal. The screen therefore moves on only while one of them runs, and the reading functions
 * show it as of the last pump. All state is in PtyTerminal, where a negative exit_status means the
 * child has not been reaped. Rows and columns count from 1 here, from 0 in libvterm.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vterm.h>

#include "support/utf8.h"

namespace {

int on_bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells;
    return 1;
}

int on_property(VTermProp property, VTermValue* value, void* user) {
    auto* terminal = static_cast<PtyTerminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursor_visible = value->boolean;
    if (property == VTERM_PROP_ALTSCREEN) terminal->alternate_screen = value->boolean;
    return 1;
}

VTermScreenCallbacks callbacks() {
    VTermScreenCallbacks c{};
    c.settermprop = on_property;
    c.bell = on_bell;
    return c;
}
// libvterm keeps the pointer it is given, not a copy, so the table has to outlive every emulator.
const VTermScreenCallbacks screen_callbacks = callbacks();

// Gives -1 for the terminal's default colour, else the palette index. The default is tested first
// because libvterm marks it with a flag beside an ordinary indexed or RGB value, which would
// otherwise be returned as if the program had chosen it.
int colour_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct RGB colour: the program never sends one
}

enum class Pumped { data, nothing, closed };

// Reads whatever arrives within `wait_ms` and feeds it to the emulator.
Pumped pump(PtyTerminal& terminal, int wait_ms) {
    pollfd ready{terminal.master, POLLIN, 0};
    // A poll that fails, say interrupted by a signal, counts as nothing arrived, so the callers
    // simply try again until their deadline.
    if (poll(&ready, 1, wait_ms) <= 0) return Pumped::nothing;
    char buffer[4096];
    const ssize_t got = read(terminal.master, buffer, sizeof buffer);
    // On Linux, reading the master fails with EIO once no process holds the other side open, so an
    // error here is the usual sign of the end.
    if (got <= 0) return Pumped::closed;
    terminal.bytes_received += got;
    terminal.received.append(buffer, static_cast<std::size_t>(got));
    vterm_input_write(terminal.vt, buffer, static_cast<std::size_t>(got));
    return Pumped::data;
}

}  // namespace

// Kills only a child not yet reaped: once waitpid has returned its status, the id may belong to
// another process. The wait after the kill keeps a zombie from staying behind.
PtyTerminal::~PtyTerminal() {
    if (pid > 0 && exit_status < 0) {
        // The whole process group: the program's child too when it runs under a prefix that
        // forks (strace). forkpty made the child a session leader, so its id names the group.
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (vt) vterm_free(vt);
}

// Needs a fresh terminal that stays at its address, since the callbacks keep a pointer to it. True
// means only that the fork succeeded: a failed setup step shows later as exit code 126, a failed
// execve as 127.
bool start_program(PtyTerminal& terminal, const std::string& program, const PtyOptions& options) {
    terminal.vt = vterm_new(options.rows, options.columns);
    vterm_set_utf8(terminal.vt, 1);
    terminal.screen = vterm_obtain_screen(terminal.vt);
    vterm_screen_enable_altscreen(terminal.screen, 1);
    vterm_screen_set_callbacks(terminal.screen, &screen_callbacks, &terminal);
    vterm_screen_reset(terminal.screen, 1);

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    const pid_t pid = forkpty(&terminal.master, nullptr, nullptr, &size);
    if (pid < 0) return false;
    if (pid == 0) {
        // Written before any redirection below, so the preamble reaches the emulator ahead of the
        // program's output. The child leaves by _exit so that the test runner's exit handlers and
        // buffered output do not run twice.
        if (!options.preamble.empty() &&
            write(STDOUT_FILENO, options.preamble.data(), options.preamble.size()) < 0)
            _exit(126);
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
        signal(SIGPIPE, SIG_DFL);  // as a shell starts a program, whatever the test runner had
        if (options.stdout_to_broken_pipe) {
            int ends[2];
            if (pipe(ends) != 0) _exit(126);
            // With no read end left, each write to standard output raises SIGPIPE, or fails with
            // EPIPE where that is ignored.
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
        }
        if (!options.stdout_file.empty()) {
            const int out = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0) _exit(126);
            dup2(out, STDOUT_FILENO);
            close(out);
        }
        // The caller's settings replace the defaults of the same name.
        std::vector<std::string> environment = options.environment;
        for (const char* fallback : {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"}) {
            // The name keeps its equals sign: "LANG=C.UTF-8" gives "LANG=", which an entry for
            // LANGUAGE does not begin with. Nothing is inherited from the test runner's own
            // environment.
            const std::string name = std::string(fallback).substr(0, std::strchr(fallback, '=') - fallback + 1);
            bool given = false;
            for (const std::string& entry : environment) given = given || entry.rfind(name, 0) == 0;
            if (!given) environment.push_back(fallback);
        }
        // These pointers lead into the strings of environment, so nothing may be added to it from
        // here on.
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        // With a prefix, its first word is what gets executed and the program becomes an argument.
        // execve does not search PATH, so that first word must be a path.
        std::vector<std::string> words = options.prefix;
        words.push_back(program);
        words.insert(words.end(), options.arguments.begin(), options.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    terminal.pid = pid;
    return true;
}

void send_bytes(PtyTerminal& terminal, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = write(terminal.master, bytes.data() + sent, bytes.size() - sent);
        // Gives up silently; a caller notices only when the screen does not change as expected.
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// The condition is tested before any reading, so one that already holds returns at once, even with
// a timeout of zero.
bool wait_until(PtyTerminal& terminal, const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (pump(terminal, 10) == Pumped::closed) return done();
    }
    return true;
}

// Returns once `quiet` has passed since the last bytes: with 50 ms, output at 0 and 30 ms ends the
// wait at about 80. Running into the timeout looks the same to the caller.
void settle(PtyTerminal& terminal, std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto last = std::chrono::steady_clock::now();
    long long seen = terminal.bytes_received;
    while (std::chrono::steady_clock::now() < deadline) {
        if (pump(terminal, 10) == Pumped::closed) return;
        if (terminal.bytes_received != seen) {
            seen = terminal.bytes_received;
            last = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - last >= quiet) {
            return;
        }
    }
}

void take_in_pending(PtyTerminal& terminal) {
    while (pump(terminal, 0) == Pumped::data) {
    }
}

bool wait_for_exit(PtyTerminal& terminal, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (terminal.exit_status < 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Reading goes on while waiting, because a program blocked on a full pseudo-terminal would
        // never exit. The status stored below is waitpid's raw one, to be taken apart with
        // WIFEXITED and its kin.
        pump(terminal, 10);
        int status = 0;
        if (waitpid(terminal.pid, &status, WNOHANG) == terminal.pid) terminal.exit_status = status;
    }
    // Ended: take in what is still in the pseudo-terminal.
    while (pump(terminal, 50) == Pumped::data) {
    }
    return true;
}

// Changes the emulator only: the pseudo-terminal keeps its size, and the program gets no SIGWINCH
// from this.
void resize_emulator(PtyTerminal& terminal, int columns, int rows) { vterm_set_size(terminal.vt, rows, columns); }

ScreenCell cell_at(PtyTerminal& terminal, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(terminal.screen, VTermPos{row - 1, column - 1}, &cell);
    // A cell never written holds 0 and is given as a space, so text searches can match across it.
    return ScreenCell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                      colour_index(cell.fg, true), colour_index(cell.bg, false), cell.attrs.bold != 0};
}

namespace {

// Unlike colour_index, this keeps the components of a direct RGB colour; a default colour leaves
// the result as constructed.
CellColour colour_of(const VTermColor& colour, bool foreground) {
    CellColour result;
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return result;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
        result.kind = CellColour::Kind::indexed;
        result.index = colour.indexed.idx;
    } else {
        result.kind = CellColour::Kind::rgb;
        result.red = colour.rgb.red;
        result.green = colour.rgb.green;
        result.blue = colour.rgb.blue;
    }
    return result;
}

}  // namespace

CellColours cell_colours_at(PtyTerminal& terminal, int column, int row) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(terminal.screen, VTermPos{row - 1, column - 1}, &cell);
    return {colour_of(cell.fg, true), colour_of(cell.bg, false)};
}

std::string row_text(PtyTerminal& terminal, int row) {
    int columns = 0, rows = 0;
    vterm_get_size(terminal.vt, &rows, &columns);
    std::string text;
    for (int column = 1; column <= columns; ++column) append_utf8(text, cell_at(terminal, column, row).character);
    return text;
}

// Searches row by row, so text that wraps onto the next row is not found. Rows keep their trailing
// blanks, which lets a text ending in a space match.
bool screen_shows(PtyTerminal& terminal, const std::string& text) {
    int columns = 0, rows = 0;
    vterm_get_size(terminal.vt, &rows, &columns);
    for (int row = 1; row <= rows; ++row)
        if (row_text(terminal, row).find(text) != std::string::npos) return true;
    return false;
}

std::string screen_text(PtyTerminal& terminal) {
    int columns = 0, rows = 0;
    vterm_get_size(terminal.vt, &rows, &columns);
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        std::string line = row_text(terminal, row);
        // For a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
        // line is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

int cursor_column(PtyTerminal& terminal) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.vt), &position);
    return position.col + 1;
}

int cursor_row(PtyTerminal& terminal) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal.vt), &position);
    return position.row + 1;
}
