// The one step by which anything changes a file: the game's files of every game, and the files
// the program makes from them. Every operation plans its change whole before anything is
// written (the reads it made, the writes it would make); this step then either makes the writes
// or, for a dry run, leaves them as a description.
//
// A change is made in four parts:
// - the files it writes are found first, cheaply, to name the update locks (a dry run takes no
//   lock and never asks for them);
// - the locks are taken, every one, in the order of the files' names, so that two changes of
//   overlapping files never wait for each other;
// - the plan runs under them: it finds and reads every file again, checks everything and builds
//   the new bytes, so a program that changed a file just before is never overwritten with what
//   it had replaced. A plan that finds it writes other files (one made or renamed meanwhile) is
//   run again under their locks;
// - the writes are made: every whole file is written to a temporary file beside it and flushed
//   before the first is renamed, so that a failure before the renames changes nothing; then they
//   are renamed, and the writes in place made, in the plan's order. A plan orders its files so
//   that the game still loads after each rename (the tables before the palette).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/failure.h"
#include "game/game_write.h"
#include "os/files.h"

namespace game {

struct Change {
    std::vector<GameWrite> writes;  // in the order they land; none for a change that changes nothing
    std::string description;        // what a dry run says before its last line, each line ending "\n"
};

enum class ChangeMode : std::uint8_t { apply, dry_run };

// Finds and reads every file, checks everything and builds the change.
using ChangePlanner = std::function<common::Result<Change>()>;

// The files a change will write, as far as they can be told before the lock: the lock's names.
// Null for a change of files that are no game's (a palette file extracted, a mod packed), which
// takes no lock: nothing else of the program changes them in place.
using ChangeTargets = std::function<common::Result<std::vector<std::string>>()>;

// Plans the change, under the update lock of every file it writes when it is applied, and makes
// its writes; for a dry run plans it without a lock and writes nothing. Gives the change planned.
// `durability` is the game files' own (synced) unless the files written are outputs that can be
// made again.
common::Result<Change> make_change(const ChangeTargets& targets, const ChangePlanner& plan, ChangeMode mode,
                                   os::Durability durability = os::Durability::synced);

// Where a change's writes failed: a new file could not be made at all (nothing was written), or
// its bytes could not be written, into the new file or into the file itself.
enum class WriteStage : std::uint8_t { making, writing };

// A change's writes made, in the way make_change makes them, without a lock or a plan: for the
// files of no game, which take no lock. `failed_at`, where given, says where a failure came.
common::Status apply_writes(const std::vector<GameWrite>& writes, os::Durability durability = os::Durability::synced,
                            WriteStage* failed_at = nullptr);

// What the change would do, for a dry run: each write as describe_game_write says it, joined by
// "; " ("replace NORMAL.PLU with a new file of 16,384 bytes; replace BLOOD.PAL with ...").
std::string describe_writes(const std::vector<GameWrite>& writes);

}  // namespace game
