#include "palette/files.h"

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

bool cut_to_length(std::FILE* file, long length) {
    if (std::fflush(file) != 0) return false;
    return set_file_length(file, length);
}

bool is_same_file(const char* first, const char* second) {
    std::error_code error;
    return std::filesystem::equivalent(first, second, error) && !error;
}

bool may_exist(const char* name) {
    std::error_code error;
    const bool found = std::filesystem::exists(name, error);
    return found || error;
}

}  // namespace palette
