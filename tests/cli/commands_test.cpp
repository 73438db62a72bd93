// The commands on real files through the real binary: help and version, show, list, LOOKUP.DAT
// files of other layouts, a directory that has only DUKE3D.GRP, and the tables.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli_fixture.h"
#include "formats/formats.h"
#include "game/palette_dat.h"
#include "support/grp_writer.h"
#include "support/unwritable_file.h"
#include "tables/tables.h"

namespace {

using Commands = CliTest;

// The help runs take place in a directory with no game files, so help has to be answered before
// any game file is looked for.
TEST_F(Commands, HelpListsEveryCommandNameAndFormatAndVersionIsOneLine) {
    for (const char* option : {"--help", "-h"}) {
        const ProcessResult help = paltrove({option});
        EXPECT_EQ(help.exit_status, 0);
        EXPECT_EQ(help.err, "");
        // The words cover both the command forms and the palette names, so a renamed command or
        // palette must be changed here as well as in the help text.
        for (const char* word : {"extract NAME", "update NAME IN", "convert IN OUT", "show SOURCE", "list",
                                 "tables [FILE]", "swap list", "swap show P", "swap extract P", "swap update P IN",
                                 "swap make P", "swap remove P", "water", "night-vision", "title", "logo", "ending",
                                 "game"})
            EXPECT_NE(help.out.find(word), std::string::npos) << word;
        // The names come from the program's own format table, so a format added there without a
        // line in the help fails here. The newline and two spaces before the name and the space
        // after it tie the match to the start of a help line, so a short name cannot be found
        // inside another word.
        for (const formats::FormatInfo& info : formats::format_table())
            EXPECT_NE(help.out.find(std::string("\n  ") + info.name + " "), std::string::npos) << info.name;
    }
    // The output is compared whole, so a new version number has to be changed here too.
    for (const char* option : {"--version", "-V"}) {
        const ProcessResult version = paltrove({option});
        EXPECT_EQ(version.exit_status, 0);
        EXPECT_EQ(version.out, "paltrove 0.1a\n");
    }
    const ProcessResult extract_help = paltrove({"extract", "--help"});
    EXPECT_EQ(extract_help.exit_status, 0);
    EXPECT_TRUE(extract_help.out.starts_with("usage: paltrove extract NAME [-o OUT] [-f FORMAT] [--from FILE] [--game NAME]\n"));
    EXPECT_NE(extract_help.out.find("--output OUT"), std::string::npos);
    // A group's help lists its own commands by their own words.
    const ProcessResult swap_help = paltrove({"swap", "--help"});
    EXPECT_EQ(swap_help.exit_status, 0);
    EXPECT_TRUE(swap_help.out.starts_with("usage: paltrove swap COMMAND [ARGUMENTS]\n")) << swap_help.out;
    // Each pattern starts with a newline and two spaces and so matches only the beginning of a
    // line. That shows `list` standing there without the word `swap` before it.
    for (const char* line : {"\n  list [--from FILE]", "\n  make P [--start Q] [--map A-B=C-D]... [--hue DEG --on A-B]...",
                             "\n  remove P [--to FILE]"})
        EXPECT_NE(swap_help.out.find(line), std::string::npos) << line;
    // A command's help is shown even where its arguments are incomplete, and writes nothing.
    EXPECT_EQ(paltrove({"update", "-h"}).exit_status, 0);
    // The directory was fresh when the test began and nothing here writes to it, so an empty
    // snapshot shows that none of the runs above left a file behind.
    EXPECT_TRUE(snapshot(directory.path).empty());
}

// The plain form: index, the three 8-bit levels, #rrggbb.
std::string plain_lines(const std::string& palette) {
    // The 6-bit levels are multiplied by 4, so 63 becomes 252 and not 255. For seed 3 the first
    // three levels are 21, 26 and 31, which give the line "  0  84 104 124 #54687c".
    std::string text;
    for (int i = 0; i < 256; ++i) {
        const int r = palette[3 * i] * 4, g = palette[3 * i + 1] * 4, b = palette[3 * i + 2] * 4;
        // With levels of at most 252 a line takes 24 characters, newline included, plus the
        // terminating zero, so 40 bytes are enough.
        char line[40];
        std::snprintf(line, sizeof line, "%3d %3d %3d %3d #%02x%02x%02x\n", i, r, g, b, r, g, b);
        text += line;
    }
    return text;
}

TEST_F(Commands, ShowPrintsOneLinePerColourUnlessOnAColourTerminal) {
    write_file(at("LOOKUP.DAT"), lookup_dat(25));
    // `title` is the third palette in a LOOKUP.DAT, and lookup_dat gives its palettes the seeds 1
    // to 5 in order, hence seed 3.
    const std::string expected = plain_lines(game_palette_bytes(3));
    const ProcessResult by_name = paltrove({"show", "title"});
    EXPECT_EQ(by_name.exit_status, 0);
    EXPECT_EQ(by_name.out, expected);
    // Showing the exported file must give the same text as showing the palette by name, so the
    // export may not alter a level. A failed extract ends the test here, as t.gpl would be missing
    // for the next step.
    ASSERT_EQ(paltrove({"extract", "title", "-o", "t.gpl"}).exit_status, 0);
    EXPECT_EQ(paltrove({"show", "t.gpl"}).out, expected);
    // NO_COLOR has to win even when the output is a terminal and COLORTERM promises 24-bit colour.
    EXPECT_EQ(paltrove_on_terminal({"show", "title"}, {"NO_COLOR=1", "COLORTERM=truecolor"}).out, expected);

    // On a terminal: 17 lines of at most 80 columns, every colour a swatch in 24-bit colour,
    // in order.
    const ProcessResult grid = paltrove_on_terminal({"show", "title"}, {"COLORTERM=truecolor"});
    EXPECT_EQ(grid.exit_status, 0);
    // Each search starts where the previous swatch was found, which is what checks the order.
    // Neighbouring colours differ, since the first level moves on by 15 modulo 64, so two of them
    // cannot match at the same place.
    std::size_t from = 0;
    const std::string palette = game_palette_bytes(3);
    for (int i = 0; i < 256; ++i) {
        // Colour 0 has the levels 21, 26 and 31, so its swatch is the escape sequence
        // 48;2;84;104;124 followed by four spaces. Sixteen of these in a row take 64 columns.
        const std::string swatch = "\x1b[48;2;" + std::to_string(palette[3 * i] * 4) + ";" +
                                   std::to_string(palette[3 * i + 1] * 4) + ";" +
                                   std::to_string(palette[3 * i + 2] * 4) + "m    ";
        from = grid.out.find(swatch, from);
        // This must stop the test: after a miss `from` is npos, and each later search would fail
        // for that reason alone.
        ASSERT_NE(from, std::string::npos) << "colour " << i;
    }
    EXPECT_EQ(std::count(grid.out.begin(), grid.out.end(), '\n'), 17);
    // This palette repeats after 64 colours, so the ordered search alone does not prove the number
    // of swatches; this count does. Each colour or reset sequence ends in `m`, so the count also
    // requires that no other text in the grid contains that letter.
    EXPECT_EQ(std::count(grid.out.begin(), grid.out.end(), 'm'), 256 + 16);  // a colour per swatch, a reset per row

    // Without COLORTERM: the 256-colour form.
    const ProcessResult xterm = paltrove_on_terminal({"show", "title"});
    EXPECT_NE(xterm.out.find("\x1b[48;5;"), std::string::npos);
    EXPECT_EQ(xterm.out.find("\x1b[48;2;"), std::string::npos);
}

TEST_F(Commands, LookupPalettesAreFoundFromTheFilesOwnCountOfSwapTables) {
    // 0 puts the first palette right after the count byte, and 255 is the largest count one byte
    // can hold. With 3 tables `ending`, the palette of index 4, starts at 1 + 3 * 257 + 4 * 768 =
    // 3844. A reader with a fixed offset would fail for at least three of the four counts.
    for (int swap_tables : {0, 3, 40, 255}) {
        SCOPED_TRACE(swap_tables);
        const std::string lookup = lookup_dat(swap_tables, "after");
        write_file(at("LOOKUP.DAT"), lookup);
        const ProcessResult ending = paltrove({"extract", "ending", "-o", "-", "-f", "vga"});
        // With `-o -` the palette goes to standard output, and the vga form is the 768 bytes just
        // as the game file holds them, so the two can be compared directly.
        EXPECT_EQ(ending.out, lookup.substr(lookup_palette_offset(swap_tables, 4), 768));
        write_file(at("new.vga"), game_palette_bytes(20));
        EXPECT_QUIET_SUCCESS(paltrove({"update", "logo", "new.vga"}));
        std::string expected = lookup;
        // The new palette is exactly as long as the one it replaces, so the swap tables, the other
        // four palettes and the bytes "after" must all stay where they were.
        expected.replace(lookup_palette_offset(swap_tables, 3), 768, game_palette_bytes(20));
        EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);
    }
}

