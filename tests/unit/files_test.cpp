// Whole-file reading and the atomic replacement of a file: the new bytes or the old file, never
// a mixture, and never a temporary file left behind.
#include "os/files.h"
#include "support/replace_file.h"
#include "support/failure_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "palette_fixtures.h"
#include "support/file_bytes.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace game;

namespace {

// The string's iterators cannot become byte values, so the braces pick the range constructor,
// which copies character by character. A char of 0x80 or above ends up as 128 to 255 whether or
// not char is signed.
std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The tests use bare file names and names() lists ".", so both rely on the temporary directory
// being the current one. GoogleTest builds a new fixture object for each test, so a test starts
// with an empty directory.
struct WholeFiles : ::testing::Test {
    TemporaryDirectory directory;

    // The names in the directory, so that a stray temporary file shows.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(".")) found.push_back(entry.path().filename().string());
        // A directory iterator gives names in no specified order. Sorting by byte value puts upper
        // case before lower case, so "LOCKED.PAL" comes before "folder" in the expected lists.
        std::sort(found.begin(), found.end());
        return found;
    }
};

}  // namespace

TEST_F(WholeFiles, ReadingGivesTheBytesOrTheReason) {
    // The length of 6 is needed because the string would otherwise end at the zero byte. The
    // literal is split before "b" because b is a hexadecimal digit and would be taken into \x1a.
    write_file("small.pal", std::string("a\0\r\n\x1a" "b", 6));
    std::filesystem::create_directory("folder");
    write_file("big.pal", std::string(2000, 'x'));

    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(reason_of(os::read_whole_file("small.pal", bytes)), "");
    EXPECT_EQ(bytes, bytes_of(std::string("a\0\r\n\x1a" "b", 6)));

    const struct { const char* name; std::uint64_t limit; const char* reason; } failures[] = {
        {"missing.pal", 1 << 20, "No such file or directory"},
        {"folder", 1 << 20, "is a directory"},
        {"big.pal", 1000, "is larger than 1000 bytes, too large for a palette"},
    };
    // The vector still holds six bytes from the successful read when the first failure runs, so
    // finding it empty there shows that a failed read clears what was in it.
    for (const auto& failure : failures) {
        EXPECT_EQ(reason_of(os::read_whole_file(failure.name, bytes, failure.limit)), failure.reason) << failure.name;
        EXPECT_TRUE(bytes.empty()) << failure.name;
    }
    // The file has 2000 bytes, so 1999 is the largest limit that must still refuse it. The last
    // argument takes the place of "palette" in the message.
    EXPECT_EQ(reason_of(os::read_whole_file("big.pal", bytes, 1999, "game file")), "is larger than 1999 bytes, too large for a game file");
}

TEST(SizeLimits, TheMessageNamesTheLimitAndWhatTheFileWasMeantToBe) {
    // A limit that is a whole number of MiB is worded in MiB: 3 << 20 is 3145728 bytes, or 3 MiB.
    // One byte more than 1 MiB no longer divides evenly, so it is given in bytes, and a limit of 1
    // takes the singular.
    const struct { std::uint64_t limit; const char* what; const char* message; } cases[] = {
        {os::whole_file_limit, "palette", "is larger than 16 MiB, too large for a palette"},
        {std::uint64_t{3} << 20, "game file", "is larger than 3 MiB, too large for a game file"},
        {(std::uint64_t{1} << 20) + 1, "palette", "is larger than 1048577 bytes, too large for a palette"},
        {1, "palette", "is larger than 1 byte, too large for a palette"},
    };
    for (const auto& c : cases) EXPECT_EQ(os::too_large_message(c.limit, c.what), c.message) << c.limit;
}

