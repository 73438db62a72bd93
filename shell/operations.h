// The four palette operations of the main menu. Each runs to its end in one call: it prompts for
// a palette text file name (offering the palette's default), converts the palette between the
// game file and that text file, closes every file it opened, and shows the result in a message
// box. Each returns 0 when it wrote its file and 1 when the user cancelled at the prompt or an
// error was shown.
#pragma once

namespace shell {

// Writes one of the LOOKUP.DAT palettes (index 0 to 4 into `lookup_palettes`) to a text file.
int extract_lookup_palette(int index);
// Writes the PALETTE.DAT palette to a text file.
int extract_game_palette();

// Replaces one of the LOOKUP.DAT palettes with the colours of a text file.
int update_lookup_palette(int index);
// Makes PALETTE.DAT hold the colours of a text file and nothing else.
int update_game_palette();

}  // namespace shell
