// What each reader accepts beyond what the writers make, and what it refuses and in which words.

#include <gtest/gtest.h>

#include <string>

#include "format_fixtures.h"
#include "png_fixture.h"

using namespace formats;
using fixtures::Bytes;
using fixtures::bytes_of;
using fixtures::lines;

namespace {

const std::string jasc_header = "JASC-PAL\r\n0100\r\n256\r\n";

// Red steps through the multiples of four from 0 to 252 and starts again at colour 64, so no line
// holds a level above 255, whatever the count. Green and blue stay at 0 and 4.
std::string jasc_lines(int count) {
    return lines(count, [](int i) { return std::to_string(i % 64 * 4) + " 0 4\r\n"; });
}

// The modulo keeps red within 0 to 255 even when a test asks for 257 lines: colour 256 gets red 0
// again, so such a file can be refused for its number of colours and not for a bad level.
std::string gimp_lines(int count) {
    return lines(count, [](int i) { return std::to_string(i % 256) + " 0 4\tIndex\n"; });
}

// Red is i as two hex digits, so i = 47 gives 2f0004. The count must not exceed 256: at i = 256
// the high digit would be the array's closing null, and from i = 272 the index would leave the
// array.
std::string hex_lines(int count) {
    return lines(count, [](int i) {
        static constexpr char digits[] = "0123456789abcdef";
        // The braces matter: they build a string of two characters, where parentheses would pick
        // the constructor that takes a length and a fill character.
        return std::string{digits[i >> 4], digits[i & 15]} + "0004\n";
    });
}

std::string paintnet_lines(int count) {
    return lines(count, [](int i) {
        static constexpr char digits[] = "0123456789ABCDEF";
        // Starting from a std::string makes each + append a character; a bare literal plus a char
        // would move a pointer instead. The same limit of 256 lines holds as for hex_lines.
        return std::string("FF") + digits[i >> 4] + digits[i & 15] + "0004\r\n";
    });
}

// Puts 768 bytes of level 4 before a four-byte tail whose first two bytes are the count, high byte
// first: 257 becomes 01 01 and 16 becomes 00 10. The file is 772 bytes long whatever the count
// says, so a test can claim a number of colours that differs from those present.
Bytes act_with_count(int count) {
    Bytes bytes(768, 4);
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count), 0xff, 0xff});
    return bytes;
}

// Low byte first, as RIFF stores its numbers: 0x0300 goes out as 00 03. Bits above the lowest
// sixteen are dropped.
void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A RIFF palette of `chunks`, its form size as given or, by default, right.
Bytes riff(const Bytes& chunks, std::int64_t form_size = -1) {
    Bytes out = bytes_of("RIFF");
    // The form size counts what follows it, so the four bytes of the PAL tag are added to the
    // chunks. A 256-colour data chunk takes 8 + 4 + 1024 = 1036 bytes, which gives a form size of
    // 1040.
    put32(out, form_size < 0 ? static_cast<std::uint32_t>(4 + chunks.size()) : static_cast<std::uint32_t>(form_size));
    out.insert(out.end(), {'P', 'A', 'L', ' '});
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

// A negative `size` means the true size of the body. The parameter is 64 bits wide so that
// 0xffffffff can be asked for as a false size and still differ from -1.
Bytes riff_chunk(std::string_view id, const Bytes& body, std::int64_t size = -1) {
    Bytes out = bytes_of(id);
    put32(out, size < 0 ? static_cast<std::uint32_t>(body.size()) : static_cast<std::uint32_t>(size));
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets, so an odd body gets a padding byte that its size field
    // leaves out. The body {1, 2, 3} is written with size 3 but takes four bytes, and a reader
    // that forgets the padding looks for the next chunk one byte too early.
    if (body.size() % 2 == 1) out.push_back(0);
    return out;
}

// A LOGPALETTE of `count` entries, each (8, 12, 16) and a flags byte.
Bytes logpalette(unsigned count, unsigned entries_written) {
    // The count in the header and the number of entries written are separate, so that a header can
    // promise 256 colours over a body that stops after 255.
    Bytes out;
    put16(out, 0x0300);
    put16(out, count);
    // Three different levels make swapped channels show: 8, 12 and 16 must come back as the game
    // levels 2, 3 and 4.
    for (unsigned i = 0; i < entries_written; ++i) out.insert(out.end(), {8, 12, 16, 0});
    return out;
}

// One file that must be read. The ends of the palette are compared rather than the whole of it,
// which still catches a reader that starts at the wrong place or loses its step on the way.
struct Accepted {
    const char* what;
    Format format;
    Bytes bytes;
    // Colour 0 and colour 255 as game levels.
    std::array<int, 3> first, last;
};

// Each colour takes three consecutive bytes, so colour 255 is bytes 765 to 767. Widening to int
// makes a failed comparison print numbers instead of characters.
std::array<int, 3> colour(const game::GamePalette& colours, int i) {
    return {colours.bytes[3 * i], colours.bytes[3 * i + 1], colours.bytes[3 * i + 2]};
}

}  // namespace

