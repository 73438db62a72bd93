// The advisory lock that every change of a game file holds from its first read to its last write
// (the rename of a rebuilt file, or the last byte written in place), so that two programs
// changing one file at once both land: the second reads the file only once the first has
// written it. Readers take no lock: a file is replaced whole by a rename, or changed in place a
// few bytes at a time, so they see the old file or the new one.
//
// A lock on a file that is then renamed over protects nothing, as the next writer would open the
// new file and find it unlocked. So on POSIX systems the file is locked (flock) and then looked
// up again by its name: when the name has come to name another file meanwhile, the lock is let go
// and taken again on that one. A file not there yet is made by a rename into its directory, so
// its directory is locked instead, and the name looked up again under that lock. On Windows the
// lock is a named mutex of the file's full name, which no replacement of the file touches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/failure.h"

namespace os {

// Holds a file's update lock while it lives; moving it moves the lock.
class UpdateLock {
public:
    UpdateLock(UpdateLock&& other) noexcept;
    UpdateLock& operator=(UpdateLock&& other) noexcept;
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;
    ~UpdateLock();

    // Lets the lock go now; a lock let go already is left alone.
    void release();

    // For lock_for_update only: takes over an open descriptor (POSIX) or handle (Windows).
    explicit UpdateLock(std::intptr_t held) : held_(held) {}

private:
    std::intptr_t held_;  // -1 when nothing is held
};

// Waits until no other program holds the update lock of the file `target` names (the file a
// change writes: game::update_target's), then takes it. `target` need not exist yet. A failure
// names the file or directory that could not be opened or locked and says why.
common::Result<UpdateLock> lock_for_update(const std::string& target);

// The update locks of every file of a change, taken in the order given (a caller that takes
// several gives them sorted, so that two changes never wait for each other). A lock is taken
// once: several new files of one directory share the directory's.
common::Result<std::vector<UpdateLock>> lock_all_for_update(const std::vector<std::string>& targets);

}  // namespace os
