// diff and check through the real binary: diff's lines, summary, swatches and exit statuses;
// check on clean data (nothing found) and on fixtures that each break one of its rules.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "cli_fixture.h"
#include "game_data.h"
#include "support/grp_writer.h"

namespace {

using Files = std::map<std::string, std::string>;

// The parent directory is made first, so a name may hold a path; create_directories accepts one
// that exists. A second call adds its files to those already there.
void write_files(CliTest& test, const Files& files) {
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories(test.at(name).parent_path());
        write_file(test.at(name), bytes);
    }
}

// ---- diff ------------------------------------------------------------------------------------

// Black everywhere, and the same with colour 5 white and colour 200 pure red.
const std::string black(768, '\0');
// A palette is 256 colours of three bytes, so colour n starts at byte 3 * n: 15 is colour 5, and
// 600 is the red of colour 200. 0x3f is 63, the highest 6-bit level.
const std::string two_changed = [] {
    std::string bytes(768, '\0');
    bytes.replace(15, 3, "\x3f\x3f\x3f");
    bytes[600] = '\x3f';
    return bytes;
}();

// err is compared in each case, "" meaning that nothing may be printed there. An empty out has two
// meanings: with exit status 1 the output is not compared, with 0 or 2 it must really be empty.
struct DiffCase {
    const char* what;
    Files files;
    std::vector<std::string> arguments;
    std::string out;
    int exit_status;
    std::string err = "";
};

// dE of black and white is OKLab's lightness 1; of black and sRGB red, the length of red's
// OKLab point (0.627955, 0.224863, 0.125846): 0.679.
const std::string two_lines = "  5  0  0  0 #000000 -> 63 63 63 #fcfcfc 1.000\n"
                              "200  0  0  0 #000000 -> 63  0  0 #fc0000 0.679\n";

// The hex shows a level times 4, so 63 prints as 252, fc, while the distance takes 63 as full
// light; hence #fcfcfc lies a whole 1.000 from black. The exit status is 0 for equal palettes, 1
// for different ones and 2 when a file cannot be read.
const DiffCase diff_cases[] = {
    {"two files that differ", {{"a.vga", black}, {"b.vga", two_changed}}, {"diff", "a.vga", "b.vga"},
     two_lines + "2 of 256 colours differ; the largest dE is 1.000, at colour 5\n", 1},
    {"the other way round", {{"a.vga", black}, {"b.vga", two_changed}}, {"diff", "b.vga", "a.vga"},
     "  5 63 63 63 #fcfcfc ->  0  0  0 #000000 1.000\n200 63  0  0 #fc0000 ->  0  0  0 #000000 0.679\n"
     "2 of 256 colours differ; the largest dE is 1.000, at colour 5\n",
     1},
    {"a file and itself", {{"a.vga", two_changed}}, {"diff", "a.vga", "a.vga"}, "the palettes are the same\n", 0},
    {"a palette name and a file in another format",
     {{"LOOKUP.DAT", lookup_dat(2)}, {"t.raw", [] {
          // The title palette of lookup_dat(2) is game_palette_bytes(3). Times 4 makes its levels
          // 8-bit, at most 252, without changing the colours; xor 4 then flips the lowest bit of
          // one 6-bit level. A level of 12, for example, is 48 here and becomes 52, which is 13.
          std::string raw = game_palette_bytes(3);
          for (char& level : raw) level = static_cast<char>(level * 4);
          raw[3 * 9] = static_cast<char>(raw[3 * 9] ^ 4);  // one level of colour 9 moved by one
          return raw;
      }()}},
     {"diff", "title", "t.raw", "-f", "raw"}, "", 1},
    {"two palettes of the game", {{"LOOKUP.DAT", lookup_dat(0)}}, {"diff", "water", "water"},
     "the palettes are the same\n", 0},
    {"a palette read from another game file", {{"copy.dat", lookup_dat(3)}, {"w.vga", game_palette_bytes(1)}},
     {"diff", "water", "w.vga", "--from", "copy.dat"}, "the palettes are the same\n", 0},
    {"a file that is not there", {{"a.vga", black}}, {"diff", "a.vga", "missing.vga"}, "", 2,
     "paltrove: missing.vga: No such file or directory\n"},
    {"a game file that is not there", {{"a.vga", black}}, {"diff", "water", "a.vga"}, "", 2,
     "paltrove: LOOKUP.DAT: No such file or directory\n"},
};

