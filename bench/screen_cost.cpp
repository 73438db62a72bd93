/*
 * Estimates how many bytes a terminal needs to turn one snapshot into another. screen_change walks
 * the cells row by row, skips those looks_different finds alike, and adds up cursor addresses,
 * colour sequences and characters for the rest. It carries the colours last set from cell to cell,
 * so a sequence is counted just when they no longer fit.
 */
#include "screen_cost.h"

#include <string>

namespace {

bool is_blank(char32_t c) { return c == U' ' || c == U'\u00A0'; }

int utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Negative means the default colour, below 16 the short codes (9 as foreground gives 91), below
// 256 a palette index, and anything above is split as red, green, blue: 0xFF8000 gives
// "38;2;255;128;0".
std::string colour_parameter(int colour, bool foreground) {
    if (colour < 0) return foreground ? "39" : "49";
    if (colour < 8) return std::to_string((foreground ? 30 : 40) + colour);
    if (colour < 16) return std::to_string((foreground ? 90 : 100) + colour - 8);
    if (colour < 256) return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(colour);
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string((colour >> 16) & 0xFF) + ";" +
           std::to_string((colour >> 8) & 0xFF) + ";" + std::to_string(colour & 0xFF);
}

// The SGR sequence that sets what `wanted` needs; for a blank only the background counts.
std::size_t sgr_length(const CellLook& wanted, bool blank_only) {
    std::string parameters;
    if (!blank_only && wanted.bold) parameters += "1;";
    if (wanted.reverse) parameters += "7;";
    if (!blank_only) parameters += colour_parameter(wanted.foreground, true) + ";";
    parameters += colour_parameter(wanted.background, false);
    return 3 + parameters.size();  // ESC [ ... m
}

std::size_t cursor_address_length(int row, int column) {
    return 4 + std::to_string(row).size() + std::to_string(column).size();  // ESC [ r ; c H
}

}  // namespace

bool looks_different(const CellLook& before, const CellLook& after) {
    if (before.character != after.character) return true;
    if (before.background != after.background || before.reverse != after.reverse) return true;
    if (is_blank(after.character)) return false;
    return before.foreground != after.foreground || before.bold != after.bold;
}

// Two adjacent changed letters at row 0, columns 4 and 5, both colour 1 on 4, cost 6 for ESC[1;5H,
// 8 for ESC[31;44m and 2 for the letters: 16 bytes.
ScreenChange screen_change(const Snapshot& before, const Snapshot& after) {
    ScreenChange change;
    if (before.columns != after.columns || before.rows != after.rows) return change;
    bool have_colours = false;
    CellLook current{};
    for (int row = 0; row < after.rows; ++row) {
        // Reset for each row, so a run that reaches the last column does not continue on the next
        // one without an address.
        bool in_run = false;
        for (int column = 0; column < after.columns; ++column) {
            const std::size_t index = static_cast<std::size_t>(row * after.columns + column);
            const CellLook& wanted = after.cells[index];
            if (!looks_different(before.cells[index], wanted)) {
                in_run = false;
                continue;
            }
            ++change.changed_cells;
            if (!in_run) change.needed_bytes += static_cast<long long>(cursor_address_length(row + 1, column + 1));
            in_run = true;
            const bool blank = is_blank(wanted.character);
            const bool colours_fit =
                have_colours && current.background == wanted.background && current.reverse == wanted.reverse &&
                (blank || (current.foreground == wanted.foreground && current.bold == wanted.bold));
            if (!colours_fit) {
                // The first sequence is a full one even for a blank, because current holds no real
                // colours until then.
                change.needed_bytes += static_cast<long long>(sgr_length(wanted, blank && have_colours));
                // The short sequence left foreground and bold untouched, so current must keep
                // them. A following letter with the earlier foreground and this background then
                // needs no new sequence.
                if (blank && have_colours) {
                    current.background = wanted.background;
                    current.reverse = wanted.reverse;
                } else {
                    current = wanted;
                }
                have_colours = true;
            }
            change.needed_bytes += utf8_length(wanted.character);
        }
    }
    return change;
}
