// Game files found loose or in an archive, read from there, and loose copies made of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/message_text.h"
#include "game/game_file.h"
#include "support/failure_text.h"
#include "support/file_bytes.h"
#include "support/grp_writer.h"
#include "support/temporary_directory.h"

using grp_writer::make_grp;
using game::GameFile;
using game::locate_game_file;

namespace {

// Takes the whole range rather than stopping at a zero byte, so binary contents compare in full.
std::string text_of(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Each byte is 7 more than the one before, modulo 251: with seed 1, offset 0 holds 1 and offset 36
// holds (252 + 1) % 251 = 2. As 251 is prime, the pattern repeats only every 251 bytes, so a read
// from a slightly wrong place shows. Palettes 768 bytes apart differ too, since 768 is not a
// multiple of 251.
std::string pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return bytes;
}

// 10266 is 6426 + 5 * 768, so the fifth palette ends exactly where the member does.
const std::string lookup_member = pattern(10266, 1);
// 32 bytes longer than one palette of 768, so a read of the palette and a read of the whole file
// give different results.
const std::string palette_member = pattern(800, 2);
// The members the archive's directory puts first, so that LOOKUP.DAT starts at 16 + 3 * 16 + 5.
const std::string game_grp = make_grp({{"TILES000.ART", "art!!"}, {"lookup.dat", lookup_member},
                                       {"PALETTE.DAT", palette_member}});
// PALETTE.DAT follows at 69 + 10266 = 10335, and the archive ends at 10335 + 800 = 11135, the file
// size that one of the messages below quotes.
constexpr std::uint64_t lookup_start = 64 + 5;

// Gives each test its own directory. The tests name files by relative paths, so they depend on it
// being the current directory while the test runs.
struct GameFiles : ::testing::Test {
    TemporaryDirectory directory;

    // The names in sorted order, each followed by a space, which is why the expected strings end
    // in one.
    std::string listing() const { return directory.listing(); }
};

}  // namespace

