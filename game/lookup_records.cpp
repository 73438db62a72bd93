/*
 * Splits a LOOKUP.DAT into views of its records and works out edits as bytes still to be written.
 * Parsing comes first: the edit functions take the parsed records, look numbers up through the
 * index of records in effect, and return either one table with its offset or a rebuilt file. No
 * edit function touches the bytes it was parsed from; just apply_lookup_edit changes a buffer. The
 * parsed views must stay valid until the edit is built, but the edit owns its bytes and does not
 * need them afterwards.
 */
#include "game/lookup_records.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

common::Failure no_record_of(int number) {
    return common::failed("holds no swap table of pal " + std::to_string(number));
}

// A whole file: the count, the records kept (all but those of `dropped`, or all when it is -1),
// then one more record when `added` is given, then the palettes and the trailing bytes.
std::vector<std::uint8_t> assemble(const LookupRecords& file, int dropped, int count, const SwapTable* added,
                                   int added_number) {
    // The caller works out `count`, and it must equal the number of records written below, since a
    // reader finds the palettes from it. It must also be from 0 to 255, because the cast keeps
    // just the low eight bits.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + swap_table_bytes * static_cast<std::uint64_t>(count) + file.palettes.size() +
                  file.trailing.size());
    bytes.push_back(static_cast<std::uint8_t>(count));
    for (const SwapRecord& record : file.records) {
        // Record numbers come from a byte, so a `dropped` of -1 matches none of them.
        if (record.number == dropped) continue;
        bytes.push_back(static_cast<std::uint8_t>(record.number));
        bytes.insert(bytes.end(), record.table.begin(), record.table.end());
    }
    if (added != nullptr) {
        bytes.push_back(static_cast<std::uint8_t>(added_number));
        bytes.insert(bytes.end(), added->begin(), added->end());
    }
    bytes.insert(bytes.end(), file.palettes.begin(), file.palettes.end());
    bytes.insert(bytes.end(), file.trailing.begin(), file.trailing.end());
    return bytes;
}

}  // namespace

const SwapRecord* LookupRecords::record_in_effect(int number) const {
    // The range is tested before the index is used, so any int may be asked for; -1 in the index
    // means no record has the number.
    if (number < 0 || number >= static_cast<int>(in_effect.size()) || in_effect[number] < 0) return nullptr;
    return &records[static_cast<std::size_t>(in_effect[number])];
}

int LookupRecords::records_of(int number) const {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [number](const SwapRecord& r) { return r.number == number; }));
}

std::vector<int> LookupRecords::duplicated_numbers() const {
    std::array<int, 256> seen{};
    for (const SwapRecord& record : records) ++seen[static_cast<std::size_t>(record.number)];
    std::vector<int> numbers;
    for (int number = 0; number < 256; ++number)
        if (seen[static_cast<std::size_t>(number)] > 1) numbers.push_back(number);
    return numbers;
}

common::Result<LookupRecords> parse_lookup_records(std::span<const std::uint8_t> file) {
    // The whole file serves as `start`, of which the check reads the first byte.
    const common::Result<LookupLayout> layout = check_lookup_layout(file, file.size());
    if (!layout) return layout.failure();
    LookupRecords parsed;
    parsed.layout = *layout;
    // The mark for an absent number is -1 because 0 is the index of the first record.
    parsed.in_effect.fill(-1);
    // The layout fits the file, so every record and the palettes lie inside it.
    parsed.records.reserve(static_cast<std::size_t>(layout->swap_tables));
    for (int index = 0; index < layout->swap_tables; ++index) {
        const std::uint64_t offset = 1 + swap_table_bytes * static_cast<std::uint64_t>(index);
        const int number = file[offset];
        const SwapTableView table = file.subspan(offset + 1).first<palette_colours>();
        // A record begins as not overridden; a later one with its number sets the flag.
        parsed.records.push_back(SwapRecord{number, offset, table, false, table[transparent_colour] == transparent_colour});
        // The index holds the last record of the number so far. If records 0, 3 and 7 all have
        // number 21, record 3 marks 0 as overridden, record 7 marks 3, and the index ends at 7.
        // One pass is enough, as each newcomer has just its direct predecessor to mark.
        const std::int16_t earlier = parsed.in_effect[static_cast<std::size_t>(number)];
        if (earlier >= 0) parsed.records[static_cast<std::size_t>(earlier)].overridden = true;
        parsed.in_effect[static_cast<std::size_t>(number)] = static_cast<std::int16_t>(index);
    }
    // Both spans rely on the size check above: the palettes end at size_needed, which is at most
    // the file's size, so the trailing span may be empty but never starts past the end.
    parsed.palettes = file.subspan(layout->palettes_offset, layout->size_needed - layout->palettes_offset);
    parsed.trailing = file.subspan(layout->size_needed);
    return parsed;
}

