// Each kind of bad input and bad arguments through the real binary: its message and exit
// status, and every file in the directory exactly as it was, with no temporary file left.
#include <gtest/gtest.h>

#include <utility>

#include "cli_fixture.h"
#include "support/grp_writer.h"
#include "tables/tables.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Builds palette text from a header that brings its own line ends and `colours` lines after it.
// Nothing ties the two together: a header that states 256 with 10 colours gives the file that ends
// early, and a header stating 0101 gives the one of another version.
std::string jasc_text(const std::string& header, int colours) {
    std::string text = header;
    // The colour lines are all the same, since the failure cases turn on the header and the number
    // of lines, not on the levels. Zero colours leaves the header alone.
    for (int i = 0; i < colours; ++i) text += "4 8 12\r\n";
    return text;
}
// A palette file with nothing wrong in it, so that a row using it fails for its other files or its
// arguments. Objects at namespace scope in one file are initialised in the order they are written,
// so this and the other shared contents must stay above the table that copies them.
const std::string good_pal = jasc_text("JASC-PAL\r\n0100\r\n256\r\n", 256);

// Builds a GIMP palette whose header says nothing of how many colours follow, so `gimp_text(16)`
// is well formed and is refused only for holding 16 where 256 are needed. `first` replaces the
// levels of the first colour alone, which lets a case plant one bad value at a known place.
std::string gimp_text(int colours, const std::string& first = "0 0 0") {
    std::string text = "GIMP Palette\nName: test\nColumns: 16\n#\n";
    for (int i = 0; i < colours; ++i) text += (i == 0 ? first : "1 2 3") + "\tcolour\n";
    return text;
}

// A PALETTE.DAT whose stated number of shades does not fit its length.
std::string palette_dat_claiming_shades(int shades) {
    // The 768 bytes of a palette come first, so the file passes the check on a palette's length
    // and fails only at the shade count that follows.
    std::string bytes = game_palette_bytes(3);
    // The count is two bytes, low byte first: 32 is written as 0x20, 0x00. It holds 0 to 65535;
    // higher bits of `shades` would be lost in the casts.
    bytes += static_cast<char>(shades & 0xFF);
    bytes += static_cast<char>(shades >> 8);
    // With 32 shades stated, tables of 256 bytes each would take 8192 bytes, far more than the
    // 1000 here. The string is made by count and character because a literal of zeros would end at
    // its first one.
    return bytes + std::string(1000, '\0');
}

// One run of the program that must end with exit status 1: the files to lay out first, the command
// line, and what standard error must say. A new kind of failure needs only a new row in the table.
struct FailureCase {
    // Serves both as the test's name, after `test_name` has reduced it, and as the text printed
    // for the parameter. GoogleTest refuses two tests of one name in a suite, so the wordings must
    // still differ once reduced to letters, digits and underscores.
    const char* what;
    // Pairs of name and contents, the name relative to the test's directory. A name may have a
    // directory in it, which is made too: "folder/x" is how a row gets a directory called folder.
    // An empty list leaves the program with no files at all.
    Files files;
    // The words after the program's name. File names in them are relative, as are those in the
    // expected messages, so the program has to run with the test's directory as its current one.
    std::vector<std::string> arguments;
    std::string message;  // the whole of standard error, or its start when `whole` is false
    // Set to false where the row gives only the start of the message. The test then still requires
    // a single line that ends in a newline; when true, `message` must include that newline itself.
    bool whole = true;
};

// A LOOKUP.DAT with 25 swap records. Its layout gives the 10266 in the messages: 1 count byte, 25
// records of 257 bytes (a pal number and its 256-byte table) and 5 palettes of 768 bytes, or 1 +
// 6425 + 3840. The cut to 9000 bytes therefore falls after the records, among the palettes.
// Changing 25 changes the expected number.
const std::string lookup = lookup_dat(25);

// For the swap commands: pal 21 and pal 1, a PALETTE.DAT of 4 shades and one without tables.
const std::string swaps = lookup_with_records({{21, swap_table(192, 223, 112)}, {1, swap_table(5, 5, 7)}});
// Made by the program's own table builder, so the file is valid and the only thing wrong in its
// case is the shade asked for. The lambda is called on the spot, which lets the result be const
// although it takes several steps.
const std::string palette_dat_of_4_shades = [] {
    tables::TableSettings settings;
    // Four shades are numbered 0 to 3, so `--shade 4` is the first one out of range, and the
    // expected message states both the count and that range.
    settings.shades = 4;
    game::GamePalette colours{};
    const std::string palette = distinct_palette_bytes();
    // The copy runs for as long as `palette` does and does not look at the size of
    // `colours.bytes`, so the fixture's palette must not be longer than that array. Bytes it did
    // not reach would stay zero from the `{}` above.
    std::copy(palette.begin(), palette.end(), colours.bytes);
    const std::vector<std::uint8_t> bytes = tables::build_palette_dat(colours, settings);
    // Test files are held as strings, so the bytes are converted one by one. Copying by range
    // keeps zero bytes, which a conversion through a C string would stop at.
    return std::string(bytes.begin(), bytes.end());
}();
// Its records' numbers are 31 k mod 256 for k from 0 to 254, all different: 225 is the one missing.
const std::string full_lookup = lookup_dat(255);