TEST_F(Commands, AGrpOnlyDirectoryIsReadAndAnUpdateWritesNewLooseFiles) {
    const std::string lookup = lookup_dat(25, "lookup tail");
    const std::string game = game_palette_bytes(6);
    // The lookup member's name is in lower case, so members have to be found whatever their case.
    // The large member in front keeps the wanted ones away from the start of the archive's data,
    // so their positions must be worked out from the sizes before them.
    const std::string grp = grp_writer::make_grp(
        {{"TILES000.ART", std::string(5000, 'x')}, {"lookup.dat", lookup}, {"PALETTE.DAT", game}});
    write_file(at("DUKE3D.GRP"), grp);

    EXPECT_EQ(paltrove({"extract", "night-vision", "-o", "-", "-f", "vga"}).out,
              lookup.substr(lookup_palette_offset(25, 1), 768));
    EXPECT_EQ(paltrove({"extract", "game", "-o", "-", "-f", "vga"}).out, game);

    const ProcessResult list = paltrove({"list"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    // The row gives the member's name as the archive spells it, in lower case, whereas the loose
    // file written below is LOOKUP.DAT.
    EXPECT_NE(list.out.find("water         lookup.dat in DUKE3D.GRP: whole\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("game          PALETTE.DAT in DUKE3D.GRP: whole, with no shade or translucency tables\n"),
              std::string::npos)
        << list.out;

    write_file(at("new.vga"), game_palette_bytes(30));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "water", "new.vga"}));
    // The new loose file is the whole member, swap tables and tail included, with only the first
    // palette changed. That palette starts at 1 + 25 * 257 = 6426.
    std::string expected = lookup;
    expected.replace(lookup_palette_offset(25, 0), 768, game_palette_bytes(30));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);
    EXPECT_QUIET_SUCCESS(paltrove({"update", "game", "new.vga", "--palette-only"}));
    // The archive's PALETTE.DAT is a bare palette of 768 bytes, so with --palette-only the loose
    // copy is just the new 768 bytes and gains no tables.
    EXPECT_EQ(read_file(at("PALETTE.DAT")), game_palette_bytes(30));
    EXPECT_EQ(read_file(at("DUKE3D.GRP")), grp);  // never written

    // The loose files now come first.
    EXPECT_NE(paltrove({"list"}).out.find("water         LOOKUP.DAT: whole\n"), std::string::npos);
    // --from reaches the archive's copy all the same.
    EXPECT_EQ(paltrove({"extract", "water", "-o", "-", "-f", "vga", "--from", "DUKE3D.GRP"}).out,
              lookup.substr(lookup_palette_offset(25, 0), 768));
}

