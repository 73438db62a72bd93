// Failures of the system, each reported as the failure it is and never taken for an absent file:
// a directory that can be entered but not listed (mode 0311) with the program run as a user who
// is not root, and failures injected into single system calls with strace. Each case exits 1 (2
// for the commands that answer a question), says what failed on standard error and writes
// nothing. A test skips where neither another user nor strace is at hand.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "cli_fixture.h"
#include "support/grp_writer.h"
#include "support/system_tools.h"

namespace {

using Files = std::map<std::string, std::string>;

const std::string lookup = lookup_dat(25);
// A real installation: the game files only inside the archive, and a palette file to write.
const Files archive_only{{"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", game_palette_bytes(2)}})},
                         {"new.vga", game_palette_bytes(9)}};
const Files loose{{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", game_palette_bytes(2)}, {"new.vga", game_palette_bytes(9)}};

struct SystemFailure {
    const char* what;
    Files files;
    std::vector<std::string> arguments;
    std::string inject;  // strace's -e inject=... and -P for it, or empty for the directory of mode 0311
    std::string message;
    int exit_status = 1;
};

const SystemFailure failures[] = {
    // The directory's listing is what tells that DUKE3D.GRP is the only PALETTE.DAT: without it,
    // the update must not make a PALETTE.DAT from scratch (32 shades, no fullbright colours).
    {"update of the game palette in a directory that cannot be listed", archive_only,
     {"update", "game", "new.vga", "--game", "duke3d"}, "", "paltrove: .: Permission denied\n"},
    {"update of a LOOKUP.DAT palette in a directory that cannot be listed", archive_only,
     {"update", "water", "new.vga", "--game", "duke3d"}, "", "paltrove: .: Permission denied\n"},
    {"tables in a directory that cannot be listed", archive_only, {"tables", "--game", "duke3d"}, "",
     "paltrove: .: Permission denied\n"},
    {"extract in a directory that cannot be listed", archive_only, {"extract", "water", "-o", "-", "--game", "duke3d"},
     "", "paltrove: .: Permission denied\n"},
    {"the game looked for in a directory that cannot be listed", loose, {"update", "water", "new.vga"}, "",
     "paltrove: .: Permission denied\n"},
    {"check in a directory that cannot be listed", archive_only, {"check", "--game", "duke3d"}, "",
     "paltrove: .: Permission denied\n", 2},
    {"diff in a directory that cannot be listed", archive_only, {"diff", "water", "new.vga", "--game", "duke3d"}, "",
     "paltrove: .: Permission denied\n", 2},
    {"a listing that fails", archive_only, {"update", "game", "new.vga", "--game", "duke3d"},
     "getdents64:error=EIO", "paltrove: .: Input/output error\n"},
    {"the game file's stat that fails", loose, {"update", "water", "new.vga"}, "newfstatat:error=EIO@LOOKUP.DAT",
     "paltrove: LOOKUP.DAT: Input/output error\n"},
    {"the game file's open that fails", loose, {"update", "water", "new.vga"}, "openat:error=EACCES@LOOKUP.DAT",
     "paltrove: LOOKUP.DAT: Permission denied\n"},
    {"the archive's open that fails", archive_only, {"update", "game", "new.vga"}, "openat:error=EIO@DUKE3D.GRP",
     "paltrove: DUKE3D.GRP: Input/output error\n"},
    {"the archive's read that fails", archive_only, {"update", "water", "new.vga"}, "read:error=EIO@DUKE3D.GRP",
     "paltrove: DUKE3D.GRP: ", 1},
    {"the stat of the loose file to be made that fails", archive_only, {"update", "water", "new.vga"},
     "newfstatat:error=EACCES:when=2@LOOKUP.DAT", "paltrove: LOOKUP.DAT: Permission denied\n"},
};

void PrintTo(const SystemFailure& c, std::ostream* out) { *out << c.what; }

class SystemFailures : public CliTest, public ::testing::WithParamInterface<SystemFailure> {};

TEST_P(SystemFailures, AreReportedAsTheyAreAndWriteNothing) {
    const SystemFailure& c = GetParam();
    for (const auto& [name, bytes] : c.files) write_file(at(name), bytes);
    const auto before = snapshot(directory.path);

    std::vector<std::string> prefix;
    bool listing_refused = false;
    if (c.inject.empty()) {
        const fixtures::Unprivileged& user = fixtures::unprivileged();
        if (!user.available) GTEST_SKIP() << "no user but root to run the program as";
        // The user owns the directory and its files, so that only the listing is refused.
        for (const auto& [name, bytes] : c.files) ASSERT_EQ(chown(at(name).c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(chown(directory.path.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(chmod(directory.path.c_str(), 0311), 0);
        listing_refused = true;
        prefix = user.prefix;
    } else {
        const std::string& strace = fixtures::working_strace();
        if (strace.empty()) GTEST_SKIP() << "no strace that may trace here";
        const std::size_t at_sign = c.inject.find('@');
        prefix = {strace, "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + c.inject.substr(0, at_sign)};
        // -P as the program names the file (relative), which strace matches; it says so on
        // standard error, which is not the program's to answer for.
        if (at_sign != std::string::npos) prefix.insert(prefix.end(), {"-P", c.inject.substr(at_sign + 1)});
    }
    ProcessResult result = paltrove_under(prefix, c.arguments);
    if (result.err.find(": Requested path") < result.err.find('\n')) result.err.erase(0, result.err.find('\n') + 1);
    if (listing_refused) chmod(directory.path.c_str(), 0755);

    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_EQ(result.out, "");
    if (c.message.ends_with("\n")) {
        EXPECT_EQ(result.err, c.message);
    } else {
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
    }
    EXPECT_TRUE(snapshot(directory.path) == before) << "a file was changed, made or removed";
}

INSTANTIATE_TEST_SUITE_P(EachKind, SystemFailures, ::testing::ValuesIn(failures),
                         [](const auto& info) { return test_name(info.param.what); });

// Where nothing needs the listing, a directory of mode 0311 takes an update: the lock is of the
// file, not of the directory that cannot be read.
TEST_F(CliTest, ADirectoryThatCannotBeListedStillTakesAnUpdateOfALooseFile) {
    const fixtures::Unprivileged& user = fixtures::unprivileged();
    if (!user.available) GTEST_SKIP() << "no user but root to run the program as";
    for (const auto& [name, bytes] : loose) {
        write_file(at(name), bytes);
        ASSERT_EQ(chown(at(name).c_str(), user.uid, user.gid), 0);
    }
    ASSERT_EQ(chown(directory.path.c_str(), user.uid, user.gid), 0);
    ASSERT_EQ(chmod(directory.path.c_str(), 0311), 0);
    const ProcessResult result = paltrove_under(user.prefix, {"update", "water", "new.vga", "--game", "duke3d"});
    chmod(directory.path.c_str(), 0755);
    EXPECT_QUIET_SUCCESS(result);
    std::string expected = lookup;
    expected.replace(lookup_palette_offset(25, 0), 768, game_palette_bytes(9));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);
}

}  // namespace
