// LOOKUP.DAT's records: the file split into them, and the edits that replace a table in place or
// rewrite the file with a record added or removed.
#include "game/lookup_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lookup_fixture.h"

using namespace game;
using lookup_fixture::Bytes;
using lookup_fixture::lookup_file;
using lookup_fixture::Record;
using lookup_fixture::table_of;
using lookup_fixture::trailing_bytes;

namespace {

// The records returned are views into `file`, so the caller has to keep the file alive while it
// uses them. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value; after a failure the caller gets empty records.
LookupRecords parsed(const Bytes& file) {
    common::Result<LookupRecords> records = parse_lookup_records(file);
    EXPECT_TRUE(records.ok()) << (records.ok() ? "" : records.failure().reason);
    return records.ok() ? *records : LookupRecords{};
}

// Copies the table by its iterators, so null bytes inside it are compared too.
std::string table_text(SwapTableView table) { return std::string(table.begin(), table.end()); }

// The four records that most tests start from: pal 3 twice (the second in effect), 7 and 9.
const std::vector<Record>& four_records() {
    // The four tables come from different seeds, so an edit that picks the wrong one of the two
    // pal 3 records changes the result. Tests refer to these records by their index, 0 to 3.
    static const std::vector<Record> records = {{3, table_of(1)}, {7, table_of(2)}, {3, table_of(3)}, {9, table_of(4)}};
    return records;
}

}  // namespace

