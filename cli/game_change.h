// The command line's side of the one change step (game/change.h): a command plans its change,
// and this makes it under the update locks, or for --dry-run prints what it would change and
// then "--dry-run: would ...; nothing written", writing nothing (no file is even opened for
// writing).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "game/change.h"
#include "game/games.h"

namespace cli {

// Makes the change `plan` plans, as game::make_change does, or prints its description for
// --dry-run. `durability` as make_change takes it: the game files' own unless what is written
// can be made again.
Status change_game_files(const Invocation& invocation, const Console& console, const game::ChangeTargets& targets,
                         const game::ChangePlanner& plan, os::Durability durability = os::Durability::synced);

// The file that a change of the game file `name` writes: the loose file where it is found, or
// for an archive's member the loose file of its usual name beside the archive (game::file_written).
// Nothing is refused here: another program may make that loose file at any moment, and the plan,
// under the lock, finds it then and refuses what is to be refused (game::update_target).
common::Result<std::vector<std::string>> file_to_change(const game::GameInfo& game, const char* name,
                                                        std::optional<std::string_view> from);

}  // namespace cli
