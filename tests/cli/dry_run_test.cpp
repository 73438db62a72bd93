// --dry-run on every command that writes a game file, through the real binary: what it prints,
// that it exits 0 and leaves every file as it was, that under strace it opens nothing for
// writing, and that what it says a write changes is what the write then changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "cli_fixture.h"
#include "game/palette_dat.h"
#include "game_data.h"
#include "support/grp_writer.h"
#include "support/system_tools.h"
#include "support/unwritable_file.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string white_line = "  5  0  0  0 #000000 -> 63 63 63 #fcfcfc 1.000\n"
                               "1 of 256 colours differs; the largest dE is 1.000, at colour 5\n";

// Its tables are the ones that the tables command builds by default, so the case that merely
// rebuilds them counts 0 changes.
const std::string black_game = clean_palette_dat(black);


// How the table entries of two PALETTE.DAT files differ, in the dry run's words.
std::string counted_table_changes(const std::string& before, const std::string& after) {
    const std::span<const std::uint8_t> old_bytes(reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
    const std::span<const std::uint8_t> new_bytes(reinterpret_cast<const std::uint8_t*>(after.data()), after.size());
    const common::Result<game::PaletteDatLayout> old_file = game::parse_palette_dat(old_bytes);
    const common::Result<game::PaletteDatLayout> new_file = game::parse_palette_dat(new_bytes);
    // A file that does not parse puts "unparsed" into the expected text, so the test fails by
    // comparison and no failed result is dereferenced.
    if (!old_file || !new_file) return "unparsed";
    // Runs over the length of a, so b must be at least as long. The cases with {tables} keep 32
    // shades on both sides, 32 * 256 = 8192 entries; the one that goes down to 16 spells its text
    // out.
    const auto differing = [](std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
        std::size_t count = 0;
        for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
        return std::to_string(count);
    };
    return differing(old_file->shade_tables, new_file->shade_tables) + " of 8192 shade entries and " +
           differing(old_file->translucency, new_file->translucency) + " of 65536 translucency entries would change\n";
}

// With 8-bit levels full light is 255 and shows as ff, where the 6-bit 63 shows as fc. Each level
// column is one character wider.
const std::string white_line_8 = "  5   0   0   0 #000000 -> 255 255 255 #ffffff 1.000\n"
                                 "1 of 256 colours differs; the largest dE is 1.000, at colour 5\n";

// A Blood directory of loose files, with `extra` put over them.
Files with_blood(const Files& extra) {
    std::map<std::string, std::string> files = loose_blood_files();
    for (const auto& [name, bytes] : extra) files[name] = bytes;
    return {files.begin(), files.end()};
}

std::string blood_tables_with_swaps() {
    std::string said = "--dry-run: would replace NORMAL.PLU with a new file of 16384 bytes; create TRANS.TLU, a file of "
                       "65536 bytes";
    // Starts at 1 because NORMAL.PLU, the first entry, is named above; the command reports
    // TRANS.TLU between it and the rest.
    for (std::size_t number = 1; number < game::blood_plu_files.size(); ++number)
        said += std::string("; replace ") + game::blood_plu_files[number] + " with a new file of 16384 bytes";
    return said + "; nothing written\n";
}

// The output is compared whole, so out holds each line of it. The files must let the real command
// succeed as well, since it is run after the dry one.
struct DryRunCase {
    const char* what;
    Files files;
    std::vector<std::string> arguments;  // the command, without --dry-run
    std::string out;                     // "{tables}" stands for the table changes the real run makes
};

// PALETTE.DAT is 768 + 2 + 32 * 256 + 65536 = 74498 bytes, and 16 tables fewer make 70402.
// LOOKUP.DAT without records is 1 + 5 * 768 = 3841; each record adds 257, so one gives 4098 and
// two 4355. Water starts at byte 1 when there are no records, and the first record's entries at 2,
// after the count and the pal number. In LOOKUP.DAT a change that keeps the length is written in
// place, one that alters it takes a new file, and a palette read from the archive ends up in a
// loose file.
const DryRunCase dry_run_cases[] = {
    {"update of a LOOKUP.DAT palette", {{"LOOKUP.DAT", black_water}, {"w.vga", one_white}}, {"update", "water", "w.vga"},
     white_line + "--dry-run: would write 768 bytes at 1 of LOOKUP.DAT, every other byte as it is; nothing written\n"},
    {"update of a LOOKUP.DAT palette from the archive",
     {{"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", black_water}})}, {"w.vga", one_white}},
     {"update", "water", "w.vga"},
     white_line + "--dry-run: would create LOOKUP.DAT, a file of 3841 bytes; nothing written\n"},
    {"update of the game palette", {{"PALETTE.DAT", black_game}, {"g.vga", one_white}}, {"update", "game", "g.vga", "--new"},
     white_line + "{tables}--dry-run: would replace PALETTE.DAT with a new file of 74498 bytes; nothing written\n"},
    {"update of the game palette alone", {{"PALETTE.DAT", black_game}, {"g.vga", one_white}},
     {"update", "game", "g.vga", "--palette-only"},
     white_line + "--dry-run: would write 768 bytes at 0 of PALETTE.DAT, every other byte as it is; nothing written\n"},
    {"update of a game palette not there yet", {{"g.vga", one_white}}, {"update", "game", "g.vga", "--new"},
     "PALETTE.DAT is not there yet: it would be made with this palette\n"
     "32 shade tables (8192 entries) and a translucency table (65536 entries) would be added\n"
     "--dry-run: would create PALETTE.DAT, a file of 74498 bytes; nothing written\n"},
    {"tables as they are", {{"PALETTE.DAT", black_game}}, {"tables"},
     "0 of 8192 shade entries and 0 of 65536 translucency entries would change\n"
     "--dry-run: would replace PALETTE.DAT with a new file of 74498 bytes; nothing written\n"},
    {"tables of another blend", {{"PALETTE.DAT", clean_palette_dat(distinct_palette(0))}}, {"tables", "--translucency", "50"},
     "{tables}--dry-run: would replace PALETTE.DAT with a new file of 74498 bytes; nothing written\n"},
    {"tables of fewer shades", {{"PALETTE.DAT", black_game}}, {"tables", "--shades", "16"},
     "the shade tables would go from 32 to 16 (4096 entries, all new), and 0 of 65536 translucency entries would "
     "change\n--dry-run: would replace PALETTE.DAT with a new file of 70402 bytes; nothing written\n"},
    {"swap make of a new number", {{"LOOKUP.DAT", one_record}}, {"swap", "make", "3", "--map", "1=2"},
     "pal 3 would be added\n--dry-run: would replace LOOKUP.DAT with a new file of 4355 bytes; nothing written\n"},
    {"swap make of a number there", {{"LOOKUP.DAT", one_record}}, {"swap", "make", "21", "--map", "1=2"},
     "pal 21 would be replaced\n"
     "--dry-run: would write 256 bytes at 2 of LOOKUP.DAT, every other byte as it is; nothing written\n"},
    {"swap update from a remap", {{"LOOKUP.DAT", one_record}, {"red.rmp", std::string(256, '\x07')}},
     {"swap", "update", "21", "red.rmp"},
     "pal 21 would be replaced\n"
     "--dry-run: would write 256 bytes at 2 of LOOKUP.DAT, every other byte as it is; nothing written\n"},
    {"swap remove", {{"LOOKUP.DAT", one_record}}, {"swap", "remove", "21"},
     "pal 21 would be removed\n--dry-run: would replace LOOKUP.DAT with a new file of 3841 bytes; nothing written\n"},
    // ---- Blood: 8-bit levels, and its palette with its tables in one change ----
    {"Blood's update of a palette file of its own", with_blood({{"WATER.PAL", black}, {"w.raw", one_white_8}}),
     {"update", "water", "w.raw"},
     white_line_8 + "--dry-run: would write 768 bytes at 0 of WATER.PAL, every other byte as it is; nothing written\n"},
    {"Blood's update of its game palette and its tables", with_blood({{"BLOOD.PAL", black}, {"g.raw", one_white_8}}),
     {"update", "game", "g.raw"},
     white_line_8 + "14 more PLU files would not be rebuilt for the new palette; --swaps rebuilds them\n"
     "--dry-run: would replace NORMAL.PLU with a new file of 16384 bytes; create TRANS.TLU, a file of 65536 bytes; "
     "write 768 bytes at 0 of BLOOD.PAL, every other byte as it is; nothing written\n"},
    {"Blood's tables with every PLU", with_blood({}), {"tables", "--swaps"}, blood_tables_with_swaps()},
    {"Blood's swap make", with_blood({}), {"swap", "make", "3", "--map", "1-9=10-18"},
     "--dry-run: would replace TOMMY.PLU with a new file of 16384 bytes; nothing written\n"},
    {"tables added to a palette alone", {{"PALETTE.DAT", black}}, {"tables"},
     "32 shade tables (8192 entries) and a translucency table (65536 entries) would be added\n"
     "--dry-run: would replace PALETTE.DAT with a new file of 74498 bytes; nothing written\n"},
};