// Without a named source, a loose file wins over the archive. With one, nothing else is tried: a
// missing mod.grp or missing.grp is not made up for by the archive beside it. The damaged archives
// fail by arithmetic: a member at 69 of 10266 bytes needs 10335 bytes where 1000 are left, and
// 1000 entries of 16 bytes cannot fit in 11135.
TEST_F(GameFiles, WhereAGameFileIsFound) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // in the current directory
        const char* name;
        // Empty for the usual search of the current directory, otherwise the one file to look in,
        // which may be an archive or the game file itself.
        std::optional<std::string_view> from;
        // Absent means that nothing there holds the file; error means that something is there but
        // cannot be used, such as a broken archive.
        Location location;
        // For a member, the path is the archive's and the member's name keeps the archive's own
        // spelling, whatever case was asked for. For a loose file the member is empty and the
        // start is 0.
        GameFile file;            // when found
        const char* where;        // otherwise
        const char* reason;
    } cases[] = {
        {"only the archive", {{"DUKE3D.GRP", game_grp}}, "LOOKUP.DAT", std::nullopt, Location::found,
         {"DUKE3D.GRP", "lookup.dat", lookup_start, 10266}, "", ""},
        {"the archive's other member", {{"DUKE3D.GRP", game_grp}}, "palette.dat", std::nullopt, Location::found,
         {"DUKE3D.GRP", "PALETTE.DAT", lookup_start + 10266, 800}, "", ""},
        {"a loose file comes before the archive", {{"DUKE3D.GRP", game_grp}, {"LOOKUP.DAT", "loose"}},
         "LOOKUP.DAT", std::nullopt, Location::found, {"LOOKUP.DAT", "", 0, 5}, "", ""},
        {"only the loose file", {{"PALETTE.DAT", palette_member}}, "PALETTE.DAT", std::nullopt, Location::found,
         {"PALETTE.DAT", "", 0, 800}, "", ""},
        {"neither", {}, "LOOKUP.DAT", std::nullopt, Location::absent, {}, "LOOKUP.DAT", "No such file or directory"},
        {"an archive without it", {{"DUKE3D.GRP", make_grp({{"TILES000.ART", "a"}})}}, "LOOKUP.DAT", std::nullopt,
         Location::absent, {}, "DUKE3D.GRP", "holds no LOOKUP.DAT, and there is no loose LOOKUP.DAT"},
        {"a broken archive", {{"DUKE3D.GRP", grp_writer::cut_to(game_grp, 1000)}}, "LOOKUP.DAT", std::nullopt,
         Location::error, {}, "DUKE3D.GRP",
         "is not a whole GRP archive: member lookup.dat (10266 bytes at 69) runs past the end of the file (1000 bytes)"},
        {"not an archive at all", {{"DUKE3D.GRP", "just text"}}, "LOOKUP.DAT", std::nullopt, Location::error, {},
         "DUKE3D.GRP", "is not a GRP archive: it does not start with KenSilverman"},
        {"--from an archive of another name", {{"mod.grp", game_grp}}, "LOOKUP.DAT", "mod.grp", Location::found,
         {"mod.grp", "lookup.dat", lookup_start, 10266}, "", ""},
        {"--from the game file itself", {{"DUKE3D.GRP", game_grp}, {"old.dat", "12345678"}}, "LOOKUP.DAT", "old.dat",
         Location::found, {"old.dat", "", 0, 8}, "", ""},
        {"--from an archive without it", {{"mod.grp", make_grp({})}}, "LOOKUP.DAT", "mod.grp", Location::absent, {},
         "mod.grp", "holds no LOOKUP.DAT"},
        {"--from a broken archive", {{"mod.grp", grp_writer::with_count(game_grp, 1000)}}, "LOOKUP.DAT", "mod.grp",
         Location::error, {}, "mod.grp",
         "is not a valid GRP archive: it claims 1000 members, more than a file of 11135 bytes can hold"},
        {"--from a file that is not there, with the archive here", {{"DUKE3D.GRP", game_grp}}, "LOOKUP.DAT",
         "missing.grp", Location::absent, {}, "missing.grp", "No such file or directory"},
    };
    // The directory is emptied before each case, because a loose LOOKUP.DAT left from an earlier
    // one would win over the next case's archive.
    for (const auto& c : cases) {
        for (const auto& entry : std::filesystem::directory_iterator(directory.path))
            std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : c.files) write_file(name, bytes);
        const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), c.name, c.from));
        EXPECT_EQ(lookup.location, c.location) << c.what;
        if (c.location == Location::found) {
            EXPECT_EQ(lookup.file.path, c.file.path) << c.what;
            EXPECT_EQ(lookup.file.member, c.file.member) << c.what;
            EXPECT_EQ(lookup.file.start, c.file.start) << c.what;
            EXPECT_EQ(lookup.file.size, c.file.size) << c.what;
        } else {
            EXPECT_EQ(lookup.where, c.where) << c.what;
            EXPECT_EQ(lookup.reason, c.reason) << c.what;
        }
    }
}

// A file counts as an archive when its extension is grp in any case, or when it starts with the
// signature. The signature itself is case-sensitive, so a small k makes lower.grp an error instead
// of a loose file. The names lookup.grp.bak and grp do not have that extension and lack the
// signature, so they are plain files.
TEST_F(GameFiles, AFileNamedAsAnArchiveMustBeOne) {
    // A damaged archive is never taken for the game file itself, which would then be written into.
    const std::string not_an_archive = "is not a GRP archive: it does not start with KenSilverman";
    const struct {
        const char* from;
        std::string bytes;
        // Told apart from the location because a file may be taken as an archive and still fail to
        // be one.
        bool taken_as_archive;
        Location location;
        const char* member;  // when found in an archive; "" for the loose file
        const char* reason;  // otherwise
    } cases[] = {
        {"lower.grp", "kenSilverman" + game_grp.substr(12), true, Location::error, "", not_an_archive.c_str()},
        // What the file is instead, where its content tells.
        {"nosig.GRP", lookup_member, true, Location::error, "", "is a LOOKUP.DAT, not a GRP archive"},
        {"empty.grp", "", true, Location::error, "", not_an_archive.c_str()},
        {"short.Grp", "Ken", true, Location::error, "", not_an_archive.c_str()},
        {"mod.grp", game_grp, true, Location::found, "lookup.dat", ""},
        {"mod.bin", game_grp, true, Location::found, "lookup.dat", ""},
        {"saved.dat", lookup_member, false, Location::found, "", ""},
        {"lookup.grp.bak", "kenSilverman", false, Location::found, "", ""},
        {"grp", "no extension", false, Location::found, "", ""},
    };
    // Nothing is cleared between cases: each names its own source, so files left from earlier ones
    // play no part.
    for (const auto& c : cases) {
        write_file(c.from, c.bytes);
        EXPECT_EQ(game::taken_as_archive(c.from), c.taken_as_archive) << c.from;
        const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT", c.from));
        EXPECT_EQ(lookup.location, c.location) << c.from;
        if (lookup.found()) {
            EXPECT_EQ(lookup.file.path, c.from);
            EXPECT_EQ(lookup.file.member, c.member) << c.from;
        } else {
            EXPECT_EQ(lookup.where, c.from);
            EXPECT_EQ(lookup.reason, c.reason) << c.from;
        }
        // Looking a file up must leave its bytes as they were, whether it was accepted or refused.
        EXPECT_EQ(read_file(c.from), c.bytes) << c.from;
    }
    // With neither the extension nor any content to go by, the answer is no, not a failure.
    EXPECT_FALSE(game::taken_as_archive("missing.bin"));
}

