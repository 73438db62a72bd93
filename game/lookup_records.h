// LOOKUP.DAT as a whole, read from and rewritten in memory: its first byte N, the N records of
// a pal number (one byte) and a 256-byte swap table, in no particular order, then the five
// palettes (lookup_layout.h). The game loads the records in file order, so of two records with
// one number the last is the one in effect.
//
// A file longer than its layout has bytes after the five palettes that nothing reads: the game
// reads N records and the palettes right after them. They are not records (N says how many
// there are) and they are kept byte for byte after the palettes on every rewrite, as PALETTE.DAT
// keeps what follows its tables.
//
// An edit is either the 256 bytes of one table written in place (replacing the table of a
// number that is there: the file's length and every other byte stay as they are) or a whole new
// file (adding or removing records: N changes, so the palettes and whatever follows them move).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/failure.h"
#include "game/lookup_layout.h"
#include "game/swap_table.h"

namespace game {

inline constexpr int lowest_pal_number = 1;
inline constexpr int highest_pal_number = 255;
inline constexpr int max_swap_records = 255;  // what the first byte can count

struct SwapRecord {
    int number;              // the pal number as the file gives it, 0 to 255
    std::uint64_t offset;    // where the record starts, at its number; its table follows
    SwapTableView table;     // the 256 bytes of its table, inside the parsed bytes
    bool overridden;         // a later record has the same number: this one is not in effect
    bool keeps_transparent;  // its entry 255 is 255, as it should be

    std::uint64_t table_offset() const { return offset + 1; }
};

// The parts of a file, as views into the bytes it was parsed from (keep those alive).
struct LookupRecords {
    LookupLayout layout;
    std::vector<SwapRecord> records;          // in file order: layout.swap_tables of them
    std::array<std::int16_t, 256> in_effect;  // by number: the index in `records` of its last record, or -1
    std::span<const std::uint8_t> palettes;   // the five palettes, from layout.palettes_offset
    std::span<const std::uint8_t> trailing;   // whatever follows the palettes

    // The record of `number` that is in effect (its last), or null when the file has none.
    const SwapRecord* record_in_effect(int number) const;
    // How many records have `number` (0 for a number outside 0 to 255).
    int records_of(int number) const;
    // The numbers that more than one record has, lowest first.
    std::vector<int> duplicated_numbers() const;
};

// Splits a whole file into its records. Refused as check_lookup_layout refuses it (empty, or
// shorter than its layout, with both sizes in the message); nothing is read past its end.
common::Result<LookupRecords> parse_lookup_records(std::span<const std::uint8_t> file);

// Nothing when `number` is a pal number a record may be given (1 to 255), else why not: "the pal
// number must be from 1 to 255, not 0".
common::Status check_pal_number(int number);

// The table in effect for `number`, or the failure "holds no swap table of pal 30".
common::Result<SwapTable> swap_table_of(const LookupRecords& file, int number);

// What an edit writes.
struct LookupEdit {
    enum class Kind : std::uint8_t { in_place, whole_file };
    Kind kind;
    std::uint64_t offset;             // in_place: where `bytes` go; whole_file: 0
    std::vector<std::uint8_t> bytes;  // in_place: the table's 256 bytes; whole_file: the whole new file
    int swap_tables;                  // N once the edit is written
};

// Each edit writes `table` as it is given (the table builders keep entry 255 at 255), and each
// refuses a number outside 1 to 255 first.

// The table of the record of `number` in effect (its last) replaced in place; earlier records of
// the same number stay as they are. Refused when the file has no record of `number`.
common::Result<LookupEdit> replace_swap_table(const LookupRecords& file, int number, const SwapTable& table);

// A new file with a record of `number` added after the last record: N + 1, the palettes and the
// trailing bytes after it as they were. Refused when N is already 255. A number that is there
// already gets a second record, which is then the one in effect.
common::Result<LookupEdit> append_swap_table(const LookupRecords& file, int number, const SwapTable& table);

// The table of `number` written: in place when the file has the number, else appended.
common::Result<LookupEdit> put_swap_table(const LookupRecords& file, int number, const SwapTable& table);

// A new file without any record of `number`: N - k for its k records, the others in their order,
// the palettes and the trailing bytes after them as they were. Refused when the file has none.
common::Result<LookupEdit> remove_swap_tables(const LookupRecords& file, int number);

// The edit made to a file's bytes in memory: the 256 bytes copied in at their offset (which must
// lie inside `file`), or the whole file replaced.
void apply_lookup_edit(std::vector<std::uint8_t>& file, const LookupEdit& edit);

}  // namespace game
