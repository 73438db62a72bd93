#include "tables/art_match.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "game/palette_dat.h"

namespace tables {

namespace {

constexpr int transparent = 255;

// The box of sRGB's colours in OKLab, a little wider: lightness from 0 to 1, a from -0.234
// (green) to 0.276 (magenta), b from -0.312 (blue) to 0.199 (yellow).
constexpr Point srgb_low{{0.0, -0.24, -0.32}};
constexpr Point srgb_high{{1.0, 0.28, 0.2}};

// A colour held within that box, as error diffusion in levels holds each within 0 to 255: where
// the palette has nothing near a picture's colours, the error would otherwise grow from pixel to
// pixel without end, and streak. Written out axis by axis, as add_share is: the compiler leaves
// a loop of three as a loop, whose counting cost as much as the arithmetic, pixel after pixel.
Point within_srgb(const Point& point) {
    return Point{{std::clamp(point.coordinate[0], srgb_low.coordinate[0], srgb_high.coordinate[0]),
                  std::clamp(point.coordinate[1], srgb_low.coordinate[1], srgb_high.coordinate[1]),
                  std::clamp(point.coordinate[2], srgb_low.coordinate[2], srgb_high.coordinate[2])}};
}

// The linear light of each 8-bit sRGB level, computed once.
const std::array<double, 256>& linear_of_level() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> linear{};
        for (int level = 0; level < 256; ++level) linear[static_cast<std::size_t>(level)] = srgb_to_linear(level / 255.0);
        return linear;
    }();
    return table;
}

Point plus(const Point& a, const Point& b) {
    return Point{{a.coordinate[0] + b.coordinate[0], a.coordinate[1] + b.coordinate[1], a.coordinate[2] + b.coordinate[2]}};
}

Point minus(const Point& a, const Point& b) {
    return Point{{a.coordinate[0] - b.coordinate[0], a.coordinate[1] - b.coordinate[1], a.coordinate[2] - b.coordinate[2]}};
}

void add_share(Point& to, const Point& error, double share) {
    to.coordinate[0] += error.coordinate[0] * share;
    to.coordinate[1] += error.coordinate[1] * share;
    to.coordinate[2] += error.coordinate[2] * share;
}

}  // namespace

Fullbright fullbright_of_tables(const game::GamePalette& colours, game::Levels levels,
                                std::span<const std::uint8_t> shade_tables, int shades) {
    if (shades < 1 || shade_tables.size() < static_cast<std::size_t>(shades) * game::shade_table_bytes) return {};
    const Fullbright kept = game::fullbright_colours(shade_tables, shades);
    if (kept.none()) return kept;
    TableSettings rebuild;
    rebuild.shades = shades;
    rebuild.levels = levels;
    return kept & ~kept_at_every_shade_by_rebuild(colours, rebuild, kept);
}

Point oklab_of_srgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const std::array<double, 256>& linear = linear_of_level();
    return oklab_from_linear(linear[red], linear[green], linear[blue]);
}

ColourMatch prepare_colour_match(const game::GamePalette& colours, game::Levels levels, Fullbright left_out) {
    left_out.set(transparent);
    if (left_out.all()) left_out = Fullbright().set(transparent);
    ColourMatch match;
    match.points = palette_points(Match::oklab, colours, levels);
    // The targets packed in index order, the rest of the 256 copies of the last of them: a copy
    // ties with its original, which comes first, so it is never the answer.
    game::GamePalette packed{};
    int count = 0;
    for (int index = 0; index < game::palette_colours; ++index) {
        if (left_out[static_cast<std::size_t>(index)]) continue;
        for (int c = 0; c < 3; ++c) packed.bytes[3 * count + c] = colours.bytes[3 * index + c];
        match.index_of[static_cast<std::size_t>(count)] = static_cast<std::uint8_t>(index);
        ++count;
    }
    for (int position = count; position < game::palette_colours; ++position) {
        for (int c = 0; c < 3; ++c) packed.bytes[3 * position + c] = packed.bytes[3 * (count - 1) + c];
        match.index_of[static_cast<std::size_t>(position)] = match.index_of[static_cast<std::size_t>(count - 1)];
    }
    // The grid over every colour a picture may have too, so that no 8-bit colour is searched for
    // outside it.
    match.search = prepare_search_covering(Match::oklab, packed, levels, srgb_low, srgb_high);
    return match;
}

int nearest_target(ColourMatch& match, const Point& query) {
    return match.index_of[static_cast<std::size_t>(nearest(match.search, query))];
}

namespace {

// Pictures repeat their colours: what is worked out for a colour is kept by colour, the last of
// each slot. As many slots as pixels up to `most` (a power of two): a small tile costs no large
// table. Whatever is not found is worked out again, to the same answer.
template <class Kept>
struct ByColour {
    explicit ByColour(std::size_t pixels, std::size_t most = 65536) {
        std::size_t slots = 16;
        while (slots < pixels && slots < most) slots *= 2;
        shift = 32 - std::countr_zero(slots);
        colour_at.assign(slots, 0xffffffffu);  // no 24-bit colour
        kept.resize(slots);
    }

