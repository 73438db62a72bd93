/*
 * Compares two cell grids to find what needs redrawing, and looks up the character for each code
 * in the code page table.
 */
#include "platform/console_frame.h"

#include "platform/cp437.h"

namespace platform {

FrameArea changed_area(const VideoMemory& shown, const VideoMemory& grid, bool shown_valid) {
    if (!shown_valid) return FrameArea{false, 0, 0, screen_columns - 1, visible_rows - 1};
    // Starts inside out so the first difference sets every side. Differences at column 5, row 2
    // and column 3, row 4 give columns 3 to 5, rows 2 to 4.
    FrameArea area{true, screen_columns, visible_rows, -1, -1};
    for (int row = 0; row < visible_rows; ++row) {
        for (int column = 0; column < screen_columns; ++column) {
            const int index = row * screen_columns + column;
            if (grid[index].character == shown[index].character &&
                grid[index].attribute == shown[index].attribute)
                continue;
            area.empty = false;
            if (column < area.left) area.left = column;
            if (column > area.right) area.right = column;
            if (row < area.top) area.top = row;
            area.bottom = row;
        }
    }
    return area;
}

char16_t console_character(std::uint8_t code) {
    static_assert(sizeof(char16_t) == 2);
    return static_cast<char16_t>(cp437_to_unicode[code]);
}

}  // namespace platform
