/*
 * Looks palettes up by name in a caller's table and builds name lists and output file names from
 * its entries; the pointer returned by a lookup points into that table.
 */
#include "game/palettes.h"

#include <cctype>

#include "common/message_text.h"

namespace game {

const PaletteInfo* palette_by_name(std::span<const PaletteInfo> palettes, std::string_view name) {
    for (const PaletteInfo& palette : palettes)
        if (common::same_ignoring_case(palette.name, name)) return &palette;
    return nullptr;
}

std::string palette_name_list(std::span<const PaletteInfo> palettes) {
    std::string list;
    for (const PaletteInfo& palette : palettes) {
        if (!list.empty()) list += ", ";
        list += palette.name;
    }
    return list;
}

std::string default_output_name(const PaletteInfo& palette, std::string_view extension) {
    std::string_view usual = palette.default_file_name;
    // A name without a dot is kept whole, because substr cuts the npos from rfind down to the
    // length.
    std::string name(usual.substr(0, usual.rfind('.')));
    for (char c : extension) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace game
