// The benchmark's figures: samples gathered by name, the tables a person reads and the one line
// of JSON a program reads, the bars the figures are held against.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "statistics.h"

// Named series of samples, in the order they were first added.
struct Series {
    std::vector<std::pair<std::string, std::vector<double>>> named;

    void add(const std::string& name, double value);
    const std::vector<double>* find(const std::string& name) const;
    Summary summary(const std::string& name) const;  // count 0 when there is no such series
};

struct Peer {
    std::string name;
    std::string path;     // "" when not installed
    std::string version;
};

struct Setting {
    int runs = 0;
    std::string program;
    std::string date;
    std::string directory;  // where the files of the runs are
    std::vector<Peer> peers;
    // The floor programs (bench/floor.cpp), the static one first: it is the one the bars are
    // held against.
    std::vector<Peer> floors;
    std::string strace;  // "" when not installed or not used
    bool sessions = true;  // false: only the start-up runs were made
    int grp_members = 0;   // the archive of the whole processes
    long long grp_bytes = 0;
    long long grp_directory_bytes = 0;  // its header and directory
    long long tile_needed_bytes = 0;    // what tile show must read of it
    long long zip_bytes = 0;            // the ZIP of the extraction from a ZIP
};

// The start-up runs held against the floor: rounds of their own, each Paltrove's start-up run and
// then each floor's replaying its bytes, nothing else run between them, as a harness outside the
// benchmark runs them. Inside the benchmark's other rounds Paltrove's start-up came right after
// twenty of its own processes and found the caches warm with them, the floor's not: the ratios
// came out 0.1 to 0.2 lower than an outside harness measured.
struct StartUpPhase {
    int rounds = 0;
    Series paltrove;
    std::vector<Series> floors;  // as Setting::floors
};

struct Results {
    Series paltrove;
    std::vector<Series> peers;  // as Setting::peers
    std::vector<Series> floors;  // as Setting::floors: their start-up runs and bare processes
    StartUpPhase start_up;      // the start-up runs against the floor
    Series trace;               // the runs under strace
    int paltrove_incomplete = 0;
    int peers_incomplete = 0;
    int floors_incomplete = 0;
    int extractions_failed = 0;  // the operation showed an error message instead of success
    int updates_failed = 0;
};

void print_tables(const Setting& setting, const Results& results);
void print_json(const Setting& setting, const Results& results);
