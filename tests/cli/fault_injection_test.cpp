// Every command that writes, run once cleanly under strace and then once for each system call it
// makes on the files of its directory, with that call failing (strace -e inject=CALL:error=E:
// when=N; ENOSPC for writes, EIO for the rest). Each faulted run must leave every file as it was
// before or as the clean run left it (no third state, no temporary file left behind), report
// success only with the clean run's result, and say what failed when it does not: the command
// line exits 0 or 1 with a "paltrove: " line on standard error; the interactive program shows its
// success box or one of the operation's error boxes, and still ends with 0 on Q.
//
// The calls are numbered from the clean run's trace, per system call, as strace numbers them
// for `when`: the program does the same calls in the same order up to the one that fails (the
// interactive program too, its keys typed one step at a time). Only calls on the directory's
// files are failed (a path in it, or a descriptor of one): failing the dynamic loader's or the C
// library's start-up calls, or the terminal's, tests the system, not this program.
//
// One table of commands and one of the interactive program's operations, both checked by
// check_each_failed_call; a writing joins its table as a row (the swap commands: make, update
// and remove of a record on a loose LOOKUP.DAT and on one inside the archive).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "cli_fixture.h"
#include "formats/png_fixture.h"
#include "game_data.h"
#include "support/art_writer.h"
#include "key_script.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"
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

// Two tile files of 4 tiles each, and a picture of two pixels for a tile.
const std::string tiles_000 = art_writer::make_art(0, {{16, 8}, {0, 0}, {3, 3}, {5, 2}});
const std::string tiles_001 = art_writer::make_art(4, {{7, 5}, {0, 4}, {20, 30}, {1, 1}});
const std::string picture = [] {
    namespace png = fixtures::png;
    const png::Bytes file = png::joined({png::signature, png::ihdr(2, 1, 8, 2),
                                         png::chunk("IDAT", png::stored_zlib({0, 200, 10, 10, 30, 90, 250})),
                                         png::chunk("IEND", {})});
    return std::string(file.begin(), file.end());
}();
const Files with_art = [] {
    Files files = loose;
    files["TILES000.ART"] = tiles_000;
    files["TILES001.ART"] = tiles_001;
    files["art/TILE0002.PNG"] = picture;
    files["art/TILE0010.PNG"] = picture;
    return files;
}();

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
    {"tile import into a tile file and a new one", with_art, {"tile", "import", "0-10", "art"}},
    {"update of the game palette with the art remapped", with_art, {"update", "game", "new.vga", "--remap-art"}},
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

// What a run showed of its result, in terms that both faces of the program share.
struct Outcome {
    bool ended = false;      // it ended as it should: the command line with 0 or 1, the interactive
                             // program on Q with 0, whatever it showed before
    bool succeeded = false;  // it said it did what it was asked: exit 0, or the operation's success box
    bool said_why = false;   // when it did not: it said so in its own way
    std::string output;      // when it succeeded, what it showed: the clean run's, to the byte
    std::string account;     // what it did, for a check that fails
};

// Runs the writing after `prefix` (strace, with its options) in the test's directory.
using Runner = std::function<Outcome(const std::vector<std::string>& prefix)>;

