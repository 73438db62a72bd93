// What the command-line tests share: a fresh directory per test, game files made to order,
// and a snapshot of every file in the directory to show that a failure changed nothing.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "run_paltrove.h"
#include "support/file_bytes.h"
#include "support/temporary_directory.h"

// A parameterised case's name for GoogleTest, from the words that describe it: every character
// that is not a letter or digit becomes '_'.
inline std::string test_name(std::string_view words) {
    std::string name;
    for (char c : words) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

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

// ---- Swap tables ---------------------------------------------------------------------------

// A swap table's 256 bytes: entry i is i, except the colours `first` to `last`, which go onto
// `to_first` and on, one each (or all onto `to_first` when `squeeze`).
inline std::string swap_table(int first = 1, int last = 0, int to_first = 0, bool squeeze = false) {
    std::string table(256, '\0');
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i);
    for (int i = first; i <= last; ++i)
        table[static_cast<std::size_t>(i)] = static_cast<char>(squeeze ? to_first : to_first + i - first);
    return table;
}

struct SwapRecord {
    int number;
    std::string table;  // 256 bytes
};

// A LOOKUP.DAT of these records, in this order, then the five palettes of lookup_dat and `tail`.
inline std::string lookup_with_records(const std::vector<SwapRecord>& records, const std::string& tail = "") {
    std::string bytes(1, static_cast<char>(records.size()));
    for (const SwapRecord& record : records) bytes += static_cast<char>(record.number) + record.table;
    for (int palette = 0; palette < 5; ++palette) bytes += game_palette_bytes(palette + 1);
    return bytes + tail;
}

// A game palette of 256 different colours, so that a colour's nearest is itself alone.
inline std::string distinct_palette_bytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += {static_cast<char>(i % 64), static_cast<char>(i / 4), static_cast<char>(i * 7 % 64)};
    return bytes;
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