TEST_F(GameFiles, ALooseFileInAnotherCaseIsTheOneUsed) {
    // Such a file comes before the archive, under its own name, so that an update changes it
    // rather than making a second file beside it.
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        Location location;
        // The path of the file found or, for an error, the place the failure names. The error case
        // also uses it as the name of the directory to create.
        const char* path;
        const char* member;
        // False for the rows that leave it out.
        bool needs_names_with_case = false;  // two names that differ only in case
    } cases[] = {
        {"beside the archive", {{"DUKE3D.GRP", game_grp}, {"lookup.dat", "loose"}}, Location::found, "lookup.dat", ""},
        {"beside an archive in another case", {{"duke3d.grp", game_grp}, {"Lookup.Dat", "loose"}}, Location::found,
         "Lookup.Dat", ""},
        {"without an archive", {{"lookup.dat", "loose"}}, Location::found, "lookup.dat", ""},
        {"two spellings: the first in sorted order", {{"lookup.dat", "a"}, {"LookUp.dat", "b"}}, Location::found,
         "LookUp.dat", "", true},
        {"the exact name comes first", {{"lookup.dat", "a"}, {"LOOKUP.DAT", "b"}}, Location::found, "LOOKUP.DAT", "",
         true},
        {"a directory of that name is what is there", {{"DUKE3D.GRP", game_grp}}, Location::error, "lookup.dat", ""},
        {"a name that only nearly matches", {{"DUKE3D.GRP", game_grp}, {"lookup.da", "x"}, {"lookup.dat.bak", "y"}},
         Location::found, "DUKE3D.GRP", "lookup.dat"},
    };
    for (const auto& c : cases) {
#ifdef _WIN32
        // Windows' names have no case: such files are one file, and any spelling opens it.
        if (c.needs_names_with_case) continue;
#endif
        for (const auto& entry : std::filesystem::directory_iterator(directory.path))
            std::filesystem::remove_all(entry.path());
        for (const auto& [name, bytes] : c.files) write_file(name, bytes);
        // Made after the clearing and the writing, so it stands beside the archive. Although its
        // name is in another case, it must end the search with an error and not let the archive's
        // member be used.
        if (c.location == Location::error) std::filesystem::create_directory(c.path);
        const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT"));
        EXPECT_EQ(lookup.location, c.location) << c.what;
        const std::string path = lookup.found() ? lookup.file.path : lookup.where;
#ifdef _WIN32
        // The system may open the file under any spelling, so the reported one need not match the
        // one it was written with.
        EXPECT_TRUE(common::same_ignoring_case(path, c.path)) << c.what << ": " << path;
#else
        EXPECT_EQ(path, c.path) << c.what;
#endif
        // Checked for the error case as well, where the member must have stayed empty.
        EXPECT_EQ(lookup.file.member, c.member) << c.what;
    }
}

#ifdef __linux__
// How many bytes this process has read from files so far, as the system counts them.
std::uint64_t bytes_read_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    // The file is made of pairs such as "rchar: 1234", and the key read here keeps its colon.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    // Reached when the file cannot be opened or has no such line; the test below takes 0 as a
    // reason to skip.
    return 0;
}
#endif

