#include "pictures/tile_picture.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <cstring>
#include <vector>

namespace pictures {

namespace {

constexpr char upper_half_block[] = "\xe2\x96\x80";  // U+2580
constexpr char lower_half_block[] = "\xe2\x96\x84";  // U+2584
constexpr char reset_colours[] = "\x1b[0m";
constexpr int side_by_side_gap = 2;

// Each colour index packed for adding up: its red, green and blue levels in the low three 16-bit
// fields and a count of one in the top one; the transparent index is all zeros. A sum of up to
// 257 packed pixels has no field overflow (257 x 255 = 65535), so a box is added up 257 pixels at
// a time, one addition a pixel.
using PackedColours = std::array<std::uint64_t, 256>;
constexpr std::size_t pixels_per_sum = 257;

PackedColours packed_colours(const DrawnColours& colours) {
    PackedColours packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        if (i == art::transparent_index) continue;
        packed[i] = std::uint64_t{colours[3 * i]} | std::uint64_t{colours[3 * i + 1]} << 16 |
                    std::uint64_t{colours[3 * i + 2]} << 32 | std::uint64_t{1} << 48;
    }
    return packed;
}

// A box's sums: a whole 65535 x 65535 tile's levels need 64 bits.
struct BoxSums {
    std::int64_t red = 0, green = 0, blue = 0, opaque = 0;

    void add(std::uint64_t packed) {
        red += static_cast<std::int64_t>(packed & 0xFFFF);
        green += static_cast<std::int64_t>(packed >> 16 & 0xFFFF);
        blue += static_cast<std::int64_t>(packed >> 32 & 0xFFFF);
        opaque += static_cast<std::int64_t>(packed >> 48);
    }

    // The mean of the opaque pixels, each level rounded; of a box with some.
    PicturePixel mean() const {
        const auto level = [this](std::int64_t total) { return static_cast<std::uint8_t>((total + opaque / 2) / opaque); };
        return {level(red), level(green), level(blue), false};
    }
};

// The mean of the pixels of one box of the tile, columns x0 to x1 - 1 and rows y0 to y1 - 1, read
// along the way the pixels lie next to each other.
PicturePixel box_mean(const TilePixels& tile, const PackedColours& packed, int x0, int x1, int y0, int y1) {
    const bool down_columns = tile.row_step <= tile.column_step;
    const std::size_t outer_step = down_columns ? tile.column_step : tile.row_step;
    const std::size_t inner_step = down_columns ? tile.row_step : tile.column_step;
    const int outer_first = down_columns ? x0 : y0, outer_end = down_columns ? x1 : y1;
    const int inner_first = down_columns ? y0 : x0;
    const auto inner_count = static_cast<std::size_t>(down_columns ? y1 - y0 : x1 - x0);

    BoxSums sums;
    std::uint64_t sum = 0;
    std::size_t in_sum = 0;
    for (int outer = outer_first; outer < outer_end; ++outer) {
        const std::uint8_t* pixel =
            tile.at + static_cast<std::size_t>(outer) * outer_step + static_cast<std::size_t>(inner_first) * inner_step;
        for (std::size_t left = inner_count; left > 0;) {
            const std::size_t run = std::min(left, pixels_per_sum - in_sum);
            for (std::size_t i = 0; i < run; ++i, pixel += inner_step) sum += packed[*pixel];
            in_sum += run;
            left -= run;
            if (in_sum == pixels_per_sum) {
                sums.add(sum);
                sum = 0;
                in_sum = 0;
            }
        }
    }
    sums.add(sum);
    const std::int64_t transparent = static_cast<std::int64_t>(x1 - x0) * (y1 - y0) - sums.opaque;
    if (transparent > sums.opaque) return {};
    return sums.mean();
}

// How a colour is named after "38;" or "48;": the xterm colour's number (16 to 255) in the 256
// colours, or 0x1000000 + RGB in 24-bit colour. Two colours of one name send nothing between them.
constexpr int direct_colour = 0x1000000;

// The names found so far, by colour: colours recur across a picture, and finding the nearest
// xterm colour is the costly part of drawing one. Open addressing on the 24-bit colour, grown to
// stay at most half full.
class ColourNames {
public:
    explicit ColourNames(ShowStyle style) : style_(style), slots_(1024) {}

    int name_of(const PicturePixel& pixel) {
        const std::uint32_t colour = std::uint32_t{pixel.red} << 16 | std::uint32_t{pixel.green} << 8 | pixel.blue;
        if (style_ != ShowStyle::xterm_256) return direct_colour | static_cast<int>(colour);
        for (std::size_t at = slot_of(colour);; at = (at + 1) & (slots_.size() - 1)) {
            Slot& slot = slots_[at];
            if (slot.key == colour + 1) return slot.name;
            if (slot.key != 0) continue;
            slot = {colour + 1, nearest_xterm_colour(pixel.red, pixel.green, pixel.blue)};
            const int name = slot.name;
            if (2 * ++used_ > slots_.size()) grow();
            return name;
        }
    }

private:
    struct Slot {
        std::uint32_t key = 0;  // the colour + 1; 0 for an empty slot
        int name = 0;
    };

