/*
 * Recognises a remap by its -f value or its file name's ending, and copies its bytes into a swap
 * table.
 */
#include "formats/remap.h"

#include <algorithm>
#include <string>

#include "common/byte_count.h"
#include "common/message_text.h"

namespace formats {

bool is_remap_name(std::string_view name) { return common::same_ignoring_case(name, remap_name); }

bool named_as_remap(std::string_view file_name) {
    constexpr std::string_view extension = remap_extension;
    // The strict comparison refuses a bare ".rmp" and keeps the subtraction from wrapping; "a.rmp"
    // has 5 characters, so the 4 from offset 1 are compared.
    return file_name.size() > extension.size() &&
           common::same_ignoring_case(file_name.substr(file_name.size() - extension.size()), extension);
}

common::Result<game::SwapTable> read_remap(std::span<const std::uint8_t> bytes) {
    // The copy below has no bound of its own, so this check keeps it inside the table.
    if (bytes.size() != remap_bytes)
        return common::failed("holds " + common::byte_count(bytes.size()) + ", not the " + std::to_string(remap_bytes) +
                              " of a swap table");
    game::SwapTable table;
    std::copy(bytes.begin(), bytes.end(), table.begin());
    return table;
}

}  // namespace formats
