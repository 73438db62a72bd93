// Whole processes of the command line, timed from start to exit: `paltrove --version`, an
// extraction to a file and to standard output, a conversion, `show`, an extraction from a
// 40 MB DUKE3D.GRP, two writes of a palette swap (`swap make` with a hue turn, `swap update` from
// a palette file) into the loose LOOKUP.DAT, a tile drawn and extracted from the GRP, an
// extraction from a 40 MB BLOOD.RFF, `check` of a whole game directory, `diff` of two palette
// files, an update's dry run, an extraction from a 40 MB ZIP of deflated members, and `pack` of a
// 40 MB folder to a ZIP beside `zip -r -6` of the same folder. They are held against the interactive program's first frame,
// measured in the same rounds. A file is written as the command line always writes one: to a temporary
// file, flushed to the disk (fsync) and renamed over the target; the extraction to standard
// output shows the process without that flush, and the extraction from the GRP is compared
// with it, so that the comparison is of reading the archive, not of the disk's flushes.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

struct ProcessRun {
    bool complete = false;  // it ran, exited 0 and did what it was asked
    std::string failed_step;
    double milliseconds = 0;  // from the start to its exit (in a terminal: to its last output)
    rusage usage{};
};

// Where the whole processes run: a directory with loose game files, and one that holds only a
// DUKE3D.GRP of about 40 MB (many members, LOOKUP.DAT last, so the whole directory is read
// and the palette lies near the end of the file; the 20 tile files first, tile_files.h).
struct ProcessSetting {
    std::string loose_directory;
    std::string check_directory;  // clean game files for `check`, their tables made by the program itself
    std::string grp_directory;
    std::string rff_directory;  // a BLOOD.RFF of about 40 MB, WATER.PAL last
    std::string zip_directory;  // MOD.zip, about 40 MB of 1,000 deflated members, made by the first run
    std::string pack_directory; // a mod's folder of 40 MB (1,000 files) to pack, and the archives made of it
    long long zip_bytes = 0;    // MOD.zip's size, once made
    int grp_members = 0;
    long long grp_bytes = 0;
    long long grp_directory_bytes = 0;  // header and directory
    long long tile_offset = 0;          // where the drawn tile's pixels start in the GRP
    long long tile_needed_bytes = 0;    // what tile show cannot do without reading of the GRP
};

// Makes both directories (next to `base`); false when they cannot be written.
bool prepare_process_directories(const std::string& base, ProcessSetting& setting);
void remove_process_directories(const ProcessSetting& setting);

// One kind of whole process: what the benchmark calls it and how it is run.
struct ProcessKind {
    const char* key;        // series names start with "process_" and this
    const char* label;      // as the tables show it
    bool in_terminal;       // runs in the pseudo-terminal (else with no terminal at all)
    double bar = 1.0;       // its median at most this many times the first frame's; 0: not held against it
    int exit_status = 0;    // what it exits with when it did what it was asked (diff: 1, they differ)
};

extern const ProcessKind process_kinds[17];

// Runs the kind of process `key` once; `prefix` goes before the program (strace).
ProcessRun run_process_kind(const std::string& key, const std::string& program, const ProcessSetting& setting,
                            const std::vector<std::string>& prefix = {});

// The floor (bench/floor.cpp) started without arguments: its exec and its exit, nothing drawn.
// Without a terminal, as the command line's processes run, or in the pseudo-terminal, as
// `show` runs; each kind is held against the floor that runs as it does.
ProcessRun run_floor_process(const std::string& floor, const ProcessSetting& setting, bool in_terminal);
