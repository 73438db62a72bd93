#include "tables/colour_space.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace tables {

namespace {

// The cube root, to within a relative 1e-14 (far finer than the OKLab constants, given to ten
// digits): a first guess from the bits (a third of the exponent, within a few per cent), then
// two steps of Halley's method, each tripling the correct digits. The C library's cube root
// took a third of the time of building a palette's tables; this takes well under half as long.
// Outside 2^-100 to 2^100 (0 is the only such value OKLab meets here, the colour black) the C
// library's is used. Inline: three a colour, for every colour of a picture, and the calls cost
// a sixth of the work.
inline double cube_root(double x) {
    if (!(x >= 0x1p-100 && x <= 0x1p100)) return std::cbrt(x);
    double y = std::bit_cast<double>(std::bit_cast<std::uint64_t>(x) / 3 + 0x2A9F789300000000u);
    for (int step = 0; step < 2; ++step) {
        const double cube = y * y * y;
        y = y * (cube + 2.0 * x) / (2.0 * cube + x);
    }
    return y;
}

}  // namespace

Weights weights_of(Match match) {
    if (match == Match::rgb) return Weights{{30.0, 59.0, 11.0}};
    return Weights{{1.0, 1.0, 1.0}};
}

double srgb_to_linear(double value) {
    if (value <= 0.04045) return value / 12.92;
    return std::pow((value + 0.055) / 1.055, 2.4);
}

double full_level(game::Levels levels) { return levels == game::Levels::six_bit ? 63.0 : 255.0; }

double level_to_linear(double level, game::Levels levels) { return srgb_to_linear(level / full_level(levels)); }

// OKLab as Björn Ottosson defined it: linear sRGB to a cone response (LMS), its cube root, then
// the lightness and the two opponent axes.
Point oklab_from_linear(double red, double green, double blue) {
    const double l = 0.4122214708 * red + 0.5363325363 * green + 0.0514459929 * blue;
    const double m = 0.2119034982 * red + 0.6806995451 * green + 0.1073969566 * blue;
    const double s = 0.0883024619 * red + 0.2817188376 * green + 0.6299787005 * blue;
    const double l_root = cube_root(l);
    const double m_root = cube_root(m);
    const double s_root = cube_root(s);
    return Point{{
        0.2104542553 * l_root + 0.7936177850 * m_root - 0.0040720468 * s_root,
        1.9779984951 * l_root - 2.4285922050 * m_root + 0.4505937099 * s_root,
        0.0259040371 * l_root + 0.7827717662 * m_root - 0.8086757660 * s_root,
    }};
}

double channel_of_level(Match match, double level, game::Levels levels) {
    return match == Match::rgb ? level : level_to_linear(level, levels);
}

Point point_of_channels(Match match, double red, double green, double blue) {
    if (match == Match::rgb) return Point{{red, green, blue}};
    return oklab_from_linear(red, green, blue);
}

Point point_of_levels(Match match, double red, double green, double blue, game::Levels levels) {
    return point_of_channels(match, channel_of_level(match, red, levels), channel_of_level(match, green, levels),
                             channel_of_level(match, blue, levels));
}

PalettePoints palette_points(Match match, const game::GamePalette& colours, game::Levels levels) {
    PalettePoints points;
    for (int i = 0; i < game::palette_colours; ++i)
        points[i] =
            point_of_levels(match, colours.bytes[3 * i], colours.bytes[3 * i + 1], colours.bytes[3 * i + 2], levels);
    return points;
}

}  // namespace tables