// GoogleTest finds this through the namespace of DiffCase and names the failing case with it;
// without it the message would show the struct's raw bytes.
void PrintTo(const DiffCase& c, std::ostream* out) { *out << c.what; }

class Diff : public CliTest, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(Diff, PrintsTheColoursThatDifferAndAnswersWithItsExitStatus) {
    const DiffCase& c = GetParam();
    write_files(*this, c.files);
    // Taken after the fixture is written and before the run, so the comparison at the end catches
    // a file that diff creates, changes or removes.
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove(c.arguments);
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    EXPECT_EQ(result.err, c.err);
    // Skips only an empty out with status 1, the case of t.raw, whose line depends on the
    // fixture's colours. The missing-file cases leave out empty too, but with status 2, so they do
    // assert that nothing was printed.
    if (!c.out.empty() || c.exit_status != 1) {
        EXPECT_EQ(result.out, c.out);
    }
    EXPECT_EQ(snapshot(directory.path), before);
}

// GoogleTest refuses two tests of one name in a suite, so each case needs a what of its own.
INSTANTIATE_TEST_SUITE_P(EachKind, Diff, ::testing::ValuesIn(diff_cases),
                         [](const auto& info) { return test_name(info.param.what); });

TEST_F(CliTest, DiffOfANameAndAFileSaysOnlyTheColourThatMoved) {
    write_file(at("LOOKUP.DAT"), lookup_dat(2));
    std::string changed = game_palette_bytes(3);
    // One more, modulo 64, changes the level whatever it was and keeps it in 0 to 63: 12 becomes
    // 13, 63 becomes 0. Byte 27 is the red of colour 9.
    changed[3 * 9] = static_cast<char>((changed[3 * 9] + 1) % 64);
    write_file(at("t.vga"), changed);
    const ProcessResult result = paltrove({"diff", "title", "t.vga"});
    EXPECT_EQ(result.exit_status, 1);
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        for (std::size_t start = 0, end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
            all.push_back(result.out.substr(start, end - start));
        return all;
    }();
    // ASSERT and not EXPECT, because the lines are indexed below and fewer than two would be read
    // past the end.
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_TRUE(lines[0].starts_with("  9 ")) << lines[0];
    // One change takes the singular, "colour differs". The distance depends on the fixture's
    // colours, so only the text on either side of it is compared.
    EXPECT_TRUE(lines[1].starts_with("1 of 256 colours differs; the largest dE is ")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(", at colour 9")) << lines[1];
}

TEST_F(CliTest, DiffOnAColourTerminalShowsEachOldColourBesideItsNewOne) {
    write_file(at("a.vga"), black);
    write_file(at("b.vga"), two_changed);
    const ProcessResult result = paltrove_on_terminal({"diff", "a.vga", "b.vga"}, {"COLORTERM=truecolor"});
    EXPECT_EQ(result.exit_status, 1);
    const std::string black_swatch = "\x1b[48;2;0;0;0m    \x1b[0m";
    // 47 is the length of the first line of two_lines with its newline, so the substr calls cut
    // between colours 5 and 200. Each line gets the old colour's swatch, the new one's and a
    // space; the summary gets none.
    EXPECT_EQ(result.out, black_swatch + "\x1b[48;2;252;252;252m    \x1b[0m " + two_lines.substr(0, 47) + black_swatch +
                              "\x1b[48;2;252;0;0m    \x1b[0m " + two_lines.substr(47) +
                              "2 of 256 colours differ; the largest dE is 1.000, at colour 5\n");
    // NO_COLOR, or no terminal: the lines alone.
    EXPECT_EQ(paltrove_on_terminal({"diff", "a.vga", "b.vga"}, {"NO_COLOR=1"}).out.find("\x1b["), std::string::npos);
}

