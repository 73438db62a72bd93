// An anonymous temporary file, opened for binary update and removed when closed.
#pragma once

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#endif

// std::tmpfile, except on Windows: there the C library makes its file in the root directory of
// the current drive, which an ordinary user may not write to, under names that test programs
// running side by side both pick. This makes it in the user's temporary directory, under a name
// of this process's own, created only if it does not exist yet.
inline std::FILE* temporary_file() {
#ifdef _WIN32
    static int files_made = 0;
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error) return nullptr;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name =
            directory / ("paltrove-" + std::to_string(_getpid()) + "-" + std::to_string(++files_made) + ".tmp");
        const int fd = _wopen(name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_TEMPORARY,
                              _S_IREAD | _S_IWRITE);
        if (fd >= 0) return _fdopen(fd, "w+b");
    }
    return nullptr;
#else
    return std::tmpfile();
#endif
}
