#include "game/game_write.h"

#include <cerrno>
#include <span>

#include "common/byte_count.h"
#include "os/files.h"
#include "game/game_stores.h"

namespace game {

GameWrite in_place_write(std::string target, std::uint64_t offset, std::vector<std::uint8_t> replacement) {
    return GameWrite{std::move(target), GameWrite::Kind::in_place, offset, std::move(replacement), false};
}

GameWrite whole_file_write(std::string target, std::vector<std::uint8_t> bytes, bool creates) {
    return GameWrite{std::move(target), GameWrite::Kind::whole_file, 0, std::move(bytes), creates};
}

common::Status apply_game_write(const GameWrite& write) {
    if (write.kind == GameWrite::Kind::whole_file) return os::write_file_atomically(write.target.c_str(), write.bytes);
    errno = 0;
    os::FileHandle file(open_unbuffered(write.target.c_str(), "r+b"));
    if (!file.is_open())
        return common::failed(write.target, common::last_system_reason("cannot be opened for writing"));
    errno = 0;
    const bool written = write_bytes_at(file.file, static_cast<long>(write.offset), write.bytes);
    const int write_error = errno;
    errno = 0;
    const bool closed = file.close();
    if (!written) return common::failed(write.target, common::system_reason(write_error, "could not be written"));
    if (!closed) return common::failed(write.target, common::last_system_reason("could not be written"));
    return std::nullopt;
}

std::string describe_game_write(const GameWrite& write) {
    if (write.kind == GameWrite::Kind::in_place)
        return "write " + common::byte_count(write.bytes.size()) + " at " + std::to_string(write.offset) + " of " +
               write.target + ", every other byte as it is";
    if (write.creates) return "create " + write.target + ", a file of " + common::byte_count(write.bytes.size());
    return "replace " + write.target + " with a new file of " + common::byte_count(write.bytes.size());
}

}  // namespace game