class FaultInjectionTest : public CliTest {
protected:
    void reset_files(const Files& files) {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path)) std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : files) {
            std::filesystem::create_directories(at(name).parent_path());
            write_file(at(name), bytes);
        }
    }

    // The whole test of one writing: run cleanly under strace on `files`, then once for each call
    // it made on the directory's files with that call failing, each run's files and outcome
    // checked against the clean run's.
    void check_each_failed_call(const Files& files, const Runner& run) {
        const std::string& strace = fixtures::working_strace();
        if (strace.empty()) GTEST_SKIP() << "no strace that may trace here";

        reset_files(files);
        const auto before = snapshot(directory.path);
        char trace_template[] = "/tmp/paltrove-fault-trace-XXXXXX";
        const int trace_fd = mkstemp(trace_template);
        ASSERT_GE(trace_fd, 0);
        close(trace_fd);
        const Outcome clean = run({strace, "-f", "-qq", "-y", "-e", "trace=%file,%desc", "-o", trace_template});
        const std::string trace = read_file(trace_template);
        std::remove(trace_template);
        ASSERT_TRUE(clean.ended && clean.succeeded) << clean.account;
        const auto after_clean = snapshot(directory.path);
        const std::vector<Call> calls = calls_on(trace, std::filesystem::canonical(directory.path).string());
        ASSERT_FALSE(calls.empty()) << trace;

        for (const Call& call : calls) {
            const std::string fault = call.name + ":error=" + error_for(call.name) + ":when=" + std::to_string(call.number);
            SCOPED_TRACE(fault);
            reset_files(files);
            const Outcome faulted = run({strace, "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + fault});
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
            if (!faulted.ended) {
                ADD_FAILURE() << "did not end as it should: " << faulted.account;
            } else if (faulted.succeeded) {
                EXPECT_TRUE(after == after_clean) << "success with another result than the clean run's";
                EXPECT_EQ(faulted.output, clean.output);
            } else {
                EXPECT_TRUE(faulted.said_why) << "no message: " << faulted.account;
            }
            if (HasFailure()) break;  // one call's story is enough to read
        }
        RecordProperty("failed_calls", static_cast<int>(calls.size()));
    }
};

// ---- The command line ----------------------------------------------------------------------

// Exit 0, or 1 with one "paltrove: " message.
Outcome command_outcome(const ProcessResult& result) {
    return {result.exit_status == 0 || result.exit_status == 1, result.exit_status == 0,
            result.exit_status == 1 && result.err.starts_with("paltrove: "), result.out,
            "exit " + std::to_string(result.exit_status) + ", standard error: " + result.err};
}

class FaultInjection : public FaultInjectionTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInjection, EachFailedCallLeavesTheFilesAsBeforeOrAsTheCleanRunAndSaysSo) {
    check_each_failed_call(GetParam().files, [&](const std::vector<std::string>& prefix) {
        return command_outcome(paltrove_under(prefix, GetParam().arguments));
    });
}

INSTANTIATE_TEST_SUITE_P(EachCommand, FaultInjection, ::testing::ValuesIn(fault_cases),
                         [](const auto& info) { return test_name(info.param.what); });

// ---- The interactive program ---------------------------------------------------------------

// An operation of the interactive program, from the main menu to its file name prompt, whose
// offered name Enter accepts; the message box it ends with says how it went. The boxes' first
// lines are the program's own (shell/messages.cpp).
struct InteractiveCase {
    const char* what;
    Files files;
    std::vector<KeyStep> keys;          // from the main menu to the prompt
    std::string success;                // the first line of its success box
    std::vector<std::string> failures;  // the first lines of its error boxes
};

void PrintTo(const InteractiveCase& c, std::ostream* out) { *out << c.what; }

const std::string new_colours_text = jasc_text_of(new_colours);

const std::vector<KeyStep> extract_water{{"e", " Extract Duke3D Palette "}, {"w", "Enter the filename to write to:"}};
const std::vector<KeyStep> update_water{{"u", " Update Duke3D Palette "}, {"w", "Enter the filename to update from:"}};
const std::vector<KeyStep> extract_game{{"x", "Enter the filename to write to:"}};
const std::vector<KeyStep> update_game{{"p", "Enter the filename to update from:"}};

const std::string dumped = "Palette dumped successfully!";
const std::string updated = "Palette updated successfully!";
const std::vector<std::string> lookup_extract_failures = {"Error opening LOOKUP.DAT!", "Error reading LOOKUP.DAT!",
                                                          "Error creating output file!", "Error writing output file!"};
