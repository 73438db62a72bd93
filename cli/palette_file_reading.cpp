#include "cli/palette_file_reading.h"

#include <cstdint>
#include <vector>

#include "game/files.h"

namespace cli {

common::Result<game::GamePalette> read_palette_file(const std::string& name, std::optional<formats::Format> format,
                                                    std::string_view format_option) {
    std::vector<std::uint8_t> bytes;
    if (common::Status failure = game::read_whole_file(name.c_str(), bytes)) return *failure;
    if (!format) {
        const formats::Detection detection = formats::detect_format(bytes, name, format_option);
        if (!detection.format) return common::failed(name, detection.error);
        format = detection.format;
    }
    formats::PaletteRead read = formats::read_palette(*format, bytes);
    if (!read.ok()) return common::failed(name, read.error);
    return read.colours;
}

}  // namespace cli
