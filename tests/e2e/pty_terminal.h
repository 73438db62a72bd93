// Runs the real program in a pseudo-terminal and interprets everything it writes with a real
// terminal emulator (libvterm), so tests see the screen a user would: characters, colours, the
// cursor and the bell.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

struct ScreenCell {
    char32_t character;
    int foreground;  // palette index 0-15, or -1 for the terminal's default colour
    int background;
    bool bold;
};

// A cell's colour as the emulator holds it: the terminal's default, one of its 256 indexed
// colours, or a 24-bit colour.
struct CellColour {
    enum class Kind { default_colour, indexed, rgb };
    Kind kind = Kind::default_colour;
    int index = -1;  // for indexed
    int red = 0, green = 0, blue = 0;  // for rgb

    bool operator==(const CellColour&) const = default;
};

struct CellColours {
    CellColour foreground;
    CellColour background;
};

struct PtyOptions {
    std::vector<std::string> arguments;    // given to the program after its name
    std::string directory;                 // where the program starts
    std::vector<std::string> environment;  // NAME=value, added to a minimal environment
    std::string stdout_file;               // when set, standard output goes to this file
    std::string preamble;                  // written to the terminal before the program starts
    bool stdout_to_broken_pipe = false;    // standard output a pipe that nobody reads
    std::vector<std::string> prefix = {};  // words run before the program (setpriv), the first a full path
    int columns = 80;
    int rows = 25;
};

struct PtyTerminal {
    int master = -1;
    int pid = -1;
    int exit_status = -1;  // as from waitpid, once the program has ended
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int bells = 0;
    bool cursor_visible = true;
    bool alternate_screen = false;
    long long bytes_received = 0;
    std::string received;  // every byte the program wrote to the terminal

    PtyTerminal() = default;
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;
    ~PtyTerminal();
};

// Starts `program` in a fresh pseudo-terminal. Returns false when that fails.
bool start_program(PtyTerminal& terminal, const std::string& program, const PtyOptions& options);

// Types bytes as a user's terminal would send them.
void send_bytes(PtyTerminal& terminal, const std::string& bytes);

// Reads what the program writes until `done` holds or `timeout` passes. Returns whether it held.
bool wait_until(PtyTerminal& terminal, const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Reads output for `quiet` after the last byte arrived (at most `timeout`), for steady screens.
void settle(PtyTerminal& terminal, std::chrono::milliseconds quiet = std::chrono::milliseconds(100),
            std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Reads what the program has written so far, without waiting for more.
void take_in_pending(PtyTerminal& terminal);

// Waits for the program to end, reading its last output. Returns whether it ended in time.
bool wait_for_exit(PtyTerminal& terminal, std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Changes the emulator's size (the pseudo-terminal's own size is the caller's to set).
void resize_emulator(PtyTerminal& terminal, int columns, int rows);

ScreenCell cell_at(PtyTerminal& terminal, int column, int row);  // 1-based
CellColours cell_colours_at(PtyTerminal& terminal, int column, int row);  // 1-based
std::string row_text(PtyTerminal& terminal, int row);            // UTF-8, trailing blanks kept
bool screen_shows(PtyTerminal& terminal, const std::string& text);
std::string screen_text(PtyTerminal& terminal);                  // every row, trailing blanks dropped, "\n" after each
int cursor_column(PtyTerminal& terminal);
int cursor_row(PtyTerminal& terminal);
