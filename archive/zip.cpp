#include "archive/zip.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "common/byte_count.h"
#include "common/little_endian.h"
#include "common/message_text.h"
#include "os/file_position.h"

namespace archive {

namespace {

using common::byte_count;
using common::failed;
using common::little_endian_16;
using common::little_endian_32;

constexpr std::uint8_t end_signature[4] = {'P', 'K', 5, 6};
constexpr std::uint8_t zip64_locator_signature[4] = {'P', 'K', 6, 7};
constexpr std::uint8_t zip64_end_signature[4] = {'P', 'K', 6, 6};
constexpr std::uint8_t central_signature[4] = {'P', 'K', 1, 2};
constexpr std::uint16_t zip64_extra_id = 0x0001;
constexpr std::uint32_t zip64_marker_32 = 0xFFFFFFFF;
constexpr std::uint16_t zip64_marker_16 = 0xFFFF;
constexpr std::uint16_t method_aes = 99;  // WinZip's AES encryption, which hides the real method
// A central directory of this many bytes holds about a million members; a mod has hundreds. A
// larger one is refused rather than read into memory whole.
constexpr std::uint64_t directory_limit = std::uint64_t{64} << 20;

std::uint64_t little_endian_64(const std::uint8_t* bytes) {
    return std::uint64_t{little_endian_32(bytes)} | std::uint64_t{little_endian_32(bytes + 4)} << 32;
}

bool starts_with(std::span<const std::uint8_t> bytes, const std::uint8_t (&signature)[4]) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), signature, 4) == 0;
}

// "1 member", "3 members".
std::string members_text(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " member" : " members"); }

std::string hex_crc(std::uint32_t crc) {
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(crc));
    return text;
}

// What the end records say, once the ZIP64 record has been put over the 32-bit fields.
struct DirectoryPlace {
    std::uint64_t disk = 0;
    std::uint64_t directory_disk = 0;
    std::uint64_t entries_here = 0;
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
    std::uint64_t records_start = 0;  // where the first end record starts: the directory ends before it
};

// The offset of the end record within `tail`: the last signature whose comment ends inside the
// file. A comment may hold the signature's bytes, but then the comment length found there will
// seldom fit exactly; the last candidate that fits at all is taken, as readers commonly do.
std::optional<std::size_t> find_end_record(std::span<const std::uint8_t> tail) {
    if (tail.size() < zip_end_bytes) return std::nullopt;
    for (std::size_t at = tail.size() - zip_end_bytes + 1; at-- > 0;) {
        if (!starts_with(tail.subspan(at), end_signature)) continue;
        const std::size_t comment = little_endian_16(tail.data() + at + 20);
        if (at + zip_end_bytes + comment <= tail.size()) return at;
    }
    return std::nullopt;
}

std::string split_reason(std::uint64_t disk) {
    return "is one part of an archive split over several files (this part is disk " + std::to_string(disk + 1) +
           "), which this program cannot read: join the parts into one ZIP first";
}

