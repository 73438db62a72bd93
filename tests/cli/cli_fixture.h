// What the command-line tests share: a fresh directory per test, game files made to order,
// and a snapshot of every file in the directory to show that a failure changed nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run_paltrove.h"
#include "support/file_bytes.h"
#include "support/temporary_directory.h"

// A palette of 6-bit levels in which every level 0 to 63 occurs, different for each `seed`.
inline std::string game_palette_bytes(int seed) {
    std::string bytes(768, '\0');
    for (int i = 0; i < 768; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 5 + seed * 7) % 64);
    return bytes;
}

// A LOOKUP.DAT: the count N, N swap tables of 257 bytes, the five palettes (seeds 1 to 5),
// then `tail`.
inline std::string lookup_dat(int swap_tables, const std::string& tail = "") {
    std::string bytes(1, static_cast<char>(swap_tables));
    for (int i = 0; i < swap_tables * 257; ++i) bytes += static_cast<char>(i * 31 % 256);
    for (int palette = 0; palette < 5; ++palette) bytes += game_palette_bytes(palette + 1);
    return bytes + tail;
}

inline std::size_t lookup_palette_offset(int swap_tables, int index) {
    return 1 + 257 * static_cast<std::size_t>(swap_tables) + 768 * static_cast<std::size_t>(index);
}

// Every file under the directory, by its relative path, with its contents.
inline std::map<std::string, std::string> snapshot(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        files[name] = entry.is_regular_file() ? read_file(entry.path()) : std::string("<directory>");
    }
    return files;
}

struct CliTest : ::testing::Test {
    TemporaryDirectory directory;

    ProcessResult paltrove(const std::vector<std::string>& arguments, std::vector<std::string> environment = {}) {
        return run_paltrove(arguments, ProcessOptions{directory.path, std::move(environment), false});
    }
    ProcessResult paltrove_on_terminal(const std::vector<std::string>& arguments,
                                       std::vector<std::string> environment = {}) {
        return run_paltrove(arguments, ProcessOptions{directory.path, std::move(environment), true});
    }
    // The program run after `prefix` (strace, setpriv ...), in the test's directory. A build
    // with the sanitizers keeps its leak check off: LeakSanitizer cannot work under ptrace.
    ProcessResult paltrove_under(const std::vector<std::string>& prefix, const std::vector<std::string>& arguments) {
        ProcessOptions options{directory.path, {"ASAN_OPTIONS=detect_leaks=0"}, false};
        options.prefix = prefix;
        return run_paltrove(arguments, options);
    }
    std::filesystem::path at(const std::string& name) const { return directory.path / name; }
};

// A run that succeeded quietly.
#define EXPECT_QUIET_SUCCESS(result)             \
    do {                                         \
        const ProcessResult& r_ = (result);      \
        EXPECT_EQ(r_.exit_status, 0) << r_.err;  \
        EXPECT_EQ(r_.out, "");                   \
        EXPECT_EQ(r_.err, "");                   \
    } while (false)
