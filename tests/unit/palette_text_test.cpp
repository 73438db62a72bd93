/*
 * Checks the text form of a palette in both directions: game levels written out as lines of
 * numbers, and text read back into levels. Reading goes in layers that share one TextReader:
 * characters with the DOS rules applied, then the three header lines, then signed numbers, then
 * entries of three. The header check must come before the entries, because it leaves the reader
 * where the colour data starts. Damaged input matters as much as valid input here: the tests fix
 * what value and what reading position a failure leaves. Random files at the end run the layers
 * together.
 */
#include "formats/palette_text.h"

#include <gtest/gtest.h>

#include "shell/messages.h"

#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "os/files.h"
#include "palette_fixtures.h"
#include "support/temporary_file.h"

using namespace game;
using namespace formats;

namespace {

// A palette text file's bytes in a temporary file, with a reader at its start.
struct TextSource {
    // The reader draws on this handle's stream, so the two are kept in one object and the stream
    // stays open as long as the reader is used.
    os::FileHandle handle{temporary_file()};
    TextReader reader;

    // The reader is first set empty and gets its stream only after the bytes are written.
    // Rewinding goes back to the start and is also what C requires between writing and reading on
    // one stream.
    explicit TextSource(const std::string& bytes) : reader{} {
        EXPECT_TRUE(handle.is_open());
        std::fwrite(bytes.data(), 1, bytes.size(), handle.file);
        std::rewind(handle.file);
        reader = formats::text_reader(handle.file);
    }
};

// Peeking does not consume, so each pass takes the character it has just seen. The reader is left
// at its end, where a caller can check that peeking still gives -1.
std::string all_characters(formats::TextReader& reader) {
    std::string text;
    for (int c; (c = peek_char(reader)) != -1; take_char(reader)) text.push_back(static_cast<char>(c));
    return text;
}

// The three lines take 10, 6 and 5 bytes, 21 in all, which is where colour data starts in a file
// that begins with this.
const std::string header = "JASC-PAL\r\n0100\r\n256\r\n";

// Reads a whole file: the header must pass; returns whether all 768 numbers were read.
bool read_colours(const std::string& file, GamePalette& colours) {
    TextSource source(file);
    // An EXPECT is used because the fatal ASSERT macros need a function that returns void. The
    // entries are then read from wherever the header check left the reader.
    EXPECT_EQ(formats::check_header(source.reader), HeaderCheck::passed);
    return formats::read_entries(source.reader, colours);
}

// The numbers 0, 1, ... 767 laid out `per_line` to a line with the given line end.
std::string counting_numbers(int per_line, const std::string& line_end) {
    // The test for 767 gives the last number a line end even when per_line does not divide 768.
    // With 3 to a line, the first line is "0 1 2" and the last is "765 766 767".
    std::string text;
    for (int n = 0; n < 768; ++n) {
        text += std::to_string(n);
        text += (n + 1) % per_line == 0 || n == 767 ? line_end : " ";
    }
    return text;
}

// Colour i takes the three bytes from 3 * i. They are widened to int so that a failed comparison
// prints numbers and not characters.
std::array<int, 3> entry(const GamePalette& colours, int i) {
    return {colours.bytes[3 * i], colours.bytes[3 * i + 1], colours.bytes[3 * i + 2]};
}

}  // namespace

// ---- Conversions --------------------------------------------------------------------------

TEST(ComponentConversion, GameToText) {
    // A level is multiplied by four and kept to eight bits: 63 gives 252, 64 gives 256 and so 0,
    // and 255 gives 1020, which leaves 252.
    const struct { int game, text; } cases[] = {
        {0, 0}, {1, 4}, {32, 128}, {63, 252}, {64, 0}, {65, 4}, {13, 52}, {26, 104}, {255, 252},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formats::game_to_text(static_cast<std::uint8_t>(c.game)), c.text) << c.game;
}

