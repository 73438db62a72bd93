// What the Windows console layer writes when it shows the cell grid: the smallest rectangle of
// the visible 80 x 25 cells that differs from what the console already shows, and the Unicode
// character of each cell. Pure, so it is tested on any system.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {

// A rectangle of visible cells, columns and rows counted from 0, both ends included.
struct FrameArea {
    bool empty;
    int left, top, right, bottom;
};

// The cells of rows 1 to 25 of `grid` that differ from `shown`, as one rectangle; all of them
// when `shown` is not known (`shown_valid` false). Row 26 is never shown and never counts.
FrameArea changed_area(const VideoMemory& shown, const VideoMemory& grid, bool shown_valid);

// The UTF-16 character the console shows for a code page 437 code (all of them lie in the
// Basic Multilingual Plane, so one unit each).
char16_t console_character(std::uint8_t code);

}  // namespace platform
