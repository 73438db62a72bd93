// The write of a LOOKUP.DAT edit and what a dry run says it changes.
#include <gtest/gtest.h>

#include "game/lookup_write.h"
#include "lookup_fixture.h"

namespace {

using lookup_fixture::Bytes;
using lookup_fixture::lookup_file;
using lookup_fixture::table_of;

// For bytes that are known to parse: the result is dereferenced whatever the expectation finds,
// since a gtest ASSERT cannot be used in a function that returns a value.
game::LookupRecords parsed(const Bytes& bytes) {
    common::Result<game::LookupRecords> records = game::parse_lookup_records(bytes);
    EXPECT_TRUE(records.ok());
    return *records;
}

const game::GameFile loose{"LOOKUP.DAT", {}, 0, 0};
const game::GameFile member{"DUKE3D.GRP", "LOOKUP.DAT", 4096, 0};

TEST(LookupEditWrite, IsInPlaceOnlyForAnInPlaceEditOfALooseFile) {
    const Bytes file = lookup_file({{1, table_of(1)}, {2, table_of(2)}});
    const game::LookupRecords records = parsed(file);
    const game::LookupEdit replace = *game::replace_swap_table(records, 2, table_of(9));
    const game::LookupEdit append = *game::append_swap_table(records, 7, table_of(7));

    const game::GameWrite in_place = game::lookup_edit_write(loose, "LOOKUP.DAT", file, replace);
    EXPECT_EQ(in_place.kind, game::GameWrite::Kind::in_place);
    // The count byte, the 257 bytes of the first record (its number and 256 entries) and the
    // second record's own number come first, so the table of pal 2 starts at 259.
    EXPECT_EQ(in_place.offset, 1 + 257 + 1u);
    EXPECT_EQ(in_place.bytes, replace.bytes);

    // The same edit of an archive's member: the whole copy, with the table in it.
    Bytes expected = file;
    game::apply_lookup_edit(expected, replace);
    const game::GameWrite copy = game::lookup_edit_write(member, "LOOKUP.DAT", file, replace);
    EXPECT_EQ(copy.kind, game::GameWrite::Kind::whole_file);
    EXPECT_TRUE(copy.creates);
    EXPECT_EQ(copy.bytes, expected);

    // Appending makes the file longer, so this edit's bytes are already the whole new file, where
    // those of the replacement are one table.
    const game::GameWrite whole = game::lookup_edit_write(loose, "LOOKUP.DAT", file, append);
    EXPECT_EQ(whole.kind, game::GameWrite::Kind::whole_file);
    EXPECT_FALSE(whole.creates);
    EXPECT_EQ(whole.bytes, append.bytes);
}

TEST(RecordChanges, NameTheNumbersAddedReplacedAndRemoved) {
    // Pal 5 stands twice, so that removing it has to take out both records and count them.
    const Bytes file = lookup_file({{1, table_of(1)}, {2, table_of(2)}, {5, table_of(5)}, {5, table_of(6)}});
    const game::LookupRecords records = parsed(file);
    struct Case {
        const char* what;
        game::LookupEdit edit;
        std::string said;
    };
    // The last case appends a table equal to the one pal 1 already has. It still counts as a
    // change, because pal 1 goes from one record to two.
    const Case cases[] = {
        {"a number added", *game::append_swap_table(records, 30, table_of(3)), "pal 30 would be added\n"},
        {"a table replaced", *game::replace_swap_table(records, 2, table_of(8)), "pal 2 would be replaced\n"},
        {"the same table put again", *game::replace_swap_table(records, 1, table_of(1)), "no swap table would change\n"},
        {"both records of a number removed", *game::remove_swap_tables(records, 5), "pal 5 would be removed (2 records)\n"},
        {"a second record of a number", *game::append_swap_table(records, 1, table_of(1)), "pal 1 would be replaced\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each edit was made from the original records, so each is applied to a fresh copy of the
        // file.
        Bytes after = file;
        game::apply_lookup_edit(after, c.edit);
        EXPECT_EQ(game::describe_record_changes(records, parsed(after)), c.said);
    }
}

}  // namespace
