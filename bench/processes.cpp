#include "processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pty_session.h"
#include "scenarios.h"

const ProcessKind process_kinds[9] = {
    {"version", "paltrove --version"},
    {"extract", "extract water -o D3DWATER.PAL (loose LOOKUP.DAT)"},
    {"extract_stdout", "extract water -o - (to standard output)"},
    {"convert", "convert SOURCE.PAL WATER.GPL"},
    {"show", "show water, in the terminal"},
    {"extract_grp", "extract water -o - (40 MB GRP only)"},
    // check rebuilds the tables' entries it measures in memory: its bar is three first frames.
    {"check", "check (LOOKUP.DAT, PALETTE.DAT with tables)", 3.0},
    {"diff", "diff SOURCE.PAL OTHER.PAL (16 colours differ)", 1.0, 1},
    {"update_dry_run", "update water SOURCE.PAL --dry-run", 1.0},
};

namespace {

constexpr int filler_members = 1000;
constexpr long long filler_bytes = 40'000;  // each: 40 MB in all

void put_little_endian_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The archive is written a member at a time, so that the benchmark never holds 40 MB: a large
// resident set would be counted in the peak memory of every process it starts afterwards.
bool write_grp(const std::string& path, ProcessSetting& setting) {
    struct Entry {
        std::string name;
        std::string contents;  // empty for a filler, which is written as zeros
        long long size;
    };
    std::vector<Entry> entries;
    for (int i = 0; i < filler_members; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "TILES%03d.ART", i);
        entries.push_back({name, "", filler_bytes});
    }
    entries.push_back({"PALETTE.DAT", palette_dat_bytes(), static_cast<long long>(palette_bytes)});
    const std::string lookup = lookup_dat_bytes();
    entries.push_back({"LOOKUP.DAT", lookup, static_cast<long long>(lookup.size())});

    std::string head = "KenSilverman";
    head.resize(16 + 16 * entries.size(), '\0');
    put_little_endian_32(head, 12, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        head.replace(16 + 16 * i, entries[i].name.size(), entries[i].name);
        put_little_endian_32(head, 16 + 16 * i + 12, static_cast<std::uint32_t>(entries[i].size));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    const std::string zeros(static_cast<std::size_t>(filler_bytes), '\0');
    long long total = static_cast<long long>(head.size());
    for (const Entry& entry : entries) {
        const std::string& bytes = entry.contents.empty() ? zeros : entry.contents;
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        total += static_cast<long long>(bytes.size());
    }
    ok = std::fclose(file) == 0 && ok;
    setting.grp_members = static_cast<int>(entries.size());
    setting.grp_bytes = total;
    setting.grp_directory_bytes = static_cast<long long>(head.size());
    return ok;
}

// A JASC-PAL file to convert: 256 colours of 8-bit levels that are multiples of 4; with
// `changed`, its first 16 colours are other ones (for diff).
std::string source_palette(bool changed = false) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) {
        char line[32];
        const int red = changed && i < 16 ? (i * 5 + 1) % 64 : i % 64;
        std::snprintf(line, sizeof line, "%d %d %d\r\n", red * 4, (i * 3 % 64) * 4, (i * 7 % 64) * 4);
        text += line;
    }
    return text;
}

// Game files as a clean installation has them, for check: 25 swap tables of pal 1 to 25 with
// entry 255 left alone, and a game palette of 256 different colours (16 ramps of 16 levels),
// whose tables the program builds before the first check.
std::string clean_lookup() {
    std::string bytes(1, static_cast<char>(25));
    for (int number = 1; number <= 25; ++number) {
        bytes += static_cast<char>(number);
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i >= 32 && i < 64 ? i - 16 : i);
    }
    for (int palette = 0; palette < 5; ++palette)
        for (int i = 0; i < 768; ++i) bytes += static_cast<char>((i * 7 + palette) % 64);
    return bytes;
}

std::string ramp_palette() {
    static constexpr int hues[16][3] = {{63, 0, 0},   {0, 63, 0},   {0, 0, 63},   {63, 63, 0},  {63, 0, 63},  {0, 63, 63},
                                        {63, 63, 63}, {63, 32, 0},  {32, 63, 0},  {0, 32, 63},  {63, 40, 40}, {40, 63, 40},
                                        {40, 40, 63}, {50, 30, 10}, {10, 30, 50}, {30, 50, 10}};
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        for (int channel = 0; channel < 3; ++channel) bytes += static_cast<char>(hues[i / 16][channel] * (i % 16 + 1) / 16);
    return bytes;
}

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Runs argv in `directory` with no terminal: standard input from /dev/null, standard output to
// `output` (in that directory; /dev/null, so that what is timed is the program and not the file
// system's handling of a file truncated and written again), standard error discarded. fork, not vfork or posix_spawn: a
// child that shares the benchmark's memory until it starts the program would have the
// benchmark's whole resident set counted in its peak.
ProcessRun run_without_terminal(const std::vector<std::string>& argv, const std::string& directory,
                                const std::string& output, int expected_status = 0) {
    ProcessRun run;
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    std::vector<char*> args = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        run.failed_step = "start";
        return run;
    }
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(126);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvpe(args[0], args.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    if (wait4(pid, &status, 0, &run.usage) != pid) {
        run.failed_step = "wait";
        return run;
    }
    run.milliseconds = milliseconds_since(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_status) {
        run.failed_step = "exit status";
        return run;
    }
    run.complete = true;
    return run;
}

