// Writing a command's output file (OUT): whole to a temporary file and renamed, or to standard
// output for "-"; and the names an output may not have.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "formats/formats.h"
#include "game/games.h"

namespace cli {

inline constexpr char standard_output_name[] = "-";

// What an output file holds, for the words of a refusal.
enum class OutputOf : std::uint8_t { palette, tile };

// Refuses an output that would replace the file its palette (or tile) is read from, or one of the
// data files of `game` (the game in hand; null when it cannot be told), or a file there that its
// content and name show to be some game's data, before anything is written: the reason names
// the kind of file it is (game/output_names.h).
Status refuse_replacing(const game::GameInfo* game, const std::string& output, const std::string& source,
                        OutputOf what = OutputOf::palette);

// Writes the file encoded to `output`, or to the console's output for "-"; an encoder's failure
// leaves OUT as it was.
Status write_output(const std::string& output, const formats::EncodedFile& encoded, const Console& console);

// --from or --to as the game's readers take it: no name for the current directory's files.
inline std::optional<std::string_view> optional_name(const std::string& option) {
    if (option.empty()) return std::nullopt;
    return option;
}

}  // namespace cli
