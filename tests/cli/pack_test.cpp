// paltrove pack through the real binary: a GRP read back by the program and laid out as the
// format says; a ZIP that unzip and Python's zipfile test and read, and the program reads back;
// the same folder packed twice giving the same bytes; a dry run; every bad input refused in one
// line with nothing written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"
#include "support/system_tools.h"

namespace {

// The 4 given here must match the 4 passed to lookup_palette_offset in the GRP test, which finds
// the water palette in these bytes by it.
const std::string lookup = lookup_dat(4);
// The dry run states this file's size outright as 40768 bytes: 768 of palette and 40000 of filler.
// The filler is one repeated byte, so deflate is sure to make the file smaller.
const std::string palette_dat = game_palette_bytes(6) + std::string(40000, '\x05');

// The text with each number that follows "deflated to " or "a file of " made "#": the sizes
// zlib's deflate gives, which the test does not restate.
std::string sizes_masked(std::string text) {
    for (const std::string lead : {"deflated to ", "a file of "}) {
        // The search resumes one past the lead just handled. Only text after that lead has been
        // replaced, so `at` still points at it even when the text has become shorter.
        for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
            const std::size_t start = at + lead.size();
            std::size_t end = start;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
            // "deflated to 57 bytes" becomes "deflated to # bytes". A lead with no digit after it
            // is left alone, so a size missing from the output still fails the comparison.
            if (end > start) text.replace(start, end - start, "#");
        }
    }
    return text;
}