// Reads the end record and, where the locator before it says there is one, the ZIP64 end record.
common::Result<DirectoryPlace> read_end_records(const ZipBytesAt& read, std::uint64_t archive_size) {
    const std::uint64_t tail_bytes = std::min<std::uint64_t>(archive_size, zip_end_bytes + zip_comment_limit);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(tail_bytes));
    const std::uint64_t tail_start = archive_size - tail_bytes;
    if (common::Status failure = read(tail_start, tail)) return *failure;
    const std::optional<std::size_t> found = find_end_record(tail);
    if (!found) {
        // The first part of a split archive starts with its mark and ends without the record.
        std::uint8_t start[4] = {};
        if (archive_size >= sizeof start && !read(0, start) && starts_with(start, zip_split_signature))
            return failed(split_reason(0));
        return failed(archive_size < zip_end_bytes
                          ? "is not a ZIP archive: it is " + byte_count(archive_size) +
                                " long, shorter than the end record every ZIP ends with"
                          : "is not a ZIP archive: it has no end of central directory record in its last " +
                                byte_count(tail_bytes));
    }
    const std::uint8_t* end = tail.data() + *found;
    DirectoryPlace place;
    place.disk = little_endian_16(end + 4);
    place.directory_disk = little_endian_16(end + 6);
    place.entries_here = little_endian_16(end + 8);
    place.entries = little_endian_16(end + 10);
    place.size = little_endian_32(end + 12);
    place.offset = little_endian_32(end + 16);
    place.records_start = tail_start + *found;

    if (place.records_start < zip64_locator_bytes) return place;
    std::uint8_t locator[zip64_locator_bytes];
    const std::uint64_t locator_at = place.records_start - zip64_locator_bytes;
    if (common::Status failure = read(locator_at, locator)) return *failure;
    if (!starts_with(locator, zip64_locator_signature)) return place;

    const std::uint64_t record_at = little_endian_64(locator + 8);
    const std::uint32_t disks = little_endian_32(locator + 16);
    if (disks > 1) return failed(split_reason(disks - 1));
    if (record_at > locator_at || locator_at - record_at < zip64_end_bytes)
        return failed("is not a valid ZIP archive: its ZIP64 locator puts the ZIP64 end record at " +
                      std::to_string(record_at) + ", which does not end before the locator at " +
                      std::to_string(locator_at));
    std::uint8_t record[zip64_end_bytes];
    if (common::Status failure = read(record_at, record)) return *failure;
    if (!starts_with(record, zip64_end_signature))
        return failed("is not a valid ZIP archive: its ZIP64 locator points at " + std::to_string(record_at) +
                      ", where there is no ZIP64 end record");
    place.disk = little_endian_32(record + 16);
    place.directory_disk = little_endian_32(record + 20);
    place.entries_here = little_endian_64(record + 24);
    place.entries = little_endian_64(record + 32);
    place.size = little_endian_64(record + 40);
    place.offset = little_endian_64(record + 48);
    place.records_start = record_at;
    return place;
}

// Checks where the directory lies and what it claims against the file, before it is read.
std::string check_place(const DirectoryPlace& place, std::uint64_t archive_size) {
    if (place.disk != 0 || place.directory_disk != 0 || place.entries_here != place.entries)
        return split_reason(std::max(place.disk, place.directory_disk));
    if (place.offset > archive_size || place.size > archive_size - place.offset)
        return "is not a whole ZIP archive: its central directory (" + byte_count(place.size) + " at " +
               std::to_string(place.offset) + ") runs past the end of the file (" + byte_count(archive_size) + ")";
    if (place.offset + place.size > place.records_start)
        return "is not a valid ZIP archive: its central directory (" + byte_count(place.size) + " at " +
               std::to_string(place.offset) + ") runs into its end record at " + std::to_string(place.records_start);
    // Every member takes an entry of 46 bytes at least, so a count that the directory's size
    // cannot hold is nonsense; it is refused before anything is allocated for it.
    if (place.entries > place.size / zip_central_entry_bytes)
        return "is not a valid ZIP archive: it claims " + members_text(place.entries) +
               ", more than its central directory of " + byte_count(place.size) + " can hold";
    if (place.size > directory_limit)
        return "has a central directory of " + byte_count(place.size) + ", more than the " +
               byte_count(directory_limit) + " this program reads";
    return {};
}