TEST(ComponentConversion, TextToGame) {
    // The low eight bits are divided by four, with negative numbers taken in two's complement. So
    // 300 leaves 44 and gives 11, while -5 leaves 251 and gives 62.
    const struct { std::int32_t text; int game; } cases[] = {
        {0, 0}, {3, 0}, {4, 1}, {7, 1}, {252, 63}, {255, 63}, {256, 0}, {300, 11},
        {-1, 63}, {-4, 63}, {-5, 62}, {-256, 0}, {INT_MAX, 63}, {INT_MIN, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(formats::text_to_game(c.text), c.game) << c.text;
}

TEST(ComponentConversion, EveryGameLevelSurvivesTheRoundTrip) {
    // Up to 63 the product stays at or below 252, so no bits are lost and dividing by four gives
    // the level back. From 64 on the product wraps, so the loop stops here.
    for (int game = 0; game <= 63; ++game)
        EXPECT_EQ(formats::text_to_game(formats::game_to_text(static_cast<std::uint8_t>(game))), game);
}

// ---- Writing ------------------------------------------------------------------------------

TEST(PaletteTextWriting, HeaderAndOneLinePerColourWithCrLf) {
    GamePalette colours;
    // The three components differ, so swapped channels would show in the expected "252 0 128".
    for (int i = 0; i < 256; ++i) {
        colours.bytes[3 * i] = 63;
        colours.bytes[3 * i + 1] = 0;
        colours.bytes[3 * i + 2] = 32;
    }
    formats::PaletteText text;
    formats::format_palette_text(colours, text);
    std::string expected = header;
    for (int i = 0; i < 256; ++i) expected += "252 0 128\r\n";
    EXPECT_EQ(std::string(text.bytes, text.length), expected);
}

// The header takes 21 bytes. "0 0 0" with its line end takes 7, so 21 + 256 * 7 = 1813, and "252
// 252 252" takes 13, so 21 + 256 * 13 = 3349. The capacity equals the longest text exactly, with
// no room to spare.
TEST(PaletteTextWriting, ShortestAndLongestFile) {
    GamePalette colours;
    formats::PaletteText text;
    std::fill(std::begin(colours.bytes), std::end(colours.bytes), std::uint8_t{0});
    formats::format_palette_text(colours, text);
    EXPECT_EQ(text.length, 1813u);
    std::fill(std::begin(colours.bytes), std::end(colours.bytes), std::uint8_t{63});
    // The same text object is used again, so this also shows that formatting starts afresh and
    // does not append to the 1813 bytes already there.
    format_palette_text(colours, text);
    EXPECT_EQ(text.length, 3349u);
    EXPECT_EQ(text.length, formats::palette_text_capacity);
}

TEST(PaletteTextWriting, EntryDigitsAndWrappingLevels) {
    formats::PaletteText text;
    formats::write_header(text);
    formats::write_entry(text, 2, 25, 64);  // 8, 100 and, kept to eight bits, 0
    // The entry is added after the one before. Level 65 becomes 260, which wraps to 4; 63 and 10
    // become 252 and 40.
    write_entry(text, 65, 63, 10);
    EXPECT_EQ(std::string(text.bytes, text.length), header + "8 100 0\r\n4 252 40\r\n");
}

// ---- The DOS text rules of reading ---------------------------------------------------------

TEST(TextReading, DropsCarriageReturnsAndStopsAtCtrlZ) {
    // Every carriage return goes, not just one before a line feed, so "b" keeps a single line end.
    // The literal is split because d would be read as another hexadecimal digit of \x1a.
    TextSource source("a\r\nb\r\r\nc\x1a" "d\r\n");
    EXPECT_EQ(all_characters(source.reader), "a\nb\nc");
    // The end is lasting: asking again does not step over the Ctrl-Z to the "d" behind it.
    EXPECT_EQ(formats::peek_char(source.reader), -1);
}

TEST(TextReading, ReadsAcrossItsBufferSize) {
    std::string file, expected;
    // The file comes to 2100 bytes in lines of three. The digits count up, so a byte lost or read
    // twice where the buffer is refilled would break the sequence.
    for (int i = 0; i < 700; ++i) {
        file += std::to_string(i % 10) + "\r\n";
        expected += std::to_string(i % 10) + "\n";
    }
    TextSource source(file);
    EXPECT_EQ(all_characters(source.reader), expected);
}

TEST(TextReading, CtrlZBeyondTheFirstBufferEndsTheData) {
    // The y characters after the mark must not appear, even though the mark comes a thousand bytes
    // into the file.
    TextSource source(std::string(1000, 'x') + "\x1a" + std::string(1000, 'y'));
    EXPECT_EQ(all_characters(source.reader), std::string(1000, 'x'));
}

TEST(TextReading, FromMemoryTheSameAsFromAFile) {
    std::string long_lines;
    for (int i = 0; i < 700; ++i) long_lines += std::to_string(i % 10) + "\r\n";
    // The short files cover no data at all, a lone carriage return and a lone Ctrl-Z, which all
    // read as empty. The long ones repeat the cases that matter to a reader filling a buffer.
    const std::string files[] = {
        "", "a\r\nb\r\r\nc\x1a" "d\r\n", "\r", "\x1a", long_lines,
        std::string(1000, 'x') + "\x1a" + std::string(1000, 'y'),
    };
    for (const std::string& file : files) {
        TextSource source(file);
        // The memory reader is given the string's own bytes, so the string must outlive it, which
        // it does as an element of the array.
        formats::TextReader memory = formats::text_reader(reinterpret_cast<const unsigned char*>(file.data()), file.size());
        EXPECT_EQ(all_characters(memory), all_characters(source.reader)) << file.substr(0, 20);
        EXPECT_EQ(formats::peek_char(memory), -1);
    }
}

TEST(TextReading, FromMemoryThePositionIsTheOffsetOfTheNextCharacter) {
    const std::string file = "JASC-PAL\r\n0100\r\n256\r\n1 2 x";
    formats::TextReader reader = formats::text_reader(reinterpret_cast<const unsigned char*>(file.data()), file.size());
    ASSERT_EQ(formats::check_header(reader), HeaderCheck::passed);
    formats::EntryReader slots{0, 0, 0};
    // The entry needs three numbers and finds two, so it fails at the "x", where the position can
    // be checked.
    EXPECT_FALSE(formats::read_entry(reader, slots));
    // The position counts raw bytes, dropped carriage returns included: 21 for the header and 4
    // for "1 2 " make 25. A count of the characters handed out would give 22.
    EXPECT_EQ(reader.position, file.find('x'));
}

// ---- Header check ---------------------------------------------------------------------------

TEST(HeaderCheck, Cases) {
    // Eight letters and 55 fillers make 63 characters. The line still begins with the right word,
    // so its length alone decides the cases that use it.
    const std::string sixty_three = "JASC-PAL" + std::string(55, 'x');
    // The result names the first line that fails: the first gives wrong_format, the second
    // wrong_version, the third wrong_size, and a line that is missing fails as a wrong one does.
    // Lines are compared by their beginning, so "2560" passes for "256" but "25" does not. The row
    // with a zero byte gives its length, 21, so that the string does not end at the zero.
    const struct { const char* what; std::string file; HeaderCheck result; } cases[] = {
        {"empty file", "", HeaderCheck::wrong_format},
        {"CR LF", header, HeaderCheck::passed},
        {"LF only", "JASC-PAL\n0100\n256\n", HeaderCheck::passed},
        {"no line end after the last line", "JASC-PAL\n0100\n256", HeaderCheck::passed},
        {"stray CRs", "JASC-PAL\r\r\n0100\r\n256\r\n", HeaderCheck::passed},
        {"prefixes pass", "JASC-PALX\r\n01007\r\n2560\r\n", HeaderCheck::passed},
        {"lower case", "jasc-pal\r\n0100\r\n256\r\n", HeaderCheck::wrong_format},
        {"short first line", "JASC-PA\r\n0100\r\n256\r\n", HeaderCheck::wrong_format},
        {"leading blank", " JASC-PAL\r\n0100\r\n256\r\n", HeaderCheck::wrong_format},
        {"zero byte inside", std::string("JASC\0PAL\r\n0100\r\n256\r\n", 21), HeaderCheck::wrong_format},
        {"only the first line", "JASC-PAL\r\n", HeaderCheck::wrong_version},
        {"first line without its end", "JASC-PAL", HeaderCheck::wrong_version},
        {"empty second line", "JASC-PAL\r\n\r\n0100\r\n256\r\n", HeaderCheck::wrong_version},
        {"other version", "JASC-PAL\r\n0110\r\n256\r\n", HeaderCheck::wrong_version},
        {"short version", "JASC-PAL\r\n010\r\n256\r\n", HeaderCheck::wrong_version},
        {"Ctrl-Z after the first line", "JASC-PAL\r\n\x1a" "0100\r\n256\r\n", HeaderCheck::wrong_version},
        {"only two lines", "JASC-PAL\r\n0100\r\n", HeaderCheck::wrong_size},
        {"16 colours", "JASC-PAL\r\n0100\r\n16\r\n", HeaderCheck::wrong_size},
        {"short size", "JASC-PAL\r\n0100\r\n25\r\n", HeaderCheck::wrong_size},
        // 63 characters fill the line buffer, so the line feed is read as an empty second line.
        {"63-character first line", sixty_three + "\n0100\n256\n", HeaderCheck::wrong_version},
        {"62-character first line", sixty_three.substr(0, 62) + "\n0100\n256\n", HeaderCheck::passed},
        // The rest of a line cut at 63 characters is read as the next line.
        {"cut line's rest as the version", sixty_three + "0100\n256\n", HeaderCheck::passed},
    };
    for (const auto& c : cases) {
        TextSource source(c.file);
        EXPECT_EQ(formats::check_header(source.reader), c.result) << c.what;
    }
}

TEST(HeaderCheck, StopsAtTheFirstFailure) {
    // The second line is wrong; the check must not go on reading the third.
    TextSource source("JASC-PAL\r\nXXXX\r\n256\r\nrest");
    EXPECT_EQ(formats::check_header(source.reader), HeaderCheck::wrong_version);
    // The rejected second line has been consumed with its line end, and the third is untouched.
    EXPECT_EQ(all_characters(source.reader), "256\nrest");
}

TEST(HeaderCheck, FailureMessages) {
    // The texts are compared in full, with their colour marks and line breaks, so a changed
    // wording or a moved break must be changed here too.
    EXPECT_STREQ(shell::messages::header_failure(HeaderCheck::wrong_format),
                 "~!C3Error validating palette file!~@\n"
                 "This palette file appears to be in a format\n"
                 "other than Paint Shop Pro format. This program\n"
                 "works only with Paint Shop Pro palette files.\n\n"
                 "Press any key to continue.");
    EXPECT_STREQ(shell::messages::header_failure(HeaderCheck::wrong_version),
                 "~!C3Error validating palette file!~@\n"
                 "This palette file appears to be in a version\n"
                 "other than 0100. This program works only with\n"
                 "Paint Shop Pro palettes of version 0100.\n\n"
                 "Press any key to continue.");
    EXPECT_STREQ(shell::messages::header_failure(HeaderCheck::wrong_size),
                 "~!C3Error validating palette file!~@\n"
                 "This palette file appears to be for a palette\n"
                 "size other than 256 colours. This program works\n"
                 "only with Paint Shop Pro palettes of 256 colours.\n\n"
                 "Press any key to continue.");
    // Incomplete colour data is noticed only after the header has passed, so its message is a
    // separate constant and not a HeaderCheck result.
    EXPECT_STREQ(shell::messages::incomplete_palette,
                 "~!C3Error validating palette file!~@\n"
                 "This palette file ends, or holds something\n"
                 "other than a number, before its 256th colour.\n\n"
                 "Press any key to continue.");
}

// ---- Numbers --------------------------------------------------------------------------------

TEST(NumberReading, SignsWhiteSpaceAndOverflow) {
    // The magnitude is gathered in 32 unsigned bits, and a number ends before a digit that would
    // pass 4294967295. In "4294967296" the digits up to 429496729 fit but the 6 does not, so the
    // read gives INT_MAX and the 6 is left as the next number. With a minus sign such a cut number
    // gives INT_MIN. A magnitude that fits is taken as it stands, so 4294967295 becomes -1 and its
    // negative becomes 1.
    const struct { const char* text; std::vector<std::int32_t> numbers; } cases[] = {
        {"  \t\n 12", {12}},
        {"+8 -4 +0 -0", {8, -4, 0, 0}},
        {"007", {7}},
        {"12a", {12}},
        {"4294967295", {-1}},                    // the largest magnitude, in two's complement
        {"2147483648", {INT_MIN}},
        {"-4294967295", {1}},
        {"4294967296", {INT_MAX, 6}},            // ends before the digit that would pass it
        {"-42949672950", {INT_MIN, 0}},
        {"99999999999", {INT_MAX, 99}},          // 999999999 9 would pass: the rest is 99
        {"99999999999999999999", {INT_MAX, INT_MAX, 99}},
    };
    for (const auto& c : cases) {
        TextSource source(c.text);
        std::vector<std::int32_t> numbers;
        std::int32_t value = 0;
        while (formats::read_number(source.reader, value)) numbers.push_back(value);
        // The loop stops at the first failed read, so comparing the whole list also shows that no
        // extra number came out of the rest.
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
}

TEST(NumberReading, AFailedReadKeepsTheValueAndStaysOnTheCharacter) {
    // The white space is consumed but the "x" is not, so the second read fails at the same place.
    // A caller that wants to get past such a character has to take it itself.
    TextSource source("  x5");
    std::int32_t value = 77;
    EXPECT_FALSE(formats::read_number(source.reader, value));
    EXPECT_EQ(value, 77);
    EXPECT_FALSE(formats::read_number(source.reader, value));
    EXPECT_EQ(all_characters(source.reader), "x5");
}

TEST(NumberReading, ASignWithoutDigitsIsPassedOver) {
    // The plus is taken before the blank shows that no digit follows, so the first read fails but
    // the second starts after the sign and finds 5. The minus is used up in the same way, leaving
    // "x".
    TextSource source("+ 5 -x");
    std::int32_t value = 77;
    EXPECT_FALSE(formats::read_number(source.reader, value));
    EXPECT_EQ(value, 77);
    EXPECT_TRUE(formats::read_number(source.reader, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(formats::read_number(source.reader, value));
    EXPECT_EQ(all_characters(source.reader), "x");
}

// ---- Colour data ------------------------------------------------------------------------------

TEST(EntryReading, ConvertsEachNumber) {
    // Numbers too long for 32 bits split, so the two lines with two numbers written on them yield
    // three each. That is why these five lines fill five whole entries.
    std::string file = header + "255 255 255\r\n256 0 -1\r\n300 3 7\r\n4294967296 12\r\n-99999999999 8\r\n";
    // 3 + 3 + 3 + 3 + 3 numbers so far; fill up to 768.
    for (int n = 15; n < 768; ++n) file += "4\r\n";
    GamePalette colours;
    ASSERT_TRUE(read_colours(file, colours));
    EXPECT_EQ(entry(colours, 0), (std::array<int, 3>{63, 63, 63}));
    EXPECT_EQ(entry(colours, 1), (std::array<int, 3>{0, 0, 63}));
    // 300 keeps 44 in its low eight bits and gives 11; 3 and 7 are divided by four and rounded
    // down to 0 and 1.
    EXPECT_EQ(entry(colours, 2), (std::array<int, 3>{11, 0, 1}));
    // 4294967296 reads as 2147483647 and 6; -99999999999 as -2147483648 and 99.
    EXPECT_EQ(entry(colours, 3), (std::array<int, 3>{63, 1, 3}));
    // INT_MIN has no low bits set and gives 0; the 99 left over gives 24, and 8 gives 2.
    EXPECT_EQ(entry(colours, 4), (std::array<int, 3>{0, 24, 2}));
    EXPECT_EQ(entry(colours, 5), (std::array<int, 3>{1, 1, 1}));
}

TEST(EntryReading, LayoutAndLineEndsDoNotMatter) {
    // The same 768 numbers are laid out in four ways. With four to a line, colours and lines no
    // longer match, so a reader that worked line by line would fail.
    GamePalette three, four, one_line, lf_only;
    ASSERT_TRUE(read_colours(header + counting_numbers(3, "\r\n"), three));
    ASSERT_TRUE(read_colours(header + counting_numbers(4, "\r\n"), four));
    ASSERT_TRUE(read_colours(header + counting_numbers(768, "\r\n"), one_line));
    ASSERT_TRUE(read_colours("JASC-PAL\n0100\n256\n" + counting_numbers(3, "\n"), lf_only));
    for (int i = 0; i < 768; ++i) {
        // The numbers run past 255 and keep their low eight bits: number 300 is stored as 44 / 4 =
        // 11.
        ASSERT_EQ(three.bytes[i], (i % 256) / 4) << i;
        ASSERT_EQ(four.bytes[i], three.bytes[i]) << i;
        ASSERT_EQ(one_line.bytes[i], three.bytes[i]) << i;
        ASSERT_EQ(lf_only.bytes[i], three.bytes[i]) << i;
    }
}

TEST(EntryReading, WhatFollowsThe768thNumberIsNotRead) {
    GamePalette colours;
    // The reader stops after 768 numbers, so the text that follows cannot turn a complete palette
    // into a failure.
    EXPECT_TRUE(read_colours(header + counting_numbers(3, "\r\n") + "junk\r\n1 2\r\n", colours));
    const std::string numbers = counting_numbers(3, "\r\n");
    // Removing the last two bytes takes away the CR LF, so the end of the data has to end the
    // number 767 just as white space would.
    EXPECT_TRUE(read_colours(header + numbers.substr(0, numbers.size() - 2), colours));  // no last line end
}

TEST(EntryReading, TenColourLinesRepeatTheLastEntry) {
    std::string file = header;
    for (int i = 0; i < 10; ++i) file += std::to_string(4 * i) + " " + std::to_string(8 * i) + " 100\r\n";
    GamePalette colours;
    EXPECT_FALSE(read_colours(file, colours));
    // The tenth line is "36 72 100", which converts to 9, 18 and 25.
    EXPECT_EQ(entry(colours, 9), (std::array<int, 3>{9, 18, 25}));
    // The entries are stored even after the numbers run out. The three values carry over from one
    // entry to the next, so a read that fails at once repeats the last colour to the end of the
    // palette.
    for (int i = 10; i < 256; ++i) ASSERT_EQ(entry(colours, i), entry(colours, 9)) << i;
}

TEST(EntryReading, ABrokenOffEntryKeepsTheRestOfTheEntryBefore) {
    std::string file = header;
    for (int i = 0; i < 10; ++i) file += "40 44 48\r\n";
    file += "8 12\r\n";
    GamePalette colours;
    EXPECT_FALSE(read_colours(file, colours));
    // The ten full lines leave 10, 11 and 12 as the values. The last line replaces red with 2 and
    // green with 3, and blue, which is not there to be read, stays 12.
    EXPECT_EQ(entry(colours, 10), (std::array<int, 3>{2, 3, 12}));
    for (int i = 11; i < 256; ++i) ASSERT_EQ(entry(colours, i), entry(colours, 10)) << i;
}

TEST(EntryReading, ASignAloneCostsTheRestOfItsEntry) {
    // "+" fails the first entry's red; the next entry reads on after it.
    GamePalette colours;
    // The first line gives entry 0. The sign ends entry 1 at once, so it repeats 1 2 3, and entry
    // 2 then takes 16, 20 and 24 across the line end. Entry 3 takes 28, 32 and the first of the
    // counting numbers, 0. The result is false even though more than enough numbers follow.
    EXPECT_FALSE(read_colours(header + "4 8 12\r\n+ 16 20\r\n24 28 32\r\n" + counting_numbers(3, "\r\n"), colours));
    EXPECT_EQ(entry(colours, 0), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(entry(colours, 1), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ(entry(colours, 2), (std::array<int, 3>{4, 5, 6}));
    EXPECT_EQ(entry(colours, 3), (std::array<int, 3>{7, 8, 0}));
}

TEST(EntryReading, IncompleteColourData) {
    const std::string numbers = counting_numbers(3, "\r\n");
    // The last blank stands before 767, so the cut text ends in "765 766" and holds 767 numbers.
    const std::string cut = numbers.substr(0, numbers.rfind(' '));  // the last number gone
    // A word or a comma is never stepped over, so the later entries fail at the same character
    // however many numbers follow it. A sign at the very end does not count as the 768th number.
    const struct { const char* what; std::string data; } cases[] = {
        {"no colours", ""},
        {"767 numbers", cut},
        {"a word among them", "1 2 3\r\n4 five 6\r\n" + numbers},
        {"a comma between numbers", "1,2,3\r\n" + numbers},
        {"a Ctrl-Z before the end", numbers.substr(0, 600) + "\x1a" + numbers.substr(600)},
        {"a sign at the end", cut + " -"},
    };
    for (const auto& c : cases) {
        GamePalette colours;
        EXPECT_FALSE(read_colours(header + c.data, colours)) << c.what;
        // The whole palette is checked although the read failed: each byte must hold a level of at
        // most 63, even when the data held no number at all.
        for (std::uint8_t b : colours.bytes) ASSERT_LE(b, 63) << c.what;
    }
}

// ---- Random input -----------------------------------------------------------------------------

// Random files under the sanitizers: arbitrary bytes, and streams of numbers with now and then a
// byte that does not belong, after a header that is valid, damaged or missing. The reader never
// reads past its buffers, and every file ends in a header failure, an incomplete palette or 256
// colours of levels 0 to 63.
TEST(PaletteTextFuzz, ArbitraryBytesGiveAnOutcome) {
    // The seed is fixed, so the generator gives the same sequence in every run and a failing round
    // can be repeated.
    std::mt19937 random(20240611);
    const std::string white = " \t\r\n\x0b\x0c";
    // Counts the header failures, the incomplete palettes and the complete ones, in that order.
    int outcomes[3] = {0, 0, 0};
    for (int round = 0; round < 4000; ++round) {
        std::string file;
        const unsigned form = random() % 4;
        // Form 0 has no header, form 1 has one byte of it overwritten, and forms 2 and 3 keep it
        // whole. Forms 0 to 2 go on with arbitrary bytes and form 3 with numbers. A damaged header
        // may still pass, for instance when the new byte equals the old one.
        if (form != 0) file = random() % 2 == 0 ? header : "JASC-PAL\n0100\n256\n";
        if (form == 1) file[random() % file.size()] = static_cast<char>(random() % 256);
        if (form == 3) {
            // Numbers of 1 to 12 digits, some signed, some too long to fit.
            const unsigned count = 700 + random() % 100;
            // The count of 700 to 799 lies around the 768 needed. It is not the count the reader
            // sees, because a number of up to 12 digits may split into two.
            for (unsigned n = 0; n < count; ++n) {
                if (random() % 4 == 0) file += random() % 2 == 0 ? '-' : '+';
                for (unsigned d = 1 + random() % 12; d > 0; --d) file += static_cast<char>('0' + random() % 10);
                // At least one white space character follows each number, so two numbers written
                // in turn never run together.
                for (unsigned w = 1 + random() % 3; w > 0; --w) file += white[random() % white.size()];
                // With about 750 numbers in a file, a chance of one in 2000 puts a stray byte into
                // roughly a third of the files and leaves the others as plain numbers.
                if (random() % 2000 == 0) file += static_cast<char>(random() % 256);
            }
        } else {
            for (std::size_t length = random() % 4000; length > 0; --length)
                file += static_cast<char>(random() % 256);
        }
        TextSource source(file);
        const HeaderCheck header_result = check_header(source.reader);
        if (header_result != HeaderCheck::passed) {
            ASSERT_NE(shell::messages::header_failure(header_result), nullptr);
            ++outcomes[0];
            // After a failed check the reader may stand anywhere in the header, so its entries are
            // not read.
            continue;
        }
        GamePalette colours;
        ++outcomes[formats::read_entries(source.reader, colours) ? 2 : 1];
        // The levels are checked after incomplete reads as well as complete ones, since both fill
        // the palette.
        for (std::uint8_t b : colours.bytes) ASSERT_LE(b, 63) << round;
    }
    // The inputs reached every outcome.
    EXPECT_GT(outcomes[0], 0);
    EXPECT_GT(outcomes[1], 0);
    EXPECT_GT(outcomes[2], 0);
}

// Whole palettes of random numbers, in random layouts of white space and signs: always complete,
// and every number lands in its place converted.
TEST(PaletteTextFuzz, RandomLayoutsOfValidNumbers) {
    std::mt19937 random(7);
    // Every choice holds at least one white space character, which keeps neighbouring numbers
    // apart even when the next one has no sign.
    const char* spaces[] = {" ", "\t", "\r\n", "\n", "  \r\n\r\n", "\x0b", "\x0c", " \t "};
    for (int round = 0; round < 300; ++round) {
        std::string file = header;
        std::uint8_t expected[768];
        for (int n = 0; n < 768; ++n) {
            // About one number in five may be as large as 2147483647 and the rest stay below 1000.
            // All of them fit in 32 bits, so none is split and the nth number written is the nth
            // one read.
            const std::int64_t magnitude = random() % 5 == 0 ? random() % 2147483648u : random() % 1000;
            // 0 writes no sign, 1 a minus and 2 a plus; only the minus changes the value.
            const int sign = static_cast<int>(random() % 3);
            const std::int64_t value = sign == 1 ? -magnitude : magnitude;
            file += (sign == 2 ? "+" : sign == 1 ? "-" : "") + std::to_string(magnitude);
            file += spaces[random() % std::size(spaces)];
            // The expected level is worked out here in 64 bits, apart from the code under test.
            // For -5 the low eight bits are 251, which gives 62.
            expected[n] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(value) & 255) / 4);
        }
        GamePalette colours;
        ASSERT_TRUE(read_colours(file, colours)) << round;
        // The position is part of the failure message, because a number that was lost or split
        // would shift those after it, and the first mismatch shows where that began.
        for (int n = 0; n < 768; ++n) ASSERT_EQ(colours.bytes[n], expected[n]) << round << " " << n;
    }
}
