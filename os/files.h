// The few things the program needs from the file system: a file that closes itself, a write in
// place, whole files read and replaced atomically, and telling whether two names lead to the
// same file.
//
// Every file is opened in binary mode; the DOS text rules for palette text files are the
// program's own (palette_text.h), so they are the same on every system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/failure.h"

namespace os {

// Opens a file as fopen does, except that a directory is not a file that opens (the C library
// on POSIX systems lets a directory open for reading and fails only when it is read).
std::FILE* open_file(const char* name, const char* mode);

// An open C stream that is closed when it goes out of scope. Declared in the order the files
// are opened, so that on every way out the most recently opened closes first. Where a failed
// close must be reported (the last buffered bytes are written then), `close` does it early.
struct FileHandle {
    std::FILE* file;

    explicit FileHandle(std::FILE* opened) : file(opened) {}
    FileHandle(const char* name, const char* mode) : file(open_file(name, mode)) {}
    ~FileHandle() {
        if (file != nullptr) std::fclose(file);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool is_open() const { return file != nullptr; }

    // Closes the file now. False when writing its buffered data or closing it failed; a handle
    // that is not open closes successfully.
    bool close() {
        std::FILE* const closing = file;
        file = nullptr;
        return closing == nullptr || std::fclose(closing) == 0;
    }
};

// Opens a file without a stream buffer: a game file is read and written a palette or a table at
// a time, so each access is one system call, with no read-ahead around it. Null when the file
// cannot be opened so.
std::FILE* open_unbuffered(const char* name, const char* mode);

// Writes `bytes` at `offset` of the existing file `path`, in one go: every other byte and, where
// the file reaches past them, its length stay as they were; a file that ends before `offset` is
// first filled with zero bytes up to it. A failure names the file and says why.
common::Status write_at(const std::string& path, std::uint64_t offset, std::span<const std::uint8_t> bytes);

// Whether both names lead to one existing file (the same file however it is spelled or linked).
// False when either does not exist or cannot be examined.
bool is_same_file(const char* first, const char* second);

// Whether anything of this name exists (a link that leads nowhere counts); true as well when
// that cannot be told.
bool may_exist(const char* name);

// Whether anything of this name exists (a link that leads nowhere counts), for a decision to
// make a new file: only "no such file" is false. Any other failure to look (a directory that may
// not be searched, an I/O error) is that failure, naming the file: it is never taken for absence.
common::Result<bool> exists(const char* name);

// Makes the folder `name` when nothing of that name is there; its parent must be. Gives whether it
// was made here (false: a folder was there already). A failure names the folder and says why.
common::Result<bool> make_folder(const std::string& name);

// Removes the folder `name` if it is there and empty; anything else is left as it is.
void remove_empty_folder(const std::string& name);

// ---- Whole files ---------------------------------------------------------------------------

inline constexpr std::uint64_t whole_file_limit = std::uint64_t{16} << 20;

// The refusal of a file larger than `limit` bytes, for a file meant to be `what`: "is larger
// than 16 MiB, too large for a palette" (a limit that is not whole mebibytes is given in bytes).
std::string too_large_message(std::uint64_t limit, std::string_view what);

// Reads the whole file, meant to be `what` ("palette", "game file"), into `bytes`. A failure
// names the file and says why in plain words ("No such file or directory", "is a directory", "is
// larger than 16 MiB, too large for a palette"). A file larger than `limit` bytes is refused
// before any of it is read.
common::Status read_whole_file(const char* name, std::vector<std::uint8_t>& bytes, std::uint64_t limit = whole_file_limit,
                            std::string_view what = "palette");

// How far a replacement goes beyond surviving a failure of this program, which it always does.
enum class Durability : std::uint8_t {
    // Flushed to the disk before the rename, so that a power cut right after it cannot leave an
    // empty file in place of the old one: for game files, whose old contents are the only copy.
    synced,
    // Renamed once written, the flush left to the system: for palette files made from the
    // game's data, which can be made again. Waiting for the disk would cost an extraction many
    // times what the rest of it costs.
    unsynced,
};

// How far a replacement got before it failed: the new file could not be made at all (the name,
// its directory or the file refused it), or it was made and its bytes could not be written.
enum class ReplacementFailure : std::uint8_t { not_made, not_written };

// A file's new contents written to a temporary file beside it (and, when synced, flushed to the
// disk), waiting to be renamed over it, so that the file holds exactly the new bytes or is as it
// was, and a change of several files writes every new file before it replaces any. A file that
// is replaced keeps its permissions; a new one gets the usual ones (0666 less the umask). A
// directory that is there but takes no new file says so ("cannot create a temporary file in DIR:
// Permission denied"), as the file itself may well be writable. The temporary file goes again
// when the replacement ends without a commit. Something that is not a regular file (a device, a
// pipe) cannot be replaced: its bytes are kept and written into it at the commit.
class Replacement {
public:
    Replacement(Replacement&& other) noexcept;
    Replacement& operator=(Replacement&&) = delete;
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    ~Replacement();

    // Renames the temporary file over the file; a failure names the file and says why.
    common::Status commit();

private:
    friend common::Result<Replacement> prepare_replacement(const char*, std::span<const std::uint8_t>, Durability,
                                                           ReplacementFailure*);
    Replacement(std::string name, std::string target, std::string temporary)
        : name_(std::move(name)), target_(std::move(target)), temporary_(std::move(temporary)) {}

    std::string name_;       // as the caller named it, for messages
    std::string target_;     // the file renamed over: a symbolic link's destination
    std::string temporary_;  // empty once committed, or for a device
    std::optional<std::vector<std::uint8_t>> in_place_;  // a device's bytes
};

// Makes the replacement of `name` by `bytes`; a failure names the file and says why, with no
// temporary file left behind, and says in `failed_at`, where given, how far it got.
common::Result<Replacement> prepare_replacement(const char* name, std::span<const std::uint8_t> bytes,
                                                Durability durability = Durability::synced,
                                                ReplacementFailure* failed_at = nullptr);

}  // namespace os
