#include "tables/nearest_colour.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace tables {

namespace {

using game::palette_colours;

// About this many cells in the grid (a power of two): enough that a cell holds a handful of
// colours, few enough that finding them costs little next to the searches.
constexpr int grid_cells_wanted = 2048;
// A grid that covers more than the palette's colours (prepare_search_covering) is finer, so that
// its cells around the palette's colours are no larger.
constexpr int covering_grid_cells_wanted = 4096;
constexpr std::uint32_t unfilled = 0xffffffff;
// The levels of halving between two blocks whose colours are kept (fill_cell).
constexpr unsigned block_levels_apart = 2;

// A colour is left out of a cell only when a test shows, by this relative margin, that another
// colour is nearer to every point of the cell. The distances a search computes are each within
// a relative 1e-15 of the true ones (a subtraction, two products and two sums, each off by at
// most half a unit in the last place), and so are the bounds the tests compute, relative to the
// sizes of their terms; a margin of 1e-7 is far wider than all of these together, so wherever
// the query lies in the cell, the computed distance to a left-out colour is strictly larger
// than to the other colour: the left-out one can be neither nearer nor tied.
constexpr double exclusion_margin = 1e-7;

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

// ---- Outside the grid: the sorted coordinate ------------------------------------------------

// The best of the colours from `position` outward in one direction (+1 or -1), while the sorted
// coordinate's term alone is not larger than the best distance. The terms only grow along the
// way (the key gap does, and rounding keeps that order), so every colour left out is strictly
// further than the best, and a tie is always examined and settled by the lower index.
void scan_side(const NearestSearch& search, const Point& query, int position, int step, int& best,
               double& best_distance) {
    for (; position >= 0 && position < palette_colours; position += step) {
        const int index = search.order[position];
        const Point& colour = search.colours[index];
        if (coordinate_term(search.weights, query, colour, search.axis) > best_distance) return;
        const double candidate = distance(search.weights, query, colour);
        if (candidate < best_distance || (candidate == best_distance && index < best)) {
            best_distance = candidate;
            best = index;
        }
    }
}

int nearest_by_sorted_coordinate(const NearestSearch& search, const Point& query, int guess) {
    const int position = static_cast<int>(
        std::lower_bound(search.keys.begin(), search.keys.end(), query.coordinate[search.axis]) - search.keys.begin());
    int best = guess >= 0 ? guess : search.order[std::min(position, palette_colours - 1)];
    double best_distance = distance(search.weights, query, search.colours[best]);
    scan_side(search, query, position, 1, best, best_distance);
    scan_side(search, query, position - 1, -1, best, best_distance);
    return best;
}

// Whether every weight is 1 (OKLab's), so that a search may leave out the products by them.
bool unit_weights(const Weights& weights) { return weights.of[0] == 1.0 && weights.of[1] == 1.0 && weights.of[2] == 1.0; }

// ---- The grid -----------------------------------------------------------------------------

struct Box {
    double low[3];
    double high[3];
};

// A block of grid cells, from cell first[axis] up to (not including) cell last[axis] along
// each coordinate.
struct Block {
    int first[3];
    int last[3];
};

int longest_side(const Block& block) {
    int longest = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (block.last[axis] - block.first[axis] > block.last[longest] - block.first[longest]) longest = axis;
    return longest;
}

bool is_cell(const Block& block) {
    const int longest = longest_side(block);
    return block.last[longest] - block.first[longest] == 1;
}

// The block's part of space, widened on every side by far more than the rounding that places a
// query in a cell. A smaller block inside a larger one stays inside it when both are widened.
Box box_of(const NearestSearch& search, const Block& block) {
    Box box;
    for (int axis = 0; axis < 3; ++axis) {
        const double width = 1.0 / search.grid_scale[axis];
        box.low[axis] = search.grid_low[axis] + block.first[axis] * width - width * 1e-6;
        box.high[axis] = search.grid_low[axis] + block.last[axis] * width + width * 1e-6;
    }
    return box;
}

// Colour indices in index order: the candidates of a block of cells.
struct Candidates {
    std::array<std::uint8_t, palette_colours> index;
    int count;
};

// Of `candidates`, the colours that may be nearest to some point of `box`, still in index
// order. Two tests leave a candidate p out, each only when it holds by the margin:
// - its nearest possible distance in the box is larger than some candidate's furthest one;
// - the candidate q with the smallest furthest distance is nearer than p everywhere in the
//   box. d(x, p) - d(x, q) = sum of w (p - q)(p + q - 2x) over the coordinates is linear in
//   the point x, so its least value in the box is at a corner, found coordinate by coordinate.
//   The margin there is relative to the size of every term of the sum and of both distances,
//   so the rounding of the sum and of the distances the search computes cannot undo it.
//   With every weight 1 (`unit`, OKLab's), the products by the weights are left out: they are
//   exact, so the bounds are the same to the bit.
template <bool unit>
void keep_colours_for_box(const NearestSearch& search, const Box& box, const std::uint8_t* candidates, int count,
                          Candidates& kept) {
    // Both distances of every candidate in one pass and without a branch: this is most of the
    // work of finding a cell's colours. Along each coordinate, with e the distance from the box's
    // middle, the furthest point of the box is e + half its width away and the nearest
    // e - half (or none, inside).
    std::array<double, palette_colours> nearest_possible;
    std::array<double, palette_colours> furthest_possible;
    const Weights& w = search.weights;
    const auto weighted = [&](int axis, double value) { return unit ? value : w.of[axis] * value; };
    double middle[3];
    double half[3];
    for (int axis = 0; axis < 3; ++axis) {
        middle[axis] = (box.low[axis] + box.high[axis]) / 2;
        half[axis] = (box.high[axis] - box.low[axis]) / 2;
    }
    double least_furthest = std::numeric_limits<double>::infinity();
    int closest = 0;  // the candidate whose furthest distance is least
    for (int i = 0; i < count; ++i) {
        const Point& colour = search.colours[candidates[i]];
        double nearest_sum = 0.0;
        double furthest_sum = 0.0;
        // Unrolled (the compiler leaves a loop of three as a loop): its counting cost a third as
        // much again as the arithmetic.
#pragma GCC unroll 3
        for (int axis = 0; axis < 3; ++axis) {
            const double e = std::fabs(colour.coordinate[axis] - middle[axis]);
            const double outside = e - half[axis];
            const double gap = (outside + std::fabs(outside)) * 0.5;  // outside, or 0 when negative
            const double far = e + half[axis];
            nearest_sum += weighted(axis, gap * gap);
            furthest_sum += weighted(axis, far * far);
        }
        nearest_possible[i] = nearest_sum;
        furthest_possible[i] = furthest_sum;
        const bool less = furthest_sum < least_furthest;
        least_furthest = less ? furthest_sum : least_furthest;
        closest = less ? i : closest;
    }
    const double limit = least_furthest * (1.0 + exclusion_margin) + 1e-200;
    const Point& q = search.colours[candidates[closest]];
    kept.count = 0;
    for (int i = 0; i < count; ++i) {
        const Point& p = search.colours[candidates[i]];
        double least_difference = 0.0;
        double size = least_furthest + furthest_possible[i];
        // Unrolled, as above.
#pragma GCC unroll 3
        for (int axis = 0; axis < 3; ++axis) {
            const double apart = p.coordinate[axis] - q.coordinate[axis];
            const double sum = p.coordinate[axis] + q.coordinate[axis];
            // The corner where the difference is least: the high side where p lies above q.
            const double corner = middle[axis] + std::copysign(half[axis], apart);
            least_difference += weighted(axis, apart) * (sum - 2.0 * corner);
            size += weighted(axis, std::fabs(apart)) * (std::fabs(sum) + 2.0 * std::fabs(corner));
        }
        // Kept unless one of the tests leaves it out; without a branch, as most go either way.
        const bool near_enough = nearest_possible[i] <= limit;
        const bool not_beaten = !(least_difference > exclusion_margin * size);
        kept.index[kept.count] = candidates[i];
        kept.count += near_enough & not_beaten;
    }
}

// Finds the colours of a cell, the first time a colour falls in it, by halving the grid down to
// the cell: each block's colours come from the colours of the block it is half of, found first
// if they are not yet. A colour left out of a block is left out of all its parts, so a cell
// costs a look at a few dozen colours instead of all 256, and the blocks are shared by the
// cells around them. Blocks are numbered as in a binary heap: the grid is block 1 and block
// n's halves are 2n and 2n + 1. Only every second level of halving keeps its colours (and the
// cells): a block's come from its grandparent's, which costs a look at a few more colours but at
// half as many blocks, and a picture's colours fall in cells far apart, which share few blocks.
void fill_cell(NearestSearch& search, int cell) {
    static constexpr auto everyone = [] {
        std::array<std::uint8_t, palette_colours> all{};
        for (int i = 0; i < palette_colours; ++i) all[i] = static_cast<std::uint8_t>(i);
        return all;
    }();
    const auto keep = unit_weights(search.weights) ? keep_colours_for_box<true> : keep_colours_for_box<false>;
    const int along[3] = {cell / (search.cells[1] * search.cells[2]), cell / search.cells[2] % search.cells[1],
                          cell % search.cells[2]};
    Block block{{0, 0, 0}, {search.cells[0], search.cells[1], search.cells[2]}};
    std::size_t parent = 0;  // none: the grid's own colours come from all of them
    for (std::size_t node = 1;;) {
        const bool kept_block = (std::bit_width(node) - 1) % block_levels_apart == 0 || is_cell(block);
        if (kept_block && search.block_begin[node] == unfilled) {
            Candidates kept;
            if (parent == 0) {
                keep(search, box_of(search, block), everyone.data(), palette_colours, kept);
            } else {
                // A copy: adding this block's colours may move the parent's.
                Candidates candidates;
                candidates.count = static_cast<int>(search.block_end[parent] - search.block_begin[parent]);
                std::copy_n(search.block_colours.begin() + search.block_begin[parent], candidates.count,
                            candidates.index.begin());
                keep(search, box_of(search, block), candidates.index.data(), candidates.count, kept);
            }
            if (is_cell(block)) {
                // A cell's list is searched four colours at a time: it is made a multiple of four
                // long with copies of its first colour, which are never strictly nearer than it.
                while (kept.count % 4 != 0) kept.index[kept.count++] = kept.index[0];
            }
            search.block_begin[node] = static_cast<std::uint32_t>(search.block_colours.size());
            search.block_colours.insert(search.block_colours.end(), kept.index.begin(), kept.index.begin() + kept.count);
            search.block_end[node] = static_cast<std::uint32_t>(search.block_colours.size());
        }
        if (is_cell(block)) {
            search.cell_begin[cell] = search.block_begin[node];
            search.cell_end[cell] = search.block_end[node];
            return;
        }
        const int longest = longest_side(block);
        const int middle = (block.first[longest] + block.last[longest]) / 2;
        const bool upper = along[longest] >= middle;
        (upper ? block.first : block.last)[longest] = middle;
        if (kept_block) parent = node;
        node = 2 * node + upper;
    }
}

void build_grid(NearestSearch& search, const Point* cover_low = nullptr, const Point* cover_high = nullptr) {
    // The colours' bounding box (and the box to cover, where given), a little wider so that no
    // side is empty.
    double widest = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        search.grid_low[axis] = search.grid_high[axis] = search.colours[0].coordinate[axis];
        for (const Point& colour : search.colours) {
            search.grid_low[axis] = std::min(search.grid_low[axis], colour.coordinate[axis]);
            search.grid_high[axis] = std::max(search.grid_high[axis], colour.coordinate[axis]);
        }
        if (cover_low != nullptr) {
            search.grid_low[axis] = std::min(search.grid_low[axis], cover_low->coordinate[axis]);
            search.grid_high[axis] = std::max(search.grid_high[axis], cover_high->coordinate[axis]);
        }
        widest = std::max(widest, search.grid_high[axis] - search.grid_low[axis]);
    }
    const double pad = widest * 1e-6 + 1e-9;
    for (int axis = 0; axis < 3; ++axis) {
        search.grid_low[axis] -= pad;
        search.grid_high[axis] += pad;
        search.cells[axis] = 1;
    }
    // Halve the cells along the coordinate where they are widest in distance, until there are
    // enough of them.
    const int cells_wanted = cover_low != nullptr ? covering_grid_cells_wanted : grid_cells_wanted;
    for (int cell_count = 1; cell_count < cells_wanted; cell_count *= 2) {
        int widest_axis = 0;
        double widest_cell = 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double width =
                (search.grid_high[axis] - search.grid_low[axis]) * std::sqrt(search.weights.of[axis]) / search.cells[axis];
            if (width > widest_cell) {
                widest_cell = width;
                widest_axis = axis;
            }
        }
        search.cells[widest_axis] *= 2;
    }
    for (int axis = 0; axis < 3; ++axis)
        search.grid_scale[axis] = search.cells[axis] / (search.grid_high[axis] - search.grid_low[axis]);
    const std::size_t cell_count = static_cast<std::size_t>(search.cells[0]) * search.cells[1] * search.cells[2];
    search.cell_begin.assign(cell_count, unfilled);
    search.cell_end.assign(cell_count, 0);
    search.block_begin.assign(2 * cell_count, unfilled);
    search.block_end.assign(2 * cell_count, 0);
    search.block_colours.clear();
    search.block_colours.reserve(std::size_t{1} << 16);
}