struct Pack : CliTest {
    // The mod's folder: its palettes in lower case, a map in a folder, a text that deflates and
    // bytes that do not.
    void write_mod(const std::string& folder) {
        // Makes the mod folder and maps below it in one call, before any file is written into
        // either.
        std::filesystem::create_directories(at(folder) / "maps");
        write_file(at(folder) / "lookup.dat", lookup);
        // The mixed case matters: in byte order 'P' comes before 'l', so a ZIP lists Palette.Dat
        // first, while the upper-case names of a GRP put LOOKUP.DAT first.
        write_file(at(folder) / "Palette.Dat", palette_dat);
        std::string noise;
        // A generator with a fixed start, so every run writes the same bytes. The product wraps in
        // unsigned arithmetic, and the top byte is taken because the low bits repeat after a short
        // cycle. The first x is 1103527590, whose top byte is 65. Deflate gains nothing on such
        // bytes, so this member must be stored.
        for (unsigned i = 0, x = 1; i < 5000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        write_file(at(folder) / "maps" / "E1L1.MAP", noise);
        write_file(at(folder) / "maps" / "notes.txt", std::string(3000, 'n'));
    }
    // Runs a command in the test's directory and gives its exit status, or -1 when the shell did
    // not exit normally. The braces put the whole command under one redirection, so its output is
    // lost and callers must say themselves what failed.
    int shell(const std::string& command) {
        const int status =
            std::system(("cd '" + directory.path.string() + "' && { " + command + "; } >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST_F(Pack, AGrpHoldsTheFolderOwnFilesUpperCaseInNameOrderAndIsReadBack) {
    write_mod("mod");
    const auto folder_before = snapshot(at("mod"));
    EXPECT_QUIET_SUCCESS(paltrove({"pack", "mod", "-o", "MOD.grp"}));
    // Comparing the whole archive checks the names, their order and the contents at once, and also
    // that nothing from maps/ got in.
    EXPECT_EQ(read_file(at("MOD.grp")), grp_writer::make_grp({{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", palette_dat}}));
    EXPECT_EQ(snapshot(at("mod")), folder_before);

    const ProcessResult water = paltrove({"extract", "water", "--from", "MOD.grp", "-o", "-"});
    EXPECT_EQ(water.exit_status, 0) << water.err;
    // Palette 0 of LOOKUP.DAT is water, 768 bytes long.
    EXPECT_EQ(water.out, jasc_text_of(lookup.substr(lookup_palette_offset(4, 0), 768)));
}

TEST_F(Pack, AZipIsTestedByUnzipAndPythonAndReadBack) {
    write_mod("mod");
    EXPECT_QUIET_SUCCESS(paltrove({"pack", "mod", "-o", "MOD.pk3"}));
    const ProcessResult game = paltrove({"extract", "game", "--from", "MOD.pk3", "-o", "-"});
    EXPECT_EQ(game.exit_status, 0) << game.err;
    // Only the first 768 bytes of Palette.Dat are the palette; the filler after them must not
    // reach the output.
    EXPECT_EQ(game.out, jasc_text_of(game_palette_bytes(6)));

    // Each outside tool is consulted only where it is installed, so a machine without it still
    // runs the rest.
    if (!fixtures::find_program("unzip").empty()) {
        EXPECT_EQ(shell("unzip -t MOD.pk3"), 0);
    }
    if (!fixtures::find_program("7z").empty()) {
        EXPECT_EQ(shell("7z t MOD.pk3"), 0);
    }
    // The skip leaves the test at once, so it has to come after the checks that do not need
    // Python.
    if (fixtures::find_program("python3").empty()) GTEST_SKIP() << "needs python3";
    // testzip reads every member and checks its CRC-32; then the members' shape: names in byte
    // order with their folder, every time stamp 1980-01-01, no extra fields, deflated only where
    // smaller, each member's bytes the file's.
    const std::string check = R"(
import zipfile, sys, os
z = zipfile.ZipFile('MOD.pk3')
assert z.testzip() is None
names = [i.filename for i in z.infolist()]
assert names == ['Palette.Dat', 'lookup.dat', 'maps/E1L1.MAP', 'maps/notes.txt'], names
for i in z.infolist():
    assert i.date_time == (1980, 1, 1, 0, 0, 0), i.date_time
    assert i.extra == b'', i.extra
    assert z.read(i) == open(os.path.join('mod', i.filename), 'rb').read(), i.filename
methods = {i.filename: i.compress_type for i in z.infolist()}
assert methods['maps/E1L1.MAP'] == zipfile.ZIP_STORED, methods
assert methods['maps/notes.txt'] == zipfile.ZIP_DEFLATED, methods
)";
    // The script goes into the test's directory because it opens MOD.pk3 and mod by relative
    // paths, and shell runs it there.
    write_file(at("check.py"), check);
    // A failed assert makes Python exit with a status other than 0. Its message is discarded, so
    // the script is printed instead.
    EXPECT_EQ(shell("python3 check.py"), 0) << "python3 " << check;
}

TEST_F(Pack, TheSameFolderGivesTheSameBytes) {
    write_mod("one");
    EXPECT_QUIET_SUCCESS(paltrove({"pack", "one", "-o", "first.zip"}));
    // The same files written again in another order, at another time, in a folder of another name.
    std::filesystem::create_directories(at("two") / "maps");
    for (const char* name : {"maps/notes.txt", "Palette.Dat", "maps/E1L1.MAP", "lookup.dat"})
        write_file(at("two") / name, read_file(at("one") / name));
    // About 41 days back, so a file time carried into the archive would make the two differ.
    std::filesystem::last_write_time(at("two") / "lookup.dat", std::filesystem::file_time_type::clock::now() -
                                                                      std::chrono::hours(1000));
    EXPECT_QUIET_SUCCESS(paltrove({"pack", "two", "-o", "second.zip"}));
    EXPECT_EQ(read_file(at("first.zip")), read_file(at("second.zip")));
    // The output already exists this time: it must be replaced without complaint, with nothing of
    // the old archive left in it.
    EXPECT_QUIET_SUCCESS(paltrove({"pack", "one", "-o", "first.zip"}));
    EXPECT_EQ(read_file(at("first.zip")), read_file(at("second.zip"))) << "packed again over itself";
}

TEST_F(Pack, ADryRunListsWhatWouldGoInAndWritesNothing) {
    write_mod("mod");
    // Taken of the whole directory, not just mod, so that an archive or a leftover temporary file
    // would show in the last check.
    const auto before = snapshot(directory.path);
    const ProcessResult zip = paltrove({"pack", "mod", "-o", "MOD.zip", "--dry-run"});
    EXPECT_EQ(zip.exit_status, 0) << zip.err;
    const std::string lookup_size = std::to_string(lookup.size());
    // Only the deflated sizes and the archive's total are masked; the files' own sizes and the
    // word "stored" are compared exactly.
    EXPECT_EQ(sizes_masked(zip.out), "  Palette.Dat  40768 bytes, deflated to # bytes\n"
                                     "  lookup.dat  " + lookup_size + " bytes, deflated to # bytes\n"
                                     "  maps/E1L1.MAP  5000 bytes, stored\n"
                                     "  maps/notes.txt  3000 bytes, deflated to # bytes\n"
                                     "--dry-run: would create MOD.zip, a file of # bytes; nothing written\n");
    const ProcessResult grp = paltrove({"pack", "mod", "-o", "MOD.grp", "--dry-run"});
    // A GRP compresses nothing, so its size can be worked out: a 16-byte header, 16 bytes of
    // directory for each of the two members, then their bytes.
    EXPECT_EQ(grp.out, "  LOOKUP.DAT  " + lookup_size + " bytes\n  PALETTE.DAT  40768 bytes\n"
                       "  (maps/ left out: a GRP holds no folders)\n"
                       "--dry-run: would create MOD.grp, a file of " +
                           std::to_string(16 + 32 + lookup.size() + palette_dat.size()) + " bytes; nothing written\n");
    EXPECT_EQ(snapshot(directory.path), before);
}

TEST_F(Pack, BadInputsAreRefusedInOneLineAndWriteNothing) {
    const struct {
        const char* what;
        std::vector<std::string> files;  // made empty under the test's directory; "x/" a folder
        std::vector<std::string> arguments;
        // 1 where the folder, its files or the chosen output place is refused, 2 where the command
        // line itself is wrong.
        int status;
        std::string message;
    } cases[] = {
        {"an empty folder", {"mod/"}, {"pack", "mod", "-o", "MOD.zip"}, 1, "paltrove: mod: holds no files to pack\n"},
        {"a folder of folders, for a GRP", {"mod/maps/E1L1.MAP"}, {"pack", "mod", "-o", "MOD.grp"}, 1,
         "paltrove: mod: holds no files of its own to pack (a GRP holds no folders)\n"},
        {"a name too long for a GRP", {"mod/PALETTE.DAT", "mod/longer_name.dat", "mod/description.txt"},
         {"pack", "mod", "-o", "MOD.grp"}, 1,
         "paltrove: mod: these names are longer than the 12 characters of a GRP member's name: "
         "description.txt, longer_name.dat\n"},
        {"two names one in upper case", {"mod/tiles000.art", "mod/TILES000.ART", "mod/Tiles000.Art"},
         {"pack", "mod", "-o", "MOD.grp"}, 1,
         "paltrove: mod: TILES000.ART, Tiles000.Art and tiles000.art are one name in a GRP, TILES000.ART\n"},
        {"no such folder", {}, {"pack", "nothing", "-o", "MOD.zip"}, 1, "paltrove: nothing: No such file or directory\n"},
        {"a file for the folder", {"file.txt"}, {"pack", "file.txt", "-o", "MOD.zip"}, 1,
         "paltrove: file.txt: is not a folder: pack takes the mod's folder\n"},
        {"the archive inside the folder", {"mod/PALETTE.DAT"}, {"pack", "mod", "-o", "mod/MOD.zip"}, 1,
         "paltrove: mod/MOD.zip: is inside mod, the folder it packs; write it beside the folder instead\n"},
        {"the game's own archive", {"mod/PALETTE.DAT"}, {"pack", "mod", "-o", "duke3d.grp"}, 1,
         "paltrove: duke3d.grp: is the name of a game's own data file, which the game would load in place of its "
         "own; give the mod another name\n"},
        {"an output that names no archive", {"mod/PALETTE.DAT"}, {"pack", "mod", "-o", "MOD.tar"}, 2,
         "paltrove: -o \"MOD.tar\" names no archive: MOD.grp, MOD.zip or MOD.pk3\n"},
        {"no output", {"mod/PALETTE.DAT"}, {"pack", "mod"}, 2,
         "paltrove: pack needs -o MOD.grp, -o MOD.zip or -o MOD.pk3\n"},
    };
    for (const auto& c : cases) {
        for (const std::string& name : c.files) {
            // For "mod/" the parent path is mod itself, so the empty folder gets made; for
            // "mod/maps/E1L1.MAP" it is mod/maps.
            std::filesystem::create_directories((at(name)).parent_path());
            // Each file holds its own name as its content. The case with three spellings of
            // tiles000.art needs a file system that tells upper from lower case.
            if (!name.ends_with("/")) write_file(at(name), name);
        }
        const auto before = snapshot(directory.path);
        const ProcessResult result = paltrove(c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        // Compares the first line with its newline. Without a newline, npos + 1 wraps to 0 and the
        // empty string fails against the message.
        EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1), c.message) << c.what;
        // With status 1 the message must be all of standard error; with status 2 more lines may
        // follow the first.
        if (c.status == 1) {
            EXPECT_EQ(result.err, c.message) << c.what;
        }
        EXPECT_EQ(snapshot(directory.path), before) << c.what;
        // The cases share one directory and most use mod, so it is emptied before the next case
        // lays out its files.
        for (const auto& entry : std::filesystem::directory_iterator(directory.path))
            std::filesystem::remove_all(entry.path());
    }
}