// The rows expect exit status 1; wrong command lines belong in the usage table, which expects 2.
// Several rows spell one file in two ways, such as "./copy.dat" and "copy.dat", so that comparing
// names as text would not be enough to pass. The full disk is /dev/full, a Linux device that opens
// normally and fails each write for lack of space; it lies outside the directory, so the snapshots
// do not cover it.
const FailureCase failure_cases[] = {
    {"no game file", {}, {"extract", "water"}, "paltrove: LOOKUP.DAT: No such file or directory\n"},
    {"no game file to update", {{"w.pal", good_pal}}, {"update", "water", "w.pal"},
     "paltrove: LOOKUP.DAT: No such file or directory\n"},
    {"LOOKUP.DAT too short for its layout", {{"LOOKUP.DAT", lookup.substr(0, 9000)}}, {"extract", "ending"},
     "paltrove: LOOKUP.DAT: holds 9000 bytes, fewer than the 10266", false},
    {"update of a LOOKUP.DAT too short", {{"LOOKUP.DAT", lookup.substr(0, 9000)}, {"w.pal", good_pal}},
     {"update", "water", "w.pal"}, "paltrove: LOOKUP.DAT: holds 9000 bytes, fewer than the 10266", false},
    {"PALETTE.DAT shorter than a palette", {{"PALETTE.DAT", std::string(100, '\1')}}, {"extract", "game"},
     "paltrove: PALETTE.DAT: holds 100 bytes, fewer than the 768 needed\n"},
    {"missing palette file", {{"LOOKUP.DAT", lookup}}, {"update", "water", "missing.pal"},
     "paltrove: missing.pal: No such file or directory\n"},
    {"palette file of another version", {{"LOOKUP.DAT", lookup}, {"v.pal", jasc_text("JASC-PAL\r\n0101\r\n256\r\n", 256)}},
     {"update", "water", "v.pal"}, "paltrove: v.pal: ", false},
    {"palette file that ends early", {{"LOOKUP.DAT", lookup}, {"short.pal", jasc_text("JASC-PAL\r\n0100\r\n256\r\n", 10)}},
     {"update", "title", "short.pal"}, "paltrove: short.pal: ", false},
    {"GIMP palette of 16 colours", {{"LOOKUP.DAT", lookup}, {"16.gpl", gimp_text(16)}}, {"update", "water", "16.gpl"},
     "paltrove: 16.gpl: holds 16 colours, not 256\n"},
    {"level outside 0 to 255", {{"LOOKUP.DAT", lookup}, {"300.gpl", gimp_text(256, "300 0 0")}},
     {"update", "water", "300.gpl"}, "paltrove: 300.gpl: line 5", false},
    {"bare 768 bytes of unknown kind", {{"LOOKUP.DAT", lookup}, {"w.bin", std::string(768, '\1')}},
     {"update", "water", "w.bin"}, "paltrove: w.bin: is 768 bytes that may be 8-bit or 6-bit levels", false},
    {"game palette from a bad file, no PALETTE.DAT yet", {{"short.pal", jasc_text("JASC-PAL\r\n0100\r\n256\r\n", 3)}},
     {"update", "game", "short.pal"}, "paltrove: short.pal: ", false},
    {"game palette from a bad file", {{"PALETTE.DAT", game_palette_bytes(2)}, {"16.gpl", gimp_text(16)}},
     {"update", "game", "16.gpl"}, "paltrove: 16.gpl: holds 16 colours, not 256\n"},
    {"palette only from a bad file", {{"PALETTE.DAT", game_palette_bytes(2)}, {"16.gpl", gimp_text(16)}},
     {"update", "game", "16.gpl", "--palette-only"}, "paltrove: 16.gpl: holds 16 colours, not 256\n"},
    {"palette only into a file that is not a PALETTE.DAT",
     {{"other.dat", palette_dat_claiming_shades(32)}, {"w.pal", good_pal}},
     {"update", "game", "w.pal", "--palette-only", "--to", "other.dat"}, "paltrove: other.dat: states 32 shades", false},
    {"game palette read from the PALETTE.DAT it updates", {{"PALETTE.DAT", game_palette_bytes(2)}},
     {"update", "game", "PALETTE.DAT", "-f", "vga"},
     "paltrove: PALETTE.DAT: is the game file being updated; give the palette file to write into it\n"},
    {"palette only read from the PALETTE.DAT it updates", {{"PALETTE.DAT", game_palette_bytes(2)}},
     {"update", "game", "./PALETTE.DAT", "-f", "vga", "--palette-only"},
     "paltrove: ./PALETTE.DAT: is the game file being updated; give the palette file to write into it\n"},
    {"lookup palette read from the LOOKUP.DAT it updates", {{"copy.dat", lookup}},
     {"update", "water", "./copy.dat", "-f", "raw", "--to", "copy.dat"},
     "paltrove: ./copy.dat: is the game file being updated; give the palette file to write into it\n"},
    {"convert of bare 768 bytes", {{"w.bin", std::string(768, '\1')}}, {"convert", "w.bin", "w.pal"},
     "paltrove: w.bin: is 768 bytes that may be 8-bit or 6-bit levels: name its format with -i raw (8-bit) or "
     "-i vga (6-bit, as the game files hold them)\n"},
    {"output that is the game file", {{"LOOKUP.DAT", lookup}}, {"extract", "water", "-o", "./LOOKUP.DAT", "-f", "vga"},
     "paltrove: ./LOOKUP.DAT: is the file the palette is read from; give the output another name\n"},
    {"output that is the archive", {{"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", lookup}})}},
     {"extract", "water", "-o", "DUKE3D.GRP"},
     "paltrove: DUKE3D.GRP: is the file the palette is read from; give the output another name\n"},
    {"extract over LOOKUP.DAT", {{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", game_palette_bytes(4)}},
     {"extract", "game", "-o", "LOOKUP.DAT"},
     "paltrove: LOOKUP.DAT: is this game's palette file; write palettes into it with paltrove update\n"},
    {"convert over PALETTE.DAT, in another case and directory", {{"a.pal", good_pal}, {"mod/palette.dat", "tables"}},
     {"convert", "a.pal", "mod/palette.dat"},
     "paltrove: mod/palette.dat: is this game's palette file; write palettes into it with paltrove update\n"},
    {"extract into a new archive's name", {{"LOOKUP.DAT", lookup}}, {"extract", "water", "-o", "Duke3D.grp", "-f", "raw"},
     "paltrove: Duke3D.grp: is the game's archive; Paltrove never writes archives\n"},
    {"convert onto its input", {{"a.pal", good_pal}}, {"convert", "a.pal", "a.pal", "-f", "gimp"},
     "paltrove: a.pal: is the file the palette is read from; give the output another name\n"},
    {"output in a directory that is not there", {{"LOOKUP.DAT", lookup}}, {"extract", "water", "-o", "nowhere/w.pal"},
     "paltrove: nowhere/w.pal: No such file or directory\n"},
    {"output on a full disk", {{"LOOKUP.DAT", lookup}}, {"extract", "water", "-o", "/dev/full"},
     "paltrove: /dev/full: No space left on device\n"},
    {"output that is a directory", {{"LOOKUP.DAT", lookup}, {"folder/x", ""}}, {"extract", "water", "-o", "folder"},
     "paltrove: folder: is a directory\n"},
    {"game file that is a directory", {{"folder/x", ""}, {"w.pal", good_pal}}, {"update", "water", "w.pal", "--to", "folder"},
     "paltrove: folder: is a directory\n"},
    {"archive without the signature", {{"DUKE3D.GRP", "not an archive at all"}}, {"extract", "water"},
     "paltrove: DUKE3D.GRP: is not a GRP archive", false},
    {"archive whose directory runs past its end",
     {{"DUKE3D.GRP", grp_writer::with_count(grp_writer::make_grp({{"LOOKUP.DAT", lookup}}), 1000000)}},
     {"extract", "water"}, "paltrove: DUKE3D.GRP: ", false},
    {"archive update into a loose file already there", 
     {{"LOOKUP.DAT", lookup_dat(3)}, {"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", lookup}})}, {"w.pal", good_pal}},
     {"update", "water", "w.pal", "--to", "DUKE3D.GRP"}, "paltrove: LOOKUP.DAT: is already here", false},
    {"archive without PALETTE.DAT named by --to", {{"x.grp", grp_writer::make_grp({{"LOOKUP.DAT", lookup}})}, {"w.pal", good_pal}},
     {"update", "game", "w.pal", "--to", "x.grp"}, "paltrove: x.grp: holds no PALETTE.DAT\n"},
    {"shade count that does not fit", {{"PALETTE.DAT", palette_dat_claiming_shades(32)}}, {"tables"},
     "paltrove: PALETTE.DAT: ", false},
    {"tables without PALETTE.DAT", {}, {"tables"}, "paltrove: PALETTE.DAT: No such file or directory\n"},
    // ---- The swap commands ----
    {"swaps without LOOKUP.DAT", {}, {"swap", "list"}, "paltrove: LOOKUP.DAT: No such file or directory\n"},
    {"swaps of a LOOKUP.DAT too short for its layout", {{"LOOKUP.DAT", lookup.substr(0, 9000)}}, {"swap", "list"},
     "paltrove: LOOKUP.DAT: holds 9000 bytes, fewer than the 10266", false},
    {"swaps of Shadow Warrior", {{"SW.GRP", grp_writer::make_grp({{"PALETTE.DAT", game_palette_bytes(1)}})}},
     {"swap", "make", "3", "--map", "1=2"},
     "paltrove: Shadow Warrior: makes its palette swaps in its code; its files hold none\n"},
    {"swaps of Shadow Warrior named by --game", {{"LOOKUP.DAT", swaps}}, {"swap", "list", "--game", "sw"},
     "paltrove: Shadow Warrior: makes its palette swaps in its code; its files hold none\n"},
    {"removing one of Blood's PLU files", {{"NORMAL.PLU", std::string(16384, '\1')}, {"GRAY.PLU", std::string(16384, '\2')}},
     {"swap", "remove", "5", "--game", "blood"}, "paltrove: Blood: needs all fifteen of its PLU files: none is removed\n"},
    {"a PLU file of the wrong size", {{"NORMAL.PLU", std::string(16384, '\1')}, {"GRAY.PLU", std::string(1000, '\2')}},
     {"swap", "list", "--game", "blood"},
     "paltrove: GRAY.PLU: holds 1000 bytes, not the 16384 of a PLU file's 64 shade tables\n"},
    {"a PLU beyond Blood's fourteen", {{"NORMAL.PLU", std::string(16384, '\1')}}, {"swap", "make", "20", "--game", "blood"},
     "paltrove: PLU 20: is none of Blood's: its PLU files are 1 (SATURATE.PLU) to 14 (P4.PLU)\n"},
    {"extract of a pal not in the file", {{"LOOKUP.DAT", swaps}, {"PALETTE.DAT", game_palette_bytes(2)}},
     {"swap", "extract", "40"}, "paltrove: LOOKUP.DAT: holds no swap table of pal 40\n"},
    {"make from a pal not in the file", {{"LOOKUP.DAT", swaps}}, {"swap", "make", "30", "--start", "40"},
     "paltrove: LOOKUP.DAT: holds no swap table of pal 40\n"},
    {"remove of a pal not in the file", {{"LOOKUP.DAT", swaps}}, {"swap", "remove", "40"},
     "paltrove: LOOKUP.DAT: holds no swap table of pal 40\n"},
    {"a record added to 255", {{"LOOKUP.DAT", full_lookup}}, {"swap", "make", "225"},
     "paltrove: LOOKUP.DAT: already holds 255 swap tables, the most its first byte can count: pal 225 cannot be "
     "added\n"},
    {"a remap of 300 bytes", {{"LOOKUP.DAT", swaps}, {"red.rmp", std::string(300, '\1')}},
     {"swap", "update", "21", "red.rmp"}, "paltrove: red.rmp: holds 300 bytes, not the 256 of a swap table\n"},
    {"-f remap of 255 bytes", {{"LOOKUP.DAT", swaps}, {"red.bin", std::string(255, '\1')}},
     {"swap", "update", "21", "red.bin", "-f", "remap"},
     "paltrove: red.bin: holds 255 bytes, not the 256 of a swap table\n"},
    {"a swap from a palette of 16 colours",
     {{"LOOKUP.DAT", swaps}, {"PALETTE.DAT", game_palette_bytes(2)}, {"16.gpl", gimp_text(16)}},
     {"swap", "update", "21", "16.gpl"}, "paltrove: 16.gpl: holds 16 colours, not 256\n"},
    {"a swap from a palette with no PALETTE.DAT", {{"LOOKUP.DAT", swaps}, {"w.pal", good_pal}},
     {"swap", "update", "21", "w.pal"},
     "paltrove: PALETTE.DAT: No such file or directory; the game palette is needed to match the palette file's "
     "colours\n"},
    {"a hue turn with no PALETTE.DAT", {{"LOOKUP.DAT", swaps}}, {"swap", "make", "30", "--hue", "90", "--on", "1-5"},
     "paltrove: PALETTE.DAT: No such file or directory; the game palette is needed to turn hues\n"},
    {"a preview with a PALETTE.DAT too short", {{"LOOKUP.DAT", swaps}, {"PALETTE.DAT", std::string(100, '\1')}},
     {"swap", "show", "21"},
     "paltrove: PALETTE.DAT: holds 100 bytes, fewer than the 768 needed; the game palette is needed to show the "
     "colours\n"},
    {"a shade beyond the shade count", {{"LOOKUP.DAT", swaps}, {"PALETTE.DAT", palette_dat_of_4_shades}},
     {"swap", "show", "21", "--shade", "4"},
     "paltrove: PALETTE.DAT: has 4 shade tables, 0 to 3: there is no shade 4\n"},
    {"a shade of a PALETTE.DAT without tables", {{"LOOKUP.DAT", swaps}, {"PALETTE.DAT", game_palette_bytes(2)}},
     {"swap", "extract", "21", "--shade", "0"}, "paltrove: PALETTE.DAT: holds no shade tables (768 bytes); paltrove tables makes them for its palette\n"},
    {"a swap read from the LOOKUP.DAT it updates", {{"LOOKUP.DAT", swaps}},
     {"swap", "update", "21", "./LOOKUP.DAT", "-f", "remap"},
     "paltrove: ./LOOKUP.DAT: is the game file being updated; give the palette file to write into it\n"},
    {"a swap extracted over LOOKUP.DAT", {{"LOOKUP.DAT", swaps}}, {"swap", "extract", "21", "-f", "remap", "-o", "LOOKUP.DAT"},
     "paltrove: LOOKUP.DAT: is the file the palette is read from; give the output another name\n"},
    {"a swap from the archive into a loose file already there",
     {{"LOOKUP.DAT", swaps}, {"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", swaps}})}},
     {"swap", "remove", "21", "--to", "DUKE3D.GRP"}, "paltrove: LOOKUP.DAT: is already here", false},
};

// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// `FailureCase`. Without it a failing test would show the struct as raw bytes.
void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.what; }

// `WithParamInterface` adds only `GetParam()`. `TestWithParam` would not do here, because it
// brings a `Test` base of its own beside the one from `CliTest`.
class Failures : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

// Lays out the row's files, takes a snapshot, runs the program once and compares status, both
// output streams and the directory. The checks are all `EXPECT`, so a wrong message does not hide
// a changed file: the last comparison still runs.
TEST_P(Failures, GiveOneLineExitOneAndChangeNothing) {
    const FailureCase& failure = GetParam();
    for (const auto& [name, bytes] : failure.files) {
        // Needed for names like "mod/palette.dat", whose directory does not exist yet. For a plain
        // name the parent is the test's directory itself, and making a directory that exists does
        // nothing.
        std::filesystem::create_directories(at(name).parent_path());
        write_file(at(name), bytes);
    }
    // Has to come after the row's files are written and before the run: earlier, the files of the
    // row itself would count as changes; later, there would be nothing to compare with.
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove(failure.arguments);
    // Status 1 stands for a command that was understood but could not be carried out. The usage
    // tests below expect 2, so scripts can tell the two apart.
    EXPECT_EQ(result.exit_status, 1);
    // A failed command prints nothing to standard output, not even the part of a result it had
    // ready, so a pipe never receives half a palette.
    EXPECT_EQ(result.out, "");
    if (failure.whole) {
        // Equality covers the final newline and rules out further lines, so this branch needs none
        // of the separate checks made in the other.
        EXPECT_EQ(result.err, failure.message);
    } else {
        EXPECT_TRUE(result.err.starts_with(failure.message)) << result.err;
        // Together with the next check this means exactly one line. The count alone would accept
        // text after the newline, and the ending alone would accept several lines.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE(result.err.ends_with("\n")) << result.err;
    }
    // Catches a game file altered before the error was found, and also a file left behind, since a
    // new name makes the snapshots differ as much as new contents do.
    EXPECT_EQ(snapshot(directory.path), before);
}

