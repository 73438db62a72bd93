// A file that nobody may write while an Unwritable lives, for the tests of a read-only file.
// Mode bits do not stop root, so as root the file is made immutable instead, where the file
// system allows it; `made` tells whether it worked, and a test that needs it skips otherwise.
#pragma once

#include <filesystem>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace fixtures {

struct Unwritable {
    std::filesystem::path path;
    bool made = false;
    bool immutable = false;

    explicit Unwritable(std::filesystem::path file) : path(std::move(file)) {
#ifdef __linux__
        if (geteuid() != 0) {
            std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read);
            made = access(path.c_str(), W_OK) != 0;
            return;
        }
        immutable = set_immutable(true);
        made = immutable && access(path.c_str(), W_OK) != 0;
#endif
    }
    ~Unwritable() {
#ifdef __linux__
        if (immutable) set_immutable(false);
#endif
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

#ifdef __linux__
    bool set_immutable(bool on) {
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return done;
    }
#endif
};

}  // namespace fixtures
