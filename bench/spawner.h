// The requests the benchmark sends to its spawner (bench/spawner.cpp) and what comes back.
//
// Why a spawner: a process's peak memory (wait4's ru_maxrss) counts what the process held before
// its exec, and a child forked from the benchmark holds a copy of the benchmark's own memory
// until then. Started from the spawner, a small static program, the programs measured begin
// from its few pages, so the peak of a program smaller than the benchmark is its own.
//
// One program runs at a time: the spawner starts it, reports its process id (with the master
// side of its pseudo-terminal, when it has one), waits for it to end and reports how it ended.
// Times are CLOCK_MONOTONIC, the clock of std::chrono::steady_clock on Linux, taken by the
// spawner just before its fork and just after its wait.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>

namespace spawner {

// A request: this header, then NUL-terminated strings: the directory to start in, the files for
// standard input, output and error (no terminal only), the arguments, the environment.
struct Request {
    std::uint32_t in_terminal;  // 1: a fresh pseudo-terminal of rows x columns; 0: the three files
    std::uint32_t rows;
    std::uint32_t columns;
    std::uint32_t argument_count;
    std::uint32_t environment_count;
};

inline constexpr std::size_t largest_request = 1 << 16;

// Sent once the program is started, with the pseudo-terminal's master side (SCM_RIGHTS) when
// there is one. pid is -1 when it could not be started.
struct Started {
    std::int32_t pid;
    std::int64_t started_ns;
};

// Sent once the program has ended.
struct Ended {
    std::int32_t pid;
    std::int32_t status;  // as from wait4
    std::int64_t ended_ns;
    rusage usage;
};

// The descriptor of the spawner's socket in the spawner.
inline constexpr int socket_descriptor = 3;

}  // namespace spawner
