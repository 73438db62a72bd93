/*
 * Turns a mod's folder into a planned write of one archive, held in memory: nothing on disk is
 * changed here. The output's ending picks the format, and the output's name and place are checked
 * before a single file is read. The folder is then walked, its files loaded, and their bytes
 * handed to the GRP or ZIP builder. The member listing gathers in the change's description, while
 * the archive becomes one whole-file write. A failure at any step is returned at once, so a change
 * comes back only when everything was read and built.
 */
#include "ops/pack.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "archive/grp_write.h"
#include "archive/zip_write.h"
#include "common/byte_count.h"
#include "common/message_text.h"
#include "game/file_kind.h"
#include "os/files.h"

namespace ops {

namespace {

namespace fs = std::filesystem;

// A mod's file larger than this (its music, say) is still packed; anything larger is refused
// rather than read into memory.
constexpr std::uint64_t pack_file_limit = std::uint64_t{1} << 30;

// The length test must come first: for a name shorter than the ending the unsigned subtraction
// would wrap and substr would throw. For "a.GRP" and ".grp" the last 5 - 4 = 1 onwards is ".GRP",
// which matches.
bool ends_with_ignoring_case(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() && common::same_ignoring_case(name.substr(name.size() - ending.size()), ending);
}

// Whether `inner` is `outer` or lies under it, both made absolute and plain.
bool lies_inside(const fs::path& inner, const fs::path& outer) {
    // weakly_canonical resolves links and dots but accepts a path whose last parts do not exist
    // yet, as an archive still to be written does not.
    std::error_code error;
    const fs::path a = fs::weakly_canonical(fs::absolute(inner, error), error);
    const fs::path b = fs::weakly_canonical(fs::absolute(outer, error), error);
    if (error) return false;
    // Compares part by part, not character by character: when all of `outer`'s parts are matched,
    // `inner` is that folder or below it. So /mods/duke/a.zip lies inside /mods/duke, but
    // /mods/duke2/a.zip does not, since "duke2" differs from "duke".
    auto [mismatch, unused] = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    (void)unused;
    return mismatch == b.end();
}

// Appends to `files` only after the whole file has been read, so a failed read leaves the list as
// it was.
common::Status read_packed(const fs::path& path, std::string name, std::vector<archive::PackedFile>& files) {
    archive::PackedFile file{std::move(name), {}};
    if (common::Status failure = os::read_whole_file(path.string().c_str(), file.bytes, pack_file_limit, "file"))
        return failure;
    files.push_back(std::move(file));
    return std::nullopt;
}

std::string member_line(const archive::ZipPacking& member) {
    return "  " + member.name + "  " + common::byte_count(member.size) +
           (member.deflated ? ", deflated to " + common::byte_count(member.packed_size) : ", stored") + "\n";
}

}  // namespace

std::optional<PackKind> pack_kind(std::string_view output) {
    if (ends_with_ignoring_case(output, ".grp")) return PackKind::grp;
    if (ends_with_ignoring_case(output, ".zip") || ends_with_ignoring_case(output, ".pk3")) return PackKind::zip;
    return std::nullopt;
}

common::Result<std::vector<archive::PackedFile>> files_to_pack(const std::string& directory, PackKind kind,
                                                               std::vector<std::string>* folders_left_out) {
    std::error_code error;
    const fs::file_status status = fs::status(directory, error);
    if (error) return common::failed(directory, error.message());
    if (!fs::is_directory(status)) return common::failed(directory, "is not a folder: pack takes the mod's folder");

    std::vector<archive::PackedFile> files;
    bool has_folders = false;
    const fs::path root(directory);
    fs::recursive_directory_iterator entry(root, error);
    // An error while advancing also ends this loop, so leaving it does not by itself mean that the
    // whole folder was seen; the check after the loop tells the two apart.
    for (const fs::recursive_directory_iterator end; !error && entry != end; entry.increment(error)) {
        const fs::path path = entry->path();
        const fs::file_status entry_status = entry->status(error);
        if (error) return common::failed(path.string(), error.message());
        if (fs::is_directory(entry_status)) {
            has_folders = true;
            if (kind == PackKind::grp) {
                // Has to be called before the loop advances, as the next increment is what would
                // descend into this folder. It keeps the walk at the top level for a GRP, which is
                // why the bare folder name is enough for the list below.
                entry.disable_recursion_pending();
                if (folders_left_out != nullptr) folders_left_out->push_back(path.filename().generic_string() + "/");
            }
            continue;
        }
        if (!fs::is_regular_file(entry_status))
            return common::failed(path.string(), "is neither a file nor a folder, so it cannot be packed");
        // The name inside the archive: the path from the folder, "/" between its parts on every system.
        std::string name = fs::relative(path, root, error).generic_string();
        if (error) return common::failed(path.string(), error.message());
        if (common::Status failure = read_packed(path, std::move(name), files)) return *failure;
    }
    // Tested before the empty check, so that a walk cut short is reported as such and never taken
    // for an empty folder or packed in part.
    if (error) return common::failed(directory, error.message());
    // Folders alone do not count as something to pack: for a ZIP, a tree of empty folders ends
    // here too.
    if (files.empty())
        return common::failed(directory, kind == PackKind::grp && has_folders
                                             ? "holds no files of its own to pack (a GRP holds no folders)"
                                             : "holds no files to pack");
    return files;
}

common::Result<game::Change> plan_pack(const Pack& pack) {
    const std::optional<PackKind> kind = pack_kind(pack.output);
    if (!kind) return common::failed(pack.output, "names no archive: pack writes MOD.grp, MOD.zip or MOD.pk3");
    if (game::kind_of_name(pack.output))
        return common::failed(pack.output, "is the name of a game's own data file, which the game would load in "
                                           "place of its own; give the mod another name");
    if (lies_inside(pack.output, pack.directory))
        return common::failed(pack.output, "is inside " + pack.directory +
                                               ", the folder it packs; write it beside the folder instead");
    std::vector<std::string> left_out;
    common::Result<std::vector<archive::PackedFile>> files = files_to_pack(pack.directory, *kind, &left_out);
    if (!files) return files.failure();

    game::Change change;
    std::vector<std::uint8_t> bytes;
    if (*kind == PackKind::grp) {
        common::Result<std::vector<std::uint8_t>> grp = archive::grp_bytes(*files);
        if (!grp) return grp.failure().about(pack.directory);
        // The archive's bytes are already made, so this sort orders the listing alone. It compares
        // the names as grp_name gives them, the same form the listing shows.
        std::sort(files->begin(), files->end(), [](const archive::PackedFile& a, const archive::PackedFile& b) {
            return archive::grp_name(a.name) < archive::grp_name(b.name);
        });
        for (const archive::PackedFile& file : *files)
            change.description += "  " + archive::grp_name(file.name) + "  " + common::byte_count(file.bytes.size()) + "\n";
        // A directory walk has no set order, so the folders are sorted to give the same listing
        // each time. For a ZIP this list stays empty, because the walk goes into the folders
        // instead.
        std::sort(left_out.begin(), left_out.end());
        for (const std::string& folder : left_out) change.description += "  (" + folder + " left out: a GRP holds no folders)\n";
        bytes = std::move(*grp);
    } else {
        // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that
        // into 1; a machine with 16 threads uses 8.
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        common::Result<archive::ZipWritten> zip = archive::zip_bytes(*files, threads);
        if (!zip) return zip.failure().about(pack.directory);
        for (const archive::ZipPacking& member : zip->members) change.description += member_line(member);
        bytes = std::move(zip->bytes);
    }
    // The last argument of the write says whether the file is new, so it is the opposite of what
    // exists reports. Failing to find out is an error, not taken as "not there".
    const common::Result<bool> there = os::exists(pack.output.c_str());
    if (!there) return there.failure();
    change.writes.push_back(game::whole_file_write(pack.output, std::move(bytes), !*there));
    return change;
}

}  // namespace ops
