#include "tables/nearest_colour.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace tables {

namespace {

using palette::palette_colours;

// The coordinate along which the palette's colours lie furthest apart (by weighted variance),
// so that the gap in it alone rules out the most colours.
int widest_axis(const Weights& weights, const PalettePoints& colours) {
    int widest = 0;
    double widest_spread = -1.0;
    for (int axis = 0; axis < 3; ++axis) {
        double sum = 0.0;
        double sum_of_squares = 0.0;
        for (const Point& colour : colours) {
            sum += colour.coordinate[axis];
            sum_of_squares += colour.coordinate[axis] * colour.coordinate[axis];
        }
        const double mean = sum / palette_colours;
        const double spread = weights.of[axis] * (sum_of_squares / palette_colours - mean * mean);
        if (spread > widest_spread) {
            widest_spread = spread;
            widest = axis;
        }
    }
    return widest;
}

}  // namespace

int nearest_by_brute_force(const Weights& weights, const PalettePoints& colours, const Point& query) {
    int best = 0;
    double best_distance = distance(weights, query, colours[0]);
    for (int index = 1; index < palette_colours; ++index) {
        const double candidate = distance(weights, query, colours[index]);
        if (candidate < best_distance) {
            best_distance = candidate;
            best = index;
        }
    }
    return best;
}

NearestSearch prepare_search(Match match, const palette::GamePalette& colours) {
    NearestSearch search;
    search.weights = weights_of(match);
    search.colours = palette_points(match, colours);
    search.axis = widest_axis(search.weights, search.colours);
    std::array<int, palette_colours> order;
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int first, int second) {
        return search.colours[first].coordinate[search.axis] < search.colours[second].coordinate[search.axis];
    });
    for (int i = 0; i < palette_colours; ++i) {
        search.order[i] = static_cast<std::uint8_t>(order[i]);
        search.keys[i] = search.colours[order[i]].coordinate[search.axis];
    }
    return search;
}

int nearest(const NearestSearch& search, const Point& query, int guess) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const Weights& weights = search.weights;
    const int axis = search.axis;
    int best = -1;
    double best_distance = infinity;
    if (guess >= 0) {
        best = guess;
        best_distance = distance(weights, query, search.colours[guess]);
    }

    // Two fronts walk outward from the query's place in the sorted keys: `below` over keys less
    // than the query's, `above` over the rest. Each front's term only grows as it walks (the
    // key gap does, and rounding keeps that order), so once a front's term is strictly larger
    // than the best distance, no colour further along it can be nearer or tie.
    const double key = query.coordinate[axis];
    int above = static_cast<int>(std::lower_bound(search.keys.begin(), search.keys.end(), key) - search.keys.begin());
    int below = above - 1;
    auto term_at = [&](int position) {
        return coordinate_term(weights, query, search.colours[search.order[position]], axis);
    };
    double below_term = below >= 0 ? term_at(below) : infinity;
    double above_term = above < palette_colours ? term_at(above) : infinity;
    for (;;) {
        const bool take_below = below_term < above_term;
        const double term = take_below ? below_term : above_term;
        if (term > best_distance || term == infinity) break;
        const int position = take_below ? below : above;
        const int index = search.order[position];
        const double candidate = distance(weights, query, search.colours[index]);
        if (candidate < best_distance || (candidate == best_distance && index < best)) {
            best_distance = candidate;
            best = index;
        }
        if (take_below) {
            --below;
            below_term = below >= 0 ? term_at(below) : infinity;
        } else {
            ++above;
            above_term = above < palette_colours ? term_at(above) : infinity;
        }
    }
    return best;
}

}  // namespace tables
