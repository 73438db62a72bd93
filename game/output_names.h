// The names an output file (of extract, convert, swap extract, tile extract, and the interactive
// extraction) may not have: the file its content is read from, and the data files of the game in
// hand, which that game would load as its own. Elsewhere a game's file name is an ordinary name
// (water.pal in a Duke Nukem 3D directory), unless a file of that name is there that its content
// shows to be some game's data.
#pragma once

#include <optional>
#include <string>

#include "game/file_kind.h"
#include "game/games.h"

namespace game {

struct OutputRefusal {
    enum class Why : std::uint8_t {
        replaces_source,  // it is the very file the output's content is read from
        game_file,        // it names one of the game's data files
        data_there,       // a file of that name is there, and its content is a game's data
    };
    Why why;
    FileKind kind;  // of the game file it names, or of the file there; unknown for replaces_source
};

// Why an output may not be written as `output` when its content is read from `source`, for the
// game `game` (null when it cannot be told: then every game's file names are refused); nothing
// when it may. Reads at most kind_bytes of a file already there under a game file's name.
std::optional<OutputRefusal> check_output_name(const GameInfo* game, const std::string& output,
                                               const std::string& source);

}  // namespace game
