#include "game/palettes.h"

#include <cctype>

#include "common/message_text.h"

namespace game {

const PaletteInfo* palette_by_name(std::string_view name) {
    for (const PaletteInfo& palette : palette_table)
        if (common::same_ignoring_case(palette.name, name)) return &palette;
    return nullptr;
}

std::string palette_name_list() {
    std::string list;
    for (const PaletteInfo& palette : palette_table) {
        if (!list.empty()) list += ", ";
        list += palette.name;
    }
    return list;
}

std::string default_output_name(const PaletteInfo& palette, std::string_view extension) {
    std::string_view usual = palette.default_file_name;
    std::string name(usual.substr(0, usual.rfind('.')));
    for (char c : extension) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool names_game_data_file(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (const char* name : game_data_files)
        if (common::same_ignoring_case(leaf, name)) return true;
    return false;
}

}  // namespace game