TEST(Readers, AcceptWhatOtherProgramsWrite) {
    // Game levels are a quarter of the 8-bit ones: 252 becomes 63 and 128 becomes 32. In the first
    // case 192 lines of four numbers give the 768 that 256 colours need, so colours straddle
    // lines. Colour 0 is 300 3 7, where 300 wraps to 44 and then gives 11; colour 255 is 3 7 -1,
    // where -1 wraps to 255 and gives 63.
    const Accepted cases[] = {
        // The interactive reader's quirks hold: prefixes only, a stream of numbers, wrapping.
        {"jasc prefixes and four numbers a line", Format::jasc,
         bytes_of("JASC-PALX\n0100\n2560\n" + lines(192, [](int) { return std::string("300 3 7 -1\n"); })),
         {11, 0, 1}, {0, 1, 63}},
        {"gimp with CR LF, comments, no names, Name and Columns in either order", Format::gimp,
         bytes_of("GIMP Palette\r\nColumns: 4\r\n# made elsewhere\r\nName: x\r\n\r\n" +
                  lines(256, [](int i) { return i == 255 ? std::string("  255 128   0\r\n") : "0 4 8\r\n"; })),
         {0, 1, 2}, {63, 32, 0}},
        {"gimp with a byte order mark, tabs and names with blanks", Format::gimp,
         bytes_of("\xEF\xBB\xBFGIMP Palette\n" +
                  lines(256, [](int) { return std::string("\t12\t16 20\tdark blue grey\n"); })),
         {3, 4, 5}, {3, 4, 5}},
        {"act with a count of 256", Format::act, act_with_count(256), {1, 1, 1}, {1, 1, 1}},
        {"act with a count of 0", Format::act, act_with_count(0), {1, 1, 1}, {1, 1, 1}},
        {"riff with an unknown odd-sized chunk before the data", Format::riff,
         riff(fixtures::png::joined({riff_chunk("junk", {1, 2, 3}), riff_chunk("data", logpalette(256, 256))})),
         {2, 3, 4}, {2, 3, 4}},
        {"riff whose form size is past the end of the file", Format::riff,
         riff(riff_chunk("data", logpalette(256, 256)), 99999), {2, 3, 4}, {2, 3, 4}},
        {"hex with #, upper case, CR LF and blank lines", Format::hex,
         bytes_of("#FC0080\r\n\r\n" + lines(255, [](int) { return std::string("  04080c  \r\n"); })),
         {63, 0, 32}, {1, 2, 3}},
        {"paintnet with a byte order mark, LF, lower case and rrggbb", Format::paintnet,
         bytes_of("\xEF\xBB\xBF; paint.net Palette File\n;\n80fc0080\n" +
                  lines(255, [](int) { return std::string("04080c\n"); })),
         {63, 0, 32}, {1, 2, 3}},
    };
    for (const Accepted& c : cases) {
        SCOPED_TRACE(c.what);
        const PaletteResult read = read_palette(c.format, c.bytes);
        // A refused file has no palette to dereference, so the test has to stop here; the reason
        // is printed because the case was expected to be read.
        ASSERT_TRUE(read.ok()) << fixtures::reason_of(read);
        EXPECT_EQ(colour(*read, 0), c.first);
        EXPECT_EQ(colour(*read, 255), c.last);
    }
}