// The game that reads an archive finds loose files beside it: a change of a member of an archive
// in another directory writes its loose copy there, not where the command runs.
TEST_F(Commands, ALooseCopyOfAnArchivesMemberGoesBesideTheArchive) {
    const std::string lookup = lookup_dat(25);
    const std::string grp = grp_writer::make_grp({{"LOOKUP.DAT", lookup}});
    std::filesystem::create_directory(at("game"));
    write_file(at("game/DUKE3D.GRP"), grp);
    write_file(at("new.vga"), game_palette_bytes(30));
    // An update and a swap command both go through this check, so that the two agree on where the
    // loose copy belongs.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"update", "water", "new.vga", "--to", "game/DUKE3D.GRP"},
          std::vector<std::string>{"swap", "make", "30", "--map", "1-9=10-18", "--to", "game/DUKE3D.GRP"}}) {
        // Each command must start with no loose copy, or the file left by the one before would
        // satisfy the check that follows. On the first pass there is nothing to remove, which
        // std::filesystem::remove does not treat as an error.
        std::filesystem::remove(at("game/LOOKUP.DAT"));
        EXPECT_QUIET_SUCCESS(paltrove(command));
        EXPECT_TRUE(std::filesystem::exists(at("game/LOOKUP.DAT"))) << command[0];
        EXPECT_FALSE(std::filesystem::exists(at("LOOKUP.DAT"))) << command[0];
        EXPECT_EQ(read_file(at("game/DUKE3D.GRP")), grp);
    }
    std::string expected = lookup;
    expected.replace(lookup_palette_offset(25, 0), 768, game_palette_bytes(30));
    // The loop ended with `swap make`, whose loose copy has a changed swap table. It is removed
    // and the update run again, so that the contents compared are the archive's member with only
    // `water` replaced.
    std::filesystem::remove(at("game/LOOKUP.DAT"));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "water", "new.vga", "--to", "game/DUKE3D.GRP"}));
    EXPECT_EQ(read_file(at("game/LOOKUP.DAT")), expected);
}

