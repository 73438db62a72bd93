// ZIP and PK3 mods read through the real binary with --from: archives made by Python's zipfile
// (stored, deflated, in a folder) and by zip (its extra fields; from a pipe, with data
// descriptors) give every command the same answers as a GRP of the same files; damaged and
// unreadable archives are refused in one line, with nothing written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/art_writer.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"
#include "support/system_tools.h"
#include "support/tile_game_files.h"
#include "support/zip_writer.h"

namespace {

const std::string colours = tile_game_files::palette(3);
const std::string palette_dat = tile_game_files::palette_dat(colours, 32);
const std::string lookup = tile_game_files::lookup_dat({1, 21});
const std::string tiles = art_writer::make_art(0, {{4, 3}, {0, 0}, {16, 9}});
const std::map<std::string, std::string> mod_files = {
    {"PALETTE.DAT", palette_dat}, {"LOOKUP.DAT", lookup}, {"TILES000.ART", tiles}};

// The commands asked of every archive: a palette, the swap records, a tile and the tile files.
const std::vector<std::vector<std::string>> reading_commands = {
    {"extract", "water", "-o", "-"},
    {"extract", "game", "-f", "gimp", "-o", "-"},
    {"swap", "list"},
    {"tile", "extract", "2", "--swap", "21", "--shade", "4", "-o", "-"},
    {"tile", "list"},
};

std::vector<std::string> with_from(std::vector<std::string> words, const std::string& archive) {
    words.insert(words.end(), {"--from", archive});
    return words;
}

struct ZipCommandLine : CliTest {
    // Runs a shell command in the test's directory; false when it fails.
    bool shell(const std::string& command) {
        return std::system(("cd '" + directory.path.string() + "' && { " + command + "; } >/dev/null 2>&1").c_str()) == 0;
    }
    void write_mod(const std::string& folder) {
        std::filesystem::create_directories(at(folder));
        for (const auto& [name, bytes] : mod_files) write_file(at(folder) / name, bytes);
    }
    // What each command says of the same files in a GRP.
    std::vector<ProcessResult> answers_from_grp() {
        std::vector<grp_writer::Member> members;
        for (const auto& [name, bytes] : mod_files) members.push_back({name, bytes});
        write_file(at("SAME.GRP"), grp_writer::make_grp(members));
        std::vector<ProcessResult> answers;
        for (const auto& words : reading_commands) answers.push_back(paltrove(with_from(words, "SAME.GRP")));
        std::filesystem::remove(at("SAME.GRP"));
        return answers;
    }
};

}  // namespace

TEST_F(ZipCommandLine, ArchivesMadeByPythonAndByZipAnswerAsAGrpDoes) {
    if (fixtures::find_program("python3").empty() || fixtures::find_program("zip").empty())
        GTEST_SKIP() << "needs python3 and zip";
    write_mod("src");
    write_mod("MyMod");
    const std::string python_zip = "python3 -c \"import zipfile,os,sys; z=zipfile.ZipFile(sys.argv[1],'w',"
                                   "getattr(zipfile,sys.argv[2])); [z.write(os.path.join(sys.argv[3],n),"
                                   " os.path.join(sys.argv[4],n)) for n in sorted(os.listdir(sys.argv[3]))]\"";
    const struct {
        const char* archive;
        std::string command;
    } made[] = {
        {"python-stored.zip", python_zip + " python-stored.zip ZIP_STORED src ''"},
        {"python-deflated.zip", python_zip + " python-deflated.zip ZIP_DEFLATED src ''"},
        {"python-folder.pk3", python_zip + " python-folder.pk3 ZIP_DEFLATED MyMod MyMod"},
        // zip keeps the folder's entry, extra fields of its own (time stamps, owners) in both
        // headers, and deflates.
        {"zip-folder.zip", "zip -q -r zip-folder.zip MyMod"},
        // From a pipe zip cannot seek back: CRC-32 and sizes come after each member's bytes.
        {"zip-pipe.zip", "(cd src && zip -q - *) | cat > zip-pipe.zip"},
        {"zip-pipe-folder.pk3", "zip -q -r - MyMod | cat > zip-pipe-folder.pk3"},
    };
    const std::vector<ProcessResult> expected = answers_from_grp();
    for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(expected[i].exit_status, 0) << expected[i].err;
    for (const auto& archive : made) {
        ASSERT_TRUE(shell(archive.command)) << archive.command;
        for (std::size_t i = 0; i < reading_commands.size(); ++i) {
            const ProcessResult result = paltrove(with_from(reading_commands[i], archive.archive));
            EXPECT_EQ(result.exit_status, 0) << archive.archive << ": " << result.err;
            EXPECT_EQ(result.err, "") << archive.archive;
            if (reading_commands[i][0] == "tile" && reading_commands[i][1] == "list") {
                // tile list names where each file is read from.
                EXPECT_NE(result.out.find("TILES000.ART in " + std::string(archive.archive)), std::string::npos)
                    << result.out;
                EXPECT_NE(result.out.find("tiles 0 to 2, 2 not empty"), std::string::npos) << result.out;
            } else {
                EXPECT_TRUE(result.out == expected[i].out) << archive.archive << ": " << reading_commands[i][0] << " "
                                                            << reading_commands[i][1];
            }
        }
    }
    // The piped archive is the shape it is said to be.
    const std::string piped = read_file(at("zip-pipe.zip"));
    ASSERT_GT(piped.size(), 8u);
    EXPECT_NE(piped[6] & 8, 0) << "a data descriptor";
    EXPECT_EQ(piped[8], 8) << "deflated";
}