// Puts the ZIP64 extra field's numbers over the entry's fields that are 0xFFFFFFFF, in the order
// the field holds them: size, packed size, header offset.
std::string read_zip64_extra(std::span<const std::uint8_t> extra, ZipMember& member, bool size_in_extra,
                             bool packed_in_extra, bool offset_in_extra) {
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = little_endian_16(extra.data() + at);
        const std::size_t length = little_endian_16(extra.data() + at + 2);
        if (at + 4 + length > extra.size()) break;
        if (id == zip64_extra_id) {
            const std::uint8_t* field = extra.data() + at + 4;
            std::size_t used = 0;
            for (auto [wanted, value] : {std::pair{size_in_extra, &member.size},
                                         std::pair{packed_in_extra, &member.packed_size},
                                         std::pair{offset_in_extra, &member.header_offset}}) {
                if (!wanted) continue;
                if (used + 8 > length)
                    return "is not a valid ZIP archive: the ZIP64 extra field of member " + member.name +
                           " is too short for the sizes it stands for";
                *value = little_endian_64(field + used);
                used += 8;
            }
            return {};
        }
        at += 4 + length;
    }
    if (size_in_extra || packed_in_extra || offset_in_extra)
        return "is not a valid ZIP archive: member " + member.name +
               " has sizes of 0xFFFFFFFF and no ZIP64 extra field to give them";
    return {};
}

// Reads the central directory's entries, each checked against the directory and the file.
common::Result<ZipDirectory> parse_entries(std::span<const std::uint8_t> entries, const DirectoryPlace& place,
                                           std::uint64_t archive_size) {
    ZipDirectory directory;
    directory.archive_size = archive_size;
    directory.directory_offset = place.offset;
    directory.members.reserve(static_cast<std::size_t>(place.entries));
    std::size_t at = 0;
    for (std::uint64_t index = 0; index < place.entries; ++index) {
        const std::string which = "entry " + std::to_string(index + 1) + " of " + std::to_string(place.entries);
        if (entries.size() - at < zip_central_entry_bytes)
            return failed("is not a valid ZIP archive: its central directory ends inside its " + which);
        const std::uint8_t* entry = entries.data() + at;
        if (!starts_with(entries.subspan(at), central_signature))
            return failed("is not a valid ZIP archive: its central directory's " + which +
                          " does not start with the entry's signature");
        const std::size_t name_length = little_endian_16(entry + 28);
        const std::size_t extra_length = little_endian_16(entry + 30);
        const std::size_t comment_length = little_endian_16(entry + 32);
        const std::size_t entry_bytes = zip_central_entry_bytes + name_length + extra_length + comment_length;
        if (entries.size() - at < entry_bytes)
            return failed("is not a valid ZIP archive: its central directory's " + which +
                          " runs past the directory's end");
        ZipMember member;
        member.flags = little_endian_16(entry + 8);
        member.method = little_endian_16(entry + 10);
        member.crc32 = little_endian_32(entry + 16);
        member.packed_size = little_endian_32(entry + 20);
        member.size = little_endian_32(entry + 24);
        member.header_offset = little_endian_32(entry + 42);
        member.name.assign(reinterpret_cast<const char*>(entry + zip_central_entry_bytes), name_length);
        if (std::string error = read_zip64_extra(
                entries.subspan(at + zip_central_entry_bytes + name_length, extra_length), member,
                member.size == zip64_marker_32, member.packed_size == zip64_marker_32,
                member.header_offset == zip64_marker_32);
            !error.empty())
            return failed(std::move(error));
        if (little_endian_16(entry + 34) != 0 && little_endian_16(entry + 34) != zip64_marker_16)
            return failed(split_reason(little_endian_16(entry + 34)));
        // The local header alone takes 30 bytes and the name; the stored bytes follow it, and
        // all of it lies before the central directory.
        const std::uint64_t least = zip_local_header_bytes + name_length;
        if (member.header_offset > place.offset || least > place.offset - member.header_offset ||
            member.packed_size > place.offset - member.header_offset - least)
            return failed("is not a whole ZIP archive: member " + member.name + " (" +
                          byte_count(member.packed_size) + " after its header at " +
                          std::to_string(member.header_offset) + ") runs past the start of the central directory at " +
                          std::to_string(place.offset));
        directory.members.push_back(std::move(member));
        at += entry_bytes;
    }
    return directory;
}

