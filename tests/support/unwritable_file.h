// A file (or a directory, which then takes no new file but can still be looked into) that nobody
// may write while an Unwritable lives, for the tests of read-only files. Mode bits do not stop
// root, so as root it is made immutable instead, where the file system allows it; `made` tells
// whether it worked, and a test that needs it skips otherwise.
#pragma once

#include <filesystem>
#include <system_error>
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
    bool directory = false;

    explicit Unwritable(std::filesystem::path file) : path(std::move(file)) {
#ifdef __linux__
        directory = std::filesystem::is_directory(path);
        if (geteuid() != 0) {
            using std::filesystem::perms;
            const perms look_into = directory ? perms::owner_exec | perms::group_exec | perms::others_exec : perms::none;
            std::filesystem::permissions(path, perms::owner_read | perms::group_read | perms::others_read | look_into);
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
        // A directory that cannot be written cannot be emptied either: it is given back.
        std::error_code ignored;
        if (!immutable && directory) std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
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