TEST_F(CliTest, DiffRefusesOptionsThatNoOperandTakesAsAUsageError) {
    write_file(at("a.vga"), black);
    // --from comes with two files and no palette name, -f with two names and no file, and the last
    // call lacks an operand. Only a.vga is written here, yet the usage text is expected, so the
    // arguments are judged before a missing game file is reported.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"diff", "a.vga", "a.vga", "--from", "x.grp"},
          std::vector<std::string>{"diff", "water", "title", "-f", "vga"}, std::vector<std::string>{"diff", "a.vga"}}) {
        const ProcessResult result = paltrove(arguments);
        EXPECT_EQ(result.exit_status, 2) << arguments.back();
        EXPECT_TRUE(result.err.starts_with("paltrove: ")) << result.err;
        EXPECT_NE(result.err.find("usage: paltrove diff A B"), std::string::npos) << result.err;
    }
}

// ---- check -----------------------------------------------------------------------------------

const std::string game_colours = distinct_palette(0);
// The size is 1 count byte, 25 records of 257 bytes and five palettes of 768 bytes: 10266, the
// figure in the expected messages.
const std::string clean_lookup_file = clean_lookup(stock_numbers());
// Objects at namespace scope are initialised from top to bottom, so this has to stay below
// game_colours and above check_cases, which copies it.
const std::string clean_palette_file = clean_palette_dat(game_colours);

// The clean directory with one file replaced (or taken away, for an empty string).
Files clean_with(const std::string& name, const std::string& bytes) {
    // Both files are there although a case changes only one, since a missing LOOKUP.DAT is itself
    // a finding and each case must yield a single one.
    Files files{{"LOOKUP.DAT", clean_lookup_file}, {"PALETTE.DAT", clean_palette_file}};
    if (bytes.empty()) files.erase(name);
    else files[name] = bytes;
    return files;
}

// The string comes by value, so the shared clean file stays as it was. The index is unchecked and
// has to lie inside the string.
std::string with_byte(std::string bytes, std::size_t at, int value) {
    bytes[at] = static_cast<char>(value);
    return bytes;
}

// record counts from 0, check's messages from 1: numbers_with(24, 3) gives the last record pal 3,
// which is reported as "records 3 and 25".
std::vector<int> numbers_with(std::size_t record, int number) {
    std::vector<int> numbers = stock_numbers();
    numbers[record] = number;
    return numbers;
}

// at is a byte offset, three times the colour plus the channel: 3 * 4 + 1 is the green of colour
// 4.
std::string game_colours_with(std::size_t at, int level) { return with_byte(game_colours, at, level); }

// The colours of 40 to 42 made copies of 1 to 3.
const std::string with_copies = [] {
    std::string colours = game_colours;
    // Nine bytes are three colours: bytes 3 to 11 go over bytes 120 to 128. The earlier copy
    // counts as the original, so 40 to 42 are reported and 1 to 3 are not.
    colours.replace(3 * 40, 9, colours.substr(3, 9));
    return colours;
}();

