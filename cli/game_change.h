// The one step by which a command changes a game file: under the file's update lock it reads the
// file again and plans the write, then makes it; with --dry-run it plans the same write without
// any lock and prints what it would change instead, writing nothing (the game file is not even
// opened for writing).
//
// A command adopts it in two parts:
// - the file it writes, found before the lock (file_to_change, or its own rule for a file it
//   may create), which names the lock; a dry run, which takes no lock, never asks for it;
// - a plan, run once the lock is held (or at once for a dry run), that finds and reads the game
//   file again, checks everything, builds the new bytes and says in words what they change.
// Everything the plan reads is read under the lock, so a program that changed the file just
// before is never overwritten with what it had replaced.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "game/game_write.h"
#include "game/games.h"

namespace cli {

struct GameChange {
    game::GameWrite write;
    std::string description;  // what --dry-run prints before its last line, each line ending in "\n"
};

using ChangePlan = std::function<common::Result<GameChange>()>;
using LockName = std::function<common::Result<std::string>()>;

// Runs `plan` and makes its write holding os::lock_for_update of the file `lock_name` gives,
// or for --dry-run prints its description and then "--dry-run: would WRITE; nothing written"
// (game::describe_game_write). A plan that finds it writes another file (one made or renamed
// meanwhile) is run again under that file's lock.
Status change_game_file(const Invocation& invocation, const Console& console, const LockName& lock_name,
                        const ChangePlan& plan);

// The file that a change of the game file `name` writes: the loose file where it is found, or
// for an archive's member the loose file of its usual name (game::file_written). Nothing is
// refused here: another program may make that loose file at any moment, and the plan, under the
// lock, finds it then and refuses what is to be refused (game::update_target).
common::Result<std::string> file_to_change(const game::GameInfo& game, const char* name,
                                           std::optional<std::string_view> from);

}  // namespace cli
