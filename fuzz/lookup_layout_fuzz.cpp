// LOOKUP.DAT on any file: its layout and its records.
//
// - A layout it accepts fits the file, its five palettes lie one after another from the end of
//   the swap tables, and the last ends where the layout says.
// - The records are refused exactly when the layout is; accepted, they lie where the layout puts
//   them, each number's record in effect is its last, and the palettes and the bytes after them
//   make up the rest of the file. Every record's listed ranges give its table back.
// - The edits: a replacement in place changes the 256 bytes of the table in effect and nothing
//   else; an added record and removed ones give a file whose records are the old ones with that
//   one added or those taken out, and whose palettes and trailing bytes are the old ones.
// - A file whose content is told to be a LOOKUP.DAT (game/file_kind.h) has a layout it accepts.
// The bytes are a buffer of exactly their size, so AddressSanitizer sees any read past the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "game/file_kind.h"
#include "game/game_palette.h"
#include "game/palettes.h"
#include "game/lookup_layout.h"
#include "game/lookup_records.h"
#include "game/swap_listing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool same_bytes(std::span<const std::uint8_t> first, std::span<const std::uint8_t> second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end());
}

void check_layout(const game::LookupLayout& layout, const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(size > 0 && layout.swap_tables == data[0]);
    FUZZ_CHECK(layout.size_needed <= size);
    FUZZ_CHECK(layout.palettes_offset == 1 + game::swap_table_bytes * layout.swap_tables);
    for (int index = 0; index < game::lookup_palette_count; ++index)
        FUZZ_CHECK(layout.palette_offset(index) == layout.palettes_offset + index * std::uint64_t{game::palette_bytes});
    FUZZ_CHECK(layout.palette_offset(game::lookup_palette_count - 1) + game::palette_bytes == layout.size_needed);
}