// Blood's files: its five palettes of 8-bit levels, the 15 PLU files, NORMAL.PLU's first row
// the identity, and TRANS.TLU.
Files blood_files() {
    Files files;
    // 0xc8 is level 200, which a 6-bit palette could not hold. With all 256 colours alike, a table
    // entry leads to the same colour whatever index it holds, so the mostly zero tables below pass
    // as built for this palette.
    for (const char* name : {"BLOOD.PAL", "WATER.PAL", "BEAST.PAL", "SEWER.PAL", "INVULN1.PAL"})
        files[name] = std::string(768, '\xc8');
    for (const char* plu : {"NORMAL.PLU", "SATURATE.PLU", "BEAST.PLU", "TOMMY.PLU", "SPIDER3.PLU", "GRAY.PLU",
                            "GRAYISH.PLU", "SPIDER1.PLU", "SPIDER2.PLU", "FLAME.PLU", "COLD.PLU", "P1.PLU", "P2.PLU",
                            "P3.PLU", "P4.PLU"}) {
        // 64 rows of 256 entries make 16384 bytes. Row 0 is the full light, where a zero would
        // send colour 7 to colour 0 and break the rule for NORMAL.PLU.
        std::string table(64 * 256, '\0');
        for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>(i);
        files[plu] = table;
    }
    files["TRANS.TLU"] = std::string(65536, '\0');
    return files;
}

// Unlike in clean_with, an empty string would leave an empty file here and not take the file away.
Files blood_with(const std::string& name, const std::string& bytes) {
    Files files = blood_files();
    files[name] = bytes;
    return files;
}

// whole is false where the line goes on with figures the case does not spell out; then only its
// start is compared. A note does not count as a finding and leaves the exit status at 0.
struct CheckCase {
    const char* what;
    Files files;
    std::string line;  // the one finding (or note), whole or its start
    bool whole = true;
    bool note = false;
};

// The third palette: 1 count byte, 25 records of 257 bytes and two palettes come before it, 1 +
// 6425 + 1536 = 7962.
const std::size_t title_palette = 1 + 257 * 25 + 768 * 2;

