// The system calls a run made, as strace recorded them, and what the benchmark asks of them:
// how many write() calls each frame took, and how an extraction and an update used their files.
//
// strace rather than an LD_PRELOAD shim: the C library's stdio (fread, fwrite, fclose) calls
// its internal read and write entries, which a preloaded write() never sees, and it is the
// kernel calls that cost. strace reports exactly those, with the file behind each descriptor
// (-y). It slows the program down, so the traced runs are separate from the timed ones.
#pragma once

#include <string>
#include <vector>

struct TracedCall {
    std::string name;       // read, write, openat, lseek, ...
    int fd = -1;            // the descriptor operated on (for openat: the one returned)
    std::string path;       // the file behind it
    long long result = -1;
    long long offset = -1;  // file position where a read or write began
    std::string data;       // the bytes shown for a read or write (strace shows the first 32)
};

// Parses what `strace -f -y -o FILE` wrote. Lines it does not understand are skipped.
std::vector<TracedCall> parse_strace(const std::string& text);

struct FrameWrites {
    std::string key;   // the key read before the frame
    int writes = 0;    // write() calls to the terminal
    long long bytes = 0;
};

struct FileUse {
    std::string path;
    int reads = 0;
    long long bytes_read = 0;
    int writes = 0;
    long long bytes_written = 0;
    bool range_in_one_read = false;   // some single read covered the range asked about
    bool range_in_one_write = false;  // some single write covered the range asked about
};

struct OperationFiles {
    bool seen = false;
    std::vector<FileUse> files;  // in the order they were opened
    const FileUse* find(const std::string& name) const;
};

struct TraceFigures {
    bool valid = false;
    int start_up_writes = 0;         // write() calls to the terminal before the first key
    long long start_up_bytes = 0;
    std::vector<FrameWrites> frames;  // one per key that was answered, the key that quits excluded
    OperationFiles extraction;        // after the first Enter
    OperationFiles update;            // after the second Enter
};

// How a whole run used the file whose name (the last part of its path) is `name`: every read and
// write on it, and whether one read (or write) covered [first, first + length).
FileUse file_use_in_run(const std::vector<TracedCall>& calls, const std::string& name, long long first,
                        long long length);

// `terminal_path` names the terminal the program draws on (/dev/tty); the range
// [palette_offset, palette_offset + palette_bytes) is looked for in single reads and writes.
TraceFigures trace_figures(const std::vector<TracedCall>& calls, const std::string& terminal_path,
                           long long palette_offset, long long palette_bytes);
