#include "platform/character_set.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Where the C library looks for locales, and the first word of a file of character types in the
// format it reads (the category's magic number: LC_CTYPE is category 0).
constexpr char locale_directory[] = "/usr/lib/locale/";
constexpr char locale_archive[] = "/usr/lib/locale/locale-archive";
constexpr std::uint32_t character_types_magic = 0x20090720;

bool present(const char* value) { return value != nullptr && value[0] != '\0'; }

// The locale's name as the C library takes it for character types.
std::string_view chosen_locale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); present(value)) return value;
    return {};
}

// A codeset's name as the C library compares it: letters in lower case, digits, nothing else
// ("UTF-8" and "utf8" are both "utf8").
std::string normalized_codeset(std::string_view codeset) {
    std::string normal;
    for (const char c : codeset) {
        if (c >= 'A' && c <= 'Z') normal += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) normal += c;
    }
    return normal;
}

// Whether `path` is a file of character types in this C library's format.
bool character_types_file(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::uint32_t magic = 0;
    const ssize_t got = read(fd, &magic, sizeof magic);
    close(fd);
    return got == static_cast<ssize_t>(sizeof magic) && magic == character_types_magic;
}

// Whether the named locale of the UTF-8 codeset is there as the C library would find it in its
// directory: under its name as given, or with its codeset's normalized name (C.UTF-8 is kept as
// C.utf8). False when it cannot be told so: the C library is asked then.
bool utf8_locale_in_directory(std::string_view name) {
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.find('/') != std::string_view::npos || name.size() > 255) return false;
    const std::size_t at = name.find('@', dot);
    const std::string_view codeset = name.substr(dot + 1, at == std::string_view::npos ? std::string_view::npos : at - dot - 1);
    if (normalized_codeset(codeset) != "utf8") return false;
    // A locale archive or a path of the user's own is searched by the C library first.
    if (present(std::getenv("LOCPATH"))) return false;
    if (access(locale_archive, F_OK) == 0 || errno != ENOENT) return false;
    const std::string modifier(at == std::string_view::npos ? std::string_view() : name.substr(at));
    const std::string given = std::string(locale_directory) + std::string(name) + "/LC_CTYPE";
    const std::string normal = std::string(locale_directory) + std::string(name.substr(0, dot + 1)) + "utf8" + modifier + "/LC_CTYPE";
    return character_types_file(given) || character_types_file(normal);
}

}  // namespace

bool locale_is_utf8() {
    const std::string_view name = chosen_locale();
    if (name.empty() || name == "C" || name == "POSIX") return false;
    if (utf8_locale_in_directory(name)) return true;
    std::setlocale(LC_CTYPE, "");
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

}  // namespace platform
