// A tile drawn with character cells: two pixels to a cell, one above the other, with the half
// block characters, in the colours `show` uses (24-bit, or the 256 xterm colours); scaled down to
// fit the terminal where it is larger. Pure: a tile and its colours in, the text out.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "art/art.h"
#include "pictures/swatches.h"
#include "os/terminal_size.h"

namespace pictures {

// What each of the 256 colour indexes shows, as 8-bit levels: red, green and blue of index i at
// 3i, 3i + 1 and 3i + 2. Index 255 is transparent whatever its colour.
using DrawnColours = std::array<std::uint8_t, 768>;

struct PicturePixel {
    std::uint8_t red = 0, green = 0, blue = 0;
    bool transparent = true;

    bool operator==(const PicturePixel&) const = default;
};

// A tile in colours, at the size it is drawn.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<PicturePixel> pixels;  // row by row from the top left

    const PicturePixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// A tile's palette indexes as drawing reads them, wherever they are kept: the pixel at column x
// of row y is at[x * column_step + y * row_step]. A tile in rows (art::Tile) has steps 1 and its
// width; one in its file's columns (art::TileColumns) its height and 1.
struct TilePixels {
    int width = 0;
    int height = 0;
    const std::uint8_t* at = nullptr;
    std::size_t column_step = 0;
    std::size_t row_step = 0;

    bool empty() const { return at == nullptr || width <= 0 || height <= 0; }
};
TilePixels pixels_of(const art::Tile& tile);
TilePixels pixels_of(const art::TileColumns& tile);

// The size a width x height tile is drawn at within max_width x max_height pixels: its own where
// it fits, else scaled down by one factor across and down (never up), as large as fits; at least
// one pixel each way.
struct PictureSize {
    int width;
    int height;
};
PictureSize fitted_size(int width, int height, int max_width, int max_height);

// The tile in its colours at `size` (fitted_size's). Scaled down by a box filter over whole
// pixels: the picture's pixel (x, y) stands for the tile's columns x W / w to (x + 1) W / w - 1
// and the rows alike (W, w the tile's and the picture's widths), and is transparent where more of
// them are transparent than not, else the mean of the colours of those that are not, each level
// rounded.
Picture tile_picture(const TilePixels& tile, const DrawnColours& colours, PictureSize size);
inline Picture tile_picture(const art::Tile& tile, const DrawnColours& colours, PictureSize size) {
    return tile_picture(pixels_of(tile), colours, size);
}

// Where a line of a picture ends: after its last cell, or after its last cell that is not blank.
enum class LineEnd : std::uint8_t { full_width, trimmed };

// The picture as lines of character cells, `style` true_colour or xterm_256: cell (x, y) shows
// pixel rows 2y and 2y + 1 of column x: the upper half block with the upper pixel as its
// foreground and the lower one as its background; where only the lower pixel is there, the lower
// half block in its colour on the terminal's own background; where only the upper, the upper half
// block alike; where neither, a blank. Each line holds the picture's width in cells (or up to its
// last cell that is not blank), sends a colour only where it changes (the foreground's and the
// background's in one sequence), and ends with the colours reset where it set any; no newline.
std::vector<std::string> picture_lines(const Picture& picture, ShowStyle style, LineEnd end);

// The whole drawing of a tile for a terminal of `terminal` cells: at most its width and one line
// fewer than its height (so that the prompt after it leaves all of it in sight), each line
// trimmed and ended by a newline.
std::string render_tile(const TilePixels& tile, const DrawnColours& colours, ShowStyle style, os::TerminalSize terminal);
inline std::string render_tile(const art::Tile& tile, const DrawnColours& colours, ShowStyle style, os::TerminalSize terminal) {
    return render_tile(pixels_of(tile), colours, style, terminal);
}

// A tile twice, side by side: in `left` colours under the label `left_label`, and in `right`
// under `right_label` (say, as it is and under a pal number's swap table), both at one size that
// fits half the terminal's width less a gap of two columns, and its height less two lines (the
// labels', and one for the prompt after it). The left column is as wide as its picture or its
// label, whichever is wider, then the gap.
std::string render_tiles_side_by_side(const TilePixels& tile, const DrawnColours& left, std::string_view left_label,
                                      const DrawnColours& right, std::string_view right_label, ShowStyle style,
                                      os::TerminalSize terminal);
inline std::string render_tiles_side_by_side(const art::Tile& tile, const DrawnColours& left, std::string_view left_label,
                                             const DrawnColours& right, std::string_view right_label, ShowStyle style,
                                             os::TerminalSize terminal) {
    return render_tiles_side_by_side(pixels_of(tile), left, left_label, right, right_label, style, terminal);
}

}  // namespace pictures
