#include "cli/game_change.h"

#include "pictures/console_output.h"
#include "game/named_palette.h"
#include "os/update_lock.h"

namespace cli {

Status change_game_file(const Invocation& invocation, const Console& console, const LockName& lock_name,
                        const ChangePlan& plan) {
    if (invocation.dry_run) {
        // A dry run reads as every reader does, without the lock.
        const common::Result<GameChange> change = plan();
        if (!change) return change.failure();
        return write_to_console(console, change->description + "--dry-run: would " +
                                             game::describe_game_write(change->write) + "; nothing written\n");
    }
    common::Result<std::string> first = lock_name();
    if (!first) return first.failure();
    std::string target = std::move(*first);
    for (int turn = 0; turn < 3; ++turn) {
        common::Result<os::UpdateLock> lock = os::lock_for_update(target);
        if (!lock) return lock.failure();
        const common::Result<GameChange> change = plan();
        if (!change) return change.failure();
        if (change->write.target == target) return game::apply_game_write(change->write);
        target = change->write.target;
    }
    return Failure{target, "was made or renamed again and again while it was being changed; try again"};
}

common::Result<std::string> file_to_change(const game::GameInfo& game, const char* name,
                                           std::optional<std::string_view> from) {
    const common::Result<game::GameFile> file = game::locate_game_file(game, name, from);
    if (!file) return file.failure();
    return game::file_written(*file, name);
}

}  // namespace cli
