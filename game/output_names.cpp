/*
 * Checks a proposed output name against its source and the games' data files, going to the disk's
 * content only when the name alone does not settle it.
 */
#include "game/output_names.h"

#include "game/game_file.h"
#include "os/files.h"

namespace game {

std::optional<OutputRefusal> check_output_name(const GameInfo* game, const std::string& output,
                                               const std::string& source) {
    // Tested first, so a game file written onto itself is reported as replaces_source, not as
    // game_file.
    if (os::is_same_file(output.c_str(), source.c_str()))
        return OutputRefusal{OutputRefusal::Why::replaces_source, FileKind::unknown};
    const std::optional<FileKind> named = game != nullptr ? kind_of_game_file_name(*game, output) : kind_of_name(output);
    if (named) return OutputRefusal{OutputRefusal::Why::game_file, *named};
    // Another game's file name: refused only where a file of it is there, holding such data.
    if (!kind_of_name(output)) return std::nullopt;
    if (!os::may_exist(output.c_str())) return std::nullopt;
    const common::Result<GameFile> there = loose_game_file(output);
    // A file that cannot be found or identified does not block the output.
    if (!there) return std::nullopt;
    const common::Result<FileKind> kind = kind_of_file(*there);
    if (!kind || *kind == FileKind::unknown) return std::nullopt;
    return OutputRefusal{OutputRefusal::Why::data_there, *kind};
}

}  // namespace game
