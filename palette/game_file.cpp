/*
 * Finds a game file, either loose on disk or as a member of a GRP archive, and then reads it or
 * writes a changed copy of it. A lookup opens and checks the path once and boils it down to a
 * path, a start and a size; the reading functions open that path again and trust those numbers, so
 * they need a lookup that found something. Lookups report a location with a reason, while reads
 * and writes return an error text that is empty on success.
 */
#include "palette/game_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/file_position.h"
#include "archive/grp.h"
#include "palette/files.h"
#include "palette/game_stores.h"

namespace palette {

namespace {

namespace fs = std::filesystem;

GameFileLookup found(GameFile file) { return GameFileLookup{Location::found, std::move(file), {}, {}}; }

// Serves both a file that is absent and one that failed, so callers tell them apart by the
// location, not by the reason.
GameFileLookup not_found(Location location, std::string where, std::string reason) {
    return GameFileLookup{location, GameFile{}, std::move(where), std::move(reason)};
}

// A loose game file: something of this name is there.
GameFileLookup loose_file(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return not_found(Location::error, path, error.message());
    if (fs::is_directory(status)) return not_found(Location::error, path, "is a directory");
    if (!fs::is_regular_file(status)) return not_found(Location::error, path, "is not a regular file");
    // The size taken here is the bound that read_game_bytes later checks against; start 0 lets a
    // loose file share the archive's offset arithmetic.
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return not_found(Location::error, path, error.message());
    return found(GameFile{path, {}, 0, size});
}

// The member `name` of the archive `path`, which starts with the GRP signature.
GameFileLookup archive_member(const std::string& path, std::string_view name) {
    // Unbuffered, so that only the header and the directory are read, each in one go.
    FileHandle grp(open_unbuffered(path.c_str(), "rb"));
    if (!grp.is_open()) return not_found(Location::error, path, std::strerror(errno));
    archive::GrpRead read = archive::read_grp_directory(grp.file);
    if (!read.ok()) return not_found(Location::error, path, read.error);
    const archive::GrpMember* member = archive::find_grp_member(read.directory, name);
    // Absent rather than error: the archive was read properly, which lets locate_game_file add its
    // note about the loose file.
    if (member == nullptr) return not_found(Location::absent, path, "holds no " + std::string(name));
    return found(GameFile{path, member->name, member->offset, member->size});
}

// The game's archive in the current directory: DUKE3D.GRP, or the one name that matches it
// ignoring case (on systems whose names have case, installations also spell it duke3d.grp).
// Empty when there is none.
std::string archive_in_current_directory() {
    // The exact name wins without a look at the directory, even when it turns out to be
    // unreadable; archive_member then reports why.
    if (may_exist(game_archive_name)) return game_archive_name;
    std::error_code error;
    std::string match;
    for (fs::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        // With both Duke3d.grp and duke3d.grp present, the first is chosen, as 'D' sorts before
        // 'd'.
        const std::string leaf = entry->path().filename().string();
        // Sorted, so that the same directory always gives the same archive.
        if (archive::same_dos_name(leaf, game_archive_name) && (match.empty() || leaf < match)) match = leaf;
    }
    return match;
}

std::string bytes_text(std::uint64_t count) {
    return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string size_limit_text(std::uint64_t limit) {
    const std::uint64_t mebibyte = std::uint64_t{1} << 20;
    // A limit of 67108864 reads "64 MiB", while 1500, not a whole number of mebibytes, reads "1500
    // bytes".
    return limit % mebibyte == 0 ? std::to_string(limit / mebibyte) + " MiB" : bytes_text(limit);
}

}  // namespace

std::string describe(const GameFile& file) {
    return file.in_archive() ? file.member + " in " + file.path : file.path;
}

// With `from`, that path alone is tried, and its first bytes, not its name, decide whether it is
// an archive to search or the file itself. Without it, a loose file in the current directory goes
// before the archive's member.
GameFileLookup locate_game_file(std::string_view name, std::optional<std::string_view> from) {
    if (from) {
        const std::string path(*from);
        GameFileLookup loose = loose_file(path);
        if (!loose.found()) {
            // loose_file calls a missing path an error; it becomes absent here only if no entry of
            // that name exists, so a dangling link stays an error.
            if (!may_exist(path.c_str())) loose.location = Location::absent;
            return loose;
        }
        FileHandle file(path.c_str(), "rb");
        if (!file.is_open()) return not_found(Location::error, path, std::strerror(errno));
        std::uint8_t start[archive::grp_signature_bytes];
        const std::size_t got = std::fread(start, 1, sizeof start, file.file);
        if (std::ferror(file.file)) return not_found(Location::error, path, std::strerror(errno));
        file.close();
        // A file shorter than the signature passes just the bytes it has, so the unread rest of
        // `start` is not examined.
        if (archive::has_grp_signature(std::span<const std::uint8_t>(start, got))) return archive_member(path, name);
        return loose;
    }

    const std::string loose_name(name);
    // Tests for presence, not for success: a loose name that is a directory or a dangling link is
    // reported as an error instead of being hidden by the archive's copy.
    if (may_exist(loose_name.c_str())) return loose_file(loose_name);
    const std::string grp = archive_in_current_directory();
    if (grp.empty()) return not_found(Location::absent, loose_name, std::strerror(ENOENT));
    GameFileLookup member = archive_member(grp, name);
    if (member.location == Location::absent)
        member.reason += ", and there is no loose " + loose_name;
    return member;
}

std::string read_game_bytes(const GameFile& file, std::uint64_t offset, std::span<std::uint8_t> bytes) {
    // The offset is compared first so that the subtraction cannot wrap below zero. With a size of
    // 768, an offset of 700 and 100 bytes wanted, 100 exceeds the 68 left and the text says 800
    // are needed.
    if (offset > file.size || bytes.size() > file.size - offset)
        return "holds " + bytes_text(file.size) + ", fewer than the " + std::to_string(offset + bytes.size()) +
               " needed";
    // Unbuffered: the bytes are read in one go, with nothing of the archive around them.
    FileHandle source(open_unbuffered(file.path.c_str(), "rb"));
    if (!source.is_open()) return std::strerror(errno);
    if (!archive::seek_to(source.file, file.start + offset)) return std::strerror(errno);
    // fread need not set errno, so an old value is cleared first; a short read without an error
    // means the file has shrunk since it was located.
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), source.file) != bytes.size())
        return std::ferror(source.file) && errno != 0 ? std::strerror(errno) : "ended while it was read";
    return {};
}

