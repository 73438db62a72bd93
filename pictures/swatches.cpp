/*
 * Turns palettes into console text: tables of numbers in plain style, blanks on a coloured
 * background in the others. The render functions first convert the game's levels to 8-bit ones,
 * which the helpers they call expect. In a colour style each colour goes through colour_code,
 * which writes the levels themselves for true colour or else the nearest of 240 fixed xterm
 * colours, and colour_sequence wraps that code in an escape. The xterm points are computed and
 * sorted on first use and then kept, so later searches only read them.
 */
#include "pictures/swatches.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "formats/palette_text.h"
#include "tables/colour_space.h"

namespace pictures {

namespace {

struct Rgb {
    int red, green, blue;
};

// A colour's three 8-bit levels, of colours already in 8-bit levels.
Rgb levels_of(const game::GamePalette& colours, int index) {
    return {colours.bytes[3 * index], colours.bytes[3 * index + 1], colours.bytes[3 * index + 2]};
}

// Colours of a game's levels in 8-bit levels, converted as every 8-bit palette format converts them.
game::GamePalette in_eight_bit_levels(const game::GamePalette& colours, game::Levels levels) {
    game::GamePalette shown;
    for (int i = 0; i < game::palette_bytes; ++i)
        shown.bytes[i] = static_cast<std::uint8_t>(formats::level_to_text(colours.bytes[i], levels));
    return shown;
}

// Takes 16 to 255 only: a lower index would read before the start of the cube table. From 232 on
// the colours are greys, 8 to 238 in steps of ten.
Rgb xterm_colour(int index) {
    static constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    // The cube is a three-digit number in base 6, red first: 208 gives 192, so digits 5, 2 and 0,
    // which are the levels 255, 135 and 0.
    const int cube = index - 16;
    return {cube_levels[cube / 36], cube_levels[cube / 6 % 6], cube_levels[cube % 6]};
}

// 8-bit colours as points of the default match, which works on real 6-bit levels: each level's
// channel value made once (the same to the bit as point_of_levels makes it), as a drawn tile asks
// for thousands of colours.
tables::Point point_of(const Rgb& colour) {
    static const std::array<double, 256> channels = [] {
        // 255 becomes 63 and 128 about 31.6, kept as a fraction rather than rounded to a whole
        // level.
        constexpr double to_level = 63.0 / 255.0;
        std::array<double, 256> values{};
        for (int level = 0; level < 256; ++level)
            values[static_cast<std::size_t>(level)] = tables::channel_of_level(tables::Match::oklab, level * to_level);
        return values;
    }();
    // Clamped because a level outside 0 to 255 would read outside the table.
    const auto channel = [](int level) { return channels[static_cast<std::size_t>(std::clamp(level, 0, 255))]; };
    return tables::point_of_channels(tables::Match::oklab, channel(colour.red), channel(colour.green),
                                     channel(colour.blue));
}

// The xterm colours 16 to 255 as points, in the order of their first coordinate (OKLab's
// lightness), so that a search can stop where that coordinate alone is farther than the nearest.
struct XtermPoints {
    // points[i] and index[i] belong to one colour; after sorting, its number can no longer be
    // worked out from its place.
    std::array<tables::Point, 240> points;
    std::array<int, 240> index;
};

const XtermPoints& xterm_points() {
    static const XtermPoints sorted = [] {
        std::array<int, 240> order{};
        std::array<tables::Point, 240> points{};
        for (int i = 0; i < 240; ++i) {
            order[static_cast<std::size_t>(i)] = i + 16;
            points[static_cast<std::size_t>(i)] = point_of(xterm_colour(i + 16));
        }
        // Only the numbers are sorted; the points stay in xterm order, so that a number less 16
        // finds its point. The sort is stable, so colours of equal lightness keep ascending
        // numbers.
        std::stable_sort(order.begin(), order.end(), [&points](int a, int b) {
            return points[static_cast<std::size_t>(a - 16)].coordinate[0] <
                   points[static_cast<std::size_t>(b - 16)].coordinate[0];
        });
        XtermPoints result{};
        for (std::size_t i = 0; i < order.size(); ++i) {
            result.index[i] = order[i];
            result.points[i] = points[static_cast<std::size_t>(order[i] - 16)];
        }
        return result;
    }();
    return sorted;
}

// "  5 252   0   0 #fc0000": a colour's index, its levels and their hex digits.
void append_colour(std::string& text, int index, const Rgb& c) {
    char line[32];
    std::snprintf(line, sizeof line, "%3d %3d %3d %3d #%02x%02x%02x", index, c.red, c.green, c.blue, c.red, c.green,
                  c.blue);
    text += line;
}

void append_plain(std::string& text, const game::GamePalette& colours) {
    for (int index = 0; index < game::palette_colours; ++index) {
        append_colour(text, index, levels_of(colours, index));
        text += "\n";
    }
}

// A swatch: `width` blanks on the colour.
void append_swatch(std::string& text, const Rgb& c, ShowStyle style, int width) {
    // The background stays on after the blanks: the next swatch replaces it, and the caller must
    // reset it at the end of a row.
    text += colour_sequence(style, ColourLayer::background, c.red, c.green, c.blue);
    text.append(static_cast<std::size_t>(width), ' ');
}

void append_grid(std::string& text, const game::GamePalette& colours, ShowStyle style) {
    char cell[32];
    // Three blanks here and one in each cell put a column's number over the first three blanks of
    // its four-wide swatch.
    text += "   ";
    for (int column = 0; column < 16; ++column) {
        std::snprintf(cell, sizeof cell, " %3d", column);
        text += cell;
    }
    text += "\n";
    for (int row = 0; row < 16; ++row) {
        std::snprintf(cell, sizeof cell, "%3d ", row * 16);
        text += cell;
        for (int column = 0; column < 16; ++column) append_swatch(text, levels_of(colours, row * 16 + column), style, 4);
        // Reset before the newline, or the last colour could run on into the next row's label.
        text += "\x1b[0m\n";
    }
}

void append_swap_grids(std::string& text, const game::GamePalette& before, const game::GamePalette& after,
                       std::string_view before_title, std::string_view after_title, ShowStyle style) {
    constexpr std::size_t grid_width = 16 * 2;
    constexpr std::size_t gap = 2;
    std::string titles = "    " + std::string(before_title);
    // The second title starts at 4 + 32 + 2 = 38, over the second grid. A first title too long for
    // that is not cut but pushes the second to the right.
    if (titles.size() < 4 + grid_width + gap) titles.resize(4 + grid_width + gap, ' ');
    text += titles + std::string(after_title) + "\n";
    for (int row = 0; row < 16; ++row) {
        char label[8];
        std::snprintf(label, sizeof label, "%3d ", row * 16);
        text += label;
        for (int column = 0; column < 16; ++column) append_swatch(text, levels_of(before, row * 16 + column), style, 2);
        text += "\x1b[0m" + std::string(gap, ' ');
        for (int column = 0; column < 16; ++column) append_swatch(text, levels_of(after, row * 16 + column), style, 2);
        text += "\x1b[0m\n";
    }
}

}  // namespace

// The nearest by the distance, the lowest index of a tie, as comparing all 240 finds it: from
// where the query's lightness falls, outwards both ways, each way ending at the first colour whose
// lightness term alone is beyond the nearest distance (every colour past it is farther still).
int nearest_xterm_colour(int red, int green, int blue) {
    const XtermPoints& xterm = xterm_points();
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    const tables::Point query = point_of({red, green, blue});
    // 256 is no xterm index and means nothing is found yet, so the first colour considered is
    // taken whatever its distance.
    int best = 256;
    double best_distance = 0;
    const auto consider = [&](std::size_t i) {
        const double d = tables::distance(weights, query, xterm.points[i]);
        // Colours arrive in order of lightness, not of index, so a tie has to compare the indices.
        if (best == 256 || d < best_distance || (d == best_distance && xterm.index[i] < best)) {
            best = xterm.index[i];
            best_distance = d;
        }
    };
    const auto beyond = [&](std::size_t i) {
        // Strictly beyond: a colour whose lightness term equals the best distance may still tie
        // and have the lower index.
        return best != 256 && tables::coordinate_term(weights, query, xterm.points[i], 0) > best_distance;
    };
    // The first point not darker than the query. If there is none, the upward walk does nothing
    // and the downward one starts at the lightest colour.
    const auto start = static_cast<std::size_t>(
        std::lower_bound(xterm.points.begin(), xterm.points.end(), query.coordinate[0],
                         [](const tables::Point& point, double lightness) { return point.coordinate[0] < lightness; }) -
        xterm.points.begin());
    for (std::size_t i = start; i < xterm.points.size() && !beyond(i); ++i) consider(i);
    // The index is unsigned, so it is tested before it is lowered: the walk takes start - 1 down
    // to 0 and never reads at a wrapped index.
    for (std::size_t i = start; i-- > 0 && !beyond(i);) consider(i);
    return best;
}

ShowStyle show_style(const Console& console) {
    if (!console.out_is_terminal || !console.colour_allowed) return ShowStyle::plain;
    return console.true_colour ? ShowStyle::true_colour : ShowStyle::xterm_256;
}

std::string colour_code(ShowStyle style, int red, int green, int blue) {
    if (style == ShowStyle::plain) return {};
    // Written digit by digit: a drawn tile asks for thousands of these.
    char code[24];
    // The longest code, 2;255;255;255, takes 13 of the 24 characters.
    char* end = code;
    const auto number = [&end, &code](int value) { end = std::to_chars(end, code + sizeof code, value).ptr; };
    if (style == ShowStyle::true_colour) {
        *end++ = '2';
        for (const int level : {red, green, blue}) {
            *end++ = ';';
            number(level);
        }
    } else {
        *end++ = '5';
        *end++ = ';';
        number(nearest_xterm_colour(red, green, blue));
    }
    return std::string(code, end);
}

std::string colour_sequence(ColourLayer layer, std::string_view code) {
    // 38 sets the foreground and 48 the background. An empty code would leave a broken sequence,
    // so the overload below returns early for plain style.
    std::string sequence(layer == ColourLayer::foreground ? "\x1b[38;" : "\x1b[48;");
    sequence += code;
    sequence += 'm';
    return sequence;
}

std::string colour_sequence(ShowStyle style, ColourLayer layer, int red, int green, int blue) {
    if (style == ShowStyle::plain) return {};
    return colour_sequence(layer, colour_code(style, red, green, blue));
}

std::string render_swap_preview(const game::GamePalette& before_colours, const game::GamePalette& after_colours,
                                game::SwapTableView table, std::string_view before_title,
                                std::string_view after_title, ShowStyle style, game::Levels levels) {
    const game::GamePalette before = in_eight_bit_levels(before_colours, levels);
    const game::GamePalette after = in_eight_bit_levels(after_colours, levels);
    std::string text;
    if (style != ShowStyle::plain) {
        append_swap_grids(text, before, after, before_title, after_title, style);
        return text;
    }
    for (int index = 0; index < game::palette_colours; ++index) {
        append_colour(text, index, levels_of(before, index));
        text += " -> ";
        // The number on the right is the table's entry for this index, but the colour beside it is
        // the one `after` holds at the index itself.
        append_colour(text, table[static_cast<std::size_t>(index)], levels_of(after, index));
        text += "\n";
    }
    return text;
}

std::string swatch(const game::GamePalette& colours, int index, ShowStyle style, int width, game::Levels levels) {
    if (style == ShowStyle::plain) return {};
    const auto level = [&](int channel) { return formats::level_to_text(colours.bytes[3 * index + channel], levels); };
    // Unlike append_swatch this resets at its end, so ordinary text can follow it directly, as in
    // a line of a palette diff.
    return colour_sequence(style, ColourLayer::background, level(0), level(1), level(2)) +
           std::string(static_cast<std::size_t>(width), ' ') + "\x1b[0m";
}

std::string render_palette(const game::GamePalette& colours, ShowStyle style, game::Levels levels) {
    const game::GamePalette shown = in_eight_bit_levels(colours, levels);
    std::string text;
    if (style == ShowStyle::plain)
        append_plain(text, shown);
    else
        append_grid(text, shown, style);
    return text;
}

}  // namespace pictures
