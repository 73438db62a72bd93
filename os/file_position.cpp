/*
 * Seeks, measures and reads open files with 64-bit offsets, through the stream's own calls on
 * Windows and the POSIX ones elsewhere. Positioned reads off Windows go to the descriptor with
 * pread, past the stream and its buffer, while directory pieces are read on from the stream's
 * current position.
 */
#include "os/file_position.h"

#include <cerrno>

#include <sys/types.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace os {

bool seek_to(std::FILE* file, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(offset), SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool file_size(std::FILE* file, std::uint64_t& size) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return false;
    const long long end = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return false;
    const off_t end = ftello(file);
#endif
    // A failed tell gives -1, which as an unsigned size would be enormous; `size` is left unset.
    if (end < 0) return false;
    size = static_cast<std::uint64_t>(end);
    return true;
}

std::optional<std::size_t> read_at(std::FILE* file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
#ifdef _WIN32
    if (!seek_to(file, offset)) return std::nullopt;
    errno = 0;
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    if (got < bytes.size() && std::ferror(file)) return std::nullopt;
    return got;
#else
    const int fd = fileno(file);
    std::size_t got = 0;
    while (got < bytes.size()) {
        // A read may stop short, so each pass asks for the rest: after 100 of 300 bytes, 200 more
        // from offset + 100.
        const ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
#endif
}

common::Status read_directory_piece(std::FILE* file, std::span<std::uint8_t> bytes) {
    // Cleared so that an earlier call's error is not reported as this read's reason.
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size()) return std::nullopt;
    if (std::ferror(file) && errno != 0) return common::failed(common::last_system_reason());
    return common::failed("ended while its directory was read");
}

}  // namespace os
