// The headless platform layer for tests: keys come from a script, and the screen, the bells and
// the cursor are there to inspect. Linked instead of the terminal layer.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace headless {

// Thrown by read_key when the script has no keys left, so a test that expects the program to
// stop sooner fails instead of hanging.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

// Back to power-on: blank grid (light grey on black), no keys, no bells, cursor shown at 1,1.
// The key-wait observer (below) stays as it is.
void reset();

// In a key script: the user stops typing and waits for the program to ask for the next key, so
// key_waiting sees nothing there (keys before it are typed ahead, as fast as a burst).
inline constexpr int pause = -1;

// Appends codes to the key script, read in order. An extended key is two codes: 0, scan code.
void push_keys(std::initializer_list<int> codes);
// Appends each byte of `text` as one ordinary key.
void push_text(std::string_view text);

// Called at every wait for a key, before the key is taken (null: nothing). Lets a test check
// what holds while the user looks at the screen, such as which files are open.
void on_key_wait(void (*observer)());

int keys_left();
int bells();
// How many times a key was waited for (each read_key that found the script ready).
int key_reads();

bool cursor_visible();
int cursor_column();
int cursor_row();

// What the screen showed at each wait for a key, oldest first: the frame a user saw when the
// n-th key (from 0) was read. Lets a test see a dialog after it has closed.
int frames_seen();
std::string frame_row_text(int frame, int row);
int frame_attribute_at(int frame, int column, int row);
// Whether any row of that frame holds `text`.
bool frame_shows(int frame, std::string_view text);
// The last frame in which some row holds `text`, or -1.
int last_frame_showing(std::string_view text);

// The characters of one row (1 to 26) as 80 bytes, or of the columns [first, last] of it.
std::string row_text(int row);
std::string row_text(int row, int first_column, int last_column);
// The attribute byte of a cell.
int attribute_at(int column, int row);
int character_at(int column, int row);

}  // namespace headless
