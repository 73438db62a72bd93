// The runs that are measured: one Paltrove session from start to quit, and the comparable moments
// of a curses peer's menu (`dialog --menu`, `whiptail --menu`) from start to Esc.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

#include "pty_session.h"

// Byte offset and size of the Water palette in LOOKUP.DAT, the one the runs extract and update.
inline constexpr long long water_palette_offset = 6426;
inline constexpr long long palette_bytes = 768;

// Small generated game files: LOOKUP.DAT of 10,266 bytes in the game's own layout (25 swap tables
// of 257 bytes after the count, then the five palettes), PALETTE.DAT of 768, every palette byte a
// 6-bit level.
std::string lookup_dat_bytes();
std::string palette_dat_bytes();

// Writes `bytes` to `path`; false when it cannot.
bool write_bytes(const std::string& path, const std::string& bytes);

// Writes the game files into `directory` and removes what an earlier run left there.
bool prepare_game_files(const std::string& directory);

struct PaltroveRun {
    bool complete = false;    // every step was answered and the program ended
    std::string failed_step;  // the first step that was not, when not complete
    Answer first_frame;       // start to main menu
    Answer palette_menu;      // E
    Answer main_menu_back;    // B
    Answer prompt_shown;      // X
    Answer prompt_gone;       // Esc at the prompt
    Answer extraction;        // Enter at the extraction prompt to its message box
    bool extraction_succeeded = false;
    Answer message_closed;    // a key at that message box
    Answer update;            // Enter at the update prompt to its message box
    bool update_succeeded = false;
    rusage usage{};
};

// Runs the whole session in `directory`. `prefix` goes before the program on the command line
// (strace and its options for a traced run; empty for a timed one).
PaltroveRun run_paltrove(const std::string& program, const std::string& directory,
                         const std::vector<std::string>& prefix = {});

struct PeerRun {
    bool complete = false;
    std::string failed_step;
    Answer first_frame;  // start to the menu shown
    Answer hot_key;      // X: the highlight moves to that entry
    Answer escape;       // Esc: the program ends
    rusage usage{};
};

// The peer's menu has the same five entries and hot keys as Paltrove's main menu.
PeerRun run_peer(const std::string& program, const std::string& directory);

// Start-up alone, alike for every program: start, first frame, then the key that ends it at once
// (Q for Paltrove, Esc for a peer's menu). Its CPU time and memory are the program's cost of
// showing its first screen, compared like for like.
struct StartUpRun {
    bool complete = false;
    std::string failed_step;
    Answer first_frame;  // start to the menu shown
    std::string output;  // every byte written up to the first frame, until the screen settled
    rusage usage{};
};

StartUpRun run_paltrove_start_up(const std::string& program, const std::string& directory);
StartUpRun run_peer_start_up(const std::string& program, const std::string& directory);

// The floor (bench/floor.cpp) replaying `frame_file`, the bytes of a Paltrove start-up run: it
// shows the same main menu and ends on the same key.
StartUpRun run_floor_start_up(const std::string& floor, const std::string& frame_file, const std::string& directory);

// Where `name` is found on PATH, or "" when it is not installed.
std::string find_on_path(const std::string& name);
