/*
 * Turns a LOOKUP.DAT edit into the write that carries it out, and compares the records before and
 * after an edit to say what would change.
 */
#include "game/lookup_write.h"

#include <algorithm>

namespace game {

GameWrite lookup_edit_write(const GameFile& file, std::string target, std::vector<std::uint8_t> bytes,
                            const LookupEdit& edit) {
    if (edit.kind == LookupEdit::Kind::in_place && changed_in_place(file))
        return in_place_write(std::move(target), edit.offset, edit.bytes);
    apply_lookup_edit(bytes, edit);
    return whole_file_write(std::move(target), std::move(bytes), !changed_in_place(file));
}

std::string describe_record_changes(const LookupRecords& before, const LookupRecords& after) {
    std::string text;
    // Counting starts at 0, though no edit may give a record that number, because a file can
    // already hold one.
    for (int number = 0; number < 256; ++number) {
        const int old_count = before.records_of(number), new_count = after.records_of(number);
        const std::string pal = "pal " + std::to_string(number) + " would be ";
        if (old_count == 0 && new_count > 0) {
            text += pal + "added\n";
        } else if (old_count > 0 && new_count == 0) {
            text += pal + "removed" + (old_count > 1 ? " (" + std::to_string(old_count) + " records)" : "") + "\n";
        } else if (old_count > 0) {
            // Both counts are above zero here, so a record is in effect on each side and neither
            // pointer is null. Both tables have 256 entries, so the comparison below stays inside
            // them.
            const SwapTableView old_table = before.record_in_effect(number)->table;
            const SwapTableView new_table = after.record_in_effect(number)->table;
            if (old_count != new_count || !std::equal(old_table.begin(), old_table.end(), new_table.begin()))
                text += pal + "replaced\n";
        }
    }
    return text.empty() ? "no swap table would change\n" : text;
}

}  // namespace game
