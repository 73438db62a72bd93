/*
 * Carries out a planned change through game::make_change, which gets the mode, the plan and the
 * durability together, and for a dry run prints the change that comes back. file_to_change works
 * out the path such a change would write, as a list of one.
 */
#include "cli/game_change.h"

#include "game/game_file.h"
#include "game/named_palette.h"
#include "pictures/console_output.h"

namespace cli {

Status change_game_files(const Invocation& invocation, const Console& console, const game::ChangeTargets& targets,
                         const game::ChangePlanner& plan, os::Durability durability) {
    const game::ChangeMode mode = invocation.dry_run ? game::ChangeMode::dry_run : game::ChangeMode::apply;
    const common::Result<game::Change> change = game::make_change(targets, plan, mode, durability);
    if (!change) return change.failure();
    if (!invocation.dry_run) return std::nullopt;
    // A plan with no writes still succeeds: the report then ends "--dry-run: would change nothing;
    // nothing written".
    const std::string what = change->writes.empty() ? "change nothing" : game::describe_writes(change->writes);
    return pictures::write_to_console(console, change->description + "--dry-run: would " + what + "; nothing written\n");
}

common::Result<std::vector<std::string>> file_to_change(const game::GameInfo& game, const char* name,
                                                        std::optional<std::string_view> from) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    if (!file) return file.failure();
    return std::vector<std::string>{game::file_written(*file, name)};
}

}  // namespace cli
