#include "game/game_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/file_position.h"
#include "archive/grp.h"
#include "archive/member.h"
#include "archive/rff.h"
#include "common/byte_count.h"
#include "common/message_text.h"
#include "os/files.h"
#include "game/palettes.h"

namespace game {

namespace {

namespace fs = std::filesystem;

using common::failed;
using common::Result;


// The directory of the archive `path`, read as an archive of `kind`, whose reader refuses a file
// that is not one ("is not a GRP archive: it does not start with KenSilverman").
Result<ArchiveDirectory> read_archive_directory(const std::string& path, ArchiveKind kind) {
    // Unbuffered, so that only the header and the directory are read, each in one go.
    os::FileHandle file(os::open_unbuffered(path.c_str(), "rb"));
    if (!file.is_open()) return failed(path, common::last_system_reason());
    ArchiveDirectory directory{kind, {}, {}};
    if (kind == ArchiveKind::rff) {
        common::Result<archive::RffDirectory> rff = archive::read_rff_directory(file.file);
        if (!rff) return rff.failure().about(path);
        directory.rff = std::move(*rff);
    } else {
        archive::GrpRead grp = archive::read_grp_directory(file.file);
        if (!grp) return grp.failure().about(path);
        directory.grp = std::move(*grp);
    }
    return directory;
}

// The member `name` of the archive `path`, its directory read once by the finder.
Result<GameFile> archive_member(GameFileFinder& finder, const std::string& path, std::string_view name,
                                ArchiveKind kind) {
    if (!finder.archive_directory || finder.archive_path != path) {
        finder.archive_path = path;
        finder.archive_directory = read_archive_directory(path, kind);
    }
    if (!*finder.archive_directory) return finder.archive_directory->failure();
    const ArchiveDirectory& directory = **finder.archive_directory;
    if (directory.kind == ArchiveKind::rff) {
        const archive::RffMember* member = archive::find_rff_member(directory.rff, name);
        if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
        const common::Result<archive::ArchiveMember> readable = archive::archive_member(*member);
        if (!readable) return readable.failure().about(path);
        return GameFile{path, readable->name, readable->offset, readable->size, readable->encrypted_head};
    }
    const archive::GrpMember* member = archive::find_grp_member(directory.grp, name);
    if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
    return GameFile{path, member->name, member->offset, member->size};
}

// The current directory's names, sorted. A directory that cannot be read is a failure, never
// taken for one without the file.
Result<std::vector<std::string>> names_in_current_directory() {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entry(".", error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error) return failed(".", error.message());
    std::sort(names.begin(), names.end());
    return names;
}

// Of the current directory's names, the first in sorted order that matches `name` ignoring case
// (on systems whose names have case, installations also spell it lookup.dat), so that the same
// directory always gives the same file and an all-capitals spelling comes first. Empty when none.
std::string first_match(const std::vector<std::string>& names, std::string_view name) {
    for (const std::string& leaf : names)
        if (common::same_ignoring_case(leaf, name)) return leaf;
    return {};
}

// The kind of archive whose signature the file starts with, if any, reading those bytes and
// nothing more.
Result<std::optional<ArchiveKind>> signature_of(const std::string& path) {
    os::FileHandle file(os::open_unbuffered(path.c_str(), "rb"));
    if (!file.is_open()) return failed(path, common::last_system_reason());
    std::uint8_t start[archive::grp_signature_bytes];
    const std::size_t got = std::fread(start, 1, sizeof start, file.file);
    if (std::ferror(file.file)) return failed(path, common::last_system_reason());
    const std::span<const std::uint8_t> bytes(start, got);
    if (archive::has_grp_signature(bytes)) return std::optional(ArchiveKind::grp);
    if (archive::has_rff_signature(bytes)) return std::optional(ArchiveKind::rff);
    return std::optional<ArchiveKind>();
}

// The kind of archive a name says, by its extension.
ArchiveKind kind_named(std::string_view path) {
    return common::same_ignoring_case(path.substr(path.size() - 4), ".rff") ? ArchiveKind::rff : ArchiveKind::grp;
}

// Of a file named as an archive of `kind` whose directory could not be read (`failure`): a file
// whose content shows it is another kind of file is refused as that ("is a LOOKUP.DAT, not a
// GRP archive"); a damaged archive keeps its reader's words.
Result<GameFile> not_the_archive_named(const GameFile& file, ArchiveKind kind, const Result<GameFile>& failure) {
    const FileKind named = kind == ArchiveKind::rff ? FileKind::rff_archive : FileKind::grp_archive;
    const Result<FileKind> content = kind_of_file(file);
    if (!content || *content == FileKind::unknown || *content == named) return failure;
    return failed(file.path, std::string("is ") + describe_kind(*content) + ", not " + describe_kind(named));
}

}  // namespace

bool named_as_archive(std::string_view path) {
    for (const std::string_view extension : {std::string_view(".grp"), std::string_view(".rff")})
        if (path.size() >= extension.size() &&
            common::same_ignoring_case(path.substr(path.size() - extension.size()), extension))
            return true;
    return false;
}

bool taken_as_archive(std::string_view from) {
    if (named_as_archive(from)) return true;
    const Result<std::optional<ArchiveKind>> signed_as = signature_of(std::string(from));
    return signed_as && signed_as->has_value();
}

std::string game_file_named_by(const GameInfo& game, std::string_view from) {
    const std::string leaf = fs::path(from).filename().string();
    std::string fallback;
    for (const PaletteInfo& palette : game.palettes) {
        if (common::same_ignoring_case(leaf, palette.game_file)) return palette.game_file;
        if (palette.in_lookup() || fallback.empty()) fallback = palette.game_file;
    }
    const Result<GameFile> file = loose_game_file(std::string(from));
    const Result<FileKind> kind = file ? kind_of_file(*file) : Result<FileKind>(file.failure());
    if (kind && *kind != FileKind::unknown)
        for (const PaletteInfo& palette : game.palettes)
            if (const std::optional<FileKind> wanted = kind_of_name(palette.game_file);
                wanted && serves_as(*kind, *wanted))
                return palette.game_file;
    return fallback;
}

Result<GameFile> loose_game_file(const std::string& path) {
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

std::string describe(const GameFile& file) {
    return file.in_archive() ? file.member + " in " + file.path : file.path;
}

Result<GameFile> locate_game_file(const GameInfo& game, std::string_view name, std::optional<std::string_view> from) {
    GameFileFinder finder = game_file_finder(game, from);
    return find_game_file(finder, name);
}

GameFileFinder game_file_finder(const GameInfo& game, std::optional<std::string_view> from) {
    GameFileFinder finder;
    finder.game = &game;
    if (from) finder.from = std::string(*from);
    return finder;
}

Result<GameFile> find_game_file(GameFileFinder& finder, std::string_view name, LookIn where) {
    if (finder.from) {
        const std::string& path = *finder.from;
        if (!finder.from_file) {
            Result<GameFile> loose = loose_game_file(path);
            if (!loose && !os::may_exist(path.c_str())) loose = common::not_there(path, loose.failure().reason);
            finder.from_file = std::move(loose);
        }
        if (!*finder.from_file) return finder.from_file->failure();
        // A name that says GRP or RFF is read as that archive, whose reader refuses one without
        // the signature: a damaged archive is never taken for the game file and written into.
        if (!finder.from_kind)
            finder.from_kind = named_as_archive(path) ? Result<std::optional<ArchiveKind>>(kind_named(path))
                                                      : signature_of(path);
        if (!*finder.from_kind) return finder.from_kind->failure();
        const std::optional<ArchiveKind> kind = **finder.from_kind;
        if (kind) {
            Result<GameFile> member = archive_member(finder, path, name, *kind);
            if (!member && !*finder.archive_directory) return not_the_archive_named(**finder.from_file, *kind, member);
            return member;
        }
        // One game file: the one the command wants, as far as its content shows.
        if (!finder.from_content) finder.from_content = kind_of_file(**finder.from_file);
        if (!*finder.from_content) return finder.from_content->failure();
        if (common::Status wrong = check_kind(path, **finder.from_content, name)) return *wrong;
        return *finder.from_file;
    }

    const std::string loose_name(name);
    // Once the directory's names are known, they tell whether anything of the name is here (a
    // command that looks for twenty tile files asks the system once, not twenty times).
    if (!finder.names_here && os::may_exist(loose_name.c_str())) return loose_game_file(loose_name);
    if (!finder.names_here) finder.names_here = names_in_current_directory();
    if (!*finder.names_here) return finder.names_here->failure();
    const std::vector<std::string>& here = **finder.names_here;
    if (std::binary_search(here.begin(), here.end(), loose_name)) return loose_game_file(loose_name);
    if (const std::string loose = first_match(here, loose_name); !loose.empty()) return loose_game_file(loose);
    const std::string archive = where == LookIn::loose_or_archive ? first_match(here, finder.game->archive) : "";
    if (archive.empty()) return common::not_there(loose_name, common::system_reason(ENOENT));
    Result<GameFile> member = archive_member(finder, archive, name, finder.game->archive_kind);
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
    os::FileHandle source(os::open_unbuffered(file.path.c_str(), "rb"));
    if (!source.is_open()) return failed(where, common::last_system_reason());
    if (!os::seek_to(source.file, file.start + offset)) return failed(where, common::last_system_reason());
    errno = 0;
    if (std::fread(bytes.data(), 1, bytes.size(), source.file) != bytes.size())
        return failed(where, std::ferror(source.file) ? common::last_system_reason("could not be read")
                                                      : "ended while it was read");
    archive::decrypt_member_bytes(bytes, offset, file.encrypted_head);
    return std::nullopt;
}

common::Status read_whole_game_file(const GameFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    constexpr char what[] = "game file";
    if (!file.in_archive()) return os::read_whole_file(file.path.c_str(), bytes, limit, what);
    bytes.clear();
    if (file.size > limit) return failed(describe(file), os::too_large_message(limit, what));
    bytes.resize(static_cast<std::size_t>(file.size));
    common::Status failure = read_game_bytes(file, 0, bytes);
    if (failure) bytes.clear();
    return failure;
}

common::Result<std::vector<std::uint8_t>> loose_copy_bytes(const GameFile& source, const char* target,
                                                           std::uint64_t offset,
                                                           std::span<const std::uint8_t> replacement) {
    if (os::is_same_file(target, source.path.c_str()))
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

}  // namespace game
