/*
 * Builds a whole GRP archive in memory. grp_bytes runs check_grp_files first, because its later
 * casts to 32 bits and its fixed-width name fields rely on those limits. It then sorts pointers to
 * the files, leaving the caller's list as it was, and uses that one order for both the directory
 * and the contents.
 */
#include "archive/grp_write.h"

#include <algorithm>
#include <map>
#include <string>

#include "archive/grp.h"
#include "common/byte_count.h"

namespace archive {

namespace {

// Lowest byte first; the four bytes from `at` must already exist, as nothing is grown here.
void put_32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string grp_name(std::string_view name) {
    std::string upper(name);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

common::Status check_grp_files(std::span<const PackedFile> files) {
    std::vector<std::string> in_folders;
    std::vector<std::string> too_long;
    std::map<std::string, std::vector<std::string>> by_name;
    for (const PackedFile& file : files) {
        // A name with a folder is listed here alone, even when it is also too long.
        if (file.name.find('/') != std::string::npos) in_folders.push_back(file.name);
        else if (file.name.size() > grp_name_bytes) too_long.push_back(file.name);
        by_name[grp_name(file.name)].push_back(file.name);
    }
    // Sorted so that the message does not depend on the order of the files given.
    std::sort(in_folders.begin(), in_folders.end());
    std::sort(too_long.begin(), too_long.end());
    if (!in_folders.empty())
        return common::failed("a GRP holds no folders, so it cannot hold " + joined(in_folders));
    if (!too_long.empty())
        return common::failed(std::string(too_long.size() == 1 ? "this name is" : "these names are") +
                              " longer than the 12 characters of a GRP member's name: " + joined(too_long));
    // The map runs in upper-case order, and only the first clashing group is reported.
    for (auto& [upper, names] : by_name) {
        if (names.size() < 2) continue;
        std::sort(names.begin(), names.end());
        std::string listed;
        // Three names read "a, b and c".
        for (std::size_t i = 0; i < names.size(); ++i)
            listed += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
        return common::failed(listed + " are one name in a GRP, " + upper);
    }
    // At most 268,435,455 files, so that the directory's 16 bytes for each still count in 32 bits.
    if (files.size() > UINT32_MAX / grp_entry_bytes)
        return common::failed(std::to_string(files.size()) + " files are more than a GRP holds");
    for (const PackedFile& file : files)
        if (file.bytes.size() > UINT32_MAX)
            return common::failed(file.name + " is " + common::byte_count(file.bytes.size()) +
                                  ", more than a GRP member holds (4,294,967,295 bytes)");
    return std::nullopt;
}

common::Result<std::vector<std::uint8_t>> grp_bytes(std::span<const PackedFile> files) {
    if (common::Status failure = check_grp_files(files)) return *failure;
    std::vector<const PackedFile*> order;
    for (const PackedFile& file : files) order.push_back(&file);
    // The check has ruled out equal upper-case names, so no ties are left for the unstable sort to
    // order at will.
    std::sort(order.begin(), order.end(),
              [](const PackedFile* a, const PackedFile* b) { return grp_name(a->name) < grp_name(b->name); });
    std::size_t total = grp_header_bytes + grp_entry_bytes * order.size();
    for (const PackedFile* file : order) total += file->bytes.size();
    // The zero fill is also the NUL padding of names shorter than 12 bytes.
    std::vector<std::uint8_t> bytes(grp_header_bytes + grp_entry_bytes * order.size(), 0);
    bytes.reserve(total);
    std::copy_n(grp_signature, grp_signature_bytes, bytes.begin());
    put_32(bytes, grp_signature_bytes, static_cast<std::uint32_t>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The second entry (i = 1) starts at 32 and has its size at 44.
        const std::size_t entry = grp_header_bytes + grp_entry_bytes * i;
        const std::string name = grp_name(order[i]->name);
        std::copy(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(entry));
        put_32(bytes, entry + grp_name_bytes, static_cast<std::uint32_t>(order[i]->bytes.size()));
    }
    // The directory stores no offsets: a reader adds up the sizes, so the contents must follow in
    // exactly its order.
    for (const PackedFile* file : order) bytes.insert(bytes.end(), file->bytes.begin(), file->bytes.end());
    return bytes;
}

}  // namespace archive