TEST_F(ZipCommandLine, DamagedAndUnreadableArchivesAreRefusedInOneLine) {
    using zip_writer::make_zip;
    const std::string good = make_zip({{"LOOKUP.DAT", lookup, true}, {"PALETTE.DAT", palette_dat}});
    std::string bad_crc = good;
    bad_crc[zip_writer::directory_at(good) - 1000] ^= 0x20;  // a byte of PALETTE.DAT, the last member
    std::string local_disagrees = good;
    local_disagrees[8] = 0;  // LOOKUP.DAT's local header says stored

    const struct {
        const char* what;
        std::string zip;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"the directory past the end", zip_writer::with_end_32(good, 16, 900000),
         {"extract", "water", "-o", "-"},
         "is not a whole ZIP archive: its central directory (113 bytes at 900000) runs past the end of the file (" +
             std::to_string(good.size()) + " bytes)"},
        {"a count it cannot hold", zip_writer::with_end_16(zip_writer::with_end_16(good, 8, 3), 10, 3),
         {"swap", "list"},
         "is not a valid ZIP archive: it claims 3 members, more than its central directory of 113 bytes can hold"},
        {"a local header that disagrees", local_disagrees, {"swap", "list"},
         "is not a valid ZIP archive: the local header of member LOOKUP.DAT disagrees with the central directory: "
         "compression method 0, not 8"},
        {"a bad CRC", bad_crc, {"extract", "game", "-o", "-"}, "member PALETTE.DAT is damaged"},
        {"an encrypted member", make_zip({{"LOOKUP.DAT", lookup, false, false, 1}}), {"extract", "water", "-o", "-"},
         "member LOOKUP.DAT is encrypted, which this program cannot read"},
        {"an unknown method", make_zip({{"LOOKUP.DAT", lookup, false, false, 0, 14}}), {"swap", "list"},
         "member LOOKUP.DAT is compressed with LZMA (method 14), which this program cannot read (it reads stored "
         "and deflated members)"},
        {"one part of a split archive", zip_writer::with_end_16(good, 6, 1), {"swap", "list"},
         "is one part of an archive split over several files (this part is disk 2), which this program cannot read: "
         "join the parts into one ZIP first"},
        {"not a ZIP at all", std::string(3000, 'x'), {"swap", "list"},
         "is not a ZIP archive: it has no end of central directory record in its last 3000 bytes"},
    };
    for (const auto& c : cases) {
        write_file(at("MOD.zip"), c.zip);
        const auto before = snapshot(directory.path);
        const ProcessResult result = paltrove(with_from(c.arguments, "MOD.zip"));
        EXPECT_EQ(result.exit_status, 1) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        const std::string prefix = "paltrove: MOD.zip: " + c.message;
        EXPECT_EQ(result.err.substr(0, prefix.size()), prefix) << c.what << ": " << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_EQ(snapshot(directory.path), before) << c.what;
    }
}

TEST_F(ZipCommandLine, AnUpdateFromAZipWritesALooseCopyAndLeavesTheZipAsItWas) {
    const std::string zip = zip_writer::make_zip({{"mod/LOOKUP.DAT", lookup, true}});
    write_file(at("MOD.pk3"), zip);
    const std::string water = tile_game_files::palette(8);
    write_file(at("W.PAL"), jasc_text_of(water));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "water", "W.PAL", "--to", "MOD.pk3"}));
    EXPECT_EQ(read_file(at("MOD.pk3")), zip);
    std::string expected = lookup;
    expected.replace(1 + 2 * 257, 768, water);
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);
}
