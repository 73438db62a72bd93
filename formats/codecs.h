// The readers and writers of each format, which the format table's rows name. Every reader takes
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

PaletteResult read_jasc(Bytes bytes);
PaletteResult read_gimp(Bytes bytes);
PaletteResult read_act(Bytes bytes);
PaletteResult read_riff(Bytes bytes);
PaletteResult read_raw(Bytes bytes);
PaletteResult read_vga(Bytes bytes);
PaletteResult read_hex(Bytes bytes);
PaletteResult read_paintnet(Bytes bytes);
PaletteResult read_png(Bytes bytes);

// Only the formats that carry a palette name take one.
std::vector<std::uint8_t> write_jasc(const game::GamePalette& colours);
std::vector<std::uint8_t> write_gimp(const game::GamePalette& colours, std::string_view name);
std::vector<std::uint8_t> write_act(const game::GamePalette& colours);
std::vector<std::uint8_t> write_riff(const game::GamePalette& colours);
std::vector<std::uint8_t> write_raw(const game::GamePalette& colours);
std::vector<std::uint8_t> write_vga(const game::GamePalette& colours);
std::vector<std::uint8_t> write_hex(const game::GamePalette& colours);
std::vector<std::uint8_t> write_paintnet(const game::GamePalette& colours, std::string_view name);
std::vector<std::uint8_t> write_png(const game::GamePalette& colours);

}  // namespace formats::codecs
