/*
 * Compares two game palettes colour by colour and words the result as text. palette_changes lists
 * the colours whose stored levels differ, each with its distance in Oklab, and render_palette_diff
 * prints that list. The renderer reads the colours again from the same two palettes by index, so
 * it must be given the pair the list was made from.
 */
#include "cli/palette_diff.h"

#include <cmath>
#include <cstdio>

#include "game/palette_text.h"
#include "tables/colour_space.h"

namespace cli {

namespace {

// "10 20 30 #28507a": the levels, then the colour as 8-bit formats write it.
std::string colour_text(const game::GamePalette& colours, int index) {
    // Each colour takes three bytes in a row: colour 10 starts at byte 30.
    const std::uint8_t* levels = colours.bytes + 3 * index;
    char text[48];
    std::snprintf(text, sizeof text, "%2d %2d %2d #%02x%02x%02x", levels[0], levels[1], levels[2],
                  game::game_to_text(levels[0]), game::game_to_text(levels[1]), game::game_to_text(levels[2]));
    return text;
}

}  // namespace

std::vector<ColourChange> palette_changes(const game::GamePalette& before, const game::GamePalette& after) {
    const tables::PalettePoints old_points = tables::palette_points(tables::Match::oklab, before);
    const tables::PalettePoints new_points = tables::palette_points(tables::Match::oklab, after);
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    std::vector<ColourChange> changes;
    for (int index = 0; index < game::palette_colours; ++index) {
        const std::uint8_t* a = before.bytes + 3 * index;
        const std::uint8_t* b = after.bytes + 3 * index;
        // Equality is judged on the stored levels and not on the computed distance, so no rounding
        // in the colour space can hide or invent a change.
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        // The root is taken here so that the list holds the final figure: 0.0004 from
        // tables::distance is kept as 0.02 and printed as 0.020.
        changes.push_back({index, std::sqrt(tables::distance(weights, old_points[index], new_points[index]))});
    }
    return changes;
}

std::string render_palette_diff(const game::GamePalette& before, const game::GamePalette& after,
                                const std::vector<ColourChange>& changes, ShowStyle style) {
    std::string text;
    // Points into `changes`, which is not altered here, so it stays valid until the summary; null
    // means the list was empty.
    const ColourChange* largest = nullptr;
    for (const ColourChange& change : changes) {
        if (style != ShowStyle::plain) text += swatch(before, change.index, style) + swatch(after, change.index, style) + " ";
        char line[128];
        std::snprintf(line, sizeof line, "%3d %s -> %s %.3f\n", change.index, colour_text(before, change.index).c_str(),
                      colour_text(after, change.index).c_str(), change.distance);
        text += line;
        // The strict comparison keeps the first of equals: with the list in index order, a tie
        // between colours 5 and 9 names 5.
        if (largest == nullptr || change.distance > largest->distance) largest = &change;
    }
    if (largest == nullptr) return text + "the palettes are the same\n";
    char summary[128];
    // The verb agrees with the count: one change gives "1 of 256 colours differs", two give "2 of
    // 256 colours differ".
    std::snprintf(summary, sizeof summary, "%zu of %d colour%s differ%s; the largest dE is %.3f, at colour %d\n",
                  changes.size(), game::palette_colours, "s", changes.size() == 1 ? "s" : "", largest->distance,
                  largest->index);
    return text + summary;
}

}  // namespace cli
