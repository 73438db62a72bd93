/*
 * Turns a plan's list of writes into changes on disk, in two passes, and wraps that in a loop of
 * lock, plan and compare. The names to lock come from a first guess; the plan made under those
 * locks then shows which files are really written. If the guess covers them the writes go ahead,
 * otherwise the plan is thrown away and the loop turns again with the plan's own names.
 */
#include "game/change.h"

#include <algorithm>
#include <optional>

#include "os/update_lock.h"

namespace game {

namespace {

// Sorted order is what std::includes in make_change relies on, and dropping duplicates names each
// file once for locking, even when a plan writes to it several times.
std::vector<std::string> sorted_names(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> targets_of(const Change& change) {
    std::vector<std::string> names;
    for (const GameWrite& write : change.writes) names.push_back(write.target);
    return sorted_names(std::move(names));
}

}  // namespace

common::Status apply_writes(const std::vector<GameWrite>& writes, os::Durability durability, WriteStage* failed_at) {
    WriteStage ignored{};
    WriteStage& stage = failed_at != nullptr ? *failed_at : ignored;
    stage = WriteStage::making;
    // Every new file first, complete and flushed beside the file it replaces: nothing is
    // replaced until all of them are.
    std::vector<std::optional<os::Replacement>> prepared(writes.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].kind != GameWrite::Kind::whole_file) continue;
        os::ReplacementFailure failure{};
        common::Result<os::Replacement> replacement =
            os::prepare_replacement(writes[i].target.c_str(), writes[i].bytes, durability, &failure);
        if (!replacement) {
            // Only a file that could not be made counts as making; other failures of preparation
            // are reported as writing, though no target has been replaced yet.
            stage = failure == os::ReplacementFailure::not_made ? WriteStage::making : WriteStage::writing;
            return replacement.failure();
        }
        prepared[i].emplace(std::move(*replacement));
    }
    stage = WriteStage::writing;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // An empty slot marks a write in place, since the first pass prepared whole files only. A
        // failure here stops the loop with the earlier writes already landed.
        const common::Status failure = prepared[i] ? prepared[i]->commit()
                                                     : os::write_at(writes[i].target, writes[i].offset, writes[i].bytes);
        if (failure) return failure;
    }
    return std::nullopt;
}

common::Result<Change> make_change(const ChangeTargets& targets, const ChangePlanner& plan, ChangeMode mode,
                                   os::Durability durability) {
    // A dry run reads as every reader does, without a lock.
    if (mode == ChangeMode::dry_run) return plan();
    if (!targets) {
        common::Result<Change> change = plan();
        if (!change) return change;
        if (common::Status failure = apply_writes(change->writes, durability)) return *failure;
        return change;
    }
    common::Result<std::vector<std::string>> first = targets();
    if (!first) return first.failure();
    std::vector<std::string> locked_names = sorted_names(std::move(*first));
    for (int turn = 0; turn < 3; ++turn) {
        const common::Result<std::vector<os::UpdateLock>> locks = os::lock_all_for_update(locked_names);
        if (!locks) return locks.failure();
        common::Result<Change> change = plan();
        if (!change) return change;
        std::vector<std::string> written = targets_of(*change);
        // With A locked and a plan writing A and B, this is false and the next turn locks both. A
        // plan without writes passes at once, as an empty set is included in any other.
        if (std::includes(locked_names.begin(), locked_names.end(), written.begin(), written.end())) {
            if (common::Status failure = apply_writes(change->writes, durability)) return *failure;
            return change;
        }
        // The names are replaced, not added to. This turn's locks leave scope before the next set
        // is taken, so that set is again locked as a whole.
        locked_names = std::move(written);
    }
    return common::failed(locked_names.empty() ? std::string() : locked_names.front(),
                          "was made or renamed again and again while it was being changed; try again");
}

std::string describe_writes(const std::vector<GameWrite>& writes) {
    std::string text;
    for (const GameWrite& write : writes) {
        if (!text.empty()) text += "; ";
        text += describe_game_write(write);
    }
    return text;
}

}  // namespace game