    std::size_t slot_of(std::uint32_t colour) const {
        return static_cast<std::size_t>((colour * 0x9E3779B1u) >> 8) & (slots_.size() - 1);
    }

    void grow() {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.key == 0) continue;
            std::size_t at = slot_of(slot.key - 1);
            while (slots_[at].key != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = slot;
        }
    }

    ShowStyle style_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Writes `value` (0 to 255) in decimal at `at`; gives the end.
char* put_level(char* at, int value) {
    if (value >= 100) *at++ = static_cast<char>('0' + value / 100);
    if (value >= 10) *at++ = static_cast<char>('0' + value / 10 % 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
}

// "38;5;196", "48;2;255;0;0": a layer's colour sequence parameters for a name, at `at`.
char* put_colour_parameters(char* at, char layer, int name) {
    *at++ = layer;
    *at++ = '8';
    *at++ = ';';
    if (name & direct_colour) {
        *at++ = '2';
        for (const int shift : {16, 8, 0}) {
            *at++ = ';';
            at = put_level(at, name >> shift & 0xFF);
        }
        return at;
    }
    *at++ = '5';
    *at++ = ';';
    return put_level(at, name);
}

// The most a cell takes: a colour sequence that sets both layers in 24-bit colour, then a half
// block of three bytes.
constexpr std::size_t most_cell_bytes = 2 + 2 * 19 + 1 + 1 + 3;

// The colours of one line as it is made: each layer's as the terminal is left with it (the
// pixel, and the name it was sent as: the terminal's own, or none yet at a line's start). Cells
// are written at `at`, into room for most_cell_bytes a cell.
struct LineColours {
    static constexpr int own = -2;   // the terminal's own colour (39, 49)
    static constexpr int none = -1;  // nothing sent on this line yet

    ColourNames& names;
    PicturePixel foreground_pixel;
    PicturePixel background_pixel;
    int foreground = none;
    int background = none;

    void start_line() {
        // A line starts, as the one before ends, in the terminal's own colours.
        foreground_pixel = {};
        background_pixel = {};
        foreground = none;
        background = none;
    }

    // Gives the next cell its colours: the foreground's (none for a blank, which leaves it as it
    // is) and the background's, both changes in one sequence. A colour is named only when it
    // changes, and two colours of one name (one xterm colour) send nothing.
    char* set(char* at, const PicturePixel* wanted_foreground, const PicturePixel& wanted_background) {
        char* const start = at;
        if (wanted_foreground != nullptr) at = update(at, start, foreground_pixel, foreground, *wanted_foreground, '3');
        at = update(at, start, background_pixel, background, wanted_background, '4');
        if (at != start) *at++ = 'm';
        return at;
    }

    char* update(char* at, const char* start, PicturePixel& now_pixel, int& now_name, const PicturePixel& wanted,
                 char layer) {
        if (now_pixel == wanted) return at;
        now_pixel = wanted;
        const int name = wanted.transparent ? own : names.name_of(wanted);
        if (name == now_name) return at;
        now_name = name;
        if (at == start) {
            *at++ = '\x1b';
            *at++ = '[';
        } else {
            *at++ = ';';
        }
        if (name != own) return put_colour_parameters(at, layer, name);
        *at++ = layer;
        *at++ = '9';
        return at;
    }
};

char* put(char* at, const char* text, std::size_t length) {
    std::memcpy(at, text, length);
    return at + length;
}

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

TilePixels pixels_of(const art::Tile& tile) {
    if (tile.empty()) return {tile.width, tile.height, nullptr, 1, tile.width};
    return {tile.width, tile.height, tile.pixels.data(), 1, tile.width};
}

TilePixels pixels_of(const art::TileColumns& tile) {
    if (tile.empty()) return {tile.width, tile.height, nullptr, tile.height, 1};
    return {tile.width, tile.height, tile.columns.data(), tile.height, 1};
}

Picture tile_picture(const TilePixels& tile, const DrawnColours& colours, PictureSize size) {
    Picture picture{size.width, size.height, {}};
    if (tile.empty() || size.width <= 0 || size.height <= 0) return {};
    picture.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
    const PackedColours packed = packed_colours(colours);
    const long long w = tile.width, h = tile.height;
    const auto box_start = [](int i, long long whole, int parts) { return static_cast<int>(i * whole / parts); };

    // The picture is never larger than the tile, so its boxes share the tile out between them:
    // where no box holds more than one sum's pixels, the tile is read once along the way its
    // pixels lie, each line of pixels adding into the sums of the boxes it crosses.
    const bool down_columns = tile.row_step <= tile.column_step;
    const int lines = down_columns ? tile.width : tile.height;     // of pixels next to each other
    const int along = down_columns ? tile.height : tile.width;
    const int line_boxes = down_columns ? size.width : size.height;
    const int along_boxes = down_columns ? size.height : size.width;
    const std::size_t line_step = down_columns ? tile.column_step : tile.row_step;
    const long long largest_box = ((w + size.width - 1) / size.width) * ((h + size.height - 1) / size.height);
    if (size.width > tile.width || size.height > tile.height || largest_box > static_cast<long long>(pixels_per_sum)) {
        for (int y = 0; y < size.height; ++y) {
            const int y0 = box_start(y, h, size.height), y1 = box_start(y + 1, h, size.height);
            for (int x = 0; x < size.width; ++x) {
                const int x0 = box_start(x, w, size.width), x1 = box_start(x + 1, w, size.width);
                picture.pixels[static_cast<std::size_t>(y) * size.width + x] =
                    box_mean(tile, packed, x0, std::max(x1, x0 + 1), y0, std::max(y1, y0 + 1));
            }
        }
        return picture;
    }
    std::vector<int> along_end(static_cast<std::size_t>(along_boxes));
    for (int b = 0; b < along_boxes; ++b) along_end[static_cast<std::size_t>(b)] = box_start(b + 1, along, along_boxes);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(along_boxes));
    for (int line_box = 0; line_box < line_boxes; ++line_box) {
        const int first_line = box_start(line_box, lines, line_boxes), end_line = box_start(line_box + 1, lines, line_boxes);
        std::fill(sums.begin(), sums.end(), 0);
        for (int line = first_line; line < end_line; ++line) {
            const std::uint8_t* pixel = tile.at + static_cast<std::size_t>(line) * line_step;
            const std::uint8_t* box_begin = pixel;
            for (std::size_t b = 0; b < sums.size(); ++b) {
                std::uint64_t sum = sums[b];
                const std::uint8_t* const box_end = pixel + along_end[b];
                // Four at a time: boxes are a few pixels long, and the loop's own work was most
                // of theirs.
                for (; box_end - box_begin >= 4; box_begin += 4)
                    sum += (packed[box_begin[0]] + packed[box_begin[1]]) + (packed[box_begin[2]] + packed[box_begin[3]]);
                for (; box_begin < box_end; ++box_begin) sum += packed[*box_begin];
                sums[b] = sum;
            }
        }
        int along_first = 0;
        for (int b = 0; b < along_boxes; ++b) {
            BoxSums box;
            box.add(sums[static_cast<std::size_t>(b)]);
            const int along_count = along_end[static_cast<std::size_t>(b)] - along_first;
            along_first = along_end[static_cast<std::size_t>(b)];
            const std::int64_t transparent = static_cast<std::int64_t>(end_line - first_line) * along_count - box.opaque;
            PicturePixel& shown = down_columns ? picture.pixels[static_cast<std::size_t>(b) * size.width + line_box]
                                               : picture.pixels[static_cast<std::size_t>(line_box) * size.width + b];
            shown = transparent > box.opaque ? PicturePixel{} : box.mean();
        }
    }
    return picture;
}

std::vector<std::string> picture_lines(const Picture& picture, ShowStyle style, LineEnd end) {
    std::vector<std::string> lines;
    ColourNames names(style);
    const PicturePixel absent;
    LineColours colours{names, {}, {}};
    std::vector<char> room(static_cast<std::size_t>(std::max(picture.width, 0)) * most_cell_bytes);
    for (int row = 0; 2 * row < picture.height; ++row) {
        char* const line = room.data();
        char* at = line;
        colours.start_line();
        char* drawn_end = line;  // where the last cell that is not blank ends
        for (int x = 0; x < picture.width; ++x) {
            const PicturePixel& upper = picture.at(x, 2 * row);
            const PicturePixel& lower = 2 * row + 1 < picture.height ? picture.at(x, 2 * row + 1) : absent;
            if (!upper.transparent) {
                at = put(colours.set(at, &upper, lower), upper_half_block, sizeof upper_half_block - 1);
            } else if (!lower.transparent) {
                at = put(colours.set(at, &lower, absent), lower_half_block, sizeof lower_half_block - 1);
            } else {
                at = colours.set(at, nullptr, absent);
                *at++ = ' ';
                continue;
            }
            drawn_end = at;
        }
        // Blanks at the end need not be sent, nor the colours changed for them.
        std::string text(line, end == LineEnd::trimmed ? drawn_end : at);
        if (drawn_end != line) text += reset_colours;
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string render_tile(const TilePixels& tile, const DrawnColours& colours, ShowStyle style, os::TerminalSize terminal) {
    const PictureSize size = fitted_size(tile.width, tile.height, terminal.columns, 2 * (terminal.rows - 1));
    const std::vector<std::string> lines = picture_lines(tile_picture(tile, colours, size), style, LineEnd::trimmed);
    std::size_t length = 0;
    for (const std::string& line : lines) length += line.size() + 1;
    std::string text;
    text.reserve(length);
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string render_tiles_side_by_side(const TilePixels& tile, const DrawnColours& left, std::string_view left_label,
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
