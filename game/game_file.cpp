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
#include "game/game_places.h"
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
    ArchiveDirectory directory{kind, {}, {}, {}};
    if (kind == ArchiveKind::rff) {
        common::Result<archive::RffDirectory> rff = archive::read_rff_directory(file.file);
        if (!rff) return rff.failure().about(path);
        directory.rff = std::move(*rff);
    } else if (kind == ArchiveKind::zip) {
        common::Result<archive::ZipDirectory> zip = archive::read_zip_directory(file.file);
        if (!zip) return zip.failure().about(path);
        directory.zip = std::move(*zip);
    } else {
        archive::GrpRead grp = archive::read_grp_directory(file.file);
        if (!grp) return grp.failure().about(path);
        directory.grp = std::move(*grp);
    }
    return directory;
}

// The member `name` of the archive `path`, its directory read once by the finder.
Result<GameFile> archive_member(ReadArchive& read, const std::string& path, std::string_view name, ArchiveKind kind) {
    if (!read.directory || read.path != path) {
        read.path = path;
        read.directory = read_archive_directory(path, kind);
    }
    if (!*read.directory) return read.directory->failure();
    const ArchiveDirectory& directory = **read.directory;
    if (directory.kind == ArchiveKind::rff) {
        const archive::RffMember* member = archive::find_rff_member(directory.rff, name);
        if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
        const common::Result<archive::ArchiveMember> readable = archive::archive_member(*member);
        if (!readable) return readable.failure().about(path);
        return GameFile{path, readable->name, readable->offset, readable->size, readable->encrypted_head};
    }
    if (directory.kind == ArchiveKind::zip) {
        const archive::ZipMember* member = archive::find_zip_member(directory.zip, name);
        if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
        // Refused as it is found, so that nothing is planned on a member that cannot be read.
        if (std::string reason = archive::unreadable_member_reason(*member); !reason.empty())
            return failed(path, std::move(reason));
        return GameFile{path, member->name, member->header_offset, member->size, 0,
                        PackedMember{*member, directory.zip.directory_offset}};
    }
    const archive::GrpMember* member = archive::find_grp_member(directory.grp, name);
    if (member == nullptr) return common::not_there(path, "holds no " + std::string(name));
    return GameFile{path, member->name, member->offset, member->size};
}

// The current directory's names, sorted. A directory that cannot be read is a failure, never
// taken for one without the file.
Result<std::vector<std::string>> names_in(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    const std::string folder = directory.empty() ? "." : directory;
    fs::directory_iterator entry(folder, error);
    for (const fs::directory_iterator end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    if (error) return failed(folder, error.message());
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
    if (archive::has_zip_signature(bytes)) return std::optional(ArchiveKind::zip);
    return std::optional<ArchiveKind>();
}

// The archives' extensions, each with its kind.
struct ArchiveExtension {
    std::string_view extension;
    ArchiveKind kind;
};
constexpr ArchiveExtension archive_extensions[] = {
    {".grp", ArchiveKind::grp}, {".rff", ArchiveKind::rff}, {".zip", ArchiveKind::zip}, {".pk3", ArchiveKind::zip}};

// The kind of archive a name says, by its extension (GRP for a name that says none).
ArchiveKind kind_named(std::string_view path) {
    for (const ArchiveExtension& known : archive_extensions)
        if (path.size() >= known.extension.size() &&
            common::same_ignoring_case(path.substr(path.size() - known.extension.size()), known.extension))
            return known.kind;
    return ArchiveKind::grp;
}

// A packed member's bytes, read whole from its archive and checked.
common::Status read_packed_member(const GameFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
    // Unbuffered: the local header and the stored bytes are each read in one go.
    os::FileHandle source(os::open_unbuffered(file.path.c_str(), "rb"));
    if (!source.is_open()) return failed(describe(file), common::last_system_reason());
    common::Result<std::vector<std::uint8_t>> member =
        archive::read_zip_member(source.file, file.packed->member, file.packed->directory_offset, limit);
    if (!member) return member.failure().about(file.path);
    bytes = std::move(*member);
    return std::nullopt;
}

// The file `name` in the mod: in its folder in any case, or its member in its archive. Nothing
// when the mod does not hold it (the game's own files are looked in next); a failure when the
// mod cannot be read.
std::optional<Result<GameFile>> find_in_mod(GameFileFinder& finder, const GamePlaces& places, std::string_view name) {
    const auto from_mod = [](Result<GameFile> file) {
        if (file) file->in_mod = true;
        return file;
    };
    if (places.mod_is_archive) {
        if (!finder.mod_kind) {
            const Result<std::optional<ArchiveKind>> signed_as = signature_of(places.mod);
            if (!signed_as) finder.mod_kind = signed_as.failure();
            else finder.mod_kind = signed_as->value_or(kind_named(places.mod));
        }
        if (!*finder.mod_kind) return finder.mod_kind->failure();
        Result<GameFile> member = archive_member(finder.mod_archive, places.mod, name, **finder.mod_kind);
        if (!member && member.failure().absent) return std::nullopt;
        return from_mod(std::move(member));
    }
    if (!finder.names_in_mod) {
        // A mod's folder not made yet holds nothing.
        finder.names_in_mod = os::may_exist(places.mod.c_str()) ? names_in(places.mod)
                                                                : Result<std::vector<std::string>>(std::vector<std::string>{});
    }
    if (!*finder.names_in_mod) return finder.names_in_mod->failure();
    const std::string leaf = first_match(**finder.names_in_mod, name);
    if (leaf.empty()) return std::nullopt;
    return from_mod(loose_game_file(in_mod(leaf)));
}

// Of a file named as an archive of `kind` whose directory could not be read (`failure`): a file
// whose content shows it is another kind of file is refused as that ("is a LOOKUP.DAT, not a
// GRP archive"); a damaged archive keeps its reader's words.
Result<GameFile> not_the_archive_named(const GameFile& file, ArchiveKind kind, const Result<GameFile>& failure) {
    const FileKind named = kind == ArchiveKind::rff   ? FileKind::rff_archive
                           : kind == ArchiveKind::zip ? FileKind::zip_archive
                                                      : FileKind::grp_archive;
    const Result<FileKind> content = kind_of_file(file);
    if (!content || *content == FileKind::unknown || *content == named) return failure;
    return failed(file.path, std::string("is ") + describe_kind(*content) + ", not " + describe_kind(named));
}

}  // namespace

