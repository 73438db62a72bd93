#include "os/files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/byte_count.h"
#include "os/file_position.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace os {

namespace {

std::string reason(int error_number) { return common::system_reason(error_number); }

// The system calls that differ in name between POSIX and Windows, for the atomic write.
#ifdef _WIN32
int open_new_file(const std::string& name) {
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int write_some(int fd, const std::uint8_t* bytes, std::size_t count) {
    const unsigned chunk = count > (1u << 30) ? (1u << 30) : static_cast<unsigned>(count);
    return _write(fd, bytes, chunk);
}
int flush_to_disk(int fd) { return _commit(fd); }
int close_fd(int fd) { return _close(fd); }
int process_id() { return _getpid(); }
#else
int open_new_file(const std::string& name) {
    return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}
int write_some(int fd, const std::uint8_t* bytes, std::size_t count) {
    return static_cast<int>(::write(fd, bytes, count > (1u << 30) ? (1u << 30) : count));
}
int flush_to_disk(int fd) { return ::fsync(fd); }
int close_fd(int fd) { return ::close(fd); }
int process_id() { return static_cast<int>(::getpid()); }
#endif

// Gives an unsynced replacement its blocks before it is written. A file system that allocates
// blocks late (ext4) starts writing a file out at once when it is renamed over another, so that
// a crash cannot leave an empty file in place of the old one; with its blocks already there it
// does not, and the rename costs a third of what it did (a tile's PNG: 107 against 70
// microseconds here). An unsynced file is one that can be made again anyway. Nothing when the
// system has no such call or refuses it: the file is written as before.
void allocate_ahead(int fd, std::size_t size) {
#if defined(__linux__)
    if (size > 0) {
        [[maybe_unused]] const int ignored = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
    }
#else
    (void)fd;
    (void)size;
#endif
}

// Writes all of `bytes`; false, with errno set, when the system refuses some.
bool write_fully(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int written = write_some(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes straight into something that is not a regular file (a terminal, a pipe, a device),
// which cannot be replaced and cannot be left half-written either.
std::string write_in_place(const char* name, std::span<const std::uint8_t> bytes) {
    FileHandle file(name, "wb");
    if (!file.is_open()) return reason(errno);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.file) != bytes.size()) return reason(errno);
    if (!file.close()) return reason(errno);
    return {};
}

// A new file beside `target` under a name of this process's own, so that renaming it over the
// target never crosses a file system.
int create_temporary_beside(const std::filesystem::path& target, std::string& temporary) {
    static unsigned files_made = 0;
    const std::filesystem::path directory = target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string leaf = "." + target.filename().string() + ".paltrove-" +
                                 std::to_string(process_id()) + "-" + std::to_string(++files_made);
        temporary = (directory / leaf).string();
        const int fd = open_new_file(temporary);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::string too_large_message(std::uint64_t limit, std::string_view what) {
    const std::uint64_t mebibyte = std::uint64_t{1} << 20;
    const std::string size = limit % mebibyte == 0 ? std::to_string(limit / mebibyte) + " MiB" : common::byte_count(limit);
    return "is larger than " + size + ", too large for a " + std::string(what);
}

common::Status read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit,
                            std::string_view what) {
    bytes.clear();
#ifdef _WIN32
    // Asked before opening, as Windows refuses to open a directory with "Permission denied".
    struct stat named {};
    if (stat(name, &named) == 0 && S_ISDIR(named.st_mode)) return common::failed(name, "is a directory");
#endif
    FileHandle file(std::fopen(name, "rb"));
    if (!file.is_open()) {
        const int failure = errno;
        return failure == ENOENT ? common::not_there(name, reason(failure)) : common::failed(name, reason(failure));
    }
    struct stat status {};
    if (fstat(fileno(file.file), &status) != 0) return common::failed(name, reason(errno));
    if (S_ISDIR(status.st_mode)) return common::failed(name, "is a directory");
    if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > limit)
        return common::failed(name, too_large_message(limit, what));
    if (S_ISREG(status.st_mode)) bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t chunk[16384];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.file);
        if (bytes.size() + got > limit)
            return common::failed(name, too_large_message(limit, what));
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) break;
    }
    if (std::ferror(file.file)) return common::failed(name, reason(errno));
    return std::nullopt;
}

Replacement::Replacement(Replacement&& other) noexcept
    : name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      in_place_(other.in_place_) {
    other.temporary_.clear();
}

