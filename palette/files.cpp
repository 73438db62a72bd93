#include "palette/files.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace palette {

namespace {

// The one call that differs between systems: setting the length of an open file.
bool set_file_length(std::FILE* file, long length) {
#ifdef _WIN32
    return _chsize_s(_fileno(file), length) == 0;
#else
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
#endif
}

}  // namespace

std::FILE* open_file(const char* name, const char* mode) {
    std::FILE* file = std::fopen(name, mode);
    struct stat status {};
    if (file != nullptr && fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool cut_to_length(std::FILE* file, long length) {
    if (std::fflush(file) != 0) return false;
    return set_file_length(file, length);
}

bool is_same_file(const char* first, const char* second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

bool may_exist(const char* name) {
    // The link itself, not what it leads to: a PALETTE.DAT that is a dangling link is there, so
    // it is not taken for absent, created through, and then removed when the update fails.
    std::error_code error;
    return std::filesystem::symlink_status(name, error).type() != std::filesystem::file_type::not_found;
}

}  // namespace palette
