// Palettes and files for the format tests, made here byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/formats.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view text) { return {text.begin(), text.end()}; }
inline std::string text_of(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// A reader's or detection's result as the tests compare it: the value, or nothing; the reason it
// failed, or nothing when it did not.
template <class T>
std::optional<T> value_of(const common::Result<T>& result) {
    return result ? std::optional<T>(*result) : std::nullopt;
}
template <class T>
std::string reason_of(const common::Result<T>& result) {
    return result ? std::string() : result.failure().reason;
}

// A palette that holds every level 0 to 63 in every component, at a different colour in each,
// so that a format that swaps components or colours, or loses a bit, shows it.
inline game::GamePalette every_level_palette() {
    game::GamePalette colours{};
    for (int i = 0; i < game::palette_colours; ++i) {
        colours.bytes[3 * i] = static_cast<std::uint8_t>(i % 64);
        colours.bytes[3 * i + 1] = static_cast<std::uint8_t>((i * 5 + 17) % 64);
        colours.bytes[3 * i + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    return colours;
}

// `count` colour lines made by `line` from the colour's index.
template <class Line>
std::string lines(int count, Line line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line(i);
    return text;
}

}  // namespace fixtures