TEST(LookupRecords, SplitsAFileIntoItsRecordsInFileOrder) {
    const struct {
        const char* name;
        std::vector<Record> records;
        std::size_t trailing;
    } cases[] = {
        {"no records", {}, 0},
        {"one record, bytes after the palettes", {{21, table_of(5)}}, 100},
        {"a duplicate and a table that swaps 255", {{3, table_of(1)}, {7, table_of(2, 17)}, {3, table_of(3)}, {9, table_of(4)}}, 1},
        {"number 0 and 255", {{0, table_of(6)}, {255, table_of(7)}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a variable for the whole pass, because the records below point into it and their
        // addresses are compared with its own.
        const Bytes file = lookup_file(c.records, trailing_bytes(c.trailing));
        const LookupRecords records = parsed(file);
        ASSERT_EQ(records.layout.swap_tables, static_cast<int>(c.records.size()));
        // The loop below indexes the parsed records by the expected ones, so a wrong count has to
        // end the test here.
        ASSERT_EQ(records.records.size(), c.records.size());
        for (std::size_t r = 0; r < c.records.size(); ++r) {
            const SwapRecord& record = records.records[r];
            const Record& expected = c.records[r];
            EXPECT_EQ(record.number, expected.number) << r;
            // One count byte opens the file, and each record takes 257 bytes: its number, then 256
            // entries. Record 2 therefore starts at 515 and its table at 516.
            EXPECT_EQ(record.offset, 1 + 257 * r) << r;
            EXPECT_EQ(record.table_offset(), 2 + 257 * r) << r;
            // Comparing addresses shows that the table is a view of the file's bytes and not a
            // copy.
            EXPECT_EQ(record.table.data(), file.data() + record.table_offset()) << r;
            EXPECT_EQ(table_text(record.table), table_text(expected.table)) << r;
            // A table keeps the transparent colour when entry 255 maps to itself; the one made
            // with 17 there must be reported as not keeping it.
            EXPECT_EQ(record.keeps_transparent, expected.table[255] == 255) << r;
            // Overridden exactly when a later record has the same number.
            const bool later = std::any_of(c.records.begin() + static_cast<std::ptrdiff_t>(r) + 1, c.records.end(),
                                           [&](const Record& other) { return other.number == expected.number; });
            EXPECT_EQ(record.overridden, later) << r;
        }
        // Runs over each value a number byte can have, so numbers without a record are checked as
        // well.
        for (int number = 0; number < 256; ++number) {
            // Each match overwrites the last, which leaves the final record of the number. For pal
            // 3 in the duplicate case that is index 2 with a count of 2; without a match it stays
            // -1, the value `in_effect` holds for an absent number.
            int last = -1;
            int count = 0;
            for (std::size_t r = 0; r < c.records.size(); ++r) {
                if (c.records[r].number != number) continue;
                last = static_cast<int>(r);
                ++count;
            }
            EXPECT_EQ(records.in_effect[static_cast<std::size_t>(number)], last) << number;
            EXPECT_EQ(records.records_of(number), count) << number;
            const SwapRecord* in_effect = records.record_in_effect(number);
            // The pointer must lead to the element inside `records.records` itself, or be null
            // when the number has no record.
            EXPECT_EQ(in_effect, last < 0 ? nullptr : &records.records[static_cast<std::size_t>(last)]) << number;
        }
        // The palettes start right behind the last record: at 1 for a file without records, at
        // 1029 for one with four.
        EXPECT_EQ(records.palettes.data(), file.data() + 1 + 257 * c.records.size());
        EXPECT_EQ(Bytes(records.palettes.begin(), records.palettes.end()), lookup_fixture::palettes());
        EXPECT_EQ(Bytes(records.trailing.begin(), records.trailing.end()), trailing_bytes(c.trailing));
    }
}

TEST(LookupRecords, TellsWhichNumbersAreDuplicated) {
    const Bytes file = lookup_file(
        {{9, table_of(1)}, {3, table_of(2)}, {9, table_of(3)}, {4, table_of(4)}, {3, table_of(5)}, {9, table_of(6)}});
    const LookupRecords records = parsed(file);
    // The result is in order of number and names each one once, although 9 comes first in the file
    // and occurs three times.
    EXPECT_EQ(records.duplicated_numbers(), (std::vector<int>{3, 9}));
    EXPECT_EQ(parsed(lookup_file(four_records())).duplicated_numbers(), std::vector<int>{3});
    EXPECT_TRUE(parsed(lookup_file({{1, table_of(1)}, {2, table_of(1)}})).duplicated_numbers().empty());
    // The third record of pal 9 is at index 5, so it starts at 1286.
    EXPECT_EQ(records.record_in_effect(9)->offset, 1 + 257 * 5u);
    // Numbers that do not fit in a byte are answered as absent and must not be used as an index.
    EXPECT_EQ(records.record_in_effect(-1), nullptr);
    EXPECT_EQ(records.record_in_effect(256), nullptr);
    EXPECT_EQ(records.records_of(300), 0);
}

TEST(LookupRecords, AFileShorterThanItsLayoutIsRefusedAsTheLayoutCheckRefusesIt) {
    // 1 count byte, 4 records of 257 bytes and 5 palettes of 768 make 4869, the size named in the
    // messages below. The cases cut it by one byte, down to the count alone, and right where the
    // palettes should start.
    const Bytes whole = lookup_file(four_records());
    const struct {
        Bytes file;
        const char* reason;
    } cases[] = {
        {{}, "is empty, but a LOOKUP.DAT starts with the number of its swap tables"},
        {Bytes(whole.begin(), whole.end() - 1),
         "holds 4868 bytes, fewer than the 4869 its layout needs (4 swap tables, then five palettes)"},
        {Bytes{4}, "holds 1 byte, fewer than the 4869 its layout needs (4 swap tables, then five palettes)"},
        {Bytes(whole.begin(), whole.begin() + 1 + 257 * 4), "holds 1029 bytes, fewer than the 4869 its layout needs "
                                                            "(4 swap tables, then five palettes)"},
    };
    for (const auto& c : cases) {
        const common::Result<LookupRecords> records = parse_lookup_records(c.file);
        ASSERT_FALSE(records.ok()) << c.file.size();
        EXPECT_EQ(records.failure().reason, c.reason);
        // The parser has to give the layout check's own words, so both ways of opening a short
        // file explain it alike.
        EXPECT_EQ(records.failure().reason, check_lookup_layout(c.file, c.file.size()).failure().reason);
        // The failure leaves its file field empty, so the reason has to make sense without a file
        // name.
        EXPECT_TRUE(records.failure().file.empty());
    }
}

TEST(LookupEdits, ReplacingWritesTheTableInEffectInPlaceAndNothingElse) {
    const Bytes trailing = trailing_bytes(33);
    const Bytes before = lookup_file(four_records(), trailing);
    const LookupRecords records = parsed(before);
    const SwapTable table = table_of(9);
    // Pal 3 is replaced at index 2, the later of its two records; index 0 is overridden and stays
    // as it was.
    const struct {
        int number;
        std::size_t replaced;  // which record
    } cases[] = {{3, 2}, {7, 1}, {9, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const common::Result<LookupEdit> edit = replace_swap_table(records, c.number, table);
        ASSERT_TRUE(edit.ok()) << edit.failure().reason;
        EXPECT_EQ(edit->kind, LookupEdit::Kind::in_place);
        // The edit begins at the table and not at the record, so the number byte in front of it is
        // not rewritten. For pal 3 this is 2 + 514 = 516.
        EXPECT_EQ(edit->offset, 2 + 257 * c.replaced);
        EXPECT_EQ(edit->swap_tables, 4);
        EXPECT_EQ(table_text(SwapTableView(edit->bytes.data(), 256)), table_text(table));
        ASSERT_EQ(edit->bytes.size(), 256u);

        // Applied to a copy, because `records` still points into `before` and serves the remaining
        // cases.
        Bytes after = before;
        apply_lookup_edit(after, *edit);
        std::vector<Record> expected = four_records();
        expected[c.replaced].table = table;
        // Compared with a file built afresh from the expected records, so a change to any other
        // byte, the trailing ones included, fails the test.
        EXPECT_EQ(after, lookup_file(expected, trailing));
        // put writes in place too when the number is there.
        const common::Result<LookupEdit> put = put_swap_table(records, c.number, table);
        ASSERT_TRUE(put.ok());
        EXPECT_EQ(put->kind, LookupEdit::Kind::in_place);
        EXPECT_EQ(put->offset, edit->offset);
    }
}

TEST(LookupEdits, AddingAppendsARecordAfterTheLastAndMovesThePalettes) {
    const SwapTable table = table_of(11, 0);  // written as given, entry 255 and all
    // Appending pal 7 to a file that has one is allowed and adds a second record. With 254 records
    // the new one brings the count to 255, the highest the first byte can hold.
    const struct {
        const char* name;
        std::vector<Record> records;
        std::size_t trailing;
        int number;
    } cases[] = {
        {"to a file without records", {}, 0, 21},
        {"a new number, bytes after the palettes", four_records(), 500, 25},
        {"a number already there, which the new record overrides", four_records(), 3, 7},
        {"the 255th record", std::vector<Record>(254, Record{5, table_of(1)}), 2, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes trailing = trailing_bytes(c.trailing);
        const Bytes file = lookup_file(c.records, trailing);
        const LookupRecords records = parsed(file);
        const common::Result<LookupEdit> edit = append_swap_table(records, c.number, table);
        ASSERT_TRUE(edit.ok()) << edit.failure().reason;
        EXPECT_EQ(edit->kind, LookupEdit::Kind::whole_file);
        EXPECT_EQ(edit->swap_tables, static_cast<int>(c.records.size()) + 1);
        std::vector<Record> expected = c.records;
        expected.push_back(Record{c.number, table});
        // The new record goes in before the palettes, which move up by 257 bytes with the trailing
        // bytes behind them.
        EXPECT_EQ(edit->bytes, lookup_file(expected, trailing));
        const LookupRecords after = parsed(edit->bytes);
        // The last record of a number is the one in effect, so the appended table must win over an
        // earlier one.
        EXPECT_EQ(after.record_in_effect(c.number), &after.records.back());
    }
    // put adds a number that is not there.
    const Bytes file = lookup_file(four_records());
    const LookupRecords records = parsed(file);
    // Pal 8 is absent from the four records, so put has to go the way of append and return the
    // whole file.
    const common::Result<LookupEdit> put = put_swap_table(records, 8, table);
    ASSERT_TRUE(put.ok());
    EXPECT_EQ(put->kind, LookupEdit::Kind::whole_file);
    std::vector<Record> expected = four_records();
    expected.push_back(Record{8, table});
    EXPECT_EQ(put->bytes, lookup_file(expected));
}

TEST(LookupEdits, RemovingTakesOutEveryRecordOfTheNumber) {
    const std::vector<Record> start = four_records();
    // `kept` lists the indexes that survive. Removing pal 3 takes out 0 and 2 together; taking out
    // just the one in effect would bring the overridden table back.
    const struct {
        int number;
        std::vector<std::size_t> kept;
    } cases[] = {{3, {1, 3}}, {7, {0, 2, 3}}, {9, {0, 1, 2}}};
    // The type is spelled out for both values because a braced list in a range-for needs one
    // common element type.
    for (const std::size_t trailing : {std::size_t{0}, std::size_t{70}}) {
        const Bytes file = lookup_file(start, trailing_bytes(trailing));
        const LookupRecords records = parsed(file);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.number) + " with " + std::to_string(trailing) + " bytes after the palettes");
            const common::Result<LookupEdit> edit = remove_swap_tables(records, c.number);
            ASSERT_TRUE(edit.ok()) << edit.failure().reason;
            EXPECT_EQ(edit->kind, LookupEdit::Kind::whole_file);
            EXPECT_EQ(edit->swap_tables, static_cast<int>(c.kept.size()));
            std::vector<Record> expected;
            // The surviving records keep their order, which decides the one in effect among
            // duplicates.
            for (std::size_t r : c.kept) expected.push_back(start[r]);
            EXPECT_EQ(edit->bytes, lookup_file(expected, trailing_bytes(trailing)));
        }
    }
    // The last record removed leaves the palettes alone.
    const Bytes one = lookup_file({{4, table_of(1)}});
    const common::Result<LookupEdit> last = remove_swap_tables(parsed(one), 4);
    ASSERT_TRUE(last.ok());
    // An empty table list is a valid result: the file is then a zero count followed by the
    // palettes.
    EXPECT_EQ(last->swap_tables, 0);
    EXPECT_EQ(last->bytes, lookup_file({}));
}

TEST(LookupEdits, RefusesNumbersOutsideOneTo255AFullFileAndNumbersNotThere) {
    const Bytes file = lookup_file(four_records());
    const LookupRecords records = parsed(file);
    // 255 records of the same number fill the count byte, so this file is full although it holds a
    // single pal number.
    const Bytes full_file = lookup_file(std::vector<Record>(255, Record{5, table_of(1)}));
    const LookupRecords full = parsed(full_file);
    const SwapTable table = table_of(2);
    using Edit = std::function<common::Result<LookupEdit>(const LookupRecords&, int)>;
    // The lambdas give the four edits one signature so that a single table of cases can drive
    // them; removal has no use for a table.
    const Edit replace = [&](const LookupRecords& file, int number) { return replace_swap_table(file, number, table); };
    const Edit append = [&](const LookupRecords& file, int number) { return append_swap_table(file, number, table); };
    const Edit put = [&](const LookupRecords& file, int number) { return put_swap_table(file, number, table); };
    const Edit remove = [](const LookupRecords& file, int number) { return remove_swap_tables(file, number); };
    const struct {
        const char* name;
        // Held by reference, which works because the functions and the records are locals that
        // outlive the cases.
        const Edit& edit;
        const LookupRecords& file;
        int number;
        const char* reason;
    } cases[] = {
        {"replace 0", replace, records, 0, "the pal number must be from 1 to 255, not 0"},
        {"append 0", append, records, 0, "the pal number must be from 1 to 255, not 0"},
        {"put 256", put, records, 256, "the pal number must be from 1 to 255, not 256"},
        {"remove -1", remove, records, -1, "the pal number must be from 1 to 255, not -1"},
        {"replace absent", replace, records, 8, "holds no swap table of pal 8"},
        {"remove absent", remove, records, 8, "holds no swap table of pal 8"},
        {"append to full", append, full, 6,
         "already holds 255 swap tables, the most its first byte can count: pal 6 cannot be added"},
        {"put to full", put, full, 6,
         "already holds 255 swap tables, the most its first byte can count: pal 6 cannot be added"},
    };
    // Edits are stricter than reading: a record numbered 0 can be parsed, but 0 is refused as the
    // target of an edit. The numbers 0, 256 and -1 stand just outside the range or below it.
    for (const auto& c : cases) {
        const common::Result<LookupEdit> edit = c.edit(c.file, c.number);
        ASSERT_FALSE(edit.ok()) << c.name;
        EXPECT_EQ(edit.failure().reason, c.reason) << c.name;
    }
    // A full file still takes a replacement of a number it has.
    const common::Result<LookupEdit> in_place = put_swap_table(full, 5, table);
    ASSERT_TRUE(in_place.ok());
    // An in-place write leaves the count alone, so being full does not matter. The record in
    // effect is the last of the 255, index 254, whose table starts at 65280.
    EXPECT_EQ(in_place->offset, 2 + 257 * 254u);
    // An empty optional means the number is accepted, so these two lines fix both ends of the
    // range as inclusive.
    EXPECT_TRUE(check_pal_number(1) == std::nullopt);
    EXPECT_TRUE(check_pal_number(255) == std::nullopt);
}

TEST(LookupEdits, TheTableOfANumberIsTheOneInEffect) {
    const Bytes file = lookup_file(four_records());
    const LookupRecords records = parsed(file);
    const common::Result<SwapTable> three = swap_table_of(records, 3);
    ASSERT_TRUE(three.ok());
    // The table from seed 3 belongs to the second pal 3 record; seed 1 would mean that the
    // overridden one was returned.
    EXPECT_EQ(*three, table_of(3));
    const common::Result<SwapTable> absent = swap_table_of(records, 5);
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.failure().reason, "holds no swap table of pal 5");
}
