/*
 * Turns a game palette into text, either a plain line per colour or a grid of coloured blanks made
 * with terminal escape codes. Game levels are first converted to 8 bits. True colour prints those
 * values directly, while the 256-colour style sends them through nearest_xterm_colour, which
 * compares points in the Oklab space. The xterm points are worked out once and kept for later
 * calls.
 */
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

// A colour's three 8-bit levels, converted as every 8-bit palette format converts them.
Rgb levels_of(const game::GamePalette& colours, int index) {
    // Colours lie three bytes apart, so index 5 is read from bytes 15, 16 and 17.
    return {game::game_to_text(colours.bytes[3 * index]), game::game_to_text(colours.bytes[3 * index + 1]),
            game::game_to_text(colours.bytes[3 * index + 2])};
}

// Expects an index from 16 to 255. Index 208 is cube place 192, whose base-6 digits 5, 2, 0 give
// 255, 135, 0. The greys run from 8 at 232 to 238 at 255.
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
    // The fraction is kept: 128 becomes about 31.6, not a whole level.
    constexpr double to_level = 63.0 / 255.0;
    return tables::point_of_levels(tables::Match::oklab, colour.red * to_level, colour.green * to_level,
                                   colour.blue * to_level);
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
    // Three blanks, not the four of a row label, because each column number brings a leading
    // space; this puts the numbers over their swatches.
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
            if (style == ShowStyle::true_colour)
                std::snprintf(cell, sizeof cell, "\x1b[48;2;%d;%d;%dm    ", c.red, c.green, c.blue);
            else
                std::snprintf(cell, sizeof cell, "\x1b[48;5;%dm    ", nearest_xterm_colour(c.red, c.green, c.blue));
            text += cell;
        }
        // Reset before the line break, so the last background does not run into the next row's
        // label.
        text += "\x1b[0m\n";
    }
}

}  // namespace

int nearest_xterm_colour(int red, int green, int blue) {
    // Built on the first call. Slot 0 holds index 16, hence the offset of 16 wherever the array is
    // used.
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
        // Strictly less, so on a tie the lowest index wins.
        if (d < best_distance) {
            best = index;
            best_distance = d;
        }
    }
    return best;
}

std::string swatch(const game::GamePalette& colours, int index, ShowStyle style, int width) {
    if (style == ShowStyle::plain) return {};
    const Rgb c = levels_of(colours, index);
    char colour[32];
    if (style == ShowStyle::true_colour)
        std::snprintf(colour, sizeof colour, "\x1b[48;2;%d;%d;%dm", c.red, c.green, c.blue);
    else
        std::snprintf(colour, sizeof colour, "\x1b[48;5;%dm", nearest_xterm_colour(c.red, c.green, c.blue));
    // width must not be negative: the cast would turn it into a huge length.
    return colour + std::string(static_cast<std::size_t>(width), ' ') + "\x1b[0m";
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
