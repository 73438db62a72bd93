// What a change of the screen costs at the least: which cells a user sees change, and how many
// bytes an encoder that knew both screens would need to send for them.
#pragma once

#include "pty_session.h"

struct ScreenChange {
    int changed_cells = 0;      // cells that look different afterwards
    long long needed_bytes = 0;  // see `screen_change` for the model
};

// A cell changes when its character, background or inverse video changes, or, for a cell that
// is not blank, its foreground or boldness: a blank shows no foreground.
bool looks_different(const CellLook& before, const CellLook& after);

// The needed bytes follow a simple model of an ideal encoder: for each run of changed cells in
// a row, one cursor address (CSI row ; column H), then each cell's character in UTF-8, with an
// SGR sequence in the 16-colour forms (30-37, 90-97, 40-47, 100-107, 1 for bold) wherever the
// colours must change from the cell sent before. It ignores erase and repeat commands, so a
// clever encoder can beat it on long blank runs; it is the yardstick, not a strict bound.
ScreenChange screen_change(const Snapshot& before, const Snapshot& after);