// A member's name without its one folder, when it has exactly one ("mod/PALETTE.DAT" gives
// "PALETTE.DAT"); empty otherwise.
std::string_view name_in_folder(std::string_view name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos || slash == 0 || name.find('/', slash + 1) != std::string_view::npos)
        return {};
    return name.substr(slash + 1);
}

// The names of the methods people meet, for the refusal.
std::string method_name(std::uint16_t method) {
    switch (method) {
    case 1: return "shrinking";
    case 2: case 3: case 4: case 5: return "reducing";
    case 6: return "imploding";
    case 9: return "Deflate64";
    case 10: return "the PKWARE Data Compression Library";
    case 12: return "bzip2";
    case 14: return "LZMA";
    case 93: return "Zstandard";
    case 95: return "xz";
    case 96: return "JPEG";
    case 97: return "WavPack";
    case 98: return "PPMd";
    default: return "an unknown method";
    }
}

std::string disagreement(const ZipMember& member, const std::string& what) {
    return "is not a valid ZIP archive: the local header of member " + member.name +
           " disagrees with the central directory: " + what;
}

}  // namespace

bool has_zip_signature(std::span<const std::uint8_t> start) {
    return starts_with(start, zip_local_signature) || starts_with(start, zip_empty_signature) ||
           starts_with(start, zip_split_signature);
}

common::Result<ZipDirectory> read_zip_directory(const ZipBytesAt& read, std::uint64_t archive_size) {
    const common::Result<DirectoryPlace> place = read_end_records(read, archive_size);
    if (!place) return place.failure();
    if (std::string error = check_place(*place, archive_size); !error.empty()) return failed(std::move(error));
    std::vector<std::uint8_t> entries(static_cast<std::size_t>(place->size));
    if (common::Status failure = read(place->offset, entries)) return *failure;
    return parse_entries(entries, *place, archive_size);
}

