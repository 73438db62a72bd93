// The interactive program in a directory that can be entered but not listed (mode 0311), run as
// a user who is not root, with the game files only inside DUKE3D.GRP: without the listing it
// cannot know the archive is there, so each operation shows its message for a game file that
// does not open, as for a missing one, and none makes a file of its own instead.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "pty_terminal.h"
#include "support/file_bytes.h"
#include "support/grp_writer.h"
#include "support/system_tools.h"
#include "support/temporary_directory.h"

namespace {

struct Operation {
    const char* what;
    const char* keys;     // from the main menu to the file name prompt
    const char* message;  // the message box's second line
};

const Operation operations[] = {
    {"update of the game palette", "p", "The file may be open by another program"},
    {"update of the water palette", "uw", "The file may be open by another program"},
    {"extraction of the game palette", "x", "Make sure that the file is in the current"},
    {"extraction of the water palette", "ew", "Make sure that the file is in the current"},
};

std::map<std::string, std::string> listing(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        files[entry.path().filename().string()] = read_file(entry.path());
    return files;
}

TEST(UnlistedDirectory, EachOperationShowsItsOpenMessageAndWritesNothing) {
    const fixtures::Unprivileged& user = fixtures::unprivileged();
    if (!user.available) GTEST_SKIP() << "no user but root to run the program as";
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.what);
        TemporaryDirectory directory;
        std::string palette_text = "JASC-PAL\r\n0100\r\n256\r\n";
        for (int i = 0; i < 256; ++i) palette_text += "4 8 12\r\n";
        std::string lookup(1 + 768 * 5, '\x05');
        lookup[0] = 0;
        write_file(directory.path / "DUKE3D.GRP",
                   grp_writer::make_grp({{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", std::string(768, '\x07')}}));
        for (const char* name : {"GAME.PAL", "D3DWATER.PAL"}) write_file(directory.path / name, palette_text);
        const auto before = listing(directory.path);
        for (const auto& entry : std::filesystem::directory_iterator(directory.path))
            ASSERT_EQ(chown(entry.path().c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(chown(directory.path.c_str(), user.uid, user.gid), 0);
        ASSERT_EQ(chmod(directory.path.c_str(), 0311), 0);

        PtyTerminal terminal;
        PtyOptions options;
        options.directory = directory.path.string();
        options.prefix = user.prefix;
        ASSERT_TRUE(start_program(terminal, PALTROVE_BINARY, options));
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "Quit"); }));
        send_bytes(terminal, operation.keys);
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "Enter the filename"); }));
        send_bytes(terminal, "\r");
        EXPECT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, operation.message); }));
        send_bytes(terminal, " ");
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, " Main Menu "); }));
        send_bytes(terminal, "q");
        EXPECT_TRUE(wait_for_exit(terminal));

        chmod(directory.path.c_str(), 0755);
        EXPECT_TRUE(listing(directory.path) == before) << "a file was changed, made or removed";
    }
}

}  // namespace
