// Code page 437, the PC's character set, and how its characters reach a modern terminal.
#pragma once

#include <cstdint>

namespace platform {

// The Unicode character shown for each code page 437 code. Codes 0 to 31 are the PC's glyphs
// (code 0 shows as a blank), 127 is the house sign.
extern const char32_t cp437_to_unicode[256];

// The code page 437 code of a Unicode character, or -1 when it has none. Codes 32 to 126 map to
// themselves.
int unicode_to_cp437(char32_t character);

// What a terminal that cannot show Unicode draws for a code page 437 character: the code itself
// for 32 to 126, a close ASCII look-alike for the rest (box corners as '+', edges as '-' and '|').
char cp437_to_ascii(std::uint8_t code);

}  // namespace platform