std::string read_whole_game_file(const GameFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    if (!file.in_archive()) return read_whole_file(file.path.c_str(), bytes, limit);
    bytes.clear();
    // Checked before the resize, so that an oversized member costs no memory.
    if (file.size > limit) return "is larger than " + size_limit_text(limit) + ", too large for a game file";
    bytes.resize(static_cast<std::size_t>(file.size));
    std::string error = read_game_bytes(file, 0, bytes);
    if (!error.empty()) bytes.clear();
    return error;
}

std::string write_loose_copy(const GameFile& source, const char* target, std::uint64_t offset,
                             std::span<const std::uint8_t> replacement) {
    // Compares the files themselves, not their spelling, so a link to the source is caught too. A
    // target that does not exist yet counts as different.
    if (is_same_file(target, source.path.c_str()))
        return source.in_archive() ? "would replace the archive " + source.path + ", which is never written"
                                   : "would replace the file it is copied from";
    std::vector<std::uint8_t> bytes;
    if (std::string error = read_whole_game_file(source, bytes); !error.empty()) return error;
    const std::uint64_t end = offset + replacement.size();
    // Grows the copy when the replacement runs past its end: 768 bytes with 4 replaced at offset
    // 800 become 804, and bytes 768 to 799 are zero.
    if (bytes.size() < end) bytes.resize(static_cast<std::size_t>(end), 0);
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    // The target is first written here, after the whole content is built, so a failed read leaves
    // it untouched.
    return write_file_atomically(target, bytes);
}

}  // namespace palette