// A test name of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachKind, Failures, ::testing::ValuesIn(failure_cases),
                         [](const auto& info) { return test_name(info.param.what); });

// ---- Usage errors ----------------------------------------------------------------------------

struct UsageCase {
    // Words may be empty: `-o ""` is a row of its own, with a different message from an `-o` that
    // has no word after it.
    std::vector<std::string> arguments;
    // Compared as a prefix, so a row may stop before a long list of formats or palettes. Some rows
    // give just "paltrove: " and leave the wording open.
    std::string problem;  // the first line of standard error
    std::string usage;    // the start of the last, the usage hint
    // Leaving it empty is a check too: the usage hint must then follow the first line directly, so
    // an unexpected suggestion fails the row. "unpack" expects "pack", while "frobnicate" expects
    // no suggestion.
    std::string meant = {};  // the word of "did you mean WORD?" between them, if any
};

// Many rows name input files that the test never creates, such as w.pal and a.pal. They pass only
// if the command line is judged before those files are opened; otherwise the message would be
// about a missing file and the status 1. The position of a row is part of its test's name, so a
// row put in the middle renames the tests after it.
const UsageCase usage_cases[] = {
    {{"frobnicate"}, "paltrove: unknown command \"frobnicate\"", "usage: paltrove [COMMAND"},
    {{"unpack"}, "paltrove: unknown command \"unpack\"", "usage: paltrove [COMMAND", "pack"},
    {{"--colour"}, "paltrove: unknown option \"--colour\"", "usage: paltrove [COMMAND"},
    {{"extract"}, "paltrove: extract needs NAME", "usage: paltrove extract NAME"},
    {{"extract", "lava"},
     "paltrove: lava: Duke Nukem 3D has no palette of that name (its palettes: water, night-vision, title, logo, "
     "ending, game)",
     "usage: paltrove extract NAME"},
    {{"extract", "water", "-f", "bmp"}, "paltrove: unknown format \"bmp\" (formats: ", "usage: paltrove extract"},
    {{"extract", "water", "-o"}, "paltrove: -o needs OUT", "usage: paltrove extract"},
    {{"extract", "water", "-o", ""}, "paltrove: -o needs a file name", "usage: paltrove extract"},
    {{"extract", "water", "--to", "x"}, "paltrove: extract has no option --to", "usage: paltrove extract"},
    {{"extract", "water", "title"}, "paltrove: unexpected argument \"title\"", "usage: paltrove extract"},
    {{"update", "water"}, "paltrove: update needs IN", "usage: paltrove update NAME IN"},
    {{"update", "water", "w.pal", "--palette-only"}, "paltrove: --palette-only is for the game palette only",
     "usage: paltrove update"},
    {{"update", "game", "w.pal", "--palette-only=yes"}, "paltrove: --palette-only takes no value", "usage: paltrove update"},
    {{"convert", "a.pal"}, "paltrove: convert needs OUT", "usage: paltrove convert IN OUT"},
    {{"convert", "a.pal", "b.gpl", "--from", "x"}, "paltrove: convert has no option --from", "usage: paltrove convert"},
    {{"show", "a.pal", "--from", "DUKE3D.GRP"}, "paltrove: --from is for a palette NAME, not a palette file",
     "usage: paltrove show"},
    {{"list", "water"}, "paltrove: unexpected argument \"water\"", "usage: paltrove list"},
    {{"tables", "--shades", "0"}, "paltrove: ", "usage: paltrove tables [FILE] [OPTIONS] (paltrove tables --help lists them)"},
    {{"tables", "--shades", "many"}, "paltrove: --shades needs a whole number, not \"many\"", "usage: paltrove tables"},
    {{"tables", "--translucency=101"}, "paltrove: ", "usage: paltrove tables"},
    {{"tables", "--fullbright", "250-300"}, "paltrove: --fullbright: ", "usage: paltrove tables"},
    {{"tables", "--match", "cielab"}, "paltrove: unknown match \"cielab\" (oklab or rgb)", "usage: paltrove tables"},
    {{"swap"}, "paltrove: swap needs a COMMAND", "usage: paltrove swap COMMAND"},
    {{"swap", "frob"}, "paltrove: unknown swap command \"frob\"", "usage: paltrove swap COMMAND"},
    {{"swap", "show"}, "paltrove: swap show needs P", "usage: paltrove swap show P"},
    {{"swap", "show", "0"}, "paltrove: the pal number must be from 1 to 255, not 0", "usage: paltrove swap show P"},
    {{"swap", "remove", "256"}, "paltrove: the pal number must be from 1 to 255, not 256", "usage: paltrove swap remove"},
    {{"swap", "extract", "red"}, "paltrove: the pal number must be from 1 to 255, not \"red\"",
     "usage: paltrove swap extract P"},
    {{"swap", "update", "21"}, "paltrove: swap update needs IN", "usage: paltrove swap update P IN"},
    {{"swap", "make", "30", "--map", "300-310=1-2"}, "paltrove: --map: \"300\" is not a colour index from 0 to 255",
     "usage: paltrove swap make P [OPTIONS] (paltrove swap make --help lists them)"},
    {{"swap", "make", "30", "--map", "20-10=1-5"}, "paltrove: --map: the range \"20-10\" runs backwards",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--map", "5=10-20"}, "paltrove: --map: \"5=10-20\" maps a single colour onto a range",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--hue", "90"}, "paltrove: --hue 90 needs its --on A-B after it: the colours it turns",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--on", "1-5"}, "paltrove: --on needs a --hue DEG before it, whose colours it gives",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--hue", "90", "--hue", "10", "--on", "1-2"},
     "paltrove: --hue 90 needs its --on A-B before the next --hue", "usage: paltrove swap make"},
    {{"swap", "make", "30", "--hue", "90", "--map", "1=2", "--on", "3"},
     "paltrove: --hue 90 needs its --on A-B before --map", "usage: paltrove swap make"},
    {{"swap", "make", "30", "--hue", "north", "--on", "1-2"}, "paltrove: --hue: \"north\" is not a number of degrees",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--hue", "90", "--on", "1-300"}, "paltrove: --on: \"300\" is not a colour index",
     "usage: paltrove swap make"},
    {{"swap", "make", "30", "--start", "0"}, "paltrove: --start: the pal number must be from 1 to 255, not 0",
     "usage: paltrove swap make"},
    {{"swap", "show", "21", "--shade", "-1"}, "paltrove: --shade needs a shade from 0 to 255, not \"-1\"",
     "usage: paltrove swap show"},
    {{"swap", "extract", "21", "-f", "remap", "--shade", "2"}, "paltrove: --shade is for a palette file, not -f remap",
     "usage: paltrove swap extract"},
    {{"swap", "extract", "21", "-f", "bmp"}, "paltrove: unknown format \"bmp\" (formats: jasc, ", "usage: paltrove swap extract"},
    {{"extract", "water", "-f", "remap"}, "paltrove: unknown format \"remap\"", "usage: paltrove extract"},
    {{"swap", "list", "--to", "x"}, "paltrove: swap list has no option --to", "usage: paltrove swap list"},
    {{"extract", "water", "-i", "gimp"}, "paltrove: extract has no option -i", "usage: paltrove extract"},
    // A word that is one slip from one the program knows, of the same kind, is named.
    {{"extarct", "water"}, "paltrove: unknown command \"extarct\"", "usage: paltrove [COMMAND", "extract"},
    {{"tabels"}, "paltrove: unknown command \"tabels\"", "usage: paltrove [COMMAND", "tables"},
    {{"swap", "lsit"}, "paltrove: unknown swap command \"lsit\"", "usage: paltrove swap COMMAND", "swap list"},
    {{"help", "tile", "shw"}, "paltrove: unknown tile command \"shw\"", "usage: paltrove tile COMMAND", "tile show"},
    {{"help", "extarct"}, "paltrove: unknown command \"extarct\"", "usage: paltrove [COMMAND", "extract"},
    {{"help", "extract", "water"}, "paltrove: unexpected argument \"water\"", "usage: paltrove help [COMMAND]"},
    {{"extract", "water", "--formt", "gimp"}, "paltrove: extract has no option --formt", "usage: paltrove extract",
     "--format"},
    {{"tables", "--shade", "8"}, "paltrove: tables has no option --shade", "usage: paltrove tables", "--shades"},
    // A palette name the game in hand has no palette of: one message and exit status whatever
    // the command and the game.
    {{"extract", "watr"}, "paltrove: watr: Duke Nukem 3D has no palette of that name (its palettes: water, ",
     "usage: paltrove extract", "water"},
    {{"update", "night-vison", "in.pal"}, "paltrove: night-vison: Duke Nukem 3D has no palette of that name",
     "usage: paltrove update", "night-vision"},
    {{"show", "beast"}, "paltrove: beast: Duke Nukem 3D has no palette of that name", "usage: paltrove show"},
    {{"diff", "water", "sewer"}, "paltrove: sewer: Duke Nukem 3D has no palette of that name", "usage: paltrove diff"},
    {{"tile", "show", "3", "--palette", "beast"}, "paltrove: beast: Duke Nukem 3D has no palette of that name",
     "usage: paltrove tile show"},
    // A SOURCE that is no file and one slip from a palette name is that name mistyped.
    {{"show", "watr"},
     "paltrove: watr: Duke Nukem 3D has no palette of that name (its palettes: water, night-vision, title, logo, "
     "ending, game), and no file has that name",
     "usage: paltrove show", "water"},
    {{"tile", "extract", "0", "--palette", "tital"}, "paltrove: tital: Duke Nukem 3D has no palette of that name",
     "usage: paltrove tile extract", "title"},
    {{"extract", "logo", "--game", "blood"},
     "paltrove: logo: Blood has no palette of that name (its palettes: game, water, beast, sewer, invulnerable)",
     "usage: paltrove extract"},
    {{"extract", "water", "--game", "sw"}, "paltrove: water: Shadow Warrior has no palette of that name (its palettes: game)",
     "usage: paltrove extract"},
    {{"show", "water", "-i", "gimp"}, "paltrove: -i is for a palette file, not a palette NAME", "usage: paltrove show"},
    {{"diff", "water", "title", "-f", "gimp"}, "paltrove: -i is for a palette file, not a palette NAME",
     "usage: paltrove diff"},
    {{"swap", "update", "21", "in", "-i", "bmp"}, "paltrove: unknown format \"bmp\" (formats: jasc, ",
     "usage: paltrove swap update"},
};