TEST_F(GameFiles, TellingAnArchiveReadsOnlyItsHeaderAndDirectory) {
#ifndef __linux__
    GTEST_SKIP() << "the bytes a process reads are counted only on Linux";
#else
    if (bytes_read_so_far() == 0) GTEST_SKIP() << "/proc/self/io does not count the bytes read";
    // One mebibyte, so reading a member's contents even once would go far past the few dozen bytes
    // allowed.
    const std::string big = pattern(1 << 20, 3);
    write_file("game.bin", big);                                        // a game file of another name
    write_file("mod.grp", make_grp({{"LOOKUP.DAT", big}, {"A", "a"}}));  // header and directory: 48 bytes
    write_file("mod.bin", make_grp({{"LOOKUP.DAT", big}, {"A", "a"}}));
    // Asking for the count costs a read of its own, which the next count includes.
    const std::uint64_t first_count = bytes_read_so_far();
    const std::uint64_t asking = bytes_read_so_far() - first_count;
    const struct { const char* from; bool in_archive; std::uint64_t needed; } cases[] = {
        {"game.bin", false, 12 + game::kind_bytes},  // the signature that is not there, the bytes that tell its kind
        {"mod.grp", true, 48},       // named as an archive: header and directory
        {"mod.bin", true, 12 + 48},  // the signature, then header and directory
    };
    for (const auto& c : cases) {
        // Only the lookup may read between the two counts. Reading the first count adds its own
        // bytes to the second, and these are taken off as the cost of asking.
        const std::uint64_t before = bytes_read_so_far();
        const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT", c.from));
        const std::uint64_t read = bytes_read_so_far() - before - asking;
        // Stops here on failure, since a lookup that gave up early would make the byte count
        // meaningless.
        ASSERT_TRUE(lookup.found()) << c.from << ": " << lookup.reason;
        EXPECT_EQ(lookup.file.in_archive(), c.in_archive) << c.from;
        // A few bytes either way for a count that grew by a digit.
        EXPECT_GE(read + 8, c.needed) << c.from;
        // The upper bound is what shows that the contents were left unread; the lower one shows
        // that the count really saw the lookup's reads.
        EXPECT_LE(read, c.needed + 8) << c.from;
    }
#endif
}

TEST_F(GameFiles, SomethingThatIsNotAFileInTheWay) {
    // A directory of the loose name is what is there: it is reported, the archive is not read.
    write_file("DUKE3D.GRP", game_grp);
    std::filesystem::create_directory("LOOKUP.DAT");
    const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT"));
    EXPECT_EQ(lookup.location, Location::error);
    EXPECT_EQ(lookup.where, "LOOKUP.DAT");
    EXPECT_EQ(lookup.reason, "is a directory");
    // Naming the directory as the source gives the same refusal as finding it in the search.
    const Lookup from = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT", "LOOKUP.DAT"));
    EXPECT_EQ(from.location, Location::error);
    EXPECT_EQ(from.reason, "is a directory");
}

TEST_F(GameFiles, ArchiveNamedInAnotherCase) {
    write_file("duke3d.grp", game_grp);
    const Lookup lookup = lookup_of(locate_game_file(game::duke3d(), "LOOKUP.DAT"));
    ASSERT_TRUE(lookup.found()) << lookup.reason;
    EXPECT_EQ(lookup.file.member, "lookup.dat");
    // The path's spelling comes from the lookup itself, so this holds whichever case it reports
    // for the archive.
    EXPECT_EQ(game::describe(lookup.file), "lookup.dat in " + lookup.file.path);
}

// Offsets count from the start of the game file, also inside an archive, and the size of the
// buffer says how many bytes to read.
TEST_F(GameFiles, BytesOfAMemberAndOfALooseFile) {
    write_file("DUKE3D.GRP", game_grp);
    write_file("PALETTE.DAT", palette_member);
    const GameFile member = *locate_game_file(game::duke3d(), "LOOKUP.DAT");
    const GameFile loose = *locate_game_file(game::duke3d(), "PALETTE.DAT");

    std::vector<std::uint8_t> bytes(768);
    EXPECT_EQ(reason_of(game::read_game_bytes(member, 7962, bytes)), "");
    EXPECT_EQ(text_of(bytes), lookup_member.substr(7962, 768));
    EXPECT_EQ(reason_of(game::read_game_bytes(member, 10266 - 768, bytes)), "");  // the member's last bytes
    EXPECT_EQ(text_of(bytes), lookup_member.substr(10266 - 768));
    // 9499 + 768 = 10267, one byte past the member. The archive goes on there with PALETTE.DAT, so
    // the limit has to be the member's size and not the end of the file on disk.
    EXPECT_EQ(reason_of(game::read_game_bytes(member, 10266 - 767, bytes)), "holds 10266 bytes, fewer than the 10267 needed");
    EXPECT_EQ(reason_of(game::read_game_bytes(loose, 0, bytes)), "");
    EXPECT_EQ(text_of(bytes), palette_member.substr(0, 768));
    EXPECT_EQ(reason_of(game::read_game_bytes(loose, 100, bytes)), "holds 800 bytes, fewer than the 868 needed");

    std::vector<std::uint8_t> whole;
    EXPECT_EQ(reason_of(game::read_whole_game_file(member, whole)), "");
    EXPECT_EQ(text_of(whole), lookup_member);
    EXPECT_EQ(reason_of(game::read_whole_game_file(loose, whole)), "");
    EXPECT_EQ(text_of(whole), palette_member);
    // The limit is below the member's 10266 bytes. The buffer still holds the palette from the
    // read before, and a refusal must empty it rather than leave those old bytes.
    EXPECT_EQ(reason_of(game::read_whole_game_file(member, whole, 10000)),
              "is larger than 10000 bytes, too large for a game file");
    EXPECT_TRUE(whole.empty());
}

