#include "tables/table_fit.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <vector>

#include "tables/colour_space.h"
#include "tables/nearest_colour.h"

namespace tables {

namespace {

// Enough entries for a steady median, few enough that a check of a whole game directory
// stays a few milliseconds.
constexpr int most_shade_entries = 4096;
constexpr int translucency_entries = 2048;
// The blends a translucency table may have been built with.
constexpr double blends[] = {0.25, 0.33, 0.5, 0.67, 0.75};

double median_of(std::vector<double>& values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

int level(const game::GamePalette& colours, int index, int channel) { return colours.bytes[3 * index + channel]; }

}  // namespace

namespace {

// The measure of `shades` shade tables of 256 entries each, from shade 1 on, in which entry
// (s, i) stands for colour base[i] at shade s; the columns in `kept` (the same at every shade by
// design) are left out, unless they are most of the palette.
TableFit shade_fit(const game::GamePalette& palette, game::Levels levels, std::span<const std::uint8_t> shade_tables,
                   int shades, std::span<const std::uint8_t> base, std::bitset<game::palette_colours> kept) {
    TableFit fit;
    if (shades < 2) return fit;
    if (kept.count() > game::palette_colours / 2) kept.reset();
    std::vector<int> colours;
    for (int index = 0; index < game::palette_colours; ++index)
        if (!kept[static_cast<std::size_t>(index)]) colours.push_back(index);
    const long long all = static_cast<long long>(shades - 1) * static_cast<long long>(colours.size());
    if (all == 0) return fit;
    // Every entry, or an even spread of them over the shades and colours.
    const long long step = (all + most_shade_entries - 1) / most_shade_entries;

    const Weights weights = weights_of(Match::oklab);
    const PalettePoints points = palette_points(Match::oklab, palette, levels);
    NearestSearch search = prepare_search(Match::oklab, palette, levels);
    std::vector<double> table_distances, rebuild_distances;
    for (long long k = 0; k < all; k += step) {
        const int shade = 1 + static_cast<int>(k / static_cast<long long>(colours.size()));
        const int column = colours[static_cast<std::size_t>(k % static_cast<long long>(colours.size()))];
        const int colour = base[static_cast<std::size_t>(column)];
        const double factor = static_cast<double>(shades - shade) / shades;
        const Point ideal = point_of_levels(Match::oklab, level(palette, colour, 0) * factor,
                                            level(palette, colour, 1) * factor, level(palette, colour, 2) * factor,
                                            levels);
        const int held = shade_tables[static_cast<std::size_t>(shade) * game::shade_table_bytes +
                                      static_cast<std::size_t>(column)];
        table_distances.push_back(std::sqrt(distance(weights, ideal, points[held])));
        rebuild_distances.push_back(std::sqrt(distance(weights, ideal, points[nearest(search, ideal)])));
    }
    fit.entries = static_cast<int>(table_distances.size());
    fit.median = median_of(table_distances);
    fit.rebuild_median = median_of(rebuild_distances);
    return fit;
}

// The identity: shade tables whose entry i stands for colour i.
std::array<std::uint8_t, game::palette_colours> identity() {
    std::array<std::uint8_t, game::palette_colours> indices{};
    for (int i = 0; i < game::palette_colours; ++i) indices[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return indices;
}

}  // namespace

TableFit shade_table_fit(const game::PaletteDatLayout& file) {
    if (!file.has_tables) return {};
    return shade_fit(file.colours, game::Levels::six_bit, file.shade_tables, file.shades, identity(),
                     game::fullbright_colours(file.shade_tables, file.shades));
}

TableFit plu_fit(const game::GamePalette& colours, std::span<const std::uint8_t, game::plu_bytes> plu, bool swap) {
    if (!swap)
        return shade_fit(colours, game::Levels::eight_bit, plu, game::plu_shades, identity(),
                         game::fullbright_colours(plu, game::plu_shades));
    // A swap's row 0 is the colour each entry shows; a column the same in every row is kept
    // fullbright through the swap.
    const std::span<const std::uint8_t> row_0 = plu.first(game::palette_colours);
    std::bitset<game::palette_colours> kept;
    for (std::size_t column = 0; column < game::palette_colours; ++column) {
        bool same = true;
        for (std::size_t row = 1; row < game::plu_shades && same; ++row)
            same = plu[row * game::shade_table_bytes + column] == row_0[column];
        kept[column] = same;
    }
    return shade_fit(colours, game::Levels::eight_bit, plu, game::plu_shades, row_0, kept);
}

TableFit translucency_table_fit(const game::PaletteDatLayout& file) {
    if (!file.has_tables) return {};
    return translucency_fit(file.colours, game::Levels::six_bit, file.translucency);
}

TableFit translucency_fit(const game::GamePalette& colours, game::Levels levels,
                          std::span<const std::uint8_t> translucency) {
    TableFit fit;
    if (translucency.size() != game::translucency_table_bytes) return fit;
    const Weights weights = weights_of(Match::oklab);
    const PalettePoints points = palette_points(Match::oklab, colours, levels);
    NearestSearch search = prepare_search(Match::oklab, colours, levels);
    std::vector<double> table_distances, rebuild_distances;
    for (int k = 0; k < translucency_entries; ++k) {
        // An odd step visits entries all over the table, each once.
        const int entry = static_cast<int>((static_cast<unsigned>(k) * 40503u) % game::translucency_table_bytes);
        const int over = entry / game::palette_colours, under = entry % game::palette_colours;
        Point ideal[std::size(blends)];
        for (std::size_t b = 0; b < std::size(blends); ++b) {
            const double t = blends[b];
            ideal[b] = point_of_levels(Match::oklab, t * level(colours, over, 0) + (1 - t) * level(colours, under, 0),
                                       t * level(colours, over, 1) + (1 - t) * level(colours, under, 1),
                                       t * level(colours, over, 2) + (1 - t) * level(colours, under, 2), levels);
        }
        const auto nearest_blend = [&](int index) {
            double best = distance(weights, ideal[0], points[index]);
            for (std::size_t b = 1; b < std::size(blends); ++b) best = std::min(best, distance(weights, ideal[b], points[index]));
            return std::sqrt(best);
        };
        // The rebuild blends as the builder does by default, 33 % of the upper colour.
        table_distances.push_back(nearest_blend(translucency[static_cast<std::size_t>(entry)]));
        rebuild_distances.push_back(nearest_blend(nearest(search, ideal[1])));
    }
    fit.entries = static_cast<int>(table_distances.size());
    fit.median = median_of(table_distances);
    fit.rebuild_median = median_of(rebuild_distances);
    return fit;
}

}  // namespace tables
