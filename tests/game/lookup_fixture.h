// LOOKUP.DAT files made byte by byte for the tests of its records: the records given, five
// palettes whose bytes are numbered so that a palette moved to the wrong place or cut shows, and
// the bytes after them given.
#pragma once

#include <cstdint>
#include <vector>

#include "game/swap_table.h"

namespace lookup_fixture {

using Bytes = std::vector<std::uint8_t>;

struct Record {
    int number;
    game::SwapTable table;
};

// A table whose entries all differ from another table made with a different `seed`; entry 255 is
// 255 unless `transparent_entry` says otherwise.
inline game::SwapTable table_of(int seed, int transparent_entry = 255) {
    game::SwapTable table;
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 3 + seed * 41);
    table[255] = static_cast<std::uint8_t>(transparent_entry);
    return table;
}

inline Bytes palettes() {
    Bytes bytes(5 * 768);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 5 / 3 % 64);
    return bytes;
}

inline Bytes trailing_bytes(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0xA0 + i);
    return bytes;
}

inline Bytes lookup_file(const std::vector<Record>& records, const Bytes& trailing = {}) {
    Bytes file{static_cast<std::uint8_t>(records.size())};
    for (const Record& record : records) {
        file.push_back(static_cast<std::uint8_t>(record.number));
        file.insert(file.end(), record.table.begin(), record.table.end());
    }
    const Bytes colours = palettes();
    file.insert(file.end(), colours.begin(), colours.end());
    file.insert(file.end(), trailing.begin(), trailing.end());
    return file;
}

}  // namespace lookup_fixture