// Each fixture breaks one rule, as the test demands a single finding. PALETTE.DAT keeps its shade
// count at byte 768, low byte first, and shade 0 starts at 770; a 40 at 768 disagrees with the 32
// tables that follow. The Blood cases need no --game, as the files in the directory tell the game.
const CheckCase check_cases[] = {
    {"LOOKUP.DAT missing", clean_with("LOOKUP.DAT", ""), "LOOKUP.DAT: No such file or directory"},
    {"LOOKUP.DAT shorter than its layout", clean_with("LOOKUP.DAT", clean_lookup_file.substr(0, 9000)),
     "LOOKUP.DAT: holds 9000 bytes, fewer than the 10266 its layout needs (25 swap tables, then five palettes)"},
    {"LOOKUP.DAT longer than its layout", clean_with("LOOKUP.DAT", clean_lookup(stock_numbers(), "xyz")),
     "LOOKUP.DAT: holds 3 bytes after its five palettes, more than its layout (25 swap tables, then five "
     "palettes: 10266 bytes); the game reads none of them"},
    {"a record of pal 0", clean_with("LOOKUP.DAT", clean_lookup(numbers_with(0, 0))),
     "LOOKUP.DAT: record 1 is of pal 0, the game's own colours, which no swap table replaces"},
    {"a pal number twice", clean_with("LOOKUP.DAT", clean_lookup(numbers_with(24, 3))),
     "LOOKUP.DAT: pal 3 has records 3 and 25: the game uses only the last, never the earlier"},
    {"a pal number of 128 or more", clean_with("LOOKUP.DAT", clean_lookup(numbers_with(24, 200))),
     "LOOKUP.DAT: record 25 is of pal 200: the DOS game reads the numbers from 128 on as negative"},
    {"a pal number over 250", clean_with("LOOKUP.DAT", clean_lookup(numbers_with(24, 252))),
     "LOOKUP.DAT: record 25 is of pal 252: the ports reserve the numbers above 250, and the DOS game reads those "
     "from 128 on as negative"},
    {"entry 255 not 255", clean_with("LOOKUP.DAT", with_byte(clean_lookup_file, record_offset(1) + 1 + 255, 17)),
     "LOOKUP.DAT: record 2 (pal 2): entry 255 is 17, not 255; colour 255 is transparent and never swapped"},
    {"a level above 63 in a LOOKUP.DAT palette",
     clean_with("LOOKUP.DAT", with_byte(clean_lookup_file, title_palette + 3 * 9, 70)),
     "LOOKUP.DAT: title palette: colour 9 has levels above 63, the highest 70; a 6-bit palette's levels are 0 to 63"},
    {"levels above 63 in the game palette",
     clean_with("PALETTE.DAT", clean_palette_dat(with_byte(game_colours_with(3 * 4 + 1, 99), 3 * 7, 64))),
     "PALETTE.DAT: game palette: colours 4, 7 have levels above 63, the highest 99; a 6-bit palette's levels are "
     "0 to 63"},
    {"colours that copy earlier ones", clean_with("PALETTE.DAT", clean_palette_dat(with_copies)),
     "PALETTE.DAT: game palette: colours 40-42 are exact copies of earlier colours; the shade tables reach only "
     "the first of each"},
    {"a shade count that does not fit the length", clean_with("PALETTE.DAT", with_byte(clean_palette_file, 768, 40)),
     "PALETTE.DAT: states 40 shades, which with the translucency table need ", false},
    {"the palette alone", clean_with("PALETTE.DAT", game_colours),
     "PALETTE.DAT: holds the palette alone, with no shade or translucency tables; run paltrove tables"},
    {"shade 0 not the identity",
     clean_with("PALETTE.DAT", with_byte(with_byte(with_byte(clean_palette_file, 770 + 10, 0), 770 + 11, 0), 770 + 12, 0)),
     "PALETTE.DAT: shade 0 maps colours 10-12 to other colours, not to themselves (or a first copy); run paltrove "
     "tables"},
    {"shade tables of another palette", clean_with("PALETTE.DAT", [] {
         // Shade 0 kept as this palette's, so that its own rule holds.
         std::string file = palette_dat_with_tables_of(game_colours, game_palette_bytes(3), game_colours);
         // Bytes 770 to 1025 are shade 0; a broken identity there would add a second finding to
         // the one expected.
         return file.replace(770, 256, clean_palette_file.substr(770, 256));
     }()),
     "PALETTE.DAT: the shade tables are not built for this palette: their colours lie a median dE of ", false},
    {"a translucency table of another palette",
     clean_with("PALETTE.DAT", palette_dat_with_tables_of(game_colours, game_colours, game_palette_bytes(3))),
     "PALETTE.DAT: the translucency table is not built for this palette: their colours lie a median dE of ", false},
    {"bytes after the translucency table", clean_with("PALETTE.DAT", clean_palette_dat(game_colours, std::string(8192, 'x'))),
     "PALETTE.DAT: note: 8192 bytes follow the translucency table; the engine reads none of them", true, true},
    {"a PLU file of the wrong size", blood_with("SATURATE.PLU", std::string(100, '\0')),
     "SATURATE.PLU: holds 100 bytes, not the 16384 of 64 shade tables of 256 entries"},
    {"NORMAL.PLU's first row not the identity", blood_with("NORMAL.PLU", with_byte(blood_files()["NORMAL.PLU"], 7, 0)),
     "NORMAL.PLU: row 0, the full light, maps colour 7 to another colour, not to itself"},
    {"a Blood palette cut short", blood_with("SEWER.PAL", std::string(700, '\0')),
     "SEWER.PAL: holds 700 bytes, fewer than the 768 of a palette"},
    {"a TRANS.TLU of the wrong size", blood_with("TRANS.TLU", std::string(4096, '\0')),
     "TRANS.TLU: holds 4096 bytes, not the 65536 of a translucency table"},
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.what; }

