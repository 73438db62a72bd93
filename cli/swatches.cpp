#include "cli/swatches.h"

#include <array>
#include <cstdio>

#include "game/palette_text.h"
#include "tables/colour_space.h"

namespace cli {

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
        shown.bytes[i] = static_cast<std::uint8_t>(game::level_to_text(colours.bytes[i], levels));
    return shown;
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

// 8-bit colours as points of the default match, which works on real 6-bit levels.
tables::Point point_of(const Rgb& colour) {
    constexpr double to_level = 63.0 / 255.0;
    return tables::point_of_levels(tables::Match::oklab, colour.red * to_level, colour.green * to_level,
                                   colour.blue * to_level);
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
    char cell[32];
    if (style == ShowStyle::true_colour)
        std::snprintf(cell, sizeof cell, "\x1b[48;2;%d;%d;%dm", c.red, c.green, c.blue);
    else
        std::snprintf(cell, sizeof cell, "\x1b[48;5;%dm", nearest_xterm_colour(c.red, c.green, c.blue));
    text += cell;
    text.append(static_cast<std::size_t>(width), ' ');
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
        for (int column = 0; column < 16; ++column) append_swatch(text, levels_of(colours, row * 16 + column), style, 4);
        text += "\x1b[0m\n";
    }
}

void append_swap_grids(std::string& text, const game::GamePalette& before, const game::GamePalette& after,
                       std::string_view before_title, std::string_view after_title, ShowStyle style) {
    constexpr std::size_t grid_width = 16 * 2;
    constexpr std::size_t gap = 2;
    std::string titles = "    " + std::string(before_title);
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
        append_colour(text, table[static_cast<std::size_t>(index)], levels_of(after, index));
        text += "\n";
    }
    return text;
}

int nearest_xterm_colour(int red, int green, int blue) {
    static const std::array<tables::Point, 240> xterm_points = [] {
        std::array<tables::Point, 240> points{};
        for (int index = 16; index < 256; ++index) points[index - 16] = point_of(xterm_colour(index));
        return points;
    }();
    const tables::Weights weights = tables::weights_of(tables::Match::oklab);
    const tables::Point query = point_of({red, green, blue});
    int best = 16;
    double best_distance = tables::distance(weights, query, xterm_points[0]);
    for (int index = 17; index < 256; ++index) {
        const double d = tables::distance(weights, query, xterm_points[index - 16]);
        if (d < best_distance) {
            best = index;
            best_distance = d;
        }
    }
    return best;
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

}  // namespace cli
