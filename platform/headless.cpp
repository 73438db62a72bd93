/*
 * Plays the platform's keyboard, bell and cursor from memory, so that a program can run without a
 * screen. A test resets, queues key codes and runs the program; each key read takes the next code
 * and keeps a copy of video memory as a frame. The query functions then look at those frames, at
 * the counters or at the live video memory. All of it shares one state object.
 */
#include "platform/headless.h"

#include <deque>
#include <vector>

#include "platform/platform.h"

namespace {

struct HeadlessState {
    std::deque<int> script;
    int bells = 0;
    int key_reads = 0;
    std::vector<platform::VideoMemory> frames;
    void (*key_wait_observer)() = nullptr;
    bool cursor_visible = true;
    int cursor_column = 1;
    int cursor_row = 1;
};

HeadlessState state;

// Columns and rows count from 1, so column 1 of row 2 is the cell just after the first full row.
// Nothing is range-checked here.
platform::Cell& cell(int column, int row) {
    return platform::video_memory()[(row - 1) * platform::screen_columns + (column - 1)];
}

}  // namespace

namespace platform {

int read_key() {
    while (!state.script.empty() && state.script.front() == headless::pause) state.script.pop_front();
    // Thrown before anything is counted or copied, so key_reads and the number of frames stay
    // equal.
    if (state.script.empty()) throw headless::ScriptExhausted{};
    ++state.key_reads;
    state.frames.push_back(platform::video_memory());
    // Runs after the frame is stored but before the key is taken, so the observer sees the new
    // frame and still finds this key in keys_left. It must leave a key in the script, as front()
    // is called next.
    if (state.key_wait_observer != nullptr) state.key_wait_observer();
    const int code = state.script.front();
    state.script.pop_front();
    return code;
}

// A pause makes polling find nothing although keys follow it. With 'a', pause, 'b' queued, this
// turns false after 'a' is read, until read_key drops the pause and returns 'b'.
bool key_waiting() { return !state.script.empty() && state.script.front() != headless::pause; }

void ring_bell() { ++state.bells; }

void hide_cursor() { state.cursor_visible = false; }
void show_cursor() { state.cursor_visible = true; }
void place_cursor(int column, int row) {
    state.cursor_column = column;
    state.cursor_row = row;
}

bool open_session(char*, int) { return true; }
void close_session() {}

}  // namespace platform

namespace headless {

void reset() {
    // The observer belongs to the test, not to the machine: it stays.
    void (*const observer)() = state.key_wait_observer;
    state = HeadlessState{};
    state.key_wait_observer = observer;
    // Video memory lies outside the state object, so it is blanked separately.
    for (platform::Cell& c : platform::video_memory()) c = platform::Cell{' ', 0x07};
}

void push_keys(std::initializer_list<int> codes) {
    for (int code : codes) state.script.push_back(code);
}

void push_text(std::string_view text) {
    // Through unsigned char, code 129 stays 129 where char is signed, instead of becoming -127.
    for (char c : text) state.script.push_back(static_cast<unsigned char>(c));
}

void on_key_wait(void (*observer)()) { state.key_wait_observer = observer; }

int keys_left() {
    int keys = 0;
    for (int code : state.script) keys += code != pause;
    return keys;
}
int bells() { return state.bells; }
int key_reads() { return state.key_reads; }
bool cursor_visible() { return state.cursor_visible; }
int cursor_column() { return state.cursor_column; }
int cursor_row() { return state.cursor_row; }

int frames_seen() { return static_cast<int>(state.frames.size()); }

std::string frame_row_text(int frame, int row) {
    std::string text;
    // at() throws for a frame that does not exist; a negative number becomes a huge index and
    // throws as well.
    const platform::VideoMemory& cells = state.frames.at(static_cast<std::size_t>(frame));
    for (int column = 1; column <= platform::screen_columns; ++column)
        text.push_back(static_cast<char>(cells[(row - 1) * platform::screen_columns + column - 1].character));
    return text;
}

int frame_attribute_at(int frame, int column, int row) {
    const platform::VideoMemory& cells = state.frames.at(static_cast<std::size_t>(frame));
    return cells[(row - 1) * platform::screen_columns + column - 1].attribute;
}

// Searches row by row, so text that wraps from one row to the next is not found.
bool frame_shows(int frame, std::string_view text) {
    for (int row = 1; row <= platform::screen_rows; ++row)
        if (frame_row_text(frame, row).find(text) != std::string::npos) return true;
    return false;
}

int last_frame_showing(std::string_view text) {
    for (int frame = frames_seen() - 1; frame >= 0; --frame)
        if (frame_shows(frame, text)) return frame;
    return -1;
}

std::string row_text(int row) { return row_text(row, 1, platform::screen_columns); }

// Reads the live video memory, not a stored frame. Both columns are included, and a first column
// beyond the last gives an empty text.
std::string row_text(int row, int first_column, int last_column) {
    std::string text;
    for (int column = first_column; column <= last_column; ++column)
        text.push_back(static_cast<char>(cell(column, row).character));
    return text;
}

int attribute_at(int column, int row) { return cell(column, row).attribute; }
int character_at(int column, int row) { return cell(column, row).character; }

}  // namespace headless