// The grid cell a colour lies in, or -1 outside the grid.
int grid_cell(const NearestSearch& search, const Point& point) {
    int cell = 0;
    // Unrolled, as the loops of every query are.
#pragma GCC unroll 3
    for (int axis = 0; axis < 3; ++axis) {
        const double place = (point.coordinate[axis] - search.grid_low[axis]) * search.grid_scale[axis];
        if (!(place >= 0.0 && place < search.cells[axis])) return -1;
        cell = cell * search.cells[axis] + static_cast<int>(place);
    }
    return cell;
}

}  // namespace

int nearest_by_brute_force(const Weights& weights, const PalettePoints& colours, const Point& query, int candidates) {
    int best = 0;
    double best_distance = distance(weights, query, colours[0]);
    for (int index = 1; index < candidates; ++index) {
        const double candidate = distance(weights, query, colours[index]);
        if (candidate < best_distance) {
            best_distance = candidate;
            best = index;
        }
    }
    return best;
}

namespace {

NearestSearch prepare(Match match, const game::GamePalette& colours, game::Levels levels, const Point* cover_low,
                      const Point* cover_high) {
    NearestSearch search;
    search.weights = weights_of(match);
    search.colours = palette_points(match, colours, levels);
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
    build_grid(search, cover_low, cover_high);
    return search;
}

}  // namespace