    // The slot of a colour, and whether it holds that colour's (else it is the caller's to fill).
    std::size_t slot(std::uint32_t colour, bool& held) {
        const std::size_t at = (colour * 2654435761u) >> shift;
        held = colour_at[at] == colour;
        colour_at[at] = colour;
        return at;
    }

    int shift;
    std::vector<std::uint32_t> colour_at;
    std::vector<Kept> kept;
};

std::uint32_t colour_of(const std::uint8_t* pixel) {
    return std::uint32_t{pixel[0]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[2];
}

}  // namespace

std::vector<std::uint8_t> match_picture(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                                        ColourMatch& match, bool dither) {
    const std::size_t pixels = std::size_t{width} * height;
    std::vector<std::uint8_t> indexes(pixels);
    if (!dither) {
        // 16,384 answers at most, 80 KB: a larger table costs more in the pages the system hands
        // over, one fault each, than it saves in colours matched again.
        ByColour<std::uint8_t> answers(pixels, 16384);
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* pixel = rgba.data() + 4 * i;
            if (pixel[3] < 128) {
                indexes[i] = transparent;
                continue;
            }
            bool held = false;
            const std::size_t slot = answers.slot(colour_of(pixel), held);
            if (!held)
                answers.kept[slot] = static_cast<std::uint8_t>(nearest_target(match, oklab_of_srgb(pixel[0], pixel[1], pixel[2])));
            indexes[i] = answers.kept[slot];
        }
        return indexes;
    }
    // Each pixel asks for its own colour plus its error: the colours' points are kept by colour,
    // 4,096 at most (112 KB): a table of 65,536 points was 1.7 MB that the system handed over
    // page by page, 390 page faults more for a photograph of 64,000 pixels, a tenth of the time
    // of its import, while the colours a picture repeats are seldom more than a few thousand.
    ByColour<Point> points(pixels, 4096);
    // The error each pixel of this row and the next takes, with a column of room on either side.
    std::vector<Point> row_error(std::size_t{width} + 2, Point{{0, 0, 0}});
    std::vector<Point> next_error(std::size_t{width} + 2, Point{{0, 0, 0}});
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t{y} * width + x;
            const std::uint8_t* pixel = rgba.data() + 4 * i;
            if (pixel[3] < 128) {
                indexes[i] = transparent;
                continue;
            }
            bool held = false;
            const std::size_t slot = points.slot(colour_of(pixel), held);
            if (!held) points.kept[slot] = oklab_of_srgb(pixel[0], pixel[1], pixel[2]);
            const Point wanted = within_srgb(plus(points.kept[slot], row_error[x + 1]));
            const int found = nearest_target(match, wanted);
            indexes[i] = static_cast<std::uint8_t>(found);
            const Point error = minus(wanted, match.points[static_cast<std::size_t>(found)]);
            add_share(row_error[x + 2], error, 7.0 / 16);
            add_share(next_error[x], error, 3.0 / 16);
            add_share(next_error[x + 1], error, 5.0 / 16);
            add_share(next_error[x + 2], error, 1.0 / 16);
        }
        std::swap(row_error, next_error);
        std::fill(next_error.begin(), next_error.end(), Point{{0, 0, 0}});
    }
    return indexes;
}

PaletteRemap remap_between_palettes(const game::GamePalette& old_colours, game::Levels old_levels,
                                    const game::GamePalette& new_colours, game::Levels new_levels,
                                    const Fullbright& fullbright) {
    Fullbright others = ~fullbright;
    others.reset(transparent);
    // The fullbright colours are matched among themselves, the others among themselves.
    ColourMatch among_fullbright = prepare_colour_match(new_colours, new_levels, others);
    ColourMatch among_others = prepare_colour_match(new_colours, new_levels, fullbright);
    const PalettePoints old_points = palette_points(Match::oklab, old_colours, old_levels);
    PaletteRemap remap;
    for (int i = 0; i < game::palette_colours; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (i == transparent) {
            remap.map[at] = transparent;
            continue;
        }
        ColourMatch& match = fullbright[at] ? among_fullbright : among_others;
        const int found = nearest_target(match, old_points[at]);
        remap.map[at] = static_cast<std::uint8_t>(found);
        remap.cost[at] = std::sqrt(distance(weights_of(Match::oklab), old_points[at], match.points[static_cast<std::size_t>(found)]));
    }
    return remap;
}

bool is_identity_remap(const std::array<std::uint8_t, 256>& map) {
    for (int i = 0; i < transparent; ++i)
        if (map[static_cast<std::size_t>(i)] != i) return false;
    return true;
}

}  // namespace tables
