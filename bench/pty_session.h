// A program under measurement: started in a pseudo-terminal, its output timed as it arrives and
// interpreted by a terminal emulator (libvterm), so that "the screen shows it" means what a user
// would see, and "when" means when the bytes that completed it reached the terminal.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

using Clock = std::chrono::steady_clock;

// How one character cell looks. Colours are palette indexes 0 to 255, -1 for the terminal's
// default, or 0x1000000 + RGB for a direct colour.
struct CellLook {
    char32_t character;
    int foreground;
    int background;
    bool bold;
    bool reverse;
    friend bool operator==(const CellLook&, const CellLook&) = default;
};

struct Snapshot {
    int columns = 0;
    int rows = 0;
    std::vector<CellLook> cells;  // row-major
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

struct SessionOptions {
    std::string directory;                 // where the program starts
    std::vector<std::string> environment;  // NAME=value, added to TERM, LANG and PATH
    int columns = 80;
    int rows = 25;
};

struct Session {
    int master = -1;
    pid_t pid = -1;
    bool ended = false;
    int status = 0;     // as from wait4, once ended
    rusage usage{};     // the program's own resource use, once ended
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    long long bytes_received = 0;
    Clock::time_point started{};
    Clock::time_point exited{};     // when the spawner's wait for it returned, once ended
    Clock::time_point last_byte{};  // when the last byte read from it arrived
    Snapshot shown;     // the screen after the last byte fed to the emulator
    std::string received;  // every byte the program wrote to the terminal, in order

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();
};

// Starts argv[0] (looked up in PATH when it has no slash) in a fresh pseudo-terminal.
bool start_session(Session& session, const std::vector<std::string>& argv, const SessionOptions& options);

// What the screen did in answer to some keys (or to the start, for the first frame).
struct Answer {
    bool answered = false;       // the expected screen came before the time limit
    double milliseconds = 0;     // from the keys (or the start) to the last change of the screen
    long long bytes_to_answer = 0;  // bytes received up to and including that last change
    long long bytes = 0;         // bytes received until the screen had settled
    Snapshot before;
    Snapshot after;
};

struct Waiting {
    std::chrono::milliseconds quiet{100};     // no output for this long: the screen has settled
    std::chrono::milliseconds limit{3000};    // give up waiting for the expected screen
};

// Types bytes as a user's terminal would send them.
void send_keys(Session& session, const std::string& keys);

// Sends `keys` (none: measures from the start) and reads the program's output until `expected`
// holds and then no byte has arrived for `waiting.quiet`, or until the program has ended.
Answer await_answer(Session& session, const std::string& keys,
                    const std::function<bool(const Session&)>& expected, const Waiting& waiting = {});

// Waits for the program to end (reading what it still writes); false when it did not in time.
bool await_end(Session& session, std::chrono::milliseconds limit);

std::string row_text(const Snapshot& screen, int row);  // 1-based, UTF-8
bool screen_shows(const Snapshot& screen, const std::string& text);