void PrintTo(const DryRunCase& c, std::ostream* out) { *out << c.what; }

class DryRun : public CliTest, public ::testing::WithParamInterface<DryRunCase> {};

// The lines of a trace that open a file for writing or change a name.
std::string writing_calls(const std::string& trace) {
    std::string found;
    for (std::size_t start = 0, end; (end = trace.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = trace.substr(start, end - start);
        // An open counts only with a flag that lets it write, create or cut a file; read-only
        // opens, such as those of shared libraries, are passed over.
        const bool opens_to_write = line.find("open") != std::string::npos &&
                                    (line.find("O_WRONLY") != std::string::npos || line.find("O_RDWR") != std::string::npos ||
                                     line.find("O_CREAT") != std::string::npos || line.find("O_TRUNC") != std::string::npos);
        // Substrings take in the variants, such as renameat2, unlinkat, ftruncate and fchmod. A
        // path holding one of these words would count too, so fixture names have to keep clear of
        // them.
        const bool changes = line.find("rename") != std::string::npos || line.find("unlink") != std::string::npos ||
                             line.find("truncate") != std::string::npos || line.find("chmod") != std::string::npos ||
                             line.find("creat(") != std::string::npos;
        if (opens_to_write || changes) found += line + "\n";
    }
    return found;
}

TEST_P(DryRun, SaysWhatWouldChangeAndWritesNothing) {
    const DryRunCase& c = GetParam();
    for (const auto& [name, bytes] : c.files) write_file(at(name), bytes);
    const auto before = snapshot(directory.path);
    // A copy, since the case's own arguments are used again without the flag for the real run.
    std::vector<std::string> dry = c.arguments;
    dry.push_back("--dry-run");
    const ProcessResult result = paltrove(dry);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(snapshot(directory.path), before);

    // An empty path means there is no strace to use. The snapshot above still shows that no file
    // changed, but not that none was opened for writing.
    if (const std::string& strace = fixtures::working_strace(); !strace.empty()) {
        // mkstemp writes the name it chose over the X's, so this has to be a writable array. The
        // log lies outside the test directory and does not mix with the fixture.
        char log_template[] = "/tmp/paltrove-dry-run-trace-XXXXXX";
        const int log_fd = mkstemp(log_template);
        ASSERT_GE(log_fd, 0);
        close(log_fd);
        // -f follows child processes, -qq keeps strace's own messages back and -o sends the trace
        // to the log, so the output compared next is the command's alone.
        const ProcessResult traced = paltrove_under({strace, "-f", "-qq", "-o", log_template}, dry);
        EXPECT_EQ(traced.out, result.out);
        EXPECT_EQ(writing_calls(read_file(log_template)), "");
        std::remove(log_template);
    }

    // What it said is what the command then does.
    const std::string old_palette_dat = read_file(at("PALETTE.DAT"));
    // This run comes last because it changes the files. The old PALETTE.DAT has to be read before
    // it, or there would be nothing left to count the changes against.
    const ProcessResult real = paltrove(c.arguments);
    ASSERT_EQ(real.exit_status, 0) << real.err;
    std::string expected = c.out;
    // 8 is the length of "{tables}". The counts come from the file before and after the real run,
    // so the dry run's figures are held against what was really written.
    if (const std::size_t tables = expected.find("{tables}"); tables != std::string::npos)
        expected.replace(tables, 8, counted_table_changes(old_palette_dat, read_file(at("PALETTE.DAT"))));
    EXPECT_EQ(result.out, expected);
}

INSTANTIATE_TEST_SUITE_P(EachCommand, DryRun, ::testing::ValuesIn(dry_run_cases),
                         [](const auto& info) { return test_name(info.param.what); });

// The colours a dry run of an update says would change are diff's lines for the same two
// palettes, in every game's levels.
TEST_F(CliTest, ADryRunsColoursAreDiffsLines) {
    // game only labels a failure; the command tells the game from the files. Both cases update
    // water, because an update of the game palette also prints a line about tables before the
    // --dry-run line.
    const struct {
        const char* game;
        Files files;
        const char* input;
    } cases[] = {
        {"duke3d", {{"LOOKUP.DAT", black_water}, {"w.vga", one_white}}, "w.vga"},
        {"blood", with_blood({{"WATER.PAL", black}, {"w.raw", one_white_8}}), "w.raw"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or the first one's LOOKUP.DAT would lie among Blood's files in
        // the second.
        std::filesystem::remove_all(directory.path);
        std::filesystem::create_directory(directory.path);
        for (const auto& [name, bytes] : c.files) write_file(at(name), bytes);
        // The dry run leaves water as it was, so diff then compares the same two palettes. For the
        // same difference diff exits 1, while the dry run exits 0.
        const ProcessResult dry = paltrove({"update", "water", c.input, "--dry-run"});
        const ProcessResult diff = paltrove({"diff", "water", c.input});
        EXPECT_EQ(diff.exit_status, 1) << c.game << diff.err;
        ASSERT_EQ(dry.exit_status, 0) << c.game << dry.err;
        EXPECT_EQ(dry.out.substr(0, dry.out.find("--dry-run:")), diff.out) << c.game;
    }
}

// A dry run reads and checks as the command does, so it fails where the command would.
TEST_F(CliTest, ADryRunFailsWhereTheWriteWouldFail) {
    write_file(at("LOOKUP.DAT"), black_water);
    write_file(at("PALETTE.DAT"), black_game);
    write_file(at("short.vga"), "too short");
    // Nine bytes are far fewer than the 768 of a palette. The empty output asserted below means
    // that the input is checked before anything is reported.
    const ProcessResult bad_input = paltrove({"update", "water", "short.vga", "-f", "vga", "--dry-run"});
    EXPECT_EQ(bad_input.exit_status, 1);
    EXPECT_TRUE(bad_input.err.starts_with("paltrove: short.vga: ")) << bad_input.err;
    EXPECT_EQ(bad_input.out, "");

    write_file(at("w.vga"), one_white);
    fixtures::Unwritable locked(at("LOOKUP.DAT"));
    // The bad-input half has been checked by now, so the skip gives up only the read-only half.
    if (!locked.made) GTEST_SKIP() << "cannot make a file read-only here";
    // w.vga is a good palette, which leaves the locked LOOKUP.DAT as the cause. No colours may be
    // listed before the command has found that it cannot write the file.
    const ProcessResult read_only = paltrove({"update", "water", "w.vga", "--dry-run"});
    EXPECT_EQ(read_only.exit_status, 1);
    EXPECT_TRUE(read_only.err.starts_with("paltrove: LOOKUP.DAT: ")) << read_only.err;
    EXPECT_EQ(read_only.out, "");
}

}  // namespace
