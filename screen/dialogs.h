// The two dialogs: a message box that waits for a key, and a prompt box with a one-line field.
// Both are centred on the screen, draw themselves in cyan with a light cyan double frame, and
// blank their rectangle (light grey on black) when they close.
//
// Dialog texts are markup text whose lines are separated by line feeds. A line's width counts
// its markup codes too, so a line with codes makes the box wider than its visible text.
#pragma once

namespace screen {

// Longest dialog line, in bytes: each line is copied into a buffer of one more byte.
inline constexpr int dialog_line_capacity = 79;

// Shows `text` and waits for one key. Keys that are already waiting when it arrives are read
// and dropped, so a burst of keys closes the box once and reaches nothing behind it.
void show_message(const char* text);

// Shows `text` above a field that edits the zero-terminated text in `buffer` (at most
// `max_length` characters; the buffer holds max_length + 1 bytes at least). Typing appends,
// Backspace removes the last character, Enter accepts and Esc cancels. Returns true when the
// user pressed Esc; the buffer holds the edited text either way.
bool prompt_line(const char* text, char* buffer, int max_length);

}  // namespace screen