// Shows a failing row as its command line. An empty word appears only as an extra space.
void PrintTo(const UsageCase& usage, std::ostream* out) {
    for (const std::string& word : usage.arguments) *out << word << ' ';
}

// Separate from `Failures` because each parameterised suite has one parameter type, and because
// these cases all start from the same two files instead of listing their own.
class UsageErrors : public CliTest, public ::testing::WithParamInterface<UsageCase> {};

// Splits standard error into the problem line, an optional suggestion and the usage hint, and
// checks each piece against the row. The pieces are taken off in that order, so each check sees
// only what the earlier ones left.
TEST_P(UsageErrors, GiveTheProblemAndTheUsageAndExitTwo) {
    const UsageCase& usage = GetParam();
    // Both game files are present and whole, so a row cannot fail for want of one, and a command
    // that wrongly went ahead would have something to change, which the snapshots would show.
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), game_palette_bytes(4));
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove(usage.arguments);
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    const std::size_t line_end = result.err.find('\n');
    // This one is an `ASSERT` because the split below relies on it: with no newline, `line_end +
    // 1` would wrap to 0 and the whole text would be taken for the hint as well. It ends the test
    // at once, so the later checks, the directory's included, are not made.
    ASSERT_NE(line_end, std::string::npos) << result.err;
    const std::string problem = result.err.substr(0, line_end);
    // Holds all that follows the first line. For a mistyped word this is still two lines, the
    // suggestion and then the usage.
    std::string hint = result.err.substr(line_end + 1);
    if (!usage.meant.empty()) {
        // For "extarct" this is the line "did you mean extract?", and for "lsit" under swap it is
        // "did you mean swap list?": the suggestion names the full command, not just the corrected
        // word.
        const std::string meant_line = "did you mean " + usage.meant + "?\n";
        EXPECT_TRUE(hint.starts_with(meant_line)) << result.err;
        // Removed so that the checks below can demand a single line of usage whether or not there
        // was a suggestion. The condition is repeated because the `EXPECT` above does not stop the
        // test, and erasing without a match would cut the start off some other text.
        if (hint.starts_with(meant_line)) hint.erase(0, meant_line.size());
    }
    EXPECT_TRUE(problem.starts_with(usage.problem)) << problem;
    // Gives the rows whose problem is just "paltrove: " some force: something must follow the
    // prefix, though not any particular words.
    EXPECT_GT(problem.size(), std::string("paltrove: ").size());
    EXPECT_TRUE(hint.starts_with(usage.usage)) << hint;
    // One line, which fits a terminal of 80 columns.
    EXPECT_TRUE(hint.ends_with("\n")) << hint;
    // The first newline must be the last character, so the hint is one line. For an empty hint
    // both sides come to `npos` and this would hold; the check on the ending before it is what
    // reports that case.
    EXPECT_EQ(hint.find('\n'), hint.size() - 1) << hint;
    // The newline is left out of the width, so exactly 80 characters pass. The limit is close: the
    // hint for swap make is already 76 characters in its row, so a longer command name or more
    // arguments can break it.
    EXPECT_LE(hint.size() - 1, 80u) << hint;
    // A wrong command line must leave the directory alone just as a failed command must, including
    // for commands like `tables` and `swap make` that write when their arguments are right.
    EXPECT_EQ(snapshot(directory.path), before);
}

// These rows have no description, so the test's name is made from the command line itself.
INSTANTIATE_TEST_SUITE_P(EachKind, UsageErrors, ::testing::ValuesIn(usage_cases), [](const auto& info) {
    std::string words;
    for (const std::string& word : info.param.arguments) words += word + " ";
    // The index keeps the names apart. The rows ending in `-o` and in `-o ""` differ here by one
    // space only, and words that differ in punctuation alone may come out the same once reduced to
    // a test name.
    return test_name(words) + std::to_string(info.index);
});

}  // namespace
