#include "platform/platform.h"

namespace platform {

namespace {
// Power-on contents: blanks in light grey on black, as a PC's text screen starts.
constexpr VideoMemory blank_screen() {
    VideoMemory cells{};
    for (Cell& cell : cells) cell = Cell{' ', 0x07};
    return cells;
}

VideoMemory cells = blank_screen();
}  // namespace

VideoMemory& video_memory() { return cells; }

}  // namespace platform