const std::vector<std::string> game_extract_failures = {"Error opening PALETTE.DAT!", "Error reading PALETTE.DAT!",
                                                        "Error creating output file!", "Error writing output file!"};
const std::vector<std::string> lookup_update_failures = {"Error opening LOOKUP.DAT!", "Error opening palette file!",
                                                         "Error validating palette file!", "Error writing LOOKUP.DAT!"};
const std::vector<std::string> game_update_failures = {"Error opening PALETTE.DAT!", "Error opening palette file!",
                                                       "Error validating palette file!", "Error writing PALETTE.DAT!"};

const InteractiveCase interactive_cases[] = {
    {"extract of a LOOKUP.DAT palette over an existing file", with(loose, "D3DWATER.PAL", "an older palette file"),
     extract_water, dumped, lookup_extract_failures},
    {"extract of the game palette", loose, extract_game, dumped, game_extract_failures},
    {"update of a LOOKUP.DAT palette in place", with(loose, "D3DWATER.PAL", new_colours_text), update_water, updated,
     lookup_update_failures},
    {"update of a LOOKUP.DAT palette from the archive, making a loose file",
     {{"DUKE3D.GRP", grp}, {"D3DWATER.PAL", new_colours_text}}, update_water, updated, lookup_update_failures},
    {"update of the game palette", with(loose, "GAME.PAL", new_colours_text), update_game, updated,
     game_update_failures},
    {"update of the game palette from the archive, making a loose file",
     {{"DUKE3D.GRP", grp}, {"GAME.PAL", new_colours_text}}, update_game, updated, game_update_failures},
};

// The last line of every message box, the success's and the errors': the step after Enter waits
// for it, whichever box the run ends with.
constexpr std::string_view box_end = "Press any key to continue.";

// Ended on Q with 0 after one of the operation's boxes: the success box, or an error box.
Outcome screen_outcome(const ScriptedRun& run, std::size_t box_screen, const InteractiveCase& c) {
    Outcome outcome;
    outcome.ended = run.ended && run.exit_status == 0;
    const std::string box = box_screen < run.screens.size() ? run.screens[box_screen] : std::string();
    outcome.succeeded = box.find(c.success) != std::string::npos;
    for (const std::string& failure : c.failures)
        outcome.said_why = outcome.said_why || box.find(failure) != std::string::npos;
    if (outcome.succeeded) outcome.output = box;
    outcome.account = run.ended ? "exit " + std::to_string(run.exit_status) + " after this screen:\n" + box : run.stalled;
    return outcome;
}

class InteractiveFaultInjection : public FaultInjectionTest, public ::testing::WithParamInterface<InteractiveCase> {};

TEST_P(InteractiveFaultInjection, EachFailedCallLeavesTheFilesAsBeforeOrAsTheCleanRunAndShowsAnErrorBox) {
    const InteractiveCase& c = GetParam();
    // The main menu, the operation's keys to its prompt, Enter for the name offered, then a key
    // to close whichever box it ends with, and Q.
    std::vector<KeyStep> steps{{"", " Main Menu "}};
    steps.insert(steps.end(), c.keys.begin(), c.keys.end());
    steps.push_back({"\r", std::string(box_end)});
    const std::size_t box_screen = steps.size() - 1;
    steps.push_back({" ", " Main Menu "});
    steps.push_back({"q", ""});
    check_each_failed_call(c.files, [&](const std::vector<std::string>& prefix) {
        PtyOptions options;
        options.directory = directory.path.string();
        options.environment = {"ASAN_OPTIONS=detect_leaks=0"};  // LeakSanitizer cannot work under ptrace
        options.prefix = prefix;
        return screen_outcome(run_key_script(PALTROVE_BINARY, options, steps), box_screen, c);
    });
}

INSTANTIATE_TEST_SUITE_P(EachOperation, InteractiveFaultInjection, ::testing::ValuesIn(interactive_cases),
                         [](const auto& info) { return test_name(info.param.what); });

}  // namespace
