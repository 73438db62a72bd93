#include "game/game_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/file_position.h"
#include "archive/grp.h"
#include "common/byte_count.h"
#include "common/message_text.h"
#include "game/files.h"
#include "game/game_stores.h"
#include "game/palettes.h"

namespace game {

namespace {

namespace fs = std::filesystem;

using common::failed;
using common::Result;

// A loose game file: something of this name is there.
Result<GameFile> loose_file(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return failed(path, error.message());
    if (fs::is_directory(status)) return failed(path, "is a directory");
    // A device (say /dev/full in a test of a full disk) is used as it is, as a file that holds
    // nothing yet; anything else that is not a file would only block or fail.
    if (fs::is_character_file(status)) return GameFile{path, {}, 0, 0};
    if (!fs::is_regular_file(status)) return failed(path, "is not a regular file");
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return failed(path, error.message());
    return GameFile{path, {}, 0, size};
}

// The member `name` of the archive `path`. A file that is no archive is refused by the reader
// ("is not a GRP archive: it does not start with KenSilverman").
Result<GameFile> archive_member(const std::string& path, std::string_view name) {
    // Unbuffered, so that only the header and the directory are read, each in one go.
    FileHandle grp(open_unbuffered(path.c_str(), "rb"));
    if (!grp.is_open()) return failed(path, common::last_system_reason());
    archive::GrpRead read = archive::read_grp_directory(grp.file);
    if (!read.ok()) return failed(path, read.error);
    const archive::GrpMember* member = archive::find_grp_member(read.directory, name);
    if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
    return GameFile{path, member->name, member->offset, member->size};
}

// What of the current directory's names matter when a game file has no loose file of exactly
// its name: one of that name in another case (on systems whose names have case, installations
// also spell it lookup.dat), and the game's archive, DUKE3D.GRP in any case. Each is the first of
// its matches in sorted order, so that the same directory always gives the same file (and an
// all-capitals spelling comes first). Empty where there is none.
struct CurrentDirectory {
    std::string loose;
    std::string archive;
};

// A directory that cannot be read is a failure, never taken for one without the file.
Result<CurrentDirectory> scan_current_directory(std::string_view loose_name, std::string_view archive_name) {
    CurrentDirectory found;
    std::error_code error;
    fs::directory_iterator entry(".", error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error)) {
        const std::string leaf = entry->path().filename().string();
        const auto keep_first = [&leaf](std::string_view name, std::string& match) {
            if (common::same_ignoring_case(leaf, name) && (match.empty() || leaf < match)) match = leaf;
        };
        keep_first(loose_name, found.loose);
        keep_first(archive_name, found.archive);
    }
    if (error) return failed(".", error.message());
    return found;
}

// Whether the file starts with the GRP signature, reading those 12 bytes and nothing more.
Result<bool> starts_with_signature(const std::string& path) {
    FileHandle file(open_unbuffered(path.c_str(), "rb"));
    if (!file.is_open()) return failed(path, common::last_system_reason());
    std::uint8_t start[archive::grp_signature_bytes];
    const std::size_t got = std::fread(start, 1, sizeof start, file.file);
    if (std::ferror(file.file)) return failed(path, common::last_system_reason());
    return archive::has_grp_signature(std::span<const std::uint8_t>(start, got));
}

}  // namespace

bool named_as_archive(std::string_view path) {
    constexpr std::string_view extension = ".grp";
    return path.size() >= extension.size() &&
           common::same_ignoring_case(path.substr(path.size() - extension.size()), extension);
}

bool taken_as_archive(std::string_view from) {
    if (named_as_archive(from)) return true;
    const Result<bool> signed_as_archive = starts_with_signature(std::string(from));
    return signed_as_archive && *signed_as_archive;
}