bool changed_in_place(const GameFile& file) {
    if (file.in_archive()) return false;
    return !game_places().writes_into_mod() || file.in_mod;
}

bool named_as_archive(std::string_view path) {
    for (const ArchiveExtension& known : archive_extensions)
        if (path.size() >= known.extension.size() &&
            common::same_ignoring_case(path.substr(path.size() - known.extension.size()), known.extension))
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
            Result<GameFile> member = archive_member(finder.archive, path, name, *kind);
            if (!member && !*finder.archive.directory) return not_the_archive_named(**finder.from_file, *kind, member);
            return member;
        }
        // One game file: the one the command wants, as far as its content shows.
        if (!finder.from_content) finder.from_content = kind_of_file(**finder.from_file);
        if (!*finder.from_content) return finder.from_content->failure();
        if (common::Status wrong = check_kind(path, **finder.from_content, name)) return *wrong;
        return *finder.from_file;
    }

    if (const GamePlaces& places = game_places(); places.has_mod())
        if (std::optional<Result<GameFile>> in_mod = find_in_mod(finder, places, name)) return std::move(*in_mod);

    const std::string loose_name(name);
    const std::string game_directory = game_places().game_directory;
    // Once the directory's names are known, they tell whether anything of the name is here (a
    // command that looks for twenty tile files asks the system once, not twenty times).
    if (!finder.names_here && os::may_exist(in_game_directory(loose_name).c_str()))
        return loose_game_file(in_game_directory(loose_name));
    if (!finder.names_here) finder.names_here = names_in(game_directory);
    if (!*finder.names_here) return finder.names_here->failure();
    const std::vector<std::string>& here = **finder.names_here;
    if (std::binary_search(here.begin(), here.end(), loose_name)) return loose_game_file(in_game_directory(loose_name));
    if (const std::string loose = first_match(here, loose_name); !loose.empty())
        return loose_game_file(in_game_directory(loose));
    const std::string archive = where == LookIn::loose_or_archive ? first_match(here, finder.game->archive) : "";
    if (archive.empty()) return common::not_there(in_game_directory(loose_name), common::system_reason(ENOENT));
    Result<GameFile> member = archive_member(finder.archive, in_game_directory(archive), name, finder.game->archive_kind);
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
    if (file.read_whole_only()) {
        std::vector<std::uint8_t> whole;
        if (common::Status failure = read_packed_member(file, whole, os::whole_file_limit)) return failure;
        std::copy_n(whole.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
        return std::nullopt;
    }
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