class Check : public CliTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Check, FindsWhatTheFixtureBreaksAndNothingElse) {
    const CheckCase& c = GetParam();
    write_files(*this, c.files);
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove({"check"});
    EXPECT_EQ(result.exit_status, c.note ? 0 : 1) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    // The finding, then the summary, which counts it alone.
    const std::size_t end = result.out.find('\n');
    // Without a newline end is npos, end + 1 wraps to 0, and the summary would be the whole
    // output.
    ASSERT_NE(end, std::string::npos) << result.out;
    const std::string line = result.out.substr(0, end), summary = result.out.substr(end + 1);
    if (c.whole) EXPECT_EQ(line, c.line);
    else EXPECT_TRUE(line.starts_with(c.line)) << line;
    EXPECT_TRUE(summary.starts_with("checked ")) << summary;
    // The count is what shows that nothing else was found: a second finding would change both the
    // number and the plural.
    EXPECT_TRUE(summary.ends_with(c.note ? ": nothing found (1 note)\n" : ": 1 finding\n")) << summary;
    EXPECT_EQ(snapshot(directory.path), before);
}

INSTANTIATE_TEST_SUITE_P(EachRule, Check, ::testing::ValuesIn(check_cases),
                         [](const auto& info) { return test_name(info.param.what); });

TEST_F(CliTest, CheckFindsNothingInTablesThatPaltroveBuiltAndTheStockLayouts) {
    write_file(at("LOOKUP.DAT"), clean_lookup_file);
    write_file(at("PALETTE.DAT"), game_colours);
    ASSERT_EQ(paltrove({"tables"}).exit_status, 0);
    const ProcessResult loose = paltrove({"check"});
    EXPECT_EQ(loose.exit_status, 0) << loose.out;
    EXPECT_EQ(loose.out, "checked LOOKUP.DAT, PALETTE.DAT: nothing found\n");

    // The same files inside the archive, and --from naming one game file.
    const std::string grp = grp_writer::make_grp({{"LOOKUP.DAT", clean_lookup_file}, {"PALETTE.DAT", read_file(at("PALETTE.DAT"))}});
    std::filesystem::create_directory(at("install"));
    write_file(at("install/DUKE3D.GRP"), grp);
    // Runs inside install, which holds only the archive, so the loose files one level up cannot
    // stand in for it.
    const ProcessResult archived = run_paltrove({"check"}, ProcessOptions{at("install"), {}, false});
    EXPECT_EQ(archived.exit_status, 0) << archived.out;
    EXPECT_EQ(archived.out, "checked LOOKUP.DAT in DUKE3D.GRP, PALETTE.DAT in DUKE3D.GRP: nothing found\n");
    const ProcessResult one_file = paltrove({"check", "--from", "LOOKUP.DAT"});
    EXPECT_EQ(one_file.out, "checked LOOKUP.DAT: nothing found\n");

    // Tables made with other settings of this program are built for the palette too.
    ASSERT_EQ(paltrove({"tables", "--match", "rgb", "--translucency", "50", "--shades", "16"}).exit_status, 0);
    EXPECT_EQ(paltrove({"check"}).out, "checked LOOKUP.DAT, PALETTE.DAT: nothing found\n");
    write_files(*this, blood_files());
    // Blood's files now lie beside LOOKUP.DAT and PALETTE.DAT, so the game is named here.
    const ProcessResult blood = paltrove({"check", "--game", "blood"});
    EXPECT_EQ(blood.exit_status, 0) << blood.out;
    EXPECT_TRUE(blood.out.ends_with(": nothing found\n")) << blood.out;
}