ZipBytesAt zip_memory_reader(std::span<const std::uint8_t> archive) {
    return [archive](std::uint64_t offset, std::span<std::uint8_t> into) -> common::Status {
        if (offset > archive.size() || into.size() > archive.size() - offset)
            return failed("ended while it was read");
        std::copy_n(archive.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return std::nullopt;
    };
}

common::Result<ZipDirectory> parse_zip_directory(std::span<const std::uint8_t> archive) {
    return read_zip_directory(zip_memory_reader(archive), archive.size());
}

ZipBytesAt zip_file_reader(std::FILE* file) {
    return [file](std::uint64_t offset, std::span<std::uint8_t> into) -> common::Status {
        if (into.empty()) return std::nullopt;
        if (!os::seek_to(file, offset)) return failed(common::last_system_reason());
        errno = 0;
        if (std::fread(into.data(), 1, into.size(), file) == into.size()) return std::nullopt;
        if (std::ferror(file) && errno != 0) return failed(common::last_system_reason());
        return failed("ended while it was read");
    };
}

common::Result<ZipDirectory> read_zip_directory(std::FILE* file) {
    std::uint64_t archive_size = 0;
    if (!os::file_size(file, archive_size)) return failed(common::last_system_reason());
    return read_zip_directory(zip_file_reader(file), archive_size);
}

const ZipMember* find_zip_member(const ZipDirectory& directory, std::string_view name) {
    for (const ZipMember& member : directory.members)
        if (common::same_ignoring_case(member.name, name)) return &member;
    for (const ZipMember& member : directory.members) {
        const std::string_view leaf = name_in_folder(member.name);
        if (!leaf.empty() && common::same_ignoring_case(leaf, name)) return &member;
    }
    return nullptr;
}

std::string unreadable_member_reason(const ZipMember& member) {
    if ((member.flags & (zip_flag_encrypted | zip_flag_strong_encryption)) != 0 || member.method == method_aes)
        return "member " + member.name + " is encrypted, which this program cannot read";
    if (member.method != zip_stored && member.method != zip_deflated)
        return "member " + member.name + " is compressed with " + method_name(member.method) + " (method " +
               std::to_string(member.method) + "), which this program cannot read (it reads stored and deflated members)";
    return {};
}

common::Result<std::uint64_t> check_local_header(std::span<const std::uint8_t> header, const ZipMember& member,
                                                 std::uint64_t directory_offset) {
    if (header.size() < zip_local_header_bytes || !starts_with(header, zip_local_signature))
        return failed("is not a valid ZIP archive: member " + member.name + " has no local header at " +
                      std::to_string(member.header_offset));
    const std::uint8_t* local = header.data();
    const std::uint16_t flags = little_endian_16(local + 6);
    const std::uint16_t method = little_endian_16(local + 8);
    const std::size_t name_length = little_endian_16(local + 26);
    const std::size_t extra_length = little_endian_16(local + 28);
    if (name_length != member.name.size() || header.size() < zip_local_header_bytes + name_length ||
        std::memcmp(local + zip_local_header_bytes, member.name.data(), name_length) != 0)
        return failed(disagreement(member, "it names a member of " + std::to_string(name_length) + " characters " +
                                               std::string(reinterpret_cast<const char*>(local + zip_local_header_bytes),
                                                           std::min(name_length, header.size() - zip_local_header_bytes))));
    if (method != member.method)
        return failed(disagreement(member, "compression method " + std::to_string(method) + ", not " +
                                               std::to_string(member.method)));
    // With a data descriptor, the local header's CRC-32 and sizes are zero (a program writing to
    // a pipe cannot seek back to fill them in); the central directory's count.
    if ((flags & zip_flag_descriptor) == 0) {
        const std::uint32_t crc = little_endian_32(local + 14);
        const std::uint32_t packed = little_endian_32(local + 18);
        const std::uint32_t size = little_endian_32(local + 22);
        if (crc != member.crc32)
            return failed(disagreement(member, "CRC-32 " + hex_crc(crc) + ", not " + hex_crc(member.crc32)));
        if ((packed != zip64_marker_32 && packed != member.packed_size) ||
            (size != zip64_marker_32 && size != member.size))
            return failed(disagreement(member, "sizes " + std::to_string(size) + " and " + std::to_string(packed) +
                                                   " stored, not " + std::to_string(member.size) + " and " +
                                                   std::to_string(member.packed_size) + " stored"));
    }
    const std::uint64_t start = member.header_offset + zip_local_header_bytes + name_length + extra_length;
    if (start > directory_offset || member.packed_size > directory_offset - start)
        return failed("is not a whole ZIP archive: the bytes of member " + member.name + " (" +
                      byte_count(member.packed_size) + " at " + std::to_string(start) +
                      ") run past the start of the central directory at " + std::to_string(directory_offset));
    return start;
}

std::uint32_t zip_crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes a length of 32 bits at a time.
    for (std::size_t done = 0; done < bytes.size();) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(bytes.size() - done, UINT_MAX));
        crc = crc32(crc, bytes.data() + done, piece);
        done += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

