/*
 * Builds a plan for one file write and puts a plan into words for a dry run; both kinds share one
 * struct, and `kind` decides how its other fields are read.
 */
#include "game/game_write.h"

#include "common/byte_count.h"

namespace game {

GameWrite in_place_write(std::string target, std::uint64_t offset, std::vector<std::uint8_t> replacement) {
    // The closing false is `creates`, which describe_game_write does not look at for this kind.
    return GameWrite{std::move(target), GameWrite::Kind::in_place, offset, std::move(replacement), false};
}

GameWrite whole_file_write(std::string target, std::vector<std::uint8_t> bytes, bool creates) {
    return GameWrite{std::move(target), GameWrite::Kind::whole_file, 0, std::move(bytes), creates};
}

std::string describe_game_write(const GameWrite& write) {
    if (write.kind == GameWrite::Kind::in_place)
        return "write " + common::byte_count(write.bytes.size()) + " at " + std::to_string(write.offset) + " of " +
               write.target + ", every other byte as it is";
    if (write.creates) return "create " + write.target + ", a file of " + common::byte_count(write.bytes.size());
    return "replace " + write.target + " with a new file of " + common::byte_count(write.bytes.size());
}

}  // namespace game
