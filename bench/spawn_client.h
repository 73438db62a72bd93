// The benchmark's side of the spawner (spawner.h): every program measured is started through it.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace spawn {

using Clock = std::chrono::steady_clock;

// Starts the spawner program at `path`. False when it cannot; nothing can be measured then.
bool start_spawner(const std::string& path);

struct Launch {
    std::vector<std::string> argv;         // argv[0] is looked up in PATH when it has no slash
    std::vector<std::string> environment;  // NAME=value, the whole environment
    std::string directory;                 // where it starts ("" : the spawner's own)
    bool in_terminal = false;              // a fresh pseudo-terminal, else the three files below
    int rows = 25;
    int columns = 80;
    std::string input = "/dev/null";   // opened after the change of directory
    std::string output = "/dev/null";  // created or truncated
    std::string error = "/dev/null";
};

struct Launched {
    pid_t pid = -1;
    int master = -1;           // the pseudo-terminal's master side, when in a terminal
    Clock::time_point started;  // just before the fork
};

// Starts the program; false when the spawner could not.
bool launch(const Launch& launch, Launched& launched);

struct Exit {
    int status = 0;  // as from wait4
    rusage usage{};
    Clock::time_point ended;  // just after the wait that saw it end
};

// Whether the program started last has ended, waiting at most `wait_ms` for it (-1: until it
// has). Each program's end is reported once.
bool await_exit(int wait_ms, Exit& exit);

}  // namespace spawn
