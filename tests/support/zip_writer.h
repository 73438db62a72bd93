// ZIP archives made by the tests, good and broken: members in, the archive's bytes out. Written
// from the format's description alone, independently of the program's own writer, so that the
// reader is checked against archives of the shapes other programs make (data descriptors, extra
// fields, ZIP64 records, comments, folders).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zip_writer {

struct Member {
    std::string name = {};
    std::string contents = {};
    bool deflate = false;
    bool descriptor = false;      // CRC-32 and sizes after the bytes, zeros in the local header
    std::uint16_t flags = 0;      // put over the flags the writer sets (1: encrypted)
    int method = -1;              // put over the method in both headers (12: bzip2), the bytes kept
    std::string local_extra = {};      // extra fields of the local header
    std::string central_extra = {};    // and of the central entry
};

struct Options {
    std::string comment = {};
    bool zip64 = false;           // ZIP64 end record and locator, 0xFFFF... in the end record
    std::string prefix = {};           // bytes before the first member (offsets are not moved for them)
};

inline void put_16(std::string& bytes, std::uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8 & 0xFF);
}
inline void put_32(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}
inline void put_64(std::string& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}
inline void set_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}
inline void set_16(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

inline std::uint32_t crc_of(const std::string& bytes) {
    return static_cast<std::uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Raw deflate, as ZIP keeps it.
inline std::string deflated(const std::string& bytes) {
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string make_zip(const std::vector<Member>& members, const Options& options = {}) {
    std::string bytes = options.prefix;
    std::string central = {};
    for (const Member& member : members) {
        const std::string stored = member.deflate ? deflated(member.contents) : member.contents;
        const std::uint32_t crc = crc_of(member.contents);
        const std::uint16_t method = member.method >= 0 ? static_cast<std::uint16_t>(member.method)
                                                         : static_cast<std::uint16_t>(member.deflate ? 8 : 0);
        const std::uint16_t flags = static_cast<std::uint16_t>((member.descriptor ? 8 : 0) | member.flags);
        const auto offset = static_cast<std::uint32_t>(bytes.size() - options.prefix.size());
        bytes += "PK\x03\x04";
        put_16(bytes, 20);
        put_16(bytes, flags);
        put_16(bytes, method);
        put_16(bytes, 0);
        put_16(bytes, 0x21);  // 1980-01-01
        put_32(bytes, member.descriptor ? 0 : crc);
        put_32(bytes, member.descriptor ? 0 : static_cast<std::uint32_t>(stored.size()));
        put_32(bytes, member.descriptor ? 0 : static_cast<std::uint32_t>(member.contents.size()));
        put_16(bytes, static_cast<std::uint32_t>(member.name.size()));
        put_16(bytes, static_cast<std::uint32_t>(member.local_extra.size()));
        bytes += member.name + member.local_extra + stored;
        if (member.descriptor) {
            bytes += "PK\x07\x08";
            put_32(bytes, crc);
            put_32(bytes, static_cast<std::uint32_t>(stored.size()));
            put_32(bytes, static_cast<std::uint32_t>(member.contents.size()));
        }
        central += "PK\x01\x02";
        put_16(central, 20);
        put_16(central, 20);
        put_16(central, flags);
        put_16(central, method);
        put_16(central, 0);
        put_16(central, 0x21);
        put_32(central, crc);
        put_32(central, static_cast<std::uint32_t>(stored.size()));
        put_32(central, static_cast<std::uint32_t>(member.contents.size()));
        put_16(central, static_cast<std::uint32_t>(member.name.size()));
        put_16(central, static_cast<std::uint32_t>(member.central_extra.size()));
        put_16(central, 0);
        put_16(central, 0);
        put_16(central, 0);
        put_32(central, 0);
        put_32(central, offset);
        central += member.name + member.central_extra;
    }
    const std::uint64_t directory_at = bytes.size() - options.prefix.size();
    bytes += central;
    if (options.zip64) {
        const std::uint64_t record_at = bytes.size() - options.prefix.size();
        bytes += "PK\x06\x06";
        put_64(bytes, 44);
        put_16(bytes, 45);
        put_16(bytes, 45);
        put_32(bytes, 0);
        put_32(bytes, 0);
        put_64(bytes, members.size());
        put_64(bytes, members.size());
        put_64(bytes, central.size());
        put_64(bytes, directory_at);
        bytes += "PK\x06\x07";
        put_32(bytes, 0);
        put_64(bytes, record_at);
        put_32(bytes, 1);
    }
    bytes += "PK\x05\x06";
    put_16(bytes, 0);
    put_16(bytes, 0);
    put_16(bytes, options.zip64 ? 0xFFFF : static_cast<std::uint32_t>(members.size()));
    put_16(bytes, options.zip64 ? 0xFFFF : static_cast<std::uint32_t>(members.size()));
    put_32(bytes, options.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(central.size()));
    put_32(bytes, options.zip64 ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_at));
    put_16(bytes, static_cast<std::uint32_t>(options.comment.size()));
    return bytes + options.comment;
}

// ---- Breaking an archive ---------------------------------------------------------------------

// Where the end record starts: 22 bytes and the comment before the end.
inline std::size_t end_record_at(const std::string& zip, std::size_t comment = 0) { return zip.size() - 22 - comment; }

// The archive with the 32-bit field at `at` of its end record (8: the counts, 12: the
// directory's size, 16: its offset; the 16-bit fields at 4 to 10) set to `value`.
inline std::string with_end_32(std::string zip, std::size_t at, std::uint32_t value) {
    set_32(zip, end_record_at(zip) + at, value);
    return zip;
}
inline std::string with_end_16(std::string zip, std::size_t at, std::uint32_t value) {
    set_16(zip, end_record_at(zip) + at, value);
    return zip;
}

// Where the central directory starts, as the end record gives it.
inline std::size_t directory_at(const std::string& zip) {
    const std::size_t at = end_record_at(zip) + 16;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(zip[at + static_cast<std::size_t>(i)]);
    return value;
}

// The ZIP64 extra field of a central entry whose sizes and offset are 0xFFFFFFFF.
inline std::string zip64_extra(std::uint64_t size, std::uint64_t packed, std::uint64_t offset) {
    std::string field = {};
    put_16(field, 1);
    put_16(field, 24);
    put_64(field, size);
    put_64(field, packed);
    put_64(field, offset);
    return field;
}

}  // namespace zip_writer
