/*
 * Writes and flushes in one step, so that a failure held back by buffering is reported here; text
 * goes through the byte form.
 */
#include "pictures/console_output.h"

#include <cerrno>
#include <cstdio>

namespace pictures {

common::Status write_to_console(const Console& console, std::span<const std::uint8_t> bytes) {
    // So that an earlier call's error is not reported as this one's.
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), console.out) != bytes.size() || std::fflush(console.out) != 0)
        return common::Failure{"standard output", common::last_system_reason()};
    return std::nullopt;
}

common::Status write_to_console(const Console& console, std::string_view text) {
    return write_to_console(console, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}


}  // namespace pictures