common::Status check_pal_number(int number) {
    if (number >= lowest_pal_number && number <= highest_pal_number) return std::nullopt;
    return common::failed("the pal number must be from " + std::to_string(lowest_pal_number) + " to " +
                          std::to_string(highest_pal_number) + ", not " + std::to_string(number));
}

common::Result<SwapTable> swap_table_of(const LookupRecords& file, int number) {
    const SwapRecord* record = file.record_in_effect(number);
    if (record == nullptr) return no_record_of(number);
    SwapTable table;
    // Copied out, so the result stays usable after the parsed bytes are gone.
    std::copy(record->table.begin(), record->table.end(), table.begin());
    return table;
}

common::Result<LookupEdit> replace_swap_table(const LookupRecords& file, int number, const SwapTable& table) {
    if (common::Status wrong = check_pal_number(number)) return *wrong;
    const SwapRecord* record = file.record_in_effect(number);
    if (record == nullptr) return no_record_of(number);
    // The offset skips the record's number byte, so the number and the count N stay as they are.
    return LookupEdit{LookupEdit::Kind::in_place, record->table_offset(),
                      std::vector<std::uint8_t>(table.begin(), table.end()), file.layout.swap_tables};
}

common::Result<LookupEdit> append_swap_table(const LookupRecords& file, int number, const SwapTable& table) {
    if (common::Status wrong = check_pal_number(number)) return *wrong;
    const int count = file.layout.swap_tables;
    // One more than 255 would be stored in the first byte as 0, and a reader would then look for
    // the palettes at offset 1.
    if (count >= max_swap_records)
        return common::failed("already holds " + std::to_string(count) +
                              " swap tables, the most its first byte can count: pal " + std::to_string(number) +
                              " cannot be added");
    return LookupEdit{LookupEdit::Kind::whole_file, 0, assemble(file, -1, count + 1, &table, number), count + 1};
}

common::Result<LookupEdit> put_swap_table(const LookupRecords& file, int number, const SwapTable& table) {
    // Both branches check the number themselves, so pal 0 is refused whether or not the file has a
    // record of it.
    if (file.record_in_effect(number) != nullptr) return replace_swap_table(file, number, table);
    return append_swap_table(file, number, table);
}

common::Result<LookupEdit> remove_swap_tables(const LookupRecords& file, int number) {
    if (common::Status wrong = check_pal_number(number)) return *wrong;
    // Overridden records are counted and dropped too; if just the last one went, an earlier record
    // of the same number would come into effect.
    const int removed = file.records_of(number);
    if (removed == 0) return no_record_of(number);
    // Two records of pal 5 in a file of 25 leave 23, and the palettes move from 6426 to 1 + 257 *
    // 23 = 5912.
    const int count = file.layout.swap_tables - removed;
    return LookupEdit{LookupEdit::Kind::whole_file, 0, assemble(file, number, count, nullptr, 0), count};
}

void apply_lookup_edit(std::vector<std::uint8_t>& file, const LookupEdit& edit) {
    if (edit.kind == LookupEdit::Kind::whole_file) {
        // This may reallocate the buffer, so records parsed from it must not be used afterwards;
        // parse it again.
        file = edit.bytes;
        return;
    }
    // The vector is not grown here: offset plus the edit's size must not exceed its size, which
    // holds for the file the edit was worked out from.
    std::copy(edit.bytes.begin(), edit.bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(edit.offset));
}

}  // namespace game