// Blood's PLUs and TRANS.TLU are measured against BLOOD.PAL as PALETTE.DAT's tables are against
// its palette: tables that Paltrove built for it pass; once BLOOD.PAL is replaced by an unrelated
// palette, every one of them is found not built for it.
TEST_F(CliTest, BloodsCheckMeasuresItsTablesAgainstBloodPal) {
    // Each factor used is odd, so a channel runs through all 256 levels once and no two colours
    // are equal. Colour 2 is (2, 14, 26) in the first palette and (58, 6, 246) in the later one.
    const auto palette_of = [](int red, int green, int blue) {
        std::string bytes;
        for (int i = 0; i < 256; ++i)
            bytes += {static_cast<char>(i * red % 256), static_cast<char>(i * green % 256), static_cast<char>(i * blue % 256)};
        return bytes;
    };
    Files files = blood_files();
    files["BLOOD.PAL"] = palette_of(1, 7, 13);
    // Each swap's row 0 sends colour i to another colour (255 stays).
    for (const char* plu : {"SATURATE.PLU", "GRAY.PLU", "P4.PLU"}) {
        std::string& table = files[plu];
        // Modulo 255 keeps the targets in 0 to 254, each used once: 0 goes to 40 and 254 to 39.
        for (int i = 0; i < 255; ++i) table[static_cast<std::size_t>(i)] = static_cast<char>((i + 40) % 255);
    }
    write_files(*this, files);
    // --swaps is needed because the PLU files other than NORMAL.PLU are rebuilt only with it, and
    // those of blood_files hold zeros below row 0.
    const ProcessResult built = paltrove({"tables", "--swaps"});
    ASSERT_EQ(built.exit_status, 0) << built.err;
    const ProcessResult clean = paltrove({"check"});
    EXPECT_EQ(clean.exit_status, 0) << clean.out;
    EXPECT_TRUE(clean.out.ends_with("TRANS.TLU: nothing found\n")) << clean.out;

    write_file(at("BLOOD.PAL"), palette_of(29, 3, 251));
    const ProcessResult replaced = paltrove({"check"});
    EXPECT_EQ(replaced.exit_status, 1) << replaced.out;
    // The advice depends on the file: tables for NORMAL.PLU, tables --swaps for a swap. The
    // newline in the shorter text keeps it from matching the longer one.
    for (const char* line :
         {"NORMAL.PLU: the shade tables are not built for this palette: ", "; run paltrove tables\n",
          "SATURATE.PLU: the shade tables are not built for this palette: ", "GRAY.PLU: the shade tables are not built",
          "; run paltrove tables --swaps\n", "TRANS.TLU: the translucency table is not built for this palette: "})
        EXPECT_NE(replaced.out.find(line), std::string::npos) << line << "\n" << replaced.out;
    // One table file named by --from is measured against the game's palette here.
    const ProcessResult one = paltrove({"check", "--from", "GRAY.PLU"});
    EXPECT_EQ(one.exit_status, 1) << one.out;
    EXPECT_TRUE(one.out.starts_with("GRAY.PLU: the shade tables are not built for this palette: ")) << one.out;
    EXPECT_TRUE(one.out.ends_with("checked GRAY.PLU: 1 finding\n")) << one.out;
}

TEST_F(CliTest, CheckListsEveryFindingThenCountsThem) {
    // 64 is one above the limit, at the red of colour 0. LOOKUP.DAT thus breaks two rules, which
    // shows that the first finding does not end the check.
    write_file(at("LOOKUP.DAT"), with_byte(clean_lookup(numbers_with(0, 0)), title_palette, 64));
    write_file(at("PALETTE.DAT"), game_colours);
    const ProcessResult result = paltrove({"check"});
    EXPECT_EQ(result.exit_status, 1);
    // The records come before the palettes, as in the file, and LOOKUP.DAT before PALETTE.DAT. A
    // palette alone counts as a finding, not as a note, which makes three.
    EXPECT_EQ(result.out,
              "LOOKUP.DAT: record 1 is of pal 0, the game's own colours, which no swap table replaces\n"
              "LOOKUP.DAT: title palette: colour 0 has levels above 63, the highest 64; a 6-bit palette's levels are "
              "0 to 63\n"
              "PALETTE.DAT: holds the palette alone, with no shade or translucency tables; run paltrove tables\n"
              "checked LOOKUP.DAT, PALETTE.DAT: 3 findings\n");
}

}  // namespace
