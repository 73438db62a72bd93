// The readers and writers of each format, which the format table's rows name. They work on the
// 8-bit levels the file holds (FileColours). Every reader takes
// the whole file as a span and looks at nothing outside it; none allocates by a count that the
// file gives. The PNG codec is libpng on most systems, the Windows Imaging Component in the
// Windows build.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/formats.h"

namespace formats::codecs {

using Bytes = std::span<const std::uint8_t>;

FileColoursResult read_jasc(Bytes bytes);
FileColoursResult read_gimp(Bytes bytes);
FileColoursResult read_act(Bytes bytes);
FileColoursResult read_riff(Bytes bytes);
FileColoursResult read_raw(Bytes bytes);
FileColoursResult read_vga(Bytes bytes);
FileColoursResult read_hex(Bytes bytes);
FileColoursResult read_paintnet(Bytes bytes);
FileColoursResult read_png(Bytes bytes);

// Only the formats that carry a palette name take one.
std::vector<std::uint8_t> write_jasc(const FileColours& colours);
std::vector<std::uint8_t> write_gimp(const FileColours& colours, std::string_view name);
std::vector<std::uint8_t> write_act(const FileColours& colours);
std::vector<std::uint8_t> write_riff(const FileColours& colours);
std::vector<std::uint8_t> write_raw(const FileColours& colours);
std::vector<std::uint8_t> write_vga(const FileColours& colours);
std::vector<std::uint8_t> write_hex(const FileColours& colours);
std::vector<std::uint8_t> write_paintnet(const FileColours& colours, std::string_view name);
common::Result<std::vector<std::uint8_t>> write_png(const FileColours& colours);

}  // namespace formats::codecs