TEST(Readers, RefuseWithTheirReason) {
    // 63 is the highest 6-bit level, so the single 64 is what the refusal must find. Its index is
    // 5, and the message counts bytes from 0 as well.
    Bytes vga(768, 63);
    vga[5] = 64;
    Bytes raw_too_long(769, 0);
    const struct {
        Format format;
        Bytes bytes;
        std::string message;
    } cases[] = {
        // jasc: the interactive update's refusals.
        {Format::jasc, {}, "not a JASC-PAL palette file (its first line is not JASC-PAL)"},
        {Format::jasc, bytes_of("jasc-pal\r\n0100\r\n256\r\n" + jasc_lines(256)),
         "not a JASC-PAL palette file (its first line is not JASC-PAL)"},
        {Format::jasc, bytes_of("\xEF\xBB\xBF" + jasc_header + jasc_lines(256)),
         "not a JASC-PAL palette file (its first line is not JASC-PAL: it starts with a UTF-8 byte "
         "order mark)"},
        {Format::jasc, bytes_of("JASC-PAL\r\n0101\r\n256\r\n" + jasc_lines(256)),
         "not a version 0100 JASC-PAL palette (its second line is not 0100)"},
        {Format::jasc, bytes_of("JASC-PAL\r\n0100\r\n16\r\n" + jasc_lines(16)), "holds 16 colours, not 256"},
        {Format::jasc, bytes_of("JASC-PAL\r\n0100\r\n"),
         "not a 256-colour JASC-PAL palette (its third line is not 256)"},
        {Format::jasc, bytes_of(jasc_header + jasc_lines(10)), "holds 10 colours, not 256"},
        {Format::jasc, bytes_of(jasc_header + jasc_lines(1) + "8 12\r\n"), "holds 1 colour, not 256"},
        {Format::jasc, bytes_of(jasc_header + jasc_lines(11) + "4 8 abc\r\n" + jasc_lines(244)),
         "line 15: \"abc\" is not a number, where colour 11 should be"},
        {Format::jasc, bytes_of(jasc_header + "1 2 -x\r\n" + jasc_lines(255)),
         "line 4: \"-x\" is not a number, where colour 0 should be"},
        {Format::jasc, bytes_of(jasc_header + jasc_lines(255) + "\x1a" + jasc_lines(1)),
         "holds 255 colours, not 256 (a Ctrl-Z ends its text)"},
        // gimp
        {Format::gimp, bytes_of("GIMP palette\n" + gimp_lines(256)),
         "not a GIMP palette (its first line is not GIMP Palette)"},
        {Format::gimp, bytes_of("GIMP Palette\n" + gimp_lines(255)), "holds 255 colours, not 256"},
        {Format::gimp, bytes_of("GIMP Palette\n" + gimp_lines(257)), "holds 257 colours, not 256"},
        {Format::gimp, bytes_of("GIMP Palette\nName: x\n#\n" + gimp_lines(2) + "0 256 0\n" + gimp_lines(253)),
         "line 6: 256 is not a level from 0 to 255"},
        {Format::gimp, bytes_of("GIMP Palette\r\n" + gimp_lines(3) + "0 0 -1\r\n"),
         "line 5: -1 is not a level from 0 to 255"},
        {Format::gimp, bytes_of("GIMP Palette\n0 0 99999999999999999999\n"),
         "line 2: 99999999999999999999 is not a level from 0 to 255"},
        {Format::gimp, bytes_of("GIMP Palette\n12 34\n"),
         "line 2: \"12 34\" is not a colour (three levels from 0 to 255, then a name or nothing)"},
        {Format::gimp, bytes_of("GIMP Palette\n" + gimp_lines(1) + "12x 3 4\n"),
         "line 3: \"12x 3 4\" is not a colour (three levels from 0 to 255, then a name or nothing)"},
        // act
        {Format::act, Bytes(767, 0),
         "is 767 bytes long; an Adobe colour table is 768 bytes, or 772 with its colour count"},
        {Format::act, Bytes(48, 0), "holds 16 colours, not 256"},
        {Format::act, act_with_count(16), "holds 16 colours, not 256"},
        {Format::act, act_with_count(257), "holds 257 colours, not 256"},
        // riff
        {Format::riff, bytes_of(std::string_view("RIFX\0\0\0\0PAL ", 12)), "not a RIFF palette (it does not start with RIFF and PAL)"},
        {Format::riff, riff(riff_chunk("data", logpalette(16, 16))), "holds 16 colours, not 256"},
        {Format::riff, riff(riff_chunk("data", logpalette(256, 255))),
         "the RIFF palette's data chunk ends before its 256th colour"},
        {Format::riff, riff(riff_chunk("data", {3, 0})),
         "the RIFF palette's data chunk is too short to hold a colour count"},
        {Format::riff, riff(riff_chunk("data", logpalette(256, 256), 0x7fffffff)),
         "the RIFF palette's data chunk runs past the end of the file"},
        {Format::riff, riff(riff_chunk("LIST", {1, 2}, 0xffffffff)),
         "a chunk of the RIFF palette runs past the end of the file"},
        {Format::riff, riff(riff_chunk("LIST", {1, 2})), "the RIFF palette has no data chunk"},
        // raw and vga
        {Format::raw, raw_too_long, "is 769 bytes long, not 768 (256 colours of three 8-bit levels)"},
        {Format::raw, Bytes(765, 0), "holds 255 colours, not 256"},
        {Format::vga, Bytes(770, 0), "is 770 bytes long, not 768 (256 colours of three 6-bit levels)"},
        {Format::vga, vga, "byte 5 is 64, above the 6-bit levels 0 to 63 (an 8-bit palette is read with -f raw)"},
        // hex and paintnet
        {Format::hex, bytes_of(hex_lines(2) + "zz0000\n"), "line 3: \"zz0000\" is not a colour (rrggbb)"},
        {Format::hex, bytes_of("#12345\n"), "line 1: \"#12345\" is not a colour (rrggbb)"},
        {Format::hex, bytes_of("; comment\n" + hex_lines(256)), "line 1: \"; comment\" is not a colour (rrggbb)"},
        {Format::hex, bytes_of(hex_lines(16)), "holds 16 colours, not 256"},
        {Format::hex, {}, "holds 0 colours, not 256"},
        {Format::paintnet, bytes_of("; paint.net Palette File\r\n" + paintnet_lines(1) + "GGFFFFFF\r\n"),
         "line 3: \"GGFFFFFF\" is not a colour (aarrggbb)"},
        {Format::paintnet, bytes_of("; x\n" + paintnet_lines(96)), "holds 96 colours, not 256"},
        {Format::paintnet, bytes_of(paintnet_lines(1) + "FF12345\n"), "line 2: \"FF12345\" is not a colour (aarrggbb)"},
    };
    for (const auto& c : cases) {
        // These cases have no names, so the trace is made of the format and the expected message.
        SCOPED_TRACE(format_info(c.format).name + std::string(": ") + c.message);
        const PaletteResult read = read_palette(c.format, c.bytes);
        // The whole text is compared, so a change of wording in a reader has to be repeated here.
        // A mismatch does not end the loop, and the remaining cases still run.
        EXPECT_EQ(fixtures::reason_of(read), c.message);
    }
}

// A line quoted in a message shows what is there, however long or unprintable.
TEST(Readers, QuotedLinesAreCutAndEscaped) {
    // The line is one control byte and forty letters. The byte must appear as the four visible
    // characters \x01, which is why the expected text doubles its backslash, and the letters that
    // do not fit give way to three dots.
    const PaletteResult read = read_palette(Format::hex, bytes_of("\x01" + std::string(40, 'q') + "\n"));
    EXPECT_EQ(fixtures::reason_of(read), "line 1: \"\\x01qqqqqqqqqqqqqqqqqqqqqqq...\" is not a colour (rrggbb)");
}
