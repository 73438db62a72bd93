/*
 * Moves palettes between files, standard output and memory, reporting a failure as a file name
 * with a reason and success as an empty Result. Reading goes from bytes to format to colours;
 * writing takes bytes that are already encoded and chooses between the console and an atomic file
 * write by the output name. The check against overwriting the source is separate: write_output
 * does not make it, so a command must call refuse_replacing first.
 */
#include "cli/palette_io.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "palette/files.h"

namespace cli {

std::string system_reason(int error_number, const char* otherwise) {
    return error_number != 0 ? std::strerror(error_number) : otherwise;
}

Result write_to_console(const Console& console, std::span<const std::uint8_t> bytes) {
    // A short write need not set errno, so it is cleared first; otherwise an older error could be
    // given as the reason. Still zero afterwards, it makes system_reason use its fallback words.
    errno = 0;
    // The flush belongs to the test: fwrite may only fill the buffer, and a full disk then shows
    // at the flush.
    if (std::fwrite(bytes.data(), 1, bytes.size(), console.out) != bytes.size() || std::fflush(console.out) != 0)
        return Failure{"standard output", system_reason(errno)};
    return std::nullopt;
}

Result write_to_console(const Console& console, std::string_view text) {
    return write_to_console(console, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Result read_palette_file(const std::string& name, std::optional<formats::Format> format,
                         palette::GamePalette& colours) {
    std::vector<std::uint8_t> bytes;
    if (std::string reason = palette::read_whole_file(name.c_str(), bytes); !reason.empty())
        return Failure{name, reason};
    if (!format) {
        const formats::Detection detection = formats::detect_format(bytes, name);
        if (!detection.format) return Failure{name, detection.error};
        format = detection.format;
    }
    formats::PaletteRead read = formats::read_palette(*format, bytes);
    if (!read.ok()) return Failure{name, read.error};
    // Assigned after the last check, so a failed read leaves the caller's colours as they were.
    colours = read.colours;
    return std::nullopt;
}

formats::Format output_format(const std::string& output, std::optional<formats::Format> format) {
    if (format) return *format;
    if (output != standard_output_name)
        if (const std::optional<formats::Format> named = formats::format_by_extension(output)) return *named;
    return formats::Format::jasc;
}

Result refuse_replacing(const std::string& output, const std::string& source) {
    if (output != standard_output_name && palette::is_same_file(output.c_str(), source.c_str()))
        return Failure{output, "is the file the palette is read from; give the output another name"};
    return std::nullopt;
}

Result write_output(const std::string& output, std::span<const std::uint8_t> bytes, const Console& console) {
    if (bytes.empty()) return Failure{output, "the palette could not be encoded"};
    if (output == standard_output_name) return write_to_console(console, bytes);
    if (std::string reason = palette::write_file_atomically(output.c_str(), bytes); !reason.empty())
        return Failure{output, reason};
    return std::nullopt;
}

}  // namespace cli