// Runs argv in a pseudo-terminal until it ends: the time runs to its exit.
ProcessRun run_in_terminal(const std::vector<std::string>& argv, const std::string& directory) {
    ProcessRun run;
    Session session;
    SessionOptions options;
    options.directory = directory;
    if (!start_session(session, argv, options)) {
        run.failed_step = "start";
        return run;
    }
    if (!await_end(session, std::chrono::milliseconds(10000))) {
        run.failed_step = "end";
        return run;
    }
    run.milliseconds = milliseconds_since(session.started);
    run.usage = session.usage;
    if (!WIFEXITED(session.status) || WEXITSTATUS(session.status) != 0) {
        run.failed_step = "exit status";
        return run;
    }
    run.complete = true;
    return run;
}

}  // namespace

bool prepare_process_directories(const std::string& base, ProcessSetting& setting) {
    setting.loose_directory = base + "-loose";
    setting.grp_directory = base + "-grp";
    setting.check_directory = base + "-check";
    std::error_code ignored;
    std::filesystem::create_directory(setting.loose_directory, ignored);
    std::filesystem::create_directory(setting.grp_directory, ignored);
    std::filesystem::create_directory(setting.check_directory, ignored);
    return write_bytes(setting.loose_directory + "/LOOKUP.DAT", lookup_dat_bytes()) &&
           write_bytes(setting.loose_directory + "/PALETTE.DAT", palette_dat_bytes()) &&
           write_bytes(setting.loose_directory + "/SOURCE.PAL", source_palette()) &&
           write_bytes(setting.loose_directory + "/OTHER.PAL", source_palette(true)) &&
           write_bytes(setting.check_directory + "/LOOKUP.DAT", clean_lookup()) &&
           write_bytes(setting.check_directory + "/PALETTE.DAT", ramp_palette()) &&
           write_grp(setting.grp_directory + "/DUKE3D.GRP", setting);
}

void remove_process_directories(const ProcessSetting& setting) {
    std::error_code ignored;
    std::filesystem::remove_all(setting.loose_directory, ignored);
    std::filesystem::remove_all(setting.grp_directory, ignored);
    std::filesystem::remove_all(setting.check_directory, ignored);
}

ProcessRun run_process_kind(const std::string& key, const std::string& program, const ProcessSetting& setting,
                            const std::vector<std::string>& prefix) {
    std::vector<std::string> argv = prefix;
    argv.push_back(program);
    if (key == "version") {
        argv.push_back("--version");
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "extract") {
        argv.insert(argv.end(), {"extract", "water", "-o", "D3DWATER.PAL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "extract_stdout" || key == "extract_grp") {
        argv.insert(argv.end(), {"extract", "water", "-o", "-"});
        return run_without_terminal(argv, key == "extract_grp" ? setting.grp_directory : setting.loose_directory,
                                    "/dev/null");
    }
    if (key == "convert") {
        argv.insert(argv.end(), {"convert", "SOURCE.PAL", "WATER.GPL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "check") {
        // The tables are built once, by the program, before the first check is timed.
        if (std::filesystem::file_size(setting.check_directory + "/PALETTE.DAT") == 768 &&
            !run_without_terminal({program, "tables"}, setting.check_directory, "/dev/null").complete) {
            ProcessRun failed;
            failed.failed_step = "tables before check";
            return failed;
        }
        argv.push_back("check");
        return run_without_terminal(argv, setting.check_directory, "/dev/null");
    }
    if (key == "diff") {
        argv.insert(argv.end(), {"diff", "SOURCE.PAL", "OTHER.PAL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null", 1);
    }
    if (key == "update_dry_run") {
        argv.insert(argv.end(), {"update", "water", "SOURCE.PAL", "--dry-run"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "show") {
        argv.insert(argv.end(), {"show", "water"});
        return run_in_terminal(argv, setting.loose_directory);
    }
    ProcessRun unknown;
    unknown.failed_step = "unknown kind " + key;
    return unknown;
}
