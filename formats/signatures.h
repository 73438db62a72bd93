// The bytes that mark the formats' files, each written once here for the format's reader, its
// writer and the format table's row that detection goes by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace formats::signatures {

// May stand before the first line of a text file; the text readers pass over it.
inline constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

inline constexpr std::string_view png{"\x89PNG\r\n\x1a\n", 8};

// A RIFF file starts with "RIFF" and its size; a palette's form type follows the size.
inline constexpr std::string_view riff = "RIFF";
inline constexpr std::size_t riff_form_at = 8;
inline constexpr std::string_view riff_palette_form = "PAL ";

inline constexpr std::string_view jasc = "JASC-PAL";
inline constexpr std::string_view gimp = "GIMP Palette";

// An Adobe colour table with its colour count and transparent colour after the 768 bytes.
inline constexpr std::size_t act_with_count_size = 772;

// Whether `bytes` hold `text` at offset `at`; false when they end before it does.
inline bool holds_at(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view text) {
    if (at > bytes.size() || bytes.size() - at < text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

}  // namespace formats::signatures