TEST_F(Commands, ListFromAGameFileNamesOnlyItsOwnPalettes) {
    write_file(at("copy.dat"), lookup_dat(25));
    const ProcessResult list = paltrove({"list", "--from", "copy.dat"});
    // A LOOKUP.DAT cannot hold the game palette, so its row says so without making the command
    // fail.
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_NE(list.out.find("ending        copy.dat: whole\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("game          copy.dat: holds no PALETTE.DAT palette\n"), std::string::npos) << list.out;
}

// --from is an archive when it is named .grp or starts with the GRP signature, whatever else its
// name says; a .grp without the signature is refused for every palette, never read as a game file.
TEST_F(Commands, ListFromAFileTellsAnArchiveAsTheArchiveReaderDoes) {
    // The archive bears a game file's name, so only its signature can tell what it is.
    write_file(at("PALETTE.DAT"), grp_writer::make_grp({{"LOOKUP.DAT", lookup_dat(25)}}));
    const ProcessResult signed_archive = paltrove({"list", "--from", "PALETTE.DAT"});
    // Unlike a plain LOOKUP.DAT, an archive could hold the game palette, and this one does not, so
    // the listing fails although `water` is whole.
    EXPECT_EQ(signed_archive.exit_status, 1);
    EXPECT_NE(signed_archive.out.find("water         LOOKUP.DAT in PALETTE.DAT: whole\n"), std::string::npos)
        << signed_archive.out;
    EXPECT_TRUE(signed_archive.err.starts_with("paltrove: PALETTE.DAT: ")) << signed_archive.err;

    // The reverse case: the name says archive, the contents are a LOOKUP.DAT that would read
    // perfectly well under another name.
    write_file(at("lookup.grp"), lookup_dat(25));
    const ProcessResult unsigned_grp = paltrove({"list", "--from", "lookup.grp"});
    EXPECT_EQ(unsigned_grp.exit_status, 1);
    EXPECT_NE(unsigned_grp.out.find("water         lookup.grp: is a LOOKUP.DAT, not a GRP archive\n"),
              std::string::npos)
        << unsigned_grp.out;
    EXPECT_NE(unsigned_grp.out.find("game          lookup.grp: is a LOOKUP.DAT, not a GRP archive\n"),
              std::string::npos)
        << unsigned_grp.out;
}

TEST_F(Commands, ListSaysWhatIsMissingAndFails) {
    // The whole file would be 1 + 25 * 257 + 5 * 768 = 10266 bytes. `water` lies at 6426 to 7193
    // and would still fit in the 9000 that are left, yet its row must report the short file too.
    write_file(at("LOOKUP.DAT"), lookup_dat(25).substr(0, 9000));
    const ProcessResult list = paltrove({"list"});
    EXPECT_EQ(list.exit_status, 1);
    EXPECT_NE(list.out.find("water         LOOKUP.DAT: holds 9000 bytes"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("game          PALETTE.DAT: No such file or directory\n"), std::string::npos) << list.out;
    // Both files have something wrong, and the error output must begin with LOOKUP.DAT.
    EXPECT_TRUE(list.err.starts_with("paltrove: LOOKUP.DAT: holds 9000 bytes")) << list.err;
}

// A PALETTE.DAT whose palette reads but whose tables part the tables command and an update
// refuse is not whole.
TEST_F(Commands, ListCallsAPaletteDatWithRefusedTablesNotWhole) {
    write_file(at("LOOKUP.DAT"), lookup_dat(25));
    // The two bytes after the palette are the number of shades, low byte first: 0x20 0x00 is 32.
    // The shade tables alone would need 32 * 256 = 8192 bytes, but only 1000 follow. The length 2
    // is given because the literal would otherwise end at its zero byte.
    write_file(at("PALETTE.DAT"), std::string(768, '\0') + std::string("\x20\x00", 2) + std::string(1000, '\0'));
    const ProcessResult list = paltrove({"list"});
    EXPECT_EQ(list.exit_status, 1);
    EXPECT_NE(list.out.find("game          PALETTE.DAT: palette whole; tables refused: states 32 shades"),
              std::string::npos)
        << list.out;
    EXPECT_TRUE(list.err.starts_with("paltrove: PALETTE.DAT: palette whole; tables refused: states 32 shades"))
        << list.err;
    // LOOKUP.DAT is whole and adds no message, so the one failure gives one line.
    EXPECT_EQ(std::count(list.err.begin(), list.err.end(), '\n'), 1) << list.err;
}

// ---- Tables --------------------------------------------------------------------------------

game::GamePalette as_palette(const std::string& bytes) {
    // std::copy does not check lengths, so `bytes` must not be longer than the array; a shorter
    // string would leave zeros at the end.
    game::GamePalette colours{};
    std::copy(bytes.begin(), bytes.end(), colours.bytes);
    return colours;
}

std::string as_string(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A PALETTE.DAT of 16 shades whose colours 240 to 255 are fullbright, with trailing bytes.
std::string existing_palette_dat(const std::string& colours, tables::TableSettings& settings) {
    // The caller's `settings` are changed: the number of shades is overwritten, while the
    // fullbright colours are added to those already set.
    settings.shades = 16;
    for (int i = 240; i < 256; ++i) settings.fullbright.set(static_cast<std::size_t>(i));
    const std::string trailing = "left over";
    return as_string(tables::build_palette_dat(
        as_palette(colours), settings,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(trailing.data()), trailing.size())));
}

// The old file is made with settings that differ from the defaults, 16 shades and fullbright
// colours, so a rebuild that ignored the file and used the defaults would show.
TEST_F(Commands, UpdateGameRebuildsTheTablesKeepingShadesFullbrightAndTrailingBytes) {
    tables::TableSettings settings;
    const std::string old_file = existing_palette_dat(game_palette_bytes(1), settings);
    write_file(at("PALETTE.DAT"), old_file);
    write_file(at("new.vga"), game_palette_bytes(2));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "game", "new.vga"}));

    const std::string updated = read_file(at("PALETTE.DAT"));
    const std::string trailing = "left over";
    ASSERT_EQ(updated.size(), game::palette_dat_size(16) + trailing.size());
    EXPECT_EQ(updated.substr(0, 768), game_palette_bytes(2));
    // 16 shades are stored as 0x10 0x00, so the shade tables start at byte 770 with 256 bytes for
    // each shade. The entry for colour 240 at shade 2 is at 770 + 512 + 240 = 1522.
    EXPECT_EQ(updated.substr(768, 2), std::string("\x10\0", 2));
    EXPECT_TRUE(updated.ends_with(trailing));
    // Fullbright colours map to themselves at every shade.
    for (int shade = 0; shade < 16; ++shade)
        for (int colour = 240; colour < 256; ++colour)
            EXPECT_EQ(static_cast<std::uint8_t>(updated[770 + 256 * static_cast<std::size_t>(shade) +
                                                        static_cast<std::size_t>(colour)]),
                      colour);
    // And the tables are those of the new palette, with the settings the old file had.
    const std::vector<std::uint8_t> old_bytes(old_file.begin(), old_file.end());
    const common::Result<game::PaletteDatLayout> parsed = game::parse_palette_dat(old_bytes);
    // The layout may be read only if parsing succeeded, so a failure has to end the test here.
    ASSERT_TRUE(parsed);
    const game::PaletteDatLayout& old_layout = *parsed;
    // The expected file takes its settings from what can be read back out of the old file, since
    // that is all the program has to go by, and not from the `settings` it was made with.
    EXPECT_EQ(updated, as_string(tables::build_palette_dat(as_palette(game_palette_bytes(2)),
                                                           tables::settings_for(old_layout), old_layout.trailing)));
    // The old and new palettes must give different tables; otherwise a program that left the old
    // tables in place could pass.
    EXPECT_NE(updated.substr(770), old_file.substr(770));

    // --palette-only: the 768 bytes and nothing else.
    write_file(at("newer.vga"), game_palette_bytes(5));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "game", "newer.vga", "--palette-only"}));
    // Everything from byte 768 on is still what was built for the palette of seed 2, although the
    // colours are now those of seed 5.
    EXPECT_EQ(read_file(at("PALETTE.DAT")), game_palette_bytes(5) + updated.substr(768));
}

