// The texts of the message boxes the interactive operations show (markup, lines separated by line
// feeds): an error's first line light red on cyan, a success's yellow on cyan, and each ends with
// an empty line and "Press any key to continue.".
#pragma once

#include "formats/palette_text.h"

namespace shell::messages {

// Extraction.
extern const char lookup_missing[];        // LOOKUP.DAT cannot be opened
extern const char palette_dat_missing[];   // PALETTE.DAT cannot be opened
extern const char lookup_short[];          // LOOKUP.DAT ends before the palette does
extern const char palette_dat_short[];     // PALETTE.DAT ends before the palette does
extern const char cannot_create[];         // the output file cannot be created
extern const char replaces_source[];       // the output is the game file the palette is read from
extern const char replaces_game_data[];    // the output names one of the game's data files
extern const char cannot_write_output[];   // writing the output failed
extern const char dumped[];

// Update.
extern const char lookup_locked[];         // LOOKUP.DAT cannot be opened for update
extern const char palette_dat_locked[];    // PALETTE.DAT cannot be opened for update
extern const char palette_file_missing[];  // the palette text file cannot be opened
extern const char incomplete_palette[];    // its colours end before the 256th
extern const char lookup_write_failed[];
extern const char palette_dat_write_failed[];
extern const char lookup_updated[];
extern const char palette_dat_updated[];   // asks for the table tool

// A failed header check of a palette text file (not `passed`).
const char* header_failure(formats::HeaderCheck failure);

}  // namespace shell::messages
