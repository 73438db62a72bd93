#include "os/update_lock.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <cwctype>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace os {

UpdateLock::UpdateLock(UpdateLock&& other) noexcept : held_(other.held_) { other.held_ = -1; }

UpdateLock& UpdateLock::operator=(UpdateLock&& other) noexcept {
    if (this != &other) {
        release();
        held_ = other.held_;
        other.held_ = -1;
    }
    return *this;
}

UpdateLock::~UpdateLock() { release(); }

#ifdef _WIN32

void UpdateLock::release() {
    if (held_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(held_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    held_ = -1;
}

namespace {

// The mutex's name: a hash of the file's full name in lower case (Windows names have no case),
// short enough for any name a mutex may have.
std::wstring mutex_name(const std::string& target) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(target, error), error);
    if (error) full = std::filesystem::absolute(target, error);
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (wchar_t c : full.wstring()) {
        hash ^= static_cast<std::uint64_t>(std::towlower(c == L'/' ? L'\\' : c));
        hash *= 1099511628211ull;
    }
    wchar_t name[64];
    swprintf(name, 64, L"Local\\paltrove-update-%016llx", static_cast<unsigned long long>(hash));
    return name;
}

std::string windows_reason(DWORD error) { return "failed (Windows error " + std::to_string(error) + ")"; }

}  // namespace

common::Result<UpdateLock> lock_for_update(const std::string& target) {
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name(target).c_str());
    if (mutex == nullptr) return common::failed(target, "cannot be locked for the update: " + windows_reason(GetLastError()));
    const DWORD waited = WaitForSingleObject(mutex, INFINITE);
    // An abandoned mutex was held by a program that ended without letting it go: it is ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        const DWORD error = GetLastError();
        CloseHandle(mutex);
        return common::failed(target, "cannot be locked for the update: " + windows_reason(error));
    }
    return UpdateLock(reinterpret_cast<std::intptr_t>(mutex));
}

// A thread may take a mutex it holds again, so each file's mutex is simply taken in turn.
common::Result<std::vector<UpdateLock>> lock_all_for_update(const std::vector<std::string>& targets) {
    std::vector<UpdateLock> locks;
    for (const std::string& target : targets) {
        common::Result<UpdateLock> lock = lock_for_update(target);
        if (!lock) return lock.failure();
        locks.push_back(std::move(*lock));
    }
    return locks;
}

#else

void UpdateLock::release() {
    if (held_ == -1) return;
    ::close(static_cast<int>(held_));  // closing lets the lock go
    held_ = -1;
}

namespace {

std::string reason(int error_number) { return common::system_reason(error_number); }

// A file system that keeps no locks (some network ones) cannot be locked at all; a change there
// goes ahead as it did before there were locks, rather than never.
bool keeps_no_locks(int error_number) { return error_number == ENOLCK || error_number == EOPNOTSUPP; }

// Waits for the lock of an open file or directory. 0 when held (or when the file system keeps
// no locks), else the error number.
int wait_for_lock(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        return keeps_no_locks(errno) ? 0 : errno;
    }
    return 0;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string directory_of(const std::string& target) {
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

namespace {

// What a lock is held on: a file or directory by its device and inode.
using Identity = std::pair<dev_t, ino_t>;

Identity identity_of(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// Takes the lock of `fd`, the file or directory `name` opened, unless `held` has it already
// (then there is nothing to wait for). 0 when held, else the error number.
int lock_once(int fd, std::vector<Identity>& held, bool& already_held) {
    struct stat status {};
    if (fstat(fd, &status) != 0) return errno;
    already_held = std::find(held.begin(), held.end(), identity_of(status)) != held.end();
    if (already_held) return 0;
    if (const int error = wait_for_lock(fd)) return error;
    held.push_back(identity_of(status));
    return 0;
}

// The lock of `target` as lock_for_update takes it; none (an empty lock) where `held` shows that
// this process holds it already, as it does for a second new file of one directory.
common::Result<UpdateLock> lock_one(const std::string& target, std::vector<Identity>& held) {
    // Each turn either holds the lock of what the name names, or finds that the name came to name
    // something else while it waited (a rename, or the file made): then it looks again. Another
    // writer replaces the file only while it holds the lock, so a turn or two is all it takes.
    for (int turn = 0; turn < 1000; ++turn) {
        const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0) {
            bool already_held = false;
            if (const int error = lock_once(fd, held, already_held)) {
                ::close(fd);
                return common::failed(target, "cannot be locked for the update: " + reason(error));
            }
            struct stat locked {}, named {};
            const int looked = fstat(fd, &locked) != 0 || stat(target.c_str(), &named) != 0 ? errno : 0;
            if (looked == 0 && same_file(locked, named)) {
                if (!already_held) return UpdateLock(fd);
                ::close(fd);
                return UpdateLock(-1);
            }
            if (!already_held) held.pop_back();
            ::close(fd);
            if (looked != 0 && looked != ENOENT) return common::failed(target, reason(looked));
            continue;
        }
        if (errno != ENOENT) return common::failed(target, reason(errno));

        // Not there: whoever makes it renames it into the directory while holding the
        // directory's lock.
        const std::string directory = directory_of(target);
        const int directory_fd = ::open(directory.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
        if (directory_fd < 0) return common::failed(directory, reason(errno));
        bool already_held = false;
        if (const int error = lock_once(directory_fd, held, already_held)) {
            ::close(directory_fd);
            return common::failed(directory, "cannot be locked for the update: " + reason(error));
        }
        struct stat named {};
        const int looked = stat(target.c_str(), &named) != 0 ? errno : 0;
        if (looked == ENOENT) {
            if (!already_held) return UpdateLock(directory_fd);
            ::close(directory_fd);
            return UpdateLock(-1);
        }
        if (!already_held) held.pop_back();
        ::close(directory_fd);
        if (looked != 0) return common::failed(target, reason(looked));
        // It was made while this one waited: its file is locked next.
    }
    return common::failed(target, "cannot be locked for the update: it is replaced again and again");
}

}  // namespace

common::Result<UpdateLock> lock_for_update(const std::string& target) {
    std::vector<Identity> held;
    return lock_one(target, held);
}

common::Result<std::vector<UpdateLock>> lock_all_for_update(const std::vector<std::string>& targets) {
    std::vector<Identity> held;
    std::vector<UpdateLock> locks;
    for (const std::string& target : targets) {
        common::Result<UpdateLock> lock = lock_one(target, held);
        if (!lock) return lock.failure();
        locks.push_back(std::move(*lock));
    }
    return locks;
}

#endif

}  // namespace os
