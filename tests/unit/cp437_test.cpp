/*
 * Checks the code page 437 table, the search back from Unicode to a code, and the plain ASCII
 * fallback. Hand-written pairs pin the table itself at known codes, and loops over whole ranges
 * then hold the two functions against the table. Both kinds are needed: a loop alone would accept
 * a wrong table entry as long as the functions agreed with it.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using platform::cp437_to_ascii;
using platform::cp437_to_unicode;
using platform::unicode_to_cp437;

struct Glyph {
    int code;
    char32_t unicode;
};

// The frame characters the program's boxes are drawn with, single and double lines.
constexpr Glyph box_glyphs[] = {
    {179, U'│'}, {196, U'─'}, {218, U'┌'}, {191, U'┐'}, {192, U'└'}, {217, U'┘'},
    {186, U'║'}, {205, U'═'}, {201, U'╔'}, {187, U'╗'}, {200, U'╚'}, {188, U'╝'},
};

TEST(Cp437, BoxCharactersAreTheLineDrawingCharacters) {
    for (const Glyph& glyph : box_glyphs) {
        SCOPED_TRACE(glyph.code);
        EXPECT_EQ(cp437_to_unicode[glyph.code], glyph.unicode);
        // The way back is checked against the same pair, so two swapped corners in the table
        // cannot cancel out.
        EXPECT_EQ(unicode_to_cp437(glyph.unicode), glyph.code);
    }
}

TEST(Cp437, LandmarksAcrossTheTable) {
    constexpr Glyph landmarks[] = {
        {0, U' '},   {1, U'☺'},   {2, U'☻'},   {7, U'•'},   {16, U'►'},  {24, U'↑'},
        {31, U'▼'},  {32, U' '},  {65, U'A'},  {126, U'~'}, {127, U'⌂'}, {128, U'Ç'},
        {130, U'é'}, {154, U'Ü'}, {158, U'₧'}, {176, U'░'}, {178, U'▓'}, {197, U'┼'},
        {206, U'╬'}, {219, U'█'}, {224, U'α'}, {227, U'π'}, {236, U'∞'}, {251, U'√'},
        {254, U'■'}, {255, U'\u00A0'},
    };
    for (const Glyph& glyph : landmarks) {
        SCOPED_TRACE(glyph.code);
        // Only the forward direction is checked, because code 0 is in this list: its blank would
        // come back as 32.
        EXPECT_EQ(cp437_to_unicode[glyph.code], glyph.unicode);
    }
}

// Every code but 0 shows a character of its own, so the reverse mapping finds each code again.
TEST(Cp437, EveryCodeFromOneRoundTrips) {
    for (int code = 1; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode[code]), code);
    }
}

TEST(Cp437, ReverseMappingOfCharactersWithoutACode) {
    EXPECT_EQ(unicode_to_cp437(U' '), 32);  // code 0's blank is the ordinary blank
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
    EXPECT_EQ(unicode_to_cp437(U'Δ'), -1);
    // The control characters U+0001 and U+007F are not in the table, as codes 1 and 127 show a
    // smiley and a house there. Returning the same number would be wrong.
    EXPECT_EQ(unicode_to_cp437(U'\u0001'), -1);
    EXPECT_EQ(unicode_to_cp437(U'\u007F'), -1);
    // This character does not fit in 16 bits, so a lookup that cut it short would compare the
    // wrong value.
    EXPECT_EQ(unicode_to_cp437(U'\U0001F600'), -1);
}

TEST(Cp437, AsciiFallbackOfTheBoxCharacters) {
    // Single and double lines share one fallback, as ASCII has no double line.
    for (int code : {179, 186}) EXPECT_EQ(cp437_to_ascii(code), '|') << code;
    for (int code : {196, 205}) EXPECT_EQ(cp437_to_ascii(code), '-') << code;
    for (int code : {191, 192, 217, 218, 187, 188, 200, 201, 197, 206, 180, 195}) {
        EXPECT_EQ(cp437_to_ascii(code), '+') << code;
    }
}

// Whatever the character, a line-drawing one falls back to a line or a junction.
TEST(Cp437, EveryLineDrawingCharacterFallsBackToALineOrAJunction) {
    for (int code = 128; code < 256; ++code) {
        const char32_t unicode = cp437_to_unicode[code];
        // U+2500 to U+257F is Unicode's box drawing block. The solid blocks and shades, such as
        // 219 at U+2588, lie beyond it and fall back to '#' instead.
        if (unicode < U'\u2500' || unicode > U'\u257F') continue;
        SCOPED_TRACE(code);
        EXPECT_NE(std::string_view("+-|").find(cp437_to_ascii(code)), std::string_view::npos);
    }
}

TEST(Cp437, AsciiFallbackOfOtherCharacters) {
    struct Case {
        int code;
        char ascii;
    };
    // Shades and blocks become '#', accented letters lose their accent, blanks stay blank and the
    // other symbols become '?'.
    constexpr Case cases[] = {
        {176, '#'}, {177, '#'}, {178, '#'}, {219, '#'}, {220, '#'}, {223, '#'}, {254, '#'},
        {128, 'C'}, {130, 'e'}, {133, 'a'}, {142, 'A'}, {148, 'o'}, {154, 'U'}, {164, 'n'},
        {165, 'N'}, {1, '?'},   {24, '?'},  {127, '?'}, {155, '?'}, {224, '?'}, {251, '?'},
        {0, ' '},   {255, ' '},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437_to_ascii(c.code), c.ascii) << c.code;
}

TEST(Cp437, AsciiFallbackIsAlwaysPrintableAndKeepsAscii) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const char ascii = cp437_to_ascii(static_cast<std::uint8_t>(code));
        EXPECT_GE(ascii, ' ');
        EXPECT_LE(ascii, '~');
        // Codes 32 to 126 are ASCII already and must pass through unchanged; 127 is left out
        // because its glyph is the house.
        if (code >= 32 && code <= 126) {
            EXPECT_EQ(ascii, static_cast<char>(code));
        }
    }
}

}  // namespace
