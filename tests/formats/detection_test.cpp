// Telling the format from the content, and from the name only where the content cannot tell.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format_fixtures.h"
#include "formats/signatures.h"

using namespace formats;
using fixtures::Bytes;
using fixtures::bytes_of;

TEST(Detection, ByContentAndForBareBytesByName) {
    const game::GamePalette colours = fixtures::every_level_palette();
    const Bytes bare = *write_palette(Format::raw, colours, "");
    const Bytes riff = *write_palette(Format::riff, colours, "");
    const std::string raw_need = "name its format with -f raw (8-bit) or -f vga";
    const struct {
        const char* what;
        Bytes bytes;
        std::string name;
        std::optional<Format> format;
        std::string error;  // a part of the message, when there is no format
    } cases[] = {
        {"jasc named .txt", *write_palette(Format::jasc, colours, ""), "a.txt", Format::jasc, ""},
        {"jasc with a byte order mark, for its reader to refuse", bytes_of("\xEF\xBB\xBFJASC-PAL\r\n"), "a.pal",
         Format::jasc, ""},
        {"gimp named .pal", *write_palette(Format::gimp, colours, ""), "a.pal", Format::gimp, ""},
        {"riff named .pal", riff, "a.pal", Format::riff, ""},
        {"png with no name", *write_palette(Format::png, colours, ""), "-", Format::png, ""},
        {"paint.net by its comment", bytes_of("\xEF\xBB\xBF; paint.net Palette File\r\nFF000000\r\n"), "a.gpl",
         Format::paintnet, ""},
        {"paint.net by aarrggbb lines", bytes_of("\nFF00AA00\n"), "a", Format::paintnet, ""},
        {"hex by rrggbb", bytes_of("00aa00\n"), "a.txt", Format::hex, ""},
        {"hex by #rrggbb", bytes_of("  #00AA00\r\n"), "a", Format::hex, ""},
        {"768 bytes named .dat", bare, "PALETTE.DAT", Format::vga, ""},
        {"768 bytes named .VGA", bare, "x/game.VGA", Format::vga, ""},
        {"768 bytes named .raw", bare, "a.raw", Format::raw, ""},
        {"768 bytes named .act", bare, "a.act", Format::act, ""},
        {"768 bytes starting JASC-PAL named .raw",
         [] { Bytes b(768, 0); std::memcpy(b.data(), "JASC-PAL\r\n", 10); return b; }(), "a.raw", Format::raw, ""},
        {"768 bytes named .pal", bare, "a.pal", std::nullopt, raw_need},
        {"768 bytes with no name", bare, "-", std::nullopt, raw_need},
        {"768 bytes of text lines that are no palette", Bytes(768, 'x'), "a", std::nullopt, raw_need},
        {"772 bytes", Bytes(772, 0), "a.bin", Format::act, ""},
        {"an empty file", {}, "a.gpl", std::nullopt, "is empty"},
        {"text of no format", bytes_of("hello\n"), "a.hex", std::nullopt, "name its format with -f"},
        {"hex digits of the wrong length", bytes_of("00aa0\n"), "a.hex", std::nullopt, "name its format with -f"},
        {"a hex line in binary data", bytes_of(std::string_view("00aa00\n\0\0", 9)), "a", std::nullopt,
         "name its format with -f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const common::Result<Format> found = detect_format(c.bytes, c.name);
        EXPECT_EQ(fixtures::value_of(found), c.format) << fixtures::reason_of(found);
        if (!c.format) {
            EXPECT_NE(fixtures::reason_of(found).find(c.error), std::string::npos) << fixtures::reason_of(found);
        }
    }
}

// convert names IN's format with -i, as its -f is OUT's: the hints say the option they are given.
TEST(Detection, HintsNameTheOptionTheyAreGiven) {
    const Bytes bare(768, 1);
    EXPECT_NE(fixtures::reason_of(detect_format(bare, "a.pal", "-i"))
                  .find("name its format with -i raw (8-bit) or -i vga"),
              std::string::npos);
    const std::string unknown = fixtures::reason_of(detect_format(bytes_of("hello\n"), "a", "-i"));
    EXPECT_NE(unknown.find("name its format with -i)"), std::string::npos) << unknown;
    EXPECT_EQ(unknown.find("-f"), std::string::npos) << unknown;
}

TEST(FormatTable, NamesAndExtensions) {
    EXPECT_EQ(format_table().size(), 9u);
    for (const FormatInfo& info : format_table()) {
        EXPECT_EQ(format_by_name(info.name), info.format);
        EXPECT_EQ(&format_info(info.format), &info);
        EXPECT_EQ(info.extension[0], '.');
    }
    EXPECT_EQ(format_by_name("GIMP"), Format::gimp);
    EXPECT_EQ(format_by_name("gif"), std::nullopt);
    const struct {
        const char* name;
        std::optional<Format> format;
    } extensions[] = {
        {"D3DWATER.GPL", Format::gimp}, {"a.act", Format::act}, {"a.raw", Format::raw},
        {"PALETTE.DAT", Format::vga},   {"a.vga", Format::vga}, {"a.hex", Format::hex},
        {"a.txt", Format::paintnet},    {"dir.d/a.png", Format::png},
        {"a.pal", std::nullopt},  // jasc, riff and raw all use it
        {"a", std::nullopt},            {"dir.gpl/a", std::nullopt}, {".gpl", std::nullopt},
        {"a.gpl.bak", std::nullopt},    {"C:\\x.y\\a.png", Format::png},
    };
    for (const auto& e : extensions) EXPECT_EQ(format_by_extension(e.name), e.format) << e.name;
}

// Detection takes the first row whose marks fit, so that no format's files may fit another's
// marks, with or without a byte order mark before either: otherwise the order of the rows, not
// the file, would choose between them.
TEST(FormatTable, NoFileFitsTwoFormatsMarks) {
    using Marks = std::vector<Signature::Mark>;
    // Where each row's marks may stand in a file: at the start, and after a byte order mark when
    // they may be.
    const auto placements = [](const Signature& signature) {
        std::vector<Marks> out;
        if (signature.marks[0].bytes.empty()) return out;
        Marks at_start, after_bom{{0, signatures::utf8_bom}};
        for (const Signature::Mark& mark : signature.marks) {
            if (mark.bytes.empty()) continue;
            at_start.push_back(mark);
            after_bom.push_back({mark.offset + signatures::utf8_bom.size(), mark.bytes});
        }
        out.push_back(at_start);
        if (signature.marks_after_bom) out.push_back(after_bom);
        return out;
    };
    // Whether some byte that both give differs, so that no file holds both.
    const auto disagree = [](const Marks& a, const Marks& b) {
        for (const Signature::Mark& x : a)
            for (const Signature::Mark& y : b)
                for (std::size_t i = 0; i < x.bytes.size(); ++i) {
                    const std::size_t at = x.offset + i;
                    if (at >= y.offset && at - y.offset < y.bytes.size() && x.bytes[i] != y.bytes[at - y.offset])
                        return true;
                }
        return false;
    };
    int marked = 0;
    for (const FormatInfo& a : format_table()) {
        marked += !placements(a.signature).empty();
        for (const FormatInfo& b : format_table()) {
            if (&a == &b) continue;
            for (const Marks& x : placements(a.signature))
                for (const Marks& y : placements(b.signature))
                    EXPECT_TRUE(disagree(x, y)) << a.name << " and " << b.name << " may both fit one file";
        }
    }
    EXPECT_EQ(marked, 4);  // jasc, gimp, riff and png
}