// The palette's bytes are written into the file itself, as the interactive update writes them:
// a second name of the file sees them too, and every other byte stays.
TEST_F(Commands, PaletteUpdatesWriteIntoTheGameFileItself) {
    // `offset` is where the 768 new bytes must land: 6426 + 2 * 768 = 7962 for `title`, and 0 for
    // the game palette. The PALETTE.DAT states one shade and fills its tables with the byte 3, so
    // tables rebuilt by mistake would be noticed.
    const struct {
        const char* game_file;
        std::string bytes;
        std::vector<std::string> arguments;
        std::size_t offset;
    } cases[] = {
        {"LOOKUP.DAT", lookup_dat(25, "tail"), {"update", "title", "new.vga"}, lookup_palette_offset(25, 2)},
        {"PALETTE.DAT", game_palette_bytes(1) + std::string("\x01\x00", 2) + std::string(256 + 65536, '\x03'),
         {"update", "game", "new.vga", "--palette-only"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.game_file);
        write_file(at(c.game_file), c.bytes);
        write_file(at("new.vga"), game_palette_bytes(6));
        // The second case uses the same link name, and create_hard_link fails if the name is
        // taken.
        std::filesystem::remove(at("old.link"));
        // Both names now stand for one file. An update that wrote a new file and renamed it over
        // the old one would leave old.link with the old bytes, and the last check would fail.
        std::filesystem::create_hard_link(at(c.game_file), at("old.link"));
        EXPECT_QUIET_SUCCESS(paltrove(c.arguments));
        std::string expected = c.bytes;
        expected.replace(c.offset, 768, game_palette_bytes(6));
        EXPECT_EQ(read_file(at(c.game_file)), expected);
        EXPECT_EQ(read_file(at("old.link")), expected);
    }
}

// A game file that cannot be written is refused before anything is read, and stays as it was.
// As root, which mode bits do not stop, the file is made immutable instead.
TEST_F(Commands, AnUpdateOfAReadOnlyGameFileFailsAndChangesNothing) {
    write_file(at("LOOKUP.DAT"), lookup_dat(25));
    write_file(at("PALETTE.DAT"), game_palette_bytes(1));
    write_file(at("new.vga"), game_palette_bytes(6));
    const struct {
        const char* game_file;
        std::vector<std::string> arguments;
    } cases[] = {
        {"LOOKUP.DAT", {"update", "water", "new.vga"}},
        {"PALETTE.DAT", {"update", "game", "new.vga"}},
        {"PALETTE.DAT", {"update", "game", "new.vga", "--palette-only"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        fixtures::Unwritable locked(at(c.game_file));
        if (!locked.made) GTEST_SKIP() << "this file system cannot make a file unwritable";
        // The snapshot is taken once the file is locked and covers the whole directory, so a
        // temporary file left behind fails the test as surely as a changed game file.
        const auto before = snapshot(directory.path);
        const ProcessResult result = paltrove(c.arguments);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.out, "");
        const std::string start = std::string("paltrove: ") + c.game_file + ": ";
        EXPECT_TRUE(result.err.starts_with(start)) << result.err;
        // Something besides the newline must follow the file's name. The reason itself is not
        // compared, because it may differ with the way the file was made unwritable.
        EXPECT_GT(result.err.size(), start.size() + 1) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(snapshot(directory.path), before);
    }
}

TEST_F(Commands, UpdateGameWithoutAPaletteDatMakesAWholeOneOnlyWhenAskedTo) {
    write_file(at("new.vga"), game_palette_bytes(2));
    // Where no game palette is found at all, the directory is most likely not the game's.
    const ProcessResult refused = paltrove({"update", "game", "new.vga"});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_EQ(refused.err, "paltrove: PALETTE.DAT: is not here, loose or in DUKE3D.GRP; give --new to make a new one\n");
    EXPECT_FALSE(std::filesystem::exists(at("PALETTE.DAT")));
    EXPECT_QUIET_SUCCESS(paltrove({"update", "game", "new.vga", "--new"}));
    // The new file gets its tables as well as its colours, built with the default settings because
    // there is no old file to take any from.
    EXPECT_EQ(read_file(at("PALETTE.DAT")),
              as_string(tables::build_palette_dat(as_palette(game_palette_bytes(2)), tables::TableSettings{})));
}

TEST_F(Commands, TablesRebuildsFromTheFilesPaletteWithTheGivenSettings) {
    // A 768-byte file gets its tables appended, 32 shades by default.
    write_file(at("PALETTE.DAT"), game_palette_bytes(7));
    // Without a FILE the command works on PALETTE.DAT in the current directory.
    EXPECT_QUIET_SUCCESS(paltrove({"tables"}));
    EXPECT_EQ(read_file(at("PALETTE.DAT")),
              as_string(tables::build_palette_dat(as_palette(game_palette_bytes(7)), tables::TableSettings{})));

    // These settings must say the same as the options given below: "0,3-9" is colour 0 and the
    // seven colours 3 to 9, with 1 and 2 left out.
    tables::TableSettings settings;
    settings.shades = 8;
    settings.translucency_percent = 50;
    settings.match = tables::Match::rgb;
    settings.fullbright.set(0);
    for (int i = 3; i <= 9; ++i) settings.fullbright.set(static_cast<std::size_t>(i));
    // The copy already has tables for 32 shades, so this run must replace them and not append to
    // them, while the palette of seed 7 stays.
    write_file(at("other.dat"), read_file(at("PALETTE.DAT")));
    // The options also try out the ways of writing a value: as the next argument, after an equals
    // sign, and in capitals for the match name.
    EXPECT_QUIET_SUCCESS(paltrove({"tables", "other.dat", "--shades", "8", "--translucency=50", "--match", "RGB",
                                   "--fullbright", "0,3-9"}));
    EXPECT_EQ(read_file(at("other.dat")),
              as_string(tables::build_palette_dat(as_palette(game_palette_bytes(7)), settings)));

    // From the archive: a new loose PALETTE.DAT, the archive untouched.
    std::filesystem::remove(at("PALETTE.DAT"));
    const std::string grp = grp_writer::make_grp({{"PALETTE.DAT", game_palette_bytes(7)}});
    write_file(at("DUKE3D.GRP"), grp);
    EXPECT_QUIET_SUCCESS(paltrove({"tables"}));
    EXPECT_EQ(read_file(at("PALETTE.DAT")),
              as_string(tables::build_palette_dat(as_palette(game_palette_bytes(7)), tables::TableSettings{})));
    EXPECT_EQ(read_file(at("DUKE3D.GRP")), grp);
}

}  // namespace
