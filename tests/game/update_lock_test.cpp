// The update lock: sixteen threads each read a file, wait a little and write it back whole with
// a byte of their own added, holding the lock from the read to the rename. Every byte lands:
// none reads the file while another is between its read and its rename, also when the file is
// replaced by each write (a lock on the file alone would be lost with it) and when it is not
// there at first (the first writer makes it).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "os/files.h"
#include "support/replace_file.h"
#include "os/update_lock.h"
#include "support/file_bytes.h"
#include "support/temporary_directory.h"

namespace {

constexpr int writers = 16;

// One writer's turn; false when any step failed.
bool add_byte(char byte) {
    const common::Result<os::UpdateLock> lock = os::lock_for_update("COUNTED.DAT");
    if (!lock) return false;
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = os::read_whole_file("COUNTED.DAT", bytes); failure && !failure->absent) return false;
    // Long enough that another writer would read the same old bytes, were it not kept waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bytes.push_back(static_cast<std::uint8_t>(byte));
    return !replace_file("COUNTED.DAT", bytes, os::Durability::unsynced);
}

TEST(UpdateLock, SixteenWritersOfOneFileEachLand) {
    for (const bool there_at_first : {true, false}) {
        SCOPED_TRACE(there_at_first ? "the file there at first" : "no file at first");
        TemporaryDirectory directory;
        if (there_at_first) write_file("COUNTED.DAT", "");
        std::atomic<int> failed{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < writers; ++i)
            threads.emplace_back([i, &failed] {
                if (!add_byte(static_cast<char>('A' + i))) ++failed;
            });
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(failed, 0);
        std::string bytes = read_file("COUNTED.DAT");
        std::sort(bytes.begin(), bytes.end());
        EXPECT_EQ(bytes, "ABCDEFGHIJKLMNOP");
        EXPECT_EQ(directory.listing(), "COUNTED.DAT ");
    }
}

TEST(UpdateLock, IsHeldUntilLetGoAndThenTakenByTheNext) {
    TemporaryDirectory directory;
    write_file("HELD.DAT", "x");
    common::Result<os::UpdateLock> first = os::lock_for_update("HELD.DAT");
    ASSERT_TRUE(first.ok());
    std::atomic<bool> taken{false};
    std::thread second([&taken] {
        const common::Result<os::UpdateLock> lock = os::lock_for_update("HELD.DAT");
        taken = lock.ok();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(taken);
    first->release();
    second.join();
    EXPECT_TRUE(taken);
}

#ifndef _WIN32
// On POSIX systems the lock is of the file (or its directory), which must open; Windows locks
// the name itself.
TEST(UpdateLock, AFailureToLookNamesWhatCouldNotBeOpened) {
    TemporaryDirectory directory;
    write_file("plain", "not a directory");
    const common::Result<os::UpdateLock> lock = os::lock_for_update("plain/GAME.DAT");
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.failure().file, "plain/GAME.DAT");
    EXPECT_EQ(lock.failure().reason, common::system_reason(ENOTDIR));
}
#endif

}  // namespace
