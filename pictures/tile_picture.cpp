#include "pictures/tile_picture.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace pictures {

namespace {

constexpr char upper_half_block[] = "\xe2\x96\x80";  // U+2580
constexpr char lower_half_block[] = "\xe2\x96\x84";  // U+2584
constexpr char reset_colours[] = "\x1b[0m";
constexpr int side_by_side_gap = 2;

// The mean of the pixels of one box of the tile.
PicturePixel box_mean(const art::Tile& tile, const DrawnColours& colours, int x0, int x1, int y0, int y1) {
    // A box may be a whole 65535 x 65535 tile: sums of its levels need 64 bits.
    std::int64_t transparent = 0, opaque = 0;
    std::int64_t red = 0, green = 0, blue = 0;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = tile.pixels.data() + static_cast<std::size_t>(y) * tile.width;
        for (int x = x0; x < x1; ++x) {
            const std::size_t index = row[x];
            if (index == art::transparent_index) {
                ++transparent;
                continue;
            }
            ++opaque;
            red += colours[3 * index];
            green += colours[3 * index + 1];
            blue += colours[3 * index + 2];
        }
    }
    if (transparent > opaque) return {};
    const auto mean = [opaque](std::int64_t sum) { return static_cast<std::uint8_t>((sum + opaque / 2) / opaque); };
    return {mean(red), mean(green), mean(blue), false};
}

// The colour codes found so far, by colour: colours recur across a picture, and finding the
// nearest xterm colour is the costly part of drawing one.
using CodeCache = std::unordered_map<std::uint32_t, std::string>;

const std::string& code_for(CodeCache& cache, ShowStyle style, const PicturePixel& pixel) {
    const std::uint32_t key = std::uint32_t{pixel.red} << 16 | std::uint32_t{pixel.green} << 8 | pixel.blue;
    const auto [entry, made] = cache.try_emplace(key);
    if (made) entry->second = colour_code(style, pixel.red, pixel.green, pixel.blue);
    return entry->second;
}

// One layer's colour as the terminal is left with it, so that only changes are sent: the pixel
// whose colour it is (transparent for the terminal's own) and its parameters in a colour sequence
// ("38;5;196"; "49" for the terminal's own background; empty at a line's start).
struct LayerColour {
    PicturePixel pixel;
    std::string parameters;
};

// The colours of one line as it is made, and room for the sequences, kept for every cell.
struct LineColours {
    CodeCache& cache;
    ShowStyle style;
    LayerColour foreground;
    LayerColour background;
    std::string changes;
    std::string parameters;

    // Gives the next cell its colours: the foreground's (none for a blank, which leaves it as it
    // is) and the background's, both changes in one sequence. A colour is encoded only when it
    // changes, and two colours of one encoding (one xterm colour) send nothing.
    void set(std::string& line, const PicturePixel* wanted_foreground, const PicturePixel& wanted_background) {
        changes.clear();
        if (wanted_foreground != nullptr) update(foreground, *wanted_foreground, "38;", "39");
        update(background, wanted_background, "48;", "49");
        if (changes.empty()) return;
        line += "\x1b[";
        line += changes;
        line += 'm';
    }

    void update(LayerColour& now, const PicturePixel& wanted, std::string_view select, std::string_view own) {
        if (now.pixel == wanted) return;
        now.pixel = wanted;
        if (wanted.transparent) {
            parameters = own;
        } else {
            parameters = select;
            parameters += code_for(cache, style, wanted);
        }
        if (parameters == now.parameters) return;
        if (!changes.empty()) changes += ';';
        changes += parameters;
        now.parameters.swap(parameters);
    }
};

}  // namespace

PictureSize fitted_size(int width, int height, int max_width, int max_height) {
    max_width = std::max(max_width, 1);
    max_height = std::max(max_height, 1);
    if (width <= max_width && height <= max_height) return {width, height};
    // The factor is the smaller of max_width / width and max_height / height, compared without
    // rounding; the other side is cut down to whole pixels by it.
    const long long across = static_cast<long long>(max_width) * height;
    const long long down = static_cast<long long>(max_height) * width;
    if (across <= down)
        return {max_width, static_cast<int>(std::max<long long>(1, across / width))};
    return {static_cast<int>(std::max<long long>(1, down / height)), max_height};
}