TEST_F(GameFiles, ALooseFileAndAMemberOverTheLimitAreRefusedAlike) {
    write_file("DUKE3D.GRP", game_grp);
    write_file("PALETTE.DAT", palette_member);
    // The second entry is written out by hand, because a lookup of PALETTE.DAT would find the
    // loose file first. Both hold the same 800 bytes.
    const GameFile files[] = {*locate_game_file(game::duke3d(), "PALETTE.DAT"), {"DUKE3D.GRP", "PALETTE.DAT", lookup_start + 10266, 800}};
    for (const GameFile& file : files) {
        std::vector<std::uint8_t> whole;
        EXPECT_EQ(reason_of(game::read_whole_game_file(file, whole, 799)), "is larger than 799 bytes, too large for a game file")
            << game::describe(file);
        EXPECT_TRUE(whole.empty());
        // The limit is inclusive: 800 bytes pass a limit of 800 and fail one of 799.
        EXPECT_EQ(reason_of(game::read_whole_game_file(file, whole, 800)), "") << game::describe(file);
        EXPECT_EQ(text_of(whole), palette_member);
    }
}

TEST_F(GameFiles, LooseCopyOfAMember) {
    write_file("DUKE3D.GRP", game_grp);
    const GameFile member = *locate_game_file(game::duke3d(), "LOOKUP.DAT");
    const std::string colours = pattern(768, 9);
    const std::vector<std::uint8_t> replacement(colours.begin(), colours.end());

    // The copy is the whole member with the 768 bytes from 7194 replaced, so its length stays
    // 10266. It comes back in memory, and writing it is left to the caller.
    const common::Result<std::vector<std::uint8_t>> copy = game::loose_copy_bytes(member, "LOOKUP.DAT", 7194, replacement);
    ASSERT_TRUE(copy) << copy.failure().reason;
    std::string expected = lookup_member;
    expected.replace(7194, 768, colours);
    EXPECT_EQ(text_of(*copy), expected);

    // Past the member's end: zero bytes up to the replacement.
    const GameFile short_member = {"DUKE3D.GRP", "TILES000.ART", 64, 5};
    const common::Result<std::vector<std::uint8_t>> short_copy = game::loose_copy_bytes(short_member, "ART.DAT", 8, replacement);
    ASSERT_TRUE(short_copy) << short_copy.failure().reason;
    EXPECT_EQ(text_of(*short_copy), "art!!" + std::string(3, '\0') + colours);
    EXPECT_EQ(listing(), "DUKE3D.GRP ");  // nothing written
}

TEST_F(GameFiles, AnArchiveIsNeverWritten) {
    write_file("DUKE3D.GRP", game_grp);
    // A second name for the same file. Comparing names would not reveal it, nor the form with ./
    // in front, so the refusal has to rest on which file the target really is.
    std::filesystem::create_hard_link("DUKE3D.GRP", "OTHER.NAM");
    const GameFile member = *locate_game_file(game::duke3d(), "LOOKUP.DAT");
    const std::vector<std::uint8_t> replacement(768, 1);
    for (const char* target : {"DUKE3D.GRP", "./DUKE3D.GRP", "OTHER.NAM"}) {
        EXPECT_EQ(reason_of(game::loose_copy_bytes(member, target, 0, replacement).status()),
                  "would replace the archive DUKE3D.GRP, which is never written")
            << target;
    }
    EXPECT_EQ(read_file("DUKE3D.GRP"), game_grp);
    EXPECT_EQ(listing(), "DUKE3D.GRP OTHER.NAM ");
}
