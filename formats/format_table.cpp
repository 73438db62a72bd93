// The table of formats, and finding a format by its -f name or by a file name's extension.

#include <array>

#include "common/message_text.h"
#include "formats/formats.h"

namespace formats {

namespace {

constexpr std::array<FormatInfo, 9> table{{
    {Format::jasc, "jasc", ".pal", ".pal",
     "JASC-PAL text (.pal), as the interactive program writes and reads it"},
    {Format::gimp, "gimp", ".gpl", ".gpl", "GIMP palette (.gpl), also for Inkscape, Krita and Aseprite"},
    {Format::act, "act", ".act", ".act", "Adobe colour table (.act): 768 bytes of 8-bit RGB"},
    {Format::riff, "riff", ".pal", ".pal", "Microsoft RIFF palette (.pal, binary), 256 entries"},
    {Format::raw, "raw", ".raw", ".raw .pal", "768 bytes of 8-bit RGB (.raw)"},
    {Format::vga, "vga", ".dat", ".dat .vga", "768 bytes of 6-bit RGB, as the game files hold them (.dat)"},
    {Format::hex, "hex", ".hex", ".hex", "one rrggbb per line (.hex, Lospec)"},
    {Format::paintnet, "paintnet", ".txt", ".txt", "Paint.NET palette (.txt): FFrrggbb per line"},
    {Format::png, "png", ".png", ".png",
     "indexed PNG of 16 x 16 swatches whose palette is the palette (.png)"},
}};

// The extension of the last component of a file name, with its dot, or empty.
std::string_view extension_of(std::string_view file_name) {
    const std::size_t slash = file_name.find_last_of("/\\");
    if (slash != std::string_view::npos) file_name.remove_prefix(slash + 1);
    const std::size_t dot = file_name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return file_name.substr(dot);
}

bool lists_extension(std::string_view extensions, std::string_view extension) {
    while (!extensions.empty()) {
        const std::size_t space = extensions.find(' ');
        if (common::same_ignoring_case(extensions.substr(0, space), extension)) return true;
        if (space == std::string_view::npos) break;
        extensions.remove_prefix(space + 1);
    }
    return false;
}

}  // namespace

std::span<const FormatInfo> format_table() { return table; }

const FormatInfo& format_info(Format format) {
    for (const FormatInfo& info : table)
        if (info.format == format) return info;
    return table.front();
}

std::optional<Format> format_by_name(std::string_view name) {
    for (const FormatInfo& info : table)
        if (common::same_ignoring_case(info.name, name)) return info.format;
    return std::nullopt;
}

std::optional<Format> format_by_extension(std::string_view file_name) {
    const std::string_view extension = extension_of(file_name);
    if (extension.empty()) return std::nullopt;
    std::optional<Format> found;
    for (const FormatInfo& info : table) {
        if (!lists_extension(info.extensions, extension)) continue;
        if (found) return std::nullopt;  // shared by more than one format
        found = info.format;
    }
    return found;
}


}  // namespace formats