Picture tile_picture(const art::Tile& tile, const DrawnColours& colours, PictureSize size) {
    Picture picture{size.width, size.height, {}};
    if (tile.empty() || size.width <= 0 || size.height <= 0) return {};
    picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    const long long w = tile.width, h = tile.height;
    for (int y = 0; y < size.height; ++y) {
        const auto y0 = static_cast<int>(y * h / size.height), y1 = static_cast<int>((y + 1) * h / size.height);
        for (int x = 0; x < size.width; ++x) {
            const auto x0 = static_cast<int>(x * w / size.width), x1 = static_cast<int>((x + 1) * w / size.width);
            picture.pixels[static_cast<std::size_t>(y) * size.width + x] =
                box_mean(tile, colours, x0, std::max(x1, x0 + 1), y0, std::max(y1, y0 + 1));
        }
    }
    return picture;
}

std::vector<std::string> picture_lines(const Picture& picture, ShowStyle style, LineEnd end) {
    std::vector<std::string> lines;
    CodeCache cache;
    const PicturePixel absent;
    LineColours colours{cache, style, {}, {}, {}, {}};
    for (int row = 0; 2 * row < picture.height; ++row) {
        std::string line;
        // A line starts, as the one before ends, in the terminal's own colours.
        colours.foreground = {};
        colours.background = {};
        std::size_t drawn_end = 0;  // where the last cell that is not blank ends
        for (int x = 0; x < picture.width; ++x) {
            const PicturePixel& upper = picture.at(x, 2 * row);
            const PicturePixel& lower = 2 * row + 1 < picture.height ? picture.at(x, 2 * row + 1) : absent;
            if (!upper.transparent) {
                colours.set(line, &upper, lower);
                line += upper_half_block;
            } else if (!lower.transparent) {
                colours.set(line, &lower, absent);
                line += lower_half_block;
            } else {
                colours.set(line, nullptr, absent);
                line += ' ';
                continue;
            }
            drawn_end = line.size();
        }
        // Blanks at the end need not be sent, nor the colours changed for them.
        if (end == LineEnd::trimmed) line.resize(drawn_end);
        if (drawn_end > 0) line += reset_colours;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string render_tile(const art::Tile& tile, const DrawnColours& colours, ShowStyle style, os::TerminalSize terminal) {
    const PictureSize size = fitted_size(tile.width, tile.height, terminal.columns, 2 * (terminal.rows - 1));
    std::string text;
    for (const std::string& line : picture_lines(tile_picture(tile, colours, size), style, LineEnd::trimmed))
        text += line + "\n";
    return text;
}

std::string render_tiles_side_by_side(const art::Tile& tile, const DrawnColours& left, std::string_view left_label,
                                      const DrawnColours& right, std::string_view right_label, ShowStyle style,
                                      os::TerminalSize terminal) {
    const int half = (terminal.columns - side_by_side_gap) / 2;
    const PictureSize size = fitted_size(tile.width, tile.height, half, 2 * (terminal.rows - 2));
    const std::vector<std::string> left_lines = picture_lines(tile_picture(tile, left, size), style, LineEnd::full_width);
    const std::vector<std::string> right_lines = picture_lines(tile_picture(tile, right, size), style, LineEnd::trimmed);
    const int column = std::max(size.width, static_cast<int>(left_label.size())) + side_by_side_gap;

    std::string text(left_label);
    text += std::string(static_cast<std::size_t>(column) - left_label.size(), ' ');
    text += std::string(right_label) + "\n";
    const std::string padding(static_cast<std::size_t>(column - size.width), ' ');
    for (std::size_t i = 0; i < left_lines.size(); ++i) text += left_lines[i] + padding + right_lines[i] + "\n";
    return text;
}

}  // namespace pictures
