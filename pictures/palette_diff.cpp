/*
 * Compares two palettes in two steps: palette_changes collects the colours whose bytes differ,
 * with their OKLab distance, and render_palette_diff turns that list into text. The renderer reads
 * the levels from the palettes again by each change's index, so it must be given the same two
 * palettes and the same levels as the list was made from.
 */
#include "pictures/palette_diff.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "formats/palette_text.h"
#include "tables/colour_space.h"

namespace pictures {

namespace {

// The lines are made by hand rather than by printf, which was most of a dry run's work for a
// palette whose every colour changes.

// `value` right-aligned in `width` columns.
void append_number(std::string& text, int value, int width) {
    char digits[16];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    const int length = error == std::errc() ? static_cast<int>(end - digits) : 0;
    // A number wider than the column is written whole: in width 3, 7 gets two blanks and 1234 gets
    // none.
    if (length < width) text.append(static_cast<std::size_t>(width - length), ' ');
    text.append(digits, static_cast<std::size_t>(length));
}

// Two digits from the low eight bits: 40 gives 2 and 8, so "28".
void append_hex(std::string& text, int value) {
    static constexpr char hex[] = "0123456789abcdef";
    text += hex[(value >> 4) & 15];
    text += hex[value & 15];
}

// "10 20 30 #28507a": the levels, then the colour as 8-bit formats write it.
void append_colour(std::string& text, const game::GamePalette& colours, int index, game::Levels levels) {
    const std::uint8_t* level = colours.bytes + 3 * index;
    // Six-bit levels end at 63, so two digits keep the columns aligned; the others may need three.
    const int width = levels == game::Levels::six_bit ? 2 : 3;
    for (int channel = 0; channel < 3; ++channel) {
        append_number(text, level[channel], width);
        text += ' ';
    }
    text += '#';
    for (int channel = 0; channel < 3; ++channel) append_hex(text, formats::level_to_text(level[channel], levels));
}

void append_distance(std::string& text, double distance) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, distance, std::chars_format::fixed, 3);
    if (error == std::errc()) text.append(digits, end);
}

}  // namespace

std::vector<ColourChange> palette_changes(const game::GamePalette& before, const game::GamePalette& after,
                                         game::Levels levels) {
    const tables::PalettePoints old_points = tables::palette_points(tables::Match::oklab, before, levels);
    const tables::PalettePoints new_points = tables::palette_points(tables::Match::oklab, after, levels);
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    std::vector<ColourChange> changes;
    for (int index = 0; index < game::palette_colours; ++index) {
        const std::uint8_t* a = before.bytes + 3 * index;
        const std::uint8_t* b = after.bytes + 3 * index;
        // The test is on the stored bytes, not on the distance, so a colour is listed however
        // small its dE.
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        // tables::distance leaves the distance squared, which is enough for comparing; dE needs
        // the root.
        changes.push_back({index, std::sqrt(tables::distance(weights, old_points[index], new_points[index]))});
    }
    return changes;
}

std::string render_palette_diff(const game::GamePalette& before, const game::GamePalette& after,
                                const std::vector<ColourChange>& changes, ShowStyle style, game::Levels levels) {
    std::string text;
    const ColourChange* largest = nullptr;
    // A guess at the length of each line, more where it has swatches; a longer text only costs
    // another allocation.
    text.reserve(changes.size() * (style == ShowStyle::plain ? 48 : 90) + 80);
    for (const ColourChange& change : changes) {
        if (style != ShowStyle::plain)
            text += swatch(before, change.index, style, 4, levels) + swatch(after, change.index, style, 4, levels) + " ";
        append_number(text, change.index, 3);
        text += ' ';
        append_colour(text, before, change.index, levels);
        text += " -> ";
        append_colour(text, after, change.index, levels);
        text += ' ';
        append_distance(text, change.distance);
        text += '\n';
        // Strictly greater, so of equal distances the first in the list is named.
        if (largest == nullptr || change.distance > largest->distance) largest = &change;
    }
    if (largest == nullptr) return text + "the palettes are the same\n";
    char summary[128];
    // The verb follows the count and the noun does not: "1 of 256 colours differs", "2 of 256
    // colours differ".
    std::snprintf(summary, sizeof summary, "%zu of %d colour%s differ%s; the largest dE is %.3f, at colour %d\n",
                  changes.size(), game::palette_colours, "s", changes.size() == 1 ? "s" : "", largest->distance,
                  largest->index);
    return text + summary;
}

}  // namespace pictures
