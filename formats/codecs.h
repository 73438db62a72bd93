// The readers and writers of each format, which read_palette and write_palette choose between.
// Every reader takes the whole file as a span and looks at nothing outside it; none allocates
// by a count that the file gives.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/formats.h"

namespace formats::codecs {

using Bytes = std::span<const std::uint8_t>;

PaletteRead read_jasc(Bytes bytes);
std::vector<std::uint8_t> write_jasc(const game::GamePalette& colours);

PaletteRead read_gimp(Bytes bytes);
std::vector<std::uint8_t> write_gimp(const game::GamePalette& colours, std::string_view name);

PaletteRead read_act(Bytes bytes);
std::vector<std::uint8_t> write_act(const game::GamePalette& colours);

PaletteRead read_raw(Bytes bytes);
std::vector<std::uint8_t> write_raw(const game::GamePalette& colours);

PaletteRead read_vga(Bytes bytes);
std::vector<std::uint8_t> write_vga(const game::GamePalette& colours);

PaletteRead read_riff(Bytes bytes);
std::vector<std::uint8_t> write_riff(const game::GamePalette& colours);

PaletteRead read_hex(Bytes bytes);
std::vector<std::uint8_t> write_hex(const game::GamePalette& colours);

PaletteRead read_paintnet(Bytes bytes);
std::vector<std::uint8_t> write_paintnet(const game::GamePalette& colours, std::string_view name);

// libpng on most systems, the Windows Imaging Component in the Windows build.
PaletteRead read_png(Bytes bytes);
std::vector<std::uint8_t> write_png(const game::GamePalette& colours);

}  // namespace formats::codecs