void check_records(const game::LookupRecords& records, std::span<const std::uint8_t> file) {
    FUZZ_CHECK(records.records.size() == static_cast<std::size_t>(records.layout.swap_tables));
    for (std::size_t r = 0; r < records.records.size(); ++r) {
        const game::SwapRecord& record = records.records[r];
        FUZZ_CHECK(record.offset == 1 + game::swap_table_bytes * r);
        FUZZ_CHECK(record.number == file[record.offset]);
        FUZZ_CHECK(record.table.data() == file.data() + record.table_offset());
        FUZZ_CHECK(record.keeps_transparent == (record.table[255] == 255));
        const game::SwapRecord* in_effect = records.record_in_effect(record.number);
        FUZZ_CHECK(in_effect != nullptr && in_effect >= &record);
        FUZZ_CHECK(record.overridden == (in_effect != &record));
        FUZZ_CHECK(in_effect->number == record.number);

        // The ranges, applied to the identity, give the table; the count is of the entries that differ.
        game::SwapTable rebuilt;
        for (int i = 0; i < game::palette_colours; ++i) rebuilt[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        int previous_end = -1;
        for (const game::SwapRange& range : game::changed_ranges(record.table)) {
            FUZZ_CHECK(range.first > previous_end && range.first <= range.last && range.last < game::palette_colours);
            previous_end = range.last;
            for (int i = range.first; i <= range.last; ++i)
                rebuilt[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(game::range_entry(range, i));
        }
        FUZZ_CHECK(same_bytes(rebuilt, record.table));
        int differing = 0;
        for (int i = 0; i < game::palette_colours; ++i) differing += record.table[static_cast<std::size_t>(i)] != i;
        FUZZ_CHECK(game::changed_colours(record.table) == differing);
    }
    FUZZ_CHECK(records.palettes.data() == file.data() + records.layout.palettes_offset);
    FUZZ_CHECK(records.palettes.size() == game::lookup_palette_count * std::size_t{game::palette_bytes});
    FUZZ_CHECK(records.trailing.data() == file.data() + records.layout.size_needed);
    FUZZ_CHECK(records.layout.size_needed + records.trailing.size() == file.size());
    const std::size_t lines = game::swap_list_lines(records).size();
    FUZZ_CHECK(lines == records.records.size() + (records.records.empty() ? 1 : 0) + (records.trailing.empty() ? 0 : 1));
}

// The new file of an edit: it parses, keeps the palettes and the trailing bytes, and its records
// are `kept` of the old ones in order, then `added` when given.
void check_rewritten(const game::LookupRecords& old, const game::LookupEdit& edit, int dropped,
                     const game::SwapTable* added, int added_number) {
    FUZZ_CHECK(edit.kind == game::LookupEdit::Kind::whole_file);
    const common::Result<game::LookupRecords> rewritten = game::parse_lookup_records(edit.bytes);
    FUZZ_CHECK(rewritten.ok());
    FUZZ_CHECK(rewritten->layout.swap_tables == edit.swap_tables);
    FUZZ_CHECK(same_bytes(rewritten->palettes, old.palettes));
    FUZZ_CHECK(same_bytes(rewritten->trailing, old.trailing));
    std::size_t next = 0;
    for (const game::SwapRecord& record : old.records) {
        if (record.number == dropped) continue;
        FUZZ_CHECK(next < rewritten->records.size());
        FUZZ_CHECK(rewritten->records[next].number == record.number);
        FUZZ_CHECK(same_bytes(rewritten->records[next].table, record.table));
        ++next;
    }
    if (added != nullptr) {
        FUZZ_CHECK(next + 1 == rewritten->records.size());
        FUZZ_CHECK(rewritten->records[next].number == added_number);
        FUZZ_CHECK(same_bytes(rewritten->records[next].table, *added));
        FUZZ_CHECK(rewritten->record_in_effect(added_number) == &rewritten->records[next]);
    } else {
        FUZZ_CHECK(next == rewritten->records.size());
        FUZZ_CHECK(rewritten->records_of(dropped) == 0);
    }
}

void check_edits(const game::LookupRecords& records, std::span<const std::uint8_t> file) {
    // A table from the file's last bytes and a number from its last byte: the fuzzer steers both.
    game::SwapTable table{};
    for (std::size_t i = 0; i < table.size() && i < file.size(); ++i) table[i] = file[file.size() - 1 - i];
    const int number = file.back();
    const bool valid = number >= game::lowest_pal_number && number <= game::highest_pal_number;

    const common::Result<game::LookupEdit> put = game::put_swap_table(records, number, table);
    const game::SwapRecord* in_effect = records.record_in_effect(number);
    if (!valid || (in_effect == nullptr && records.layout.swap_tables == game::max_swap_records)) {
        FUZZ_CHECK(!put.ok());
    } else if (in_effect != nullptr) {
        FUZZ_CHECK(put.ok() && put->kind == game::LookupEdit::Kind::in_place);
        FUZZ_CHECK(put->offset == in_effect->table_offset() && put->bytes.size() == game::palette_colours);
        Bytes edited(file.begin(), file.end());
        game::apply_lookup_edit(edited, *put);
        for (std::size_t i = 0; i < edited.size(); ++i) {
            const bool inside = i >= put->offset && i < put->offset + game::palette_colours;
            FUZZ_CHECK(edited[i] == (inside ? table[i - put->offset] : file[i]));
        }
    } else {
        FUZZ_CHECK(put.ok());
        check_rewritten(records, *put, -1, &table, number);
    }

    // Every record of the first record's number taken out.
    if (!records.records.empty()) {
        const int first = records.records.front().number;
        const common::Result<game::LookupEdit> removed = game::remove_swap_tables(records, first);
        FUZZ_CHECK(removed.ok() == (first != 0));
        if (removed.ok()) check_rewritten(records, *removed, first, nullptr, 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    const common::Result<game::LookupLayout> layout = game::check_lookup_layout(file, size);
    const common::Result<game::LookupRecords> records = game::parse_lookup_records(file);
    FUZZ_CHECK(records.ok() == layout.ok());
    if (game::file_kind_of(file.first(std::min(size, game::kind_bytes)), size) == game::FileKind::lookup_dat)
        FUZZ_CHECK(layout.ok());
    if (!layout) {
        FUZZ_CHECK(records.failure().reason == layout.failure().reason);
        return 0;
    }
    check_layout(*layout, data, size);
    check_records(*records, file);
    check_edits(*records, file);
    return 0;
}
