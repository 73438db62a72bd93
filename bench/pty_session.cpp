#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vterm.h>

#include "spawn_client.h"
#include "support/utf8.h"

namespace {

// Bytes for the program, as a terminal sends them: the keys typed, and what the emulator
// answers (cursor position reports and the like), as a real terminal would.
void write_to_program(const char* bytes, std::size_t length, void* user) {
    auto* session = static_cast<Session*>(user);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t n = write(session->master, bytes + sent, length - sent);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

int colour_code(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return 0x1000000 | (colour.rgb.red << 16) | (colour.rgb.green << 8) | colour.rgb.blue;
}

Snapshot take_snapshot(Session& session) {
    Snapshot shot;
    vterm_get_size(session.vt, &shot.rows, &shot.columns);
    shot.cells.reserve(static_cast<std::size_t>(shot.rows * shot.columns));
    for (int row = 0; row < shot.rows; ++row) {
        for (int column = 0; column < shot.columns; ++column) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(session.screen, VTermPos{row, column}, &cell);
            shot.cells.push_back(CellLook{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]),
                                          colour_code(cell.fg, true), colour_code(cell.bg, false),
                                          cell.attrs.bold != 0, cell.attrs.reverse != 0});
        }
    }
    return shot;
}

void reap(Session& session, int wait_ms = 0) {
    if (session.ended || session.pid <= 0) return;
    spawn::Exit exit;
    if (spawn::await_exit(wait_ms, exit)) {
        session.ended = true;
        session.status = exit.status;
        session.usage = exit.usage;
        session.exited = exit.ended;
    }
}

struct Chunk {
    Clock::time_point at;
    std::string bytes;
};

// Reads everything the program has written by now, waiting at most `wait_ms` for the first
// byte. Each read is stamped when it returned, before anything is done with it, so that the
// emulator's work does not delay the clock. Sets `closed` when the terminal has no writer left.
std::vector<Chunk> read_available(Session& session, int wait_ms, bool& closed) {
    std::vector<Chunk> chunks;
    pollfd ready{session.master, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) return chunks;
    for (;;) {
        char buffer[65536];
        const ssize_t got = read(session.master, buffer, sizeof buffer);
        const Clock::time_point at = Clock::now();
        if (got > 0) {
            chunks.push_back(Chunk{at, std::string(buffer, static_cast<std::size_t>(got))});
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) {
            // Nothing more just now; take what follows within a few microseconds as the same burst.
            pollfd more{session.master, POLLIN, 0};
            if (poll(&more, 1, 0) > 0) continue;
            return chunks;
        }
        closed = true;  // EIO: every descriptor of the terminal's far side is closed
        return chunks;
    }
}

void feed(Session& session, const Chunk& chunk) {
    vterm_input_write(session.vt, chunk.bytes.data(), chunk.bytes.size());
    session.bytes_received += static_cast<long long>(chunk.bytes.size());
    session.last_byte = chunk.at;
    session.received += chunk.bytes;
}

double milliseconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

Session::~Session() {
    if (pid > 0 && !ended) {
        kill(-pid, SIGKILL);  // the program leads its own process group (forkpty made a session)
        reap(*this, -1);
    }
    if (master >= 0) close(master);
    if (vt) vterm_free(vt);
}

bool start_session(Session& session, const std::vector<std::string>& argv, const SessionOptions& options) {
    session.vt = vterm_new(options.rows, options.columns);
    vterm_set_utf8(session.vt, 1);
    vterm_output_set_callback(session.vt, write_to_program, &session);
    session.screen = vterm_obtain_screen(session.vt);
    vterm_screen_enable_altscreen(session.screen, 1);
    vterm_screen_reset(session.screen, 1);
    session.shown = take_snapshot(session);

    // The spawner starts the clock just before its fork.
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    environment.insert(environment.end(), options.environment.begin(), options.environment.end());

    spawn::Launch launch;
    launch.argv = argv;
    launch.environment = std::move(environment);
    launch.directory = options.directory;
    launch.in_terminal = true;
    launch.rows = options.rows;
    launch.columns = options.columns;
    spawn::Launched launched;
    if (!spawn::launch(launch, launched)) return false;
    session.started = launched.started;
    session.pid = launched.pid;
    session.master = launched.master;
    if (session.master < 0) return false;
    fcntl(session.master, F_SETFL, fcntl(session.master, F_GETFL) | O_NONBLOCK);
    return true;
}

