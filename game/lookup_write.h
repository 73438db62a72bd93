// What the commands that add, replace and remove LOOKUP.DAT's swap tables write, and what their
// dry runs say: the write of an edit (lookup_records.h) as one GameWrite, and the records it
// changes by pal number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/game_file.h"
#include "game/game_write.h"
#include "game/lookup_records.h"

namespace game {

// The write that makes `edit` of the game file `file`, whose whole bytes are `bytes`, into
// `target` (update_target's): the edit's bytes in place where the edit is in place and the file
// is loose; a whole new file where it is whole; for a member of an archive, always a whole new
// loose copy with the edit made in it.
GameWrite lookup_edit_write(const GameFile& file, std::string target, std::vector<std::uint8_t> bytes,
                            const LookupEdit& edit);

// The records an edit changes, one line each, by pal number, lowest first: "pal 30 would be
// added", "pal 21 would be replaced", "pal 5 would be removed (2 records)"; "no swap table would
// change" for none. A number whose table in effect stays but whose records change in number
// (a record added after one of the same table) is replaced too.
std::string describe_record_changes(const LookupRecords& before, const LookupRecords& after);

}  // namespace game
