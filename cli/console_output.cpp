/*
 * Sends a command's output to the console and picks how colours appear there.
 */
#include "cli/console_output.h"

#include <cerrno>
#include <cstdio>

namespace cli {

Status write_to_console(const Console& console, std::span<const std::uint8_t> bytes) {
    // Cleared so that an error left by an earlier call is not reported as this one's.
    errno = 0;
    // Buffered bytes may fail only when flushed, so both results count.
    if (std::fwrite(bytes.data(), 1, bytes.size(), console.out) != bytes.size() || std::fflush(console.out) != 0)
        return Failure{"standard output", common::last_system_reason()};
    return std::nullopt;
}

Status write_to_console(const Console& console, std::string_view text) {
    return write_to_console(console, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

ShowStyle show_style(const Console& console) {
    if (!console.out_is_terminal || !console.colour_allowed) return ShowStyle::plain;
    return console.true_colour ? ShowStyle::true_colour : ShowStyle::xterm_256;
}

}  // namespace cli