TEST_F(WholeFiles, ANewFileIsMadeWhole) {
    EXPECT_EQ(reason_of(replace_file("NEW.GPL", bytes_of("GIMP Palette\n"))), "");
    EXPECT_EQ(read_file("NEW.GPL"), "GIMP Palette\n");
    // The full listing is compared, so a temporary file left beside the new one would fail the
    // test.
    EXPECT_EQ(names(), std::vector<std::string>{"NEW.GPL"});
#ifndef _WIN32
    // umask can be read only by setting it, so it is set to 0 and put back at once. With a mask of
    // 022, for example, the expected mode is 0666 & ~022, which is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat status {};
    ASSERT_EQ(stat("NEW.GPL", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask) << "a new file gets the usual permissions";
#endif
}

TEST_F(WholeFiles, AReplacedFileKeepsItsPermissions) {
    // The old contents are longer than the new three bytes, so an overwrite that did not shorten
    // the file would leave a visible tail.
    write_file("GAME.PAL", "old contents that are longer than the new ones");
#ifndef _WIN32
    // 0640 differs from the 0644 that a new file gets under the common mask of 022, so a mode that
    // was not carried over would show.
    ASSERT_EQ(chmod("GAME.PAL", 0640), 0);
#endif
    EXPECT_EQ(reason_of(replace_file("GAME.PAL", bytes_of("new"))), "");
    EXPECT_EQ(read_file("GAME.PAL"), "new");
    EXPECT_EQ(names(), std::vector<std::string>{"GAME.PAL"});
#ifndef _WIN32
    struct stat status {};
    ASSERT_EQ(stat("GAME.PAL", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640);
#endif
}

TEST_F(WholeFiles, RefusalsLeaveEverythingAsItWas) {
    std::filesystem::create_directory("folder");
    write_file("LOCKED.PAL", "kept");
    fixtures::Unwritable locked("LOCKED.PAL");

    const struct { const char* name; const char* reason; } refusals[] = {
        {"folder", "is a directory"},
        {"no-such-folder/OUT.PAL", "No such file or directory"},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(reason_of(replace_file(refusal.name, bytes_of("new"))), refusal.reason) << refusal.name;
    // Where the file could not be made unwritable, this part is passed over while the other
    // refusals are still checked.
    if (locked.made) {
        EXPECT_NE(reason_of(replace_file("LOCKED.PAL", bytes_of("new"))), "");
        EXPECT_EQ(read_file("LOCKED.PAL"), "kept");
    }
    // The listing is the same as before the attempts: no temporary file remains, and the missing
    // folder was not created on the way.
    EXPECT_EQ(names(), (std::vector<std::string>{"LOCKED.PAL", "folder"}));
}

TEST_F(WholeFiles, ADirectoryThatTakesNoNewFileIsNamedAsTheReason) {
    // The file itself could be written in place, but is only ever replaced whole, by a temporary
    // file beside it: the directory is what refuses, and the message says so.
    std::filesystem::create_directory("locked");
    write_file("locked/GAME.PAL", "kept");
    fixtures::Unwritable locked("locked");
    if (!locked.made) GTEST_SKIP() << "this system lets no directory be made unwritable here";
    // Mode bits refuse with "Permission denied"; an immutable directory (as root) otherwise.
    EXPECT_EQ(reason_of(replace_file("locked/GAME.PAL", bytes_of("new"))),
              std::string("cannot create a temporary file in locked: ") +
                  (locked.immutable ? "Operation not permitted" : "Permission denied"));
    EXPECT_EQ(read_file("locked/GAME.PAL"), "kept");
    // names() lists just the current directory, so the inside of the folder is listed here. One
    // name is expected, so no sorting is needed.
    std::vector<std::string> inside;
    for (const auto& entry : std::filesystem::directory_iterator("locked")) inside.push_back(entry.path().filename().string());
    EXPECT_EQ(inside, std::vector<std::string>{"GAME.PAL"});
}

#ifndef _WIN32
TEST_F(WholeFiles, ASymbolicLinkStaysALinkToTheNewContents) {
    std::filesystem::create_directory("real");
    write_file("real/LOOKUP.DAT", "old");
    std::filesystem::create_symlink("real/LOOKUP.DAT", "LOOKUP.DAT");

    EXPECT_EQ(reason_of(replace_file("LOOKUP.DAT", bytes_of("new"))), "");
    EXPECT_TRUE(std::filesystem::is_symlink("LOOKUP.DAT"));
    // Reading by the target's own path shows that the new bytes went there. Renaming a new file
    // over the link would have left "old" in the target and a plain file in the link's place.
    EXPECT_EQ(read_file("real/LOOKUP.DAT"), "new");
    EXPECT_EQ(names(), (std::vector<std::string>{"LOOKUP.DAT", "real"}));
}

// A file size limit makes the write fail part-way, as a full disk does.
TEST_F(WholeFiles, AWriteThatFailsPartWayLeavesTheOldFile) {
    write_file("PALETTE.DAT", "old");
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Writing past the limit raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with an error that the test can look at.
    const auto previous_signal = signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // The soft limit alone is lowered, so the process can raise it again without privilege. At 100
    // bytes it lets the 1000-byte replacement begin but not finish.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::string reason = reason_of(replace_file("PALETTE.DAT", std::vector<std::uint8_t>(1000, 7)));

    // The limit and the signal setting belong to the whole process, so both are put back before
    // any check can fail. Otherwise they would reach later tests and any file the test program
    // itself writes.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previous_signal);
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(read_file("PALETTE.DAT"), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"PALETTE.DAT"});
}
#endif