std::string game_file_named_by(const GameInfo& game, std::string_view from) {
    const std::string leaf = fs::path(from).filename().string();
    std::string fallback;
    for (const PaletteInfo& palette : game.palettes) {
        if (common::same_ignoring_case(leaf, palette.game_file)) return palette.game_file;
        if (palette.in_lookup() || fallback.empty()) fallback = palette.game_file;
    }
    return fallback;
}

std::string describe(const GameFile& file) {
    return file.in_archive() ? file.member + " in " + file.path : file.path;
}

Result<GameFile> locate_game_file(const GameInfo& game, std::string_view name, std::optional<std::string_view> from) {
    if (from) {
        const std::string path(*from);
        Result<GameFile> loose = loose_file(path);
        if (!loose) {
            if (!may_exist(path.c_str())) return common::not_there(path, loose.failure().reason);
            return loose;
        }
        // A name that says GRP is read as an archive, whose reader refuses one without the
        // signature: a damaged archive is never taken for the game file and written into.
        if (named_as_archive(path)) return archive_member(path, name);
        const Result<bool> signed_as_archive = starts_with_signature(path);
        if (!signed_as_archive) return signed_as_archive.failure();
        return *signed_as_archive ? archive_member(path, name) : loose;
    }

    const std::string loose_name(name);
    if (may_exist(loose_name.c_str())) return loose_file(loose_name);
    const Result<CurrentDirectory> here = scan_current_directory(loose_name, game.archive);
    if (!here) return here.failure();
    if (!here->loose.empty()) return loose_file(here->loose);
    if (here->archive.empty()) return common::not_there(loose_name, common::system_reason(ENOENT));
    Result<GameFile> member = archive_member(here->archive, name);
    if (!member && member.failure().absent) {
        common::Failure missing = member.failure();
        missing.reason += ", and there is no loose " + loose_name;
        return missing;
    }
    return member;
}

common::Status read_game_bytes(const GameFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    const std::string where = describe(file);
    if (offset > file.size || bytes.size() > file.size - offset)
        return failed(where, "holds " + common::byte_count(file.size) + ", fewer than the " +
                                 std::to_string(offset + bytes.size()) + " needed");
    // Unbuffered: the bytes are read in one go, with nothing of the archive around them.
    FileHandle source(open_unbuffered(file.path.c_str(), "rb"));
    if (!source.is_open()) return failed(where, common::last_system_reason());
    if (!archive::seek_to(source.file, file.start + offset)) return failed(where, common::last_system_reason());
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), source.file) != bytes.size())
        return failed(where, std::ferror(source.file) ? common::last_system_reason("could not be read")
                                                      : "ended while it was read");
    return std::nullopt;
}

common::Status read_whole_game_file(const GameFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    constexpr char what[] = "game file";
    if (!file.in_archive()) return read_whole_file(file.path.c_str(), bytes, limit, what);
    bytes.clear();
    if (file.size > limit) return failed(describe(file), too_large_message(limit, what));
    bytes.resize(static_cast<std::size_t>(file.size));
    common::Status failure = read_game_bytes(file, 0, bytes);
    if (failure) bytes.clear();
    return failure;
}

common::Result<std::vector<std::uint8_t>> loose_copy_bytes(const GameFile& source, const char* target,
                                                           std::uint64_t offset,
                                                           std::span<const std::uint8_t> replacement) {
    if (is_same_file(target, source.path.c_str()))
        return failed(target, source.in_archive()
                                  ? "would replace the archive " + source.path + ", which is never written"
                                  : "would replace the file it is copied from");
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = read_whole_game_file(source, bytes)) return *failure;
    const std::uint64_t end = offset + replacement.size();
    if (bytes.size() < end) bytes.resize(static_cast<std::size_t>(end), 0);
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

common::Status write_loose_copy(const GameFile& source, const char* target, std::uint64_t offset,
                                std::span<const std::uint8_t> replacement) {
    const common::Result<std::vector<std::uint8_t>> bytes = loose_copy_bytes(source, target, offset, replacement);
    if (!bytes) return bytes.failure();
    return write_file_atomically(target, *bytes);
}

}  // namespace game