Replacement::~Replacement() {
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

common::Result<Replacement> prepare_replacement(const char* name, std::span<const std::uint8_t> bytes,
                                                Durability durability, ReplacementFailure* failed_at) {
    namespace fs = std::filesystem;
    ReplacementFailure ignored{};
    ReplacementFailure& stage = failed_at != nullptr ? *failed_at : ignored;
    stage = ReplacementFailure::not_made;
    // No file has an empty name, as opening one would say.
    if (*name == '\0') return common::failed(name, reason(ENOENT));
    std::error_code error;
    // Through a symbolic link to the file it leads to, so that the link stays a link.
    fs::path target = name;
    if (fs::is_symlink(fs::symlink_status(target, error))) {
        target = fs::weakly_canonical(target, error);
        if (error) return common::failed(name, error.message());
    }

    struct stat status {};
    const bool exists = stat(target.string().c_str(), &status) == 0;
    // Only a file that is not there is made new; one that cannot be looked at is not replaced.
    if (!exists && errno != ENOENT) return common::failed(name, reason(errno));
    if (exists && S_ISDIR(status.st_mode)) return common::failed(name, "is a directory");
    if (exists && !S_ISREG(status.st_mode)) {
        Replacement device(name, target.string(), {});
        device.in_place_ = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        return device;
    }
    // A read-only file is not replaced, as it would not be opened for writing either.
    if (exists && access(target.string().c_str(), W_OK) != 0) return common::failed(name, reason(errno));

    std::string temporary;
    const int fd = create_temporary_beside(target, temporary);
    if (fd < 0) {
        // A directory that is not there is the name's own fault, and its reason says so. One that
        // is there but takes no new file is said as it is: the file itself may well be writable.
        const int failure = errno;
        if (failure == ENOENT || failure == ENOTDIR) return common::failed(name, reason(failure));
        const std::string directory = target.parent_path().empty() ? "." : target.parent_path().string();
        return common::failed(name, "cannot create a temporary file in " + directory + ": " + reason(failure));
    }
    // From here the temporary file goes again on every way out but a commit.
    Replacement replacement(name, target.string(), temporary);
    stage = ReplacementFailure::not_written;
    if (exists && durability == Durability::unsynced) allocate_ahead(fd, bytes.size());
    bool complete = write_fully(fd, bytes);
#ifndef _WIN32
    if (complete && exists) {
        // Keep the replaced file's owner where allowed, and its permissions.
        [[maybe_unused]] const int ignored = fchown(fd, status.st_uid, status.st_gid);
        complete = fchmod(fd, status.st_mode & 07777) == 0;
    } else if (complete) {
        const mode_t mask = umask(0);
        umask(mask);
        complete = fchmod(fd, 0666 & ~mask) == 0;
    }
#endif
    if (durability == Durability::synced) complete = complete && flush_to_disk(fd) == 0;
    int failure = complete ? 0 : errno;
    if (close_fd(fd) != 0 && complete) {
        complete = false;
        failure = errno;
    }
    if (!complete) return common::failed(name, reason(failure));
    return replacement;
}

common::Status Replacement::commit() {
    if (in_place_) {
        std::string failure = write_in_place(name_.c_str(), *in_place_);
        in_place_.reset();
        if (failure.empty()) return std::nullopt;
        return common::failed(name_, std::move(failure));
    }
    std::error_code error;
    std::filesystem::rename(temporary_, target_, error);
    if (error) return common::failed(name_, error.message());
    temporary_.clear();
    return std::nullopt;
}

namespace {

// Zero bytes from the end of the file up to `offset`.
bool fill_up_to(std::FILE* file, std::uint64_t offset) {
    std::uint64_t length = 0;
    if (!file_size(file, length)) return false;
    static constexpr std::uint8_t zeros[512] = {};
    while (length < offset) {
        const std::size_t count = offset - length < sizeof zeros ? static_cast<std::size_t>(offset - length) : sizeof zeros;
        if (std::fwrite(zeros, 1, count, file) != count) return false;
        length += count;
    }
    return true;
}

}  // namespace

std::FILE* open_unbuffered(const char* name, const char* mode) {
    std::FILE* file = open_file(name, mode);
    if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
    return file;
}

common::Status write_at(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    errno = 0;
    FileHandle file(open_unbuffered(path.c_str(), "r+b"));
    if (!file.is_open()) return common::failed(path, common::last_system_reason("cannot be opened for writing"));
    errno = 0;
    const bool written = fill_up_to(file.file, offset) && seek_to(file.file, offset) &&
                         std::fwrite(bytes.data(), 1, bytes.size(), file.file) == bytes.size() &&
                         std::fflush(file.file) == 0;
    const int write_error = errno;
    errno = 0;
    const bool closed = file.close();
    if (!written) return common::failed(path, common::system_reason(write_error, "could not be written"));
    if (!closed) return common::failed(path, common::last_system_reason("could not be written"));
    return std::nullopt;
}

std::FILE* open_file(const char* name, const char* mode) {
    std::FILE* file = std::fopen(name, mode);
    struct stat status {};
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool is_same_file(const char* first, const char* second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

common::Result<bool> exists(const char* name) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name, error);
    if (status.type() == std::filesystem::file_type::not_found) return false;
    if (error) return common::failed(name, error.message());
    return true;
}

bool may_exist(const char* name) {
    // The link itself, not what it leads to: a PALETTE.DAT that is a dangling link is there, so
    // it is not taken for absent, created through, and then removed when the update fails.
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
}

common::Result<bool> make_folder(const std::string& name) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error)) return false;
    if (std::filesystem::create_directory(name, error)) return true;
    if (error) return common::failed(name, "could not be made: " + error.message());
    return false;
}

void remove_empty_folder(const std::string& name) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error) && std::filesystem::is_empty(name, error) && !error)
        std::filesystem::remove(name, error);
}

}  // namespace os