common::Result<std::vector<std::uint8_t>> unpack_zip_member(std::span<const std::uint8_t> packed,
                                                            const ZipMember& member) {
    const std::string which = "member " + member.name;
    std::vector<std::uint8_t> bytes;
    if (member.method == zip_stored) {
        if (packed.size() != member.size)
            return failed("is not a valid ZIP archive: " + which + " is stored in " + byte_count(packed.size()) +
                          ", but its size is " + byte_count(member.size));
        bytes.assign(packed.begin(), packed.end());
    } else if (member.method == zip_deflated) {
        if (member.size / zip_deflate_ratio_limit > packed.size())
            return failed("is not a valid ZIP archive: " + which + " claims " + byte_count(member.size) + " from " +
                          byte_count(packed.size()) + " deflated, more than deflate can make of them");
        bytes.resize(static_cast<std::size_t>(member.size));
        z_stream stream{};
        // Raw deflate: a ZIP member's bytes have neither zlib's header nor its checksum.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return failed(which + ": zlib could not start inflating");
        std::size_t in_done = 0;
        std::size_t out_done = 0;
        std::uint8_t no_room = 0;  // zlib wants somewhere to write even when nothing is to be written
        int result = Z_OK;
        // zlib takes 32-bit lengths, so a larger member goes through in pieces; a call that can
        // make no progress (no input left, no room left) ends the loop with Z_BUF_ERROR.
        while (result == Z_OK) {
            stream.next_in = const_cast<Bytef*>(packed.data() + in_done);
            stream.avail_in = static_cast<uInt>(std::min<std::size_t>(packed.size() - in_done, UINT_MAX));
            stream.next_out = bytes.empty() ? &no_room : bytes.data() + out_done;
            stream.avail_out = static_cast<uInt>(std::min<std::size_t>(bytes.size() - out_done, UINT_MAX));
            const uInt in_before = stream.avail_in;
            const uInt out_before = stream.avail_out;
            result = inflate(&stream, Z_NO_FLUSH);
            in_done += in_before - stream.avail_in;
            out_done += out_before - stream.avail_out;
        }
        const std::string message = stream.msg != nullptr ? stream.msg : "";
        inflateEnd(&stream);
        if (result == Z_DATA_ERROR)
            return failed("is not a valid ZIP archive: the deflated bytes of " + which + " are damaged (" + message +
                          ")");
        if (result == Z_MEM_ERROR) return failed(which + ": zlib ran out of memory inflating it");
        if (result != Z_STREAM_END) {
            if (out_done == bytes.size())
                return failed("is not a valid ZIP archive: " + which + " inflates to more than the " +
                              byte_count(member.size) + " its directory gives");
            return failed("is not a valid ZIP archive: the deflated bytes of " + which + " end after " +
                          byte_count(out_done) + " of its " + byte_count(member.size));
        }
        if (out_done != bytes.size())
            return failed("is not a valid ZIP archive: " + which + " inflates to " + byte_count(out_done) +
                          ", not the " + byte_count(member.size) + " its directory gives");
    } else {
        return failed(unreadable_member_reason(member));
    }
    if (const std::uint32_t crc = zip_crc32(bytes); crc != member.crc32)
        return failed(which + " is damaged: its CRC-32 is " + hex_crc(crc) +
                      ", its directory says " + hex_crc(member.crc32));
    return bytes;
}

common::Result<std::vector<std::uint8_t>> read_zip_member(const ZipBytesAt& read, const ZipMember& member,
                                                          std::uint64_t directory_offset, std::uint64_t limit) {
    if (std::string reason = unreadable_member_reason(member); !reason.empty()) return failed(std::move(reason));
    if (member.size > limit || member.packed_size > limit + limit / 8)
        return failed("member " + member.name + " holds " + byte_count(member.size) + ", more than the " +
                      byte_count(limit) + " this program reads of one file");
    std::vector<std::uint8_t> header(zip_local_header_bytes + member.name.size());
    if (member.header_offset > directory_offset || header.size() > directory_offset - member.header_offset)
        return failed("is not a whole ZIP archive: member " + member.name + " has no local header at " +
                      std::to_string(member.header_offset));
    if (common::Status failure = read(member.header_offset, header)) return *failure;
    const common::Result<std::uint64_t> start = check_local_header(header, member, directory_offset);
    if (!start) return start.failure();
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(member.packed_size));
    if (common::Status failure = read(*start, packed)) return *failure;
    return unpack_zip_member(packed, member);
}

common::Result<std::vector<std::uint8_t>> read_zip_member(std::FILE* file, const ZipMember& member,
                                                          std::uint64_t directory_offset, std::uint64_t limit) {
    return read_zip_member(zip_file_reader(file), member, directory_offset, limit);
}

}  // namespace archive
