#include "archive/zip_write.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "archive/zip.h"
#include "common/byte_count.h"

namespace archive {

namespace {

constexpr std::uint16_t version = 20;         // 2.0: deflate, folders
constexpr std::uint16_t dos_date_1980 = 0x21; // 1980-01-01: day 1, month 1, year 0
constexpr std::uint16_t flag_utf8 = 0x0800;   // the name is UTF-8 (set only for a name that is not ASCII)
constexpr std::uint64_t member_limit = 0xFFFFFFFE;  // 0xFFFFFFFF would mean "see the ZIP64 field"
constexpr std::size_t count_limit = 0xFFFE;

void put_16(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_32(std::vector<std::uint8_t>& bytes, std::uint64_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void put_signature(std::vector<std::uint8_t>& bytes, std::uint8_t third, std::uint8_t fourth) {
    bytes.insert(bytes.end(), {'P', 'K', third, fourth});
}

// A member as it will be stored: deflated where that is smaller.
struct Stored {
    std::uint32_t crc = 0;
    bool deflated = false;
    std::vector<std::uint8_t> packed;  // the deflated bytes, when deflated
};

// Raw deflate at zlib's default level, the level zip uses by default.
Stored store(const PackedFile& file) {
    Stored stored;
    stored.crc = zip_crc32(file.bytes);
    if (file.bytes.empty()) return stored;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return stored;
    stored.packed.resize(deflateBound(&stream, static_cast<uLong>(file.bytes.size())));
    stream.next_in = const_cast<Bytef*>(file.bytes.data());
    stream.avail_in = static_cast<uInt>(file.bytes.size());
    stream.next_out = stored.packed.data();
    stream.avail_out = static_cast<uInt>(stored.packed.size());
    const int result = deflate(&stream, Z_FINISH);
    stored.packed.resize(stream.total_out);
    deflateEnd(&stream);
    // Deflated only where that saves a byte; zlib's own failure, which should not happen with
    // deflateBound's room, leaves the member stored, which is always right.
    stored.deflated = result == Z_STREAM_END && stored.packed.size() < file.bytes.size();
    if (!stored.deflated) stored.packed = {};
    return stored;
}

bool is_ascii(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The fields that the local header and the central entry share, from the version needed on.
void put_common_fields(std::vector<std::uint8_t>& bytes, const PackedFile& file, const Stored& stored) {
    put_16(bytes, version);
    put_16(bytes, is_ascii(file.name) ? 0 : flag_utf8);
    put_16(bytes, stored.deflated ? zip_deflated : zip_stored);
    put_16(bytes, 0);  // 00:00
    put_16(bytes, dos_date_1980);
    put_32(bytes, stored.crc);
    put_32(bytes, stored.deflated ? stored.packed.size() : file.bytes.size());
    put_32(bytes, file.bytes.size());
    put_16(bytes, static_cast<std::uint32_t>(file.name.size()));
    put_16(bytes, 0);  // no extra fields
}

}  // namespace

common::Status check_zip_files(std::span<const PackedFile> files) {
    if (files.size() > count_limit)
        return common::failed(std::to_string(files.size()) + " files are more than a ZIP without ZIP64 holds (" +
                              std::to_string(count_limit) + ")");
    std::vector<std::string_view> names;
    for (const PackedFile& file : files) {
        const std::string_view name = file.name;
        if (name.empty() || name.front() == '/' || name == ".." || name.starts_with("../") ||
            name.find("/../") != std::string_view::npos || name.ends_with("/.."))
            return common::failed("a ZIP member may not be named \"" + file.name +
                                  "\": unpacked, it would land outside the mod's folder");
        if (name.size() > 0xFFFF) return common::failed("the name " + file.name.substr(0, 40) + "... is too long for a ZIP");
        if (file.bytes.size() > member_limit)
            return common::failed(file.name + " is " + common::byte_count(file.bytes.size()) +
                                  ", more than a ZIP without ZIP64 holds");
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    if (const auto twice = std::adjacent_find(names.begin(), names.end()); twice != names.end())
        return common::failed("two files are named " + std::string(*twice));
    return std::nullopt;
}

common::Result<ZipWritten> zip_bytes(std::span<const PackedFile> files, unsigned threads) {
    if (common::Status failure = check_zip_files(files)) return *failure;
    std::vector<const PackedFile*> order;
    for (const PackedFile& file : files) order.push_back(&file);
    std::sort(order.begin(), order.end(), [](const PackedFile* a, const PackedFile* b) { return a->name < b->name; });

    // Deflating is nearly all of the work; each member is deflated on its own, so any number of
    // threads gives the same bytes.
    std::vector<Stored> stored(order.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < order.size(); i = next++) stored[i] = store(*order[i]);
    };
    const unsigned helpers = std::min<std::size_t>(std::max(threads, 1u), order.size()) - (order.empty() ? 0 : 1);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < helpers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();

    ZipWritten written;
    std::vector<std::uint8_t>& bytes = written.bytes;
    std::uint64_t total = 22;
    for (std::size_t i = 0; i < order.size(); ++i)
        total += 30 + 46 + 2 * order[i]->name.size() + (stored[i].deflated ? stored[i].packed.size() : order[i]->bytes.size());
    if (total > member_limit) return common::failed("the archive would be " + common::byte_count(total) +
                                                    ", more than a ZIP without ZIP64 holds");
    bytes.reserve(static_cast<std::size_t>(total));
    std::vector<std::uint64_t> offsets;
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PackedFile& file = *order[i];
        offsets.push_back(bytes.size());
        put_signature(bytes, 3, 4);
        put_common_fields(bytes, file, stored[i]);
        bytes.insert(bytes.end(), file.name.begin(), file.name.end());
        const std::vector<std::uint8_t>& data = stored[i].deflated ? stored[i].packed : file.bytes;
        bytes.insert(bytes.end(), data.begin(), data.end());
        written.members.push_back({file.name, stored[i].deflated, file.bytes.size(), data.size()});
    }
    const std::uint64_t directory_offset = bytes.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        put_signature(bytes, 1, 2);
        put_16(bytes, version);  // made by: MS-DOS's attributes, of which none are given
        put_common_fields(bytes, *order[i], stored[i]);
        put_16(bytes, 0);  // no comment
        put_16(bytes, 0);  // disk 0
        put_16(bytes, 0);  // internal attributes
        put_32(bytes, 0);  // external attributes
        put_32(bytes, offsets[i]);
        bytes.insert(bytes.end(), order[i]->name.begin(), order[i]->name.end());
    }
    const std::uint64_t directory_size = bytes.size() - directory_offset;
    put_signature(bytes, 5, 6);
    put_16(bytes, 0);
    put_16(bytes, 0);
    put_16(bytes, static_cast<std::uint32_t>(order.size()));
    put_16(bytes, static_cast<std::uint32_t>(order.size()));
    put_32(bytes, directory_size);
    put_32(bytes, directory_offset);
    put_16(bytes, 0);  // no comment
    return written;
}

}  // namespace archive
