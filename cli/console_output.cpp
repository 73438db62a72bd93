#include "cli/console_output.h"

#include <cerrno>
#include <cstdio>

#include "cli/system_reason.h"

namespace cli {

Result write_to_console(const Console& console, std::span<const std::uint8_t> bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), console.out) != bytes.size() || std::fflush(console.out) != 0)
        return Failure{"standard output", system_reason(errno)};
    return std::nullopt;
}

Result write_to_console(const Console& console, std::string_view text) {
    return write_to_console(console, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace cli
