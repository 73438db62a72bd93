// The real interactive program run on a pseudo-terminal from a script of keys, as a user would
// type them: each step's keys go out only once the screen shows what the step before waited for,
// so the program takes in one step at a time, whatever the speed of the machine, and makes the
// same system calls in the same order on every run (a test that fails one of them by its number
// relies on that). The run ends when the program does; one that does not end in time, or never
// shows what a step waits for, is killed (with everything it started) and said to have stalled.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "pty_terminal.h"

struct KeyStep {
    std::string keys;   // typed as a user's terminal sends them; empty for the program's start
    std::string until;  // a text the screen shows once the program has taken the keys in; empty
                        // for the last step, after which the program is to end by itself
};

struct ScriptedRun {
    bool ended = false;                // every step's text showed and the program then ended, in time
    int exit_status = -1;              // the program's exit code when it exited, else -1
    std::string stalled;               // when not ended: the step that waited in vain, and its screen
    std::vector<std::string> screens;  // the screen after each step that waited for a text
};

// Starts `program` with `options` (under its prefix, in its directory) and runs the steps in
// order, all within `timeout`.
ScriptedRun run_key_script(const std::string& program, const PtyOptions& options, const std::vector<KeyStep>& steps,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));