void send_keys(Session& session, const std::string& keys) { write_to_program(keys.data(), keys.size(), &session); }

Answer await_answer(Session& session, const std::string& keys,
                    const std::function<bool(const Session&)>& expected, const Waiting& waiting) {
    Answer answer;
    answer.before = session.shown;
    const long long bytes_before = keys.empty() ? 0 : session.bytes_received;
    const Clock::time_point origin = keys.empty() ? session.started : Clock::now();
    if (!keys.empty()) write_to_program(keys.data(), keys.size(), &session);

    Clock::time_point last_change = origin;
    Clock::time_point last_byte = origin;
    bool closed = false;
    for (;;) {
        const bool was_closed = closed;
        const std::vector<Chunk> chunks = read_available(session, 2, closed);
        const Clock::time_point read_done = Clock::now();
        for (const Chunk& chunk : chunks) {
            feed(session, chunk);
            last_byte = chunk.at;
            Snapshot now_shown = take_snapshot(session);
            if (!(now_shown == session.shown)) {
                session.shown = std::move(now_shown);
                last_change = chunk.at;
                answer.bytes_to_answer = session.bytes_received - bytes_before;
            }
        }
        // A program that ends hands the terminal back: what the user sees next is the shell, so
        // the end counts as the last change of the screen.
        if (closed && !was_closed && read_done > last_change) last_change = read_done;
        reap(session);
        if (!answer.answered && expected(session)) answer.answered = true;
        const Clock::time_point now = Clock::now();
        if (answer.answered && now - last_byte >= waiting.quiet) break;
        if (closed && session.ended) break;
        if (now - origin >= waiting.limit) break;
    }
    answer.milliseconds = milliseconds_between(origin, last_change);
    answer.bytes = session.bytes_received - bytes_before;
    answer.after = session.shown;
    return answer;
}

bool await_end(Session& session, std::chrono::milliseconds limit) {
    const Clock::time_point give_up = Clock::now() + limit;
    bool closed = false;
    // What arrives is only read while the program runs and given to the emulator once it has
    // ended: the emulator's parsing (a drawn tile is 20 KB) would keep the benchmark from reading,
    // and a program whose output fills the terminal's buffer would wait for it.
    std::vector<Chunk> arrived;
    while (!(session.ended && closed) && Clock::now() < give_up) {
        std::vector<Chunk> chunks = read_available(session, 5, closed);
        const bool none = chunks.empty();
        for (Chunk& chunk : chunks) arrived.push_back(std::move(chunk));
        reap(session);
        // Something the program started may still hold the terminal; the program itself is done.
        if (session.ended && none) break;
    }
    for (const Chunk& chunk : arrived) feed(session, chunk);
    session.shown = take_snapshot(session);
    return session.ended;
}

std::string row_text(const Snapshot& screen, int row) {
    std::string text;
    if (row < 1 || row > screen.rows) return text;
    for (int column = 0; column < screen.columns; ++column) {
        const std::size_t index = static_cast<std::size_t>((row - 1) * screen.columns + column);
        append_utf8(text, screen.cells[index].character);
    }
    return text;
}

bool screen_shows(const Snapshot& screen, const std::string& text) {
    for (int row = 1; row <= screen.rows; ++row)
        if (row_text(screen, row).find(text) != std::string::npos) return true;
    return false;
}