NearestSearch prepare_search(Match match, const game::GamePalette& colours, game::Levels levels) {
    return prepare(match, colours, levels, nullptr, nullptr);
}

NearestSearch prepare_search_covering(Match match, const game::GamePalette& colours, game::Levels levels,
                                      const Point& low, const Point& high) {
    return prepare(match, colours, levels, &low, &high);
}

namespace {

// The squared distance with every weight 1 (OKLab's): the very sum `distance` makes, to the bit,
// as a product by 1 is exact, with three products fewer.
inline double unit_distance(const Point& query, const Point& candidate) {
    const double d0 = query.coordinate[0] - candidate.coordinate[0];
    const double d1 = query.coordinate[1] - candidate.coordinate[1];
    const double d2 = query.coordinate[2] - candidate.coordinate[2];
    return (d0 * d0 + d1 * d1) + d2 * d2;
}


// The nearest of a cell's colours (a multiple of four of them) in index order: a strictly
// smaller distance wins, so a tie keeps the lower index, as in the brute force. Four at a time
// and without a branch, so that the work of one query overlaps the next's: which candidate wins
// is hard to foretell, and so is the end of a list.
template <bool unit>
int nearest_of_list(const NearestSearch& search, const Point& query, const std::uint8_t* candidate,
                    const std::uint8_t* const end) {
    const Weights& weights = search.weights;
    const auto measure = [&](int index) {
        const Point& colour = search.colours[index];
        if constexpr (unit) return unit_distance(query, colour);
        else return distance(weights, query, colour);
    };
    int best = *candidate;
    double best_distance = std::numeric_limits<double>::infinity();
    for (; candidate != end; candidate += 4) {
        const double d[4] = {measure(candidate[0]), measure(candidate[1]), measure(candidate[2]), measure(candidate[3])};
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            // The index by arithmetic and the distance by a minimum, so that the compiler has no
            // cause for a branch.
            const int nearer = d[i] < best_distance;
            best += nearer * (candidate[i] - best);
            best_distance = d[i] < best_distance ? d[i] : best_distance;
        }
    }
    return best;
}

}  // namespace

int nearest(NearestSearch& search, const Point& query, int guess) {
    const int cell = grid_cell(search, query);
    if (cell < 0) return nearest_by_sorted_coordinate(search, query, guess);
    if (search.cell_begin[cell] == unfilled) fill_cell(search, cell);
    const std::uint8_t* const begin = search.block_colours.data() + search.cell_begin[cell];
    const std::uint8_t* const end = search.block_colours.data() + search.cell_end[cell];
    return unit_weights(search.weights) ? nearest_of_list<true>(search, query, begin, end)
                                        : nearest_of_list<false>(search, query, begin, end);
}

}  // namespace tables
