// Every command that writes, run once cleanly under strace and then once for each system call it
// makes on the files of its directory, with that call failing (strace -e inject=CALL:error=E:
// when=N; ENOSPC for writes, EIO for the rest). Each faulted run must leave every file as it was
// before or as the clean run left it (no third state, no temporary file left behind), exit 0 only
// with the clean run's result, and say on standard error what failed when it does not.
//
// The calls are numbered from the clean run's trace, per system call, as strace numbers them
// for `when`: the program does the same calls in the same order up to the one that fails. Only
// calls on the directory's files are failed (a path in it, or a descriptor of one): failing the
// dynamic loader's or the C library's start-up calls tests the system, not this program.
//
// One table of commands; a command that writes joins it as a row (the swap commands: make,
// update and remove of a record on a loose LOOKUP.DAT and on one inside the archive).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>

#include "cli_fixture.h"
#include "game_data.h"
#include "support/grp_writer.h"
#include "support/system_tools.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string lookup = clean_lookup(stock_numbers());
const std::string palette_dat = clean_palette_dat(distinct_palette(0), "left over");
const std::string new_colours = distinct_palette(3);
const std::string grp = grp_writer::make_grp({{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", palette_dat}});

const Files loose{{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", palette_dat}, {"new.vga", new_colours}};
const Files archive_only{{"DUKE3D.GRP", grp}, {"new.vga", new_colours}};

Files with(Files files, const std::string& name, const std::string& bytes) {
    files[name] = bytes;
    return files;
}

Files blood_with(const std::string& name, const std::string& bytes) {
    Files files = loose_blood_files();
    if (!bytes.empty()) files[name] = bytes;
    return files;
}

struct FaultCase {
    const char* what;
    Files files;
    std::vector<std::string> arguments;
};

const FaultCase fault_cases[] = {
    {"update of a LOOKUP.DAT palette in place", loose, {"update", "water", "new.vga"}},
    {"update of a LOOKUP.DAT palette from the archive, making a loose file", archive_only,
     {"update", "ending", "new.vga"}},
    {"update of the game palette and its tables", loose, {"update", "game", "new.vga"}},
    {"update of the game palette alone", loose, {"update", "game", "new.vga", "--palette-only"}},
    {"update of the game palette from the archive, making a loose file", archive_only, {"update", "game", "new.vga"}},
    {"update of a game palette not there yet", {{"new.vga", new_colours}}, {"update", "game", "new.vga", "--new"}},
    {"tables", loose, {"tables", "--shades", "16"}},
    // Blood: its palette with its tables, and every PLU, each one change of several files.
    {"Blood's update of its game palette and its tables", blood_with("new.raw", blood_palette_bytes(7)),
     {"update", "game", "new.raw"}},
    {"Blood's tables with every PLU", blood_with("new.raw", ""), {"tables", "--swaps"}},
    {"Blood's swap make", blood_with("new.raw", ""), {"swap", "make", "3", "--map", "1-9=10-18"}},
    {"swap make of a new number, rewriting the file", loose, {"swap", "make", "30", "--map", "1-9=10-18"}},
    {"swap make of a number there, in place", loose, {"swap", "make", "21", "--map", "1-9=10-18"}},
    {"swap update from a remap", with(loose, "red.rmp", std::string(256, '\x07')), {"swap", "update", "21", "red.rmp"}},
    {"swap remove", loose, {"swap", "remove", "21"}},
    {"extract over an existing file", with(loose, "D3DWATER.PAL", "an older palette file"), {"extract", "water"}},
    {"convert over an existing file", with(loose, "new.gpl", "an older palette file"), {"convert", "new.vga", "new.gpl"}},
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.what; }

// One call of the clean run that may be failed: the system call and its number among the calls
// of that name.
struct Call {
    std::string name;
    int number;
};

// Whether a traced call (strace -y: descriptors shown with their paths) is on a file of
// `directory`: its first argument is a descriptor of such a file, or a path in it (relative, as
// the program names its files, or under the directory); for AT_FDCWD, the path that follows.
bool on_directory(std::string_view arguments, const std::string& directory) {
    const auto inside = [&directory](std::string_view path) {
        return !path.starts_with("/") || path == directory || path.starts_with(directory + "/");
    };
    if (arguments.starts_with("AT_FDCWD")) {
        const std::size_t quote = arguments.find('"');
        if (quote == std::string_view::npos) return false;
        arguments.remove_prefix(quote);
    }
    if (arguments.starts_with("\"")) {
        const std::size_t end = arguments.find('"', 1);
        return end != std::string_view::npos && inside(arguments.substr(1, end - 1));
    }
    std::size_t digits = 0;
    while (digits < arguments.size() && std::isdigit(static_cast<unsigned char>(arguments[digits]))) ++digits;
    if (digits == 0 || digits >= arguments.size() || arguments[digits] != '<') return false;
    const std::size_t end = arguments.find('>', digits);
    if (end == std::string_view::npos) return false;
    const std::string_view path = arguments.substr(digits + 1, end - digits - 1);
    return path.starts_with("/") && inside(path);
}

// The calls of a trace (lines "PID name(arguments) = result") on the directory's files.
std::vector<Call> calls_on(const std::string& trace, const std::string& directory) {
    std::vector<Call> calls;
    std::map<std::string, int> seen;
    for (std::size_t start = 0, end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(trace.data() + start, end - start);
        // The process's number, blanks to line it up, then the call's name.
        std::size_t name_start = line.find(' ');
        const std::size_t open = line.find('(');
        if (name_start == std::string_view::npos || open == std::string_view::npos || open < name_start) continue;
        while (name_start < open && line[name_start] == ' ') ++name_start;
        const std::string name(line.substr(name_start, open - name_start));
        const int number = ++seen[name];
        if (on_directory(line.substr(open + 1), directory)) calls.push_back({name, number});
    }
    return calls;
}

const char* error_for(const std::string& call) {
    static const std::set<std::string> writes = {"write", "pwrite64", "writev", "pwritev", "pwritev2", "ftruncate",
                                                 "fallocate"};
    return writes.count(call) != 0 ? "ENOSPC" : "EIO";
}

class FaultInjection : public CliTest, public ::testing::WithParamInterface<FaultCase> {
protected:
    void reset_files(const Files& files) {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path)) std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : files) write_file(at(name), bytes);
    }
};

TEST_P(FaultInjection, EachFailedCallLeavesTheFilesAsBeforeOrAsTheCleanRunAndSaysSo) {
    const FaultCase& c = GetParam();
    const std::string& strace = fixtures::working_strace();
    if (strace.empty()) GTEST_SKIP() << "no strace that may trace here";

    reset_files(c.files);
    const auto before = snapshot(directory.path);
    char trace_template[] = "/tmp/paltrove-fault-trace-XXXXXX";
    const int trace_fd = mkstemp(trace_template);
    ASSERT_GE(trace_fd, 0);
    close(trace_fd);
    const ProcessResult clean =
        paltrove_under({strace, "-f", "-qq", "-y", "-e", "trace=%file,%desc", "-o", trace_template}, c.arguments);
    const std::string trace = read_file(trace_template);
    std::remove(trace_template);
    ASSERT_EQ(clean.exit_status, 0) << clean.err;
    const auto after_clean = snapshot(directory.path);
    const std::vector<Call> calls = calls_on(trace, std::filesystem::canonical(directory.path).string());
    ASSERT_FALSE(calls.empty()) << trace;

    for (const Call& call : calls) {
        const std::string fault = call.name + ":error=" + error_for(call.name) + ":when=" + std::to_string(call.number);
        SCOPED_TRACE(fault);
        reset_files(c.files);
        const ProcessResult faulted =
            paltrove_under({strace, "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + fault}, c.arguments);
        const auto after = snapshot(directory.path);
        for (const auto& [name, bytes] : after) {
            const auto old = before.find(name), made = after_clean.find(name);
            const bool as_before = old != before.end() && old->second == bytes;
            const bool as_clean = made != after_clean.end() && made->second == bytes;
            EXPECT_TRUE(as_before || as_clean) << name << " is neither as it was nor as the clean run left it";
        }
        for (const auto& [name, bytes] : before)
            if (after.count(name) == 0) {
                EXPECT_EQ(after_clean.count(name), 1u) << name << " was removed";
            }
        if (faulted.exit_status == 0) {
            EXPECT_TRUE(after == after_clean) << "exit 0 with another result than the clean run's";
            EXPECT_EQ(faulted.out, clean.out);
        } else {
            EXPECT_EQ(faulted.exit_status, 1) << faulted.err;
            EXPECT_TRUE(faulted.err.starts_with("paltrove: ")) << "no message: " << faulted.err;
        }
        if (HasFailure()) break;  // one call's story is enough to read
    }
    RecordProperty("failed_calls", static_cast<int>(calls.size()));
}

INSTANTIATE_TEST_SUITE_P(EachCommand, FaultInjection, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return test_name(info.param.what); });

}  // namespace
