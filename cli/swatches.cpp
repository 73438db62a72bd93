#include "cli/swatches.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "game/palette_text.h"
#include "tables/colour_space.h"

namespace cli {

namespace {

struct Rgb {
    int red, green, blue;
};

// A colour's three 8-bit levels, converted as every 8-bit palette format converts them.
Rgb levels_of(const game::GamePalette& colours, int index) {
    return {game::game_to_text(colours.bytes[3 * index]), game::game_to_text(colours.bytes[3 * index + 1]),
            game::game_to_text(colours.bytes[3 * index + 2])};
}

Rgb xterm_colour(int index) {
    static constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};
    if (index >= 232) {
        const int grey = 8 + 10 * (index - 232);
        return {grey, grey, grey};
    }
    const int cube = index - 16;
    return {cube_levels[cube / 36], cube_levels[cube / 6 % 6], cube_levels[cube % 6]};
}

// 8-bit colours as points of the default match, which works on real 6-bit levels: each level's
// channel value made once (the same to the bit as point_of_levels makes it), as a drawn tile asks
// for thousands of colours.
tables::Point point_of(const Rgb& colour) {
    static const std::array<double, 256> channels = [] {
        constexpr double to_level = 63.0 / 255.0;
        std::array<double, 256> values{};
        for (int level = 0; level < 256; ++level)
            values[static_cast<std::size_t>(level)] = tables::channel_of_level(tables::Match::oklab, level * to_level);
        return values;
    }();
    const auto channel = [](int level) { return channels[static_cast<std::size_t>(std::clamp(level, 0, 255))]; };
    return tables::point_of_channels(tables::Match::oklab, channel(colour.red), channel(colour.green),
                                     channel(colour.blue));
}

// The xterm colours 16 to 255 as points, in the order of their first coordinate (OKLab's
// lightness), so that a search can stop where that coordinate alone is farther than the nearest.
struct XtermPoints {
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

void append_plain(std::string& text, const game::GamePalette& colours) {
    for (int index = 0; index < game::palette_colours; ++index) {
        const Rgb c = levels_of(colours, index);
        char line[40];
        std::snprintf(line, sizeof line, "%3d %3d %3d %3d #%02x%02x%02x\n", index, c.red, c.green, c.blue, c.red,
                      c.green, c.blue);
        text += line;
    }
}

void append_grid(std::string& text, const game::GamePalette& colours, ShowStyle style) {
    char cell[32];
    text += "   ";
    for (int column = 0; column < 16; ++column) {
        std::snprintf(cell, sizeof cell, " %3d", column);
        text += cell;
    }
    text += "\n";
    for (int row = 0; row < 16; ++row) {
        std::snprintf(cell, sizeof cell, "%3d ", row * 16);
        text += cell;
        for (int column = 0; column < 16; ++column) {
            const Rgb c = levels_of(colours, row * 16 + column);
            text += colour_sequence(style, ColourLayer::background, c.red, c.green, c.blue) + "    ";
        }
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
    int best = 256;
    double best_distance = 0;
    const auto consider = [&](std::size_t i) {
        const double d = tables::distance(weights, query, xterm.points[i]);
        if (best == 256 || d < best_distance || (d == best_distance && xterm.index[i] < best)) {
            best = xterm.index[i];
            best_distance = d;
        }
    };
    const auto beyond = [&](std::size_t i) {
        return best != 256 && tables::coordinate_term(weights, query, xterm.points[i], 0) > best_distance;
    };
    const auto start = static_cast<std::size_t>(
        std::lower_bound(xterm.points.begin(), xterm.points.end(), query.coordinate[0],
                         [](const tables::Point& point, double lightness) { return point.coordinate[0] < lightness; }) -
        xterm.points.begin());
    for (std::size_t i = start; i < xterm.points.size() && !beyond(i); ++i) consider(i);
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
    std::string sequence(layer == ColourLayer::foreground ? "\x1b[38;" : "\x1b[48;");
    sequence += code;
    sequence += 'm';
    return sequence;
}

std::string colour_sequence(ShowStyle style, ColourLayer layer, int red, int green, int blue) {
    if (style == ShowStyle::plain) return {};
    return colour_sequence(layer, colour_code(style, red, green, blue));
}

std::string render_palette(const game::GamePalette& colours, ShowStyle style) {
    std::string text;
    if (style == ShowStyle::plain)
        append_plain(text, colours);
    else
        append_grid(text, colours, style);
    return text;
}

}  // namespace cli
