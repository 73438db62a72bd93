// Every palette through every format and back, through the real binary: the game files come
// back byte for byte.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "formats/formats.h"
#include "support/jasc_text.h"

namespace {

struct NamedPalette {
    const char* name;
    int lookup_index;  // -1 for the game palette
};
constexpr NamedPalette named_palettes[] = {{"water", 0}, {"night-vision", 1}, {"title", 2},
                                           {"logo", 3},  {"ending", 4},       {"game", -1}};

// The extract arguments that write `out` in `format`: -f only where the name does not say it.
std::vector<std::string> extract_arguments(const char* name, const std::string& out, const formats::FormatInfo& info) {
    std::vector<std::string> arguments = {"extract", name, "-o", out};
    if (formats::format_by_extension(out) != info.format) arguments.insert(arguments.end(), {"-f", info.name});
    return arguments;
}

using RoundTrip = CliTest;

TEST_F(RoundTrip, EveryPaletteInEveryFormatComesBackByteForByte) {
    const std::string lookup = lookup_dat(25, "tail");
    // A PALETTE.DAT with tables and bytes after them, which a palette-only update keeps: one shade
    // table, then the translucency table, then the tail.
    const std::string game = game_palette_bytes(9) + std::string("\x01\x00", 2) + std::string(256, '\x05') +
                             std::string(65536, '\x07') + "tail";
    for (const formats::FormatInfo& info : formats::format_table()) {
        for (const NamedPalette& palette : named_palettes) {
            SCOPED_TRACE(std::string(info.name) + " " + palette.name);
            write_file(at("LOOKUP.DAT"), lookup);
            write_file(at("PALETTE.DAT"), game);
            const std::string out = std::string("my-") + palette.name + info.extension;
            EXPECT_QUIET_SUCCESS(paltrove(extract_arguments(palette.name, out, info)));
            // Read back by its content (or, for a bare 768-byte file, its name).
            std::vector<std::string> update = {"update", palette.name, out};
            if (palette.lookup_index < 0) update.push_back("--palette-only");
            EXPECT_QUIET_SUCCESS(paltrove(update));
            EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup);
            EXPECT_EQ(read_file(at("PALETTE.DAT")), game);
            std::filesystem::remove(at(out));
        }
    }
}

// The identity above would also hold for an update that writes nothing: this one moves a
// palette to another place, in every format.
TEST_F(RoundTrip, UpdateWritesExactlyTheOtherPalettesBytes) {
    const std::string lookup = lookup_dat(25);
    for (const formats::FormatInfo& info : formats::format_table()) {
        SCOPED_TRACE(info.name);
        write_file(at("LOOKUP.DAT"), lookup);
        const std::string out = std::string("edited-water") + info.extension;
        EXPECT_QUIET_SUCCESS(paltrove(extract_arguments("water", out, info)));
        EXPECT_QUIET_SUCCESS(paltrove({"update", "Night-Vision", out, "-f", info.name}));
        std::string expected = lookup;
        expected.replace(lookup_palette_offset(25, 1), 768, lookup.substr(lookup_palette_offset(25, 0), 768));
        EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);
    }
}

TEST_F(RoundTrip, ConvertFromJascToEveryFormatAndBackGivesTheSameFile) {
    write_file(at("LOOKUP.DAT"), lookup_dat(25));
    ASSERT_EQ(paltrove({"extract", "logo", "-o", "logo.pal"}).exit_status, 0);
    const std::string original = read_file(at("logo.pal"));
    for (const formats::FormatInfo& info : formats::format_table()) {
        SCOPED_TRACE(info.name);
        const std::string converted = std::string("converted") + info.extension;
        EXPECT_QUIET_SUCCESS(paltrove({"convert", "logo.pal", converted, "-f", info.name}));
        EXPECT_QUIET_SUCCESS(paltrove({"convert", converted, "back.pal", "-i", info.name}));
        EXPECT_EQ(read_file(at("back.pal")), original);
    }
}

TEST_F(RoundTrip, DefaultOutputNamesAndStandardOutput) {
    write_file(at("LOOKUP.DAT"), lookup_dat(25));
    write_file(at("PALETTE.DAT"), game_palette_bytes(9));
    EXPECT_QUIET_SUCCESS(paltrove({"extract", "WATER"}));
    EXPECT_QUIET_SUCCESS(paltrove({"extract", "title", "-f", "gimp"}));
    EXPECT_QUIET_SUCCESS(paltrove({"extract", "game", "-f", "png"}));
    EXPECT_TRUE(std::filesystem::exists(at("D3DWATER.PAL")));
    EXPECT_TRUE(std::filesystem::exists(at("D3DTITLE.GPL")));
    EXPECT_TRUE(std::filesystem::exists(at("GAME.PNG")));

    // The jasc file is the interactive program's, to the byte.
    const std::string water = game_palette_bytes(1);
    EXPECT_EQ(read_file(at("D3DWATER.PAL")), jasc_text_of(water));

    // -o - writes to standard output and nothing else; the game's levels times four for act.
    const ProcessResult act = paltrove({"extract", "water", "-o", "-", "-f", "act"});
    EXPECT_EQ(act.exit_status, 0);
    EXPECT_EQ(act.err, "");
    std::string expected_act;
    for (char level : water) expected_act += static_cast<char>(level * 4);
    EXPECT_EQ(act.out, expected_act);
}

}  // namespace
