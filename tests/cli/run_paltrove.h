// Runs the real paltrove binary as a separate process in a given directory and gives back its
// exit status and everything it wrote. Standard output goes to a file, or to a pseudo-terminal
// when the test needs a terminal; standard input is /dev/null. The environment is the test's
// own without NO_COLOR and COLORTERM, plus whatever the test adds (in place of the test's own).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProcessResult {
    int exit_status = -1;  // -1 when the process did not exit normally
    std::string out;       // what the terminal received, CRs dropped, when run on a terminal
    std::string err;
};

struct ProcessOptions {
    std::filesystem::path directory;
    std::vector<std::string> environment;  // "NAME=value" entries added
    bool on_terminal = false;
    std::vector<std::string> prefix = {};  // words run before the program (strace, setpriv), the first a full path
};

ProcessResult run_paltrove(const std::vector<std::string>& arguments, const ProcessOptions& options);
