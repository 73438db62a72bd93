#include "tables/table_fit.h"

#include <algorithm>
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

TableFit shade_table_fit(const game::PaletteDatLayout& file) {
    TableFit fit;
    if (!file.has_tables || file.shades < 2) return fit;
    // Fullbright colours stay themselves by design, unless most of the palette does: then the
    // tables darken next to nothing, and every colour is measured.
    std::bitset<game::palette_colours> fullbright = game::fullbright_colours(file.shade_tables, file.shades);
    if (fullbright.count() > game::palette_colours / 2) fullbright.reset();
    std::vector<int> colours;
    for (int index = 0; index < game::palette_colours; ++index)
        if (!fullbright[static_cast<std::size_t>(index)]) colours.push_back(index);
    const long long all = static_cast<long long>(file.shades - 1) * static_cast<long long>(colours.size());
    if (all == 0) return fit;
    // Every entry, or an even spread of them over the shades and colours.
    const long long step = (all + most_shade_entries - 1) / most_shade_entries;

    const Weights weights = weights_of(Match::oklab);
    const PalettePoints points = palette_points(Match::oklab, file.colours);
    NearestSearch search = prepare_search(Match::oklab, file.colours);
    std::vector<double> table_distances, rebuild_distances;
    for (long long k = 0; k < all; k += step) {
        const int shade = 1 + static_cast<int>(k / static_cast<long long>(colours.size()));
        const int colour = colours[static_cast<std::size_t>(k % static_cast<long long>(colours.size()))];
        const double factor = static_cast<double>(file.shades - shade) / file.shades;
        const Point ideal = point_of_levels(Match::oklab, level(file.colours, colour, 0) * factor,
                                            level(file.colours, colour, 1) * factor,
                                            level(file.colours, colour, 2) * factor);
        const int held = file.shade_tables[static_cast<std::size_t>(shade) * game::shade_table_bytes +
                                           static_cast<std::size_t>(colour)];
        table_distances.push_back(std::sqrt(distance(weights, ideal, points[held])));
        rebuild_distances.push_back(std::sqrt(distance(weights, ideal, points[nearest(search, ideal)])));
    }
    fit.entries = static_cast<int>(table_distances.size());
    fit.median = median_of(table_distances);
    fit.rebuild_median = median_of(rebuild_distances);
    return fit;
}

TableFit translucency_table_fit(const game::PaletteDatLayout& file) {
    TableFit fit;
    if (!file.has_tables) return fit;
    const Weights weights = weights_of(Match::oklab);
    const PalettePoints points = palette_points(Match::oklab, file.colours);
    NearestSearch search = prepare_search(Match::oklab, file.colours);
    std::vector<double> table_distances, rebuild_distances;
    for (int k = 0; k < translucency_entries; ++k) {
        // An odd step visits entries all over the table, each once.
        const int entry = static_cast<int>((static_cast<unsigned>(k) * 40503u) % game::translucency_table_bytes);
        const int over = entry / game::palette_colours, under = entry % game::palette_colours;
        Point ideal[std::size(blends)];
        for (std::size_t b = 0; b < std::size(blends); ++b) {
            const double t = blends[b];
            ideal[b] = point_of_levels(Match::oklab, t * level(file.colours, over, 0) + (1 - t) * level(file.colours, under, 0),
                                       t * level(file.colours, over, 1) + (1 - t) * level(file.colours, under, 1),
                                       t * level(file.colours, over, 2) + (1 - t) * level(file.colours, under, 2));
        }
        const auto nearest_blend = [&](int index) {
            double best = distance(weights, ideal[0], points[index]);
            for (std::size_t b = 1; b < std::size(blends); ++b) best = std::min(best, distance(weights, ideal[b], points[index]));
            return std::sqrt(best);
        };
        // The rebuild blends as the builder does by default, 33 % of the upper colour.
        table_distances.push_back(nearest_blend(file.translucency[static_cast<std::size_t>(entry)]));
        rebuild_distances.push_back(nearest_blend(nearest(search, ideal[1])));
    }
    fit.entries = static_cast<int>(table_distances.size());
    fit.median = median_of(table_distances);
    fit.rebuild_median = median_of(rebuild_distances);
    return fit;
}

}  // namespace tables
