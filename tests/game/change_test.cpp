// The change step's writes: bytes in place (every other byte and the length kept, a short file
// filled with zeros up to them), whole files replaced, and several files as one change, of which
// nothing is replaced when any new file cannot be made.
#include "game/change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temporary_directory.h"

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

std::string pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 64);
    return bytes;
}

std::string reason(const common::Status& status) { return status ? status->file + ": " + status->reason : ""; }

struct Change : ::testing::Test {
    TemporaryDirectory directory;
};

}  // namespace

TEST_F(Change, BytesInPlaceKeepEveryOtherByteAndFillAShortFileWithZeros) {
    const std::string colours = pattern(768, 99);
    const struct {
        std::size_t size;
        std::uint64_t offset;
        std::string expected_tail;  // what follows the first `offset` bytes (or the whole file) afterwards
    } cases[] = {
        {10266, 6426, colours + pattern(10266, 1).substr(6426 + 768)},  // inside: 10,266 bytes still
        {9000, 8730, colours},                                          // over the end
        {8000, 8730, std::string(730, '\0') + colours},                 // past the end
    };
    for (const auto& c : cases) {
        const std::string old = pattern(c.size, 1);
        write_file("LOOKUP.DAT", old);
        EXPECT_EQ(reason(game::apply_writes({game::in_place_write("LOOKUP.DAT", c.offset, bytes_of(colours))})), "");
        const std::string head = old.substr(0, std::min<std::size_t>(c.size, c.offset));
        EXPECT_EQ(read_file("LOOKUP.DAT"), head + c.expected_tail) << c.size;
    }
    EXPECT_EQ(directory.listing(), "LOOKUP.DAT ");
}

TEST_F(Change, BytesInPlaceNeedTheFile) {
    const common::Status failure = game::apply_writes({game::in_place_write("LOOKUP.DAT", 0, bytes_of("x"))});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->file, "LOOKUP.DAT");
    EXPECT_EQ(directory.listing(), "");
}

TEST_F(Change, SeveralFilesAreAllMadeBeforeAnyIsReplaced) {
    write_file("NORMAL.PLU", "old normal");
    write_file("BLOOD.PAL", "old palette");
    std::filesystem::create_directory("TRANS.TLU");  // cannot be replaced by a file
    const std::vector<game::GameWrite> writes{
        game::whole_file_write("NORMAL.PLU", bytes_of("new normal"), false),
        game::whole_file_write("TRANS.TLU", bytes_of("new translucency"), false),
        game::whole_file_write("BLOOD.PAL", bytes_of("new palette"), false),
    };
    game::WriteStage stage{};
    EXPECT_EQ(reason(game::apply_writes(writes, os::Durability::synced, &stage)), "TRANS.TLU: is a directory");
    EXPECT_EQ(stage, game::WriteStage::making);
    EXPECT_EQ(read_file("NORMAL.PLU"), "old normal");
    EXPECT_EQ(read_file("BLOOD.PAL"), "old palette");
    EXPECT_EQ(directory.listing(), "BLOOD.PAL NORMAL.PLU TRANS.TLU ");  // no temporary file left

    std::filesystem::remove("TRANS.TLU");
    EXPECT_EQ(reason(game::apply_writes(writes)), "");
    EXPECT_EQ(read_file("NORMAL.PLU"), "new normal");
    EXPECT_EQ(read_file("TRANS.TLU"), "new translucency");
    EXPECT_EQ(read_file("BLOOD.PAL"), "new palette");
    EXPECT_EQ(directory.listing(), "BLOOD.PAL NORMAL.PLU TRANS.TLU ");
}

TEST_F(Change, SeveralNewFilesOfOneDirectoryShareItsLock) {
    // Each new file locks the directory it will be renamed into; a change of two must not wait
    // for itself.
    const std::vector<std::string> names{"A.PLU", "B.PLU"};
    const common::Result<game::Change> made = game::make_change(
        [&]() -> common::Result<std::vector<std::string>> { return names; },
        [&]() -> common::Result<game::Change> {
            return game::Change{{game::whole_file_write("A.PLU", bytes_of("a"), true),
                                 game::whole_file_write("B.PLU", bytes_of("b"), true)},
                                {}};
        },
        game::ChangeMode::apply);
    ASSERT_TRUE(made) << made.failure().reason;
    EXPECT_EQ(directory.listing(), "A.PLU B.PLU ");
}

TEST_F(Change, ADryRunWritesNothing) {
    int plans = 0;
    const common::Result<game::Change> planned = game::make_change(
        nullptr,
        [&]() -> common::Result<game::Change> {
            ++plans;
            return game::Change{{game::whole_file_write("NEW.PAL", bytes_of("x"), true)}, "said\n"};
        },
        game::ChangeMode::dry_run);
    ASSERT_TRUE(planned);
    EXPECT_EQ(plans, 1);
    EXPECT_EQ(planned->description, "said\n");
    EXPECT_EQ(game::describe_writes(planned->writes), "create NEW.PAL, a file of 1 byte");
    EXPECT_EQ(directory.listing(), "");
}

TEST_F(Change, AFullDiskIsAFailureOfTheReplacement) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    game::WriteStage stage{};
    const common::Status failure =
        game::apply_writes({game::whole_file_write("/dev/full", bytes_of("x"), false)}, os::Durability::unsynced, &stage);
    ASSERT_TRUE(failure);
    EXPECT_EQ(stage, game::WriteStage::writing);
    EXPECT_TRUE(game::apply_writes({game::in_place_write("/dev/full", 6426, bytes_of(pattern(768, 1)))}));
}
