// The swap commands on real files through the real binary: the listing, the preview (plain and
// 24-bit), an extract, edit and update round trip, a make whose steps come in order, a remove,
// and a directory that has only DUKE3D.GRP. Their bad inputs are in failures_test.cpp's tables.
#include <gtest/gtest.h>

#include <cstdio>

#include "cli_fixture.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"
#include "support/grp_writer.h"
#include "tables/swap_tables.h"
#include "tables/tables.h"

namespace {

using SwapCommands = CliTest;

std::vector<std::uint8_t> as_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Entry i of a table, byte i of a string.
int entry(const std::string& table, int i) { return static_cast<unsigned char>(table[static_cast<std::size_t>(i)]); }

game::GamePalette as_palette(const std::string& bytes) {
    game::GamePalette colours{};
    std::copy(bytes.begin(), bytes.end(), colours.bytes);
    return colours;
}

// The table in effect for `number` in a LOOKUP.DAT's bytes; a failed check when there is none.
std::string table_of(const std::string& lookup, int number) {
    const std::vector<std::uint8_t> bytes = as_bytes(lookup);
    const common::Result<game::LookupRecords> records = game::parse_lookup_records(bytes);
    if (!records) {
        ADD_FAILURE() << records.failure().reason;
        return {};
    }
    const game::SwapRecord* record = records->record_in_effect(number);
    if (record == nullptr) {
        ADD_FAILURE() << "no record of pal " << number;
        return {};
    }
    return std::string(record->table.begin(), record->table.end());
}

// Pal 21 sends 192-223 onto 112-143, then pal 1 moves colour 5 onto 7, then a second pal 21, the
// one in effect, sends 10-14 onto 12 and has 17 as its entry 255.
const std::string first_21 = swap_table(192, 223, 112);
const std::string pal_1 = swap_table(5, 5, 7);
const std::string second_21 = [] {
    std::string table = swap_table(10, 14, 12, true);
    table[255] = 17;
    return table;
}();
const std::string lookup = lookup_with_records({{21, first_21}, {1, pal_1}, {21, second_21}}, "tail");

TEST_F(SwapCommands, ListSaysWhatEachRecordChangesInFileOrder) {
    write_file(at("LOOKUP.DAT"), lookup_with_records({{21, first_21}, {1, pal_1}, {21, second_21}}));
    const ProcessResult list = paltrove({"swap", "list"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(list.out,
              "21  changes 32 colours: 192-223 -> 112-143  (overridden: a later record of pal 21 is in effect)\n"
              "1  changes 1 colour: 5 -> 7\n"
              "21  changes 5 colours: 10-14 -> 12, 255 -> 17  (entry 255 is 17, not 255; colour 255 is never drawn)\n");

    write_file(at("empty.dat"), lookup_with_records({}));
    const ProcessResult empty = paltrove({"swap", "list", "--from", "empty.dat"});
    EXPECT_EQ(empty.exit_status, 0) << empty.err;
    EXPECT_EQ(empty.out, "no swap tables\n");
}

// "  5   4  12  20 #040c14 ->   7 ..." for each colour: the colour as it is, then the one drawn
// in its place (table[i]) as `after` gives it.
std::string plain_preview(const std::string& table, const std::string& before, const std::string& after) {
    std::string text;
    for (int i = 0; i < 256; ++i) {
        const auto level = [](const std::string& colours, int index, int channel) {
            return static_cast<unsigned char>(colours[static_cast<std::size_t>(3 * index + channel)]) * 4;
        };
        const int j = entry(table, i);
        char line[80];
        std::snprintf(line, sizeof line, "%3d %3d %3d %3d #%02x%02x%02x -> %3d %3d %3d %3d #%02x%02x%02x\n", i,
                      level(before, i, 0), level(before, i, 1), level(before, i, 2), level(before, i, 0),
                      level(before, i, 1), level(before, i, 2), j, level(after, i, 0), level(after, i, 1),
                      level(after, i, 2), level(after, i, 0), level(after, i, 1), level(after, i, 2));
        text += line;
    }
    return text;
}

// The colours a table shows, through a shade table.
std::string shown_through(const std::string& palette, const std::string& table, const std::string& shade) {
    std::string colours;
    for (int i = 0; i < 256; ++i) {
        colours += palette.substr(3 * static_cast<std::size_t>(entry(shade, entry(table, i))), 3);
    }
    return colours;
}

TEST_F(SwapCommands, ShowPrintsEachColourAndTheOneThePalDrawsInItsPlace) {
    const std::string palette = distinct_palette_bytes();
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), palette);
    const std::string identity = swap_table();

    const ProcessResult one = paltrove({"swap", "show", "1"});
    EXPECT_EQ(one.exit_status, 0) << one.err;
    EXPECT_EQ(one.err, "");
    EXPECT_EQ(one.out, plain_preview(pal_1, palette, shown_through(palette, pal_1, identity)));

    // The record in effect is shown, and what the listing marks is said on standard error.
    const ProcessResult duplicated = paltrove({"swap", "show", "21"});
    EXPECT_EQ(duplicated.exit_status, 0) << duplicated.err;
    EXPECT_EQ(duplicated.out, plain_preview(second_21, palette, shown_through(palette, second_21, identity)));
    EXPECT_EQ(duplicated.err,
              "paltrove: LOOKUP.DAT: holds 2 records of pal 21: the last, the one in effect, is shown\n"
              "paltrove: LOOKUP.DAT: pal 21's entry 255 is 17, not 255; colour 255 is never drawn\n");

    const ProcessResult absent = paltrove({"swap", "show", "30"});
    EXPECT_EQ(absent.exit_status, 0) << absent.err;
    EXPECT_EQ(absent.out, plain_preview(identity, palette, palette));
    EXPECT_EQ(absent.err, "paltrove: LOOKUP.DAT: holds no swap table of pal 30: the colours are shown as they are\n");

    // Both sides through a shade table of PALETTE.DAT.
    tables::TableSettings settings;
    settings.shades = 4;
    const std::vector<std::uint8_t> with_tables = tables::build_palette_dat(as_palette(palette), settings);
    write_file(at("PALETTE.DAT"), std::string(with_tables.begin(), with_tables.end()));
    const std::string shade_2(with_tables.begin() + 770 + 2 * 256, with_tables.begin() + 770 + 3 * 256);
    const ProcessResult shaded = paltrove({"swap", "show", "1", "--shade", "2"});
    EXPECT_EQ(shaded.exit_status, 0) << shaded.err;
    EXPECT_EQ(shaded.out, plain_preview(pal_1, shown_through(palette, identity, shade_2),
                                        shown_through(palette, pal_1, shade_2)));
}

// `text` without its escape sequences: what the terminal shows of it.
std::string visible(const std::string& text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            i = text.find('m', i);
            if (i == std::string::npos) break;
            continue;
        }
        shown += text[i];
    }
    return shown;
}

std::string true_colour_swatch(const std::string& palette, int index, int width) {
    const auto level = [&](int channel) {
        return std::to_string(static_cast<unsigned char>(palette[static_cast<std::size_t>(3 * index + channel)]) * 4);
    };
    return "\x1b[48;2;" + level(0) + ";" + level(1) + ";" + level(2) + "m" + std::string(static_cast<std::size_t>(width), ' ');
}

TEST_F(SwapCommands, ShowOnATerminalPutsTheTwoGridsSideBySide) {
    const std::string palette = distinct_palette_bytes();
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), palette);
    const ProcessResult grid = paltrove_on_terminal({"swap", "show", "21"}, {"COLORTERM=truecolor"});
    EXPECT_EQ(grid.exit_status, 0) << grid.err;

    // A line of titles, then 16 rows of two grids, every line within 80 columns.
    const std::string shown = visible(grid.out);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 17);
    EXPECT_TRUE(shown.starts_with("    the palette" + std::string(23, ' ') + "pal 21\n")) << shown;
    std::size_t start = 0;
    for (std::size_t end = shown.find('\n'); end != std::string::npos; start = end + 1, end = shown.find('\n', start))
        EXPECT_LE(end - start, 80u) << shown.substr(start, end - start);

    // Each row: the row's own colours, then those the table draws in their place (row 0: colours
    // 10 to 14 all drawn as 12).
    const std::string table = second_21;
    std::size_t from = 0;
    for (int row = 0; row < 16; ++row) {
        std::string expected;
        for (int column = 0; column < 16; ++column) expected += true_colour_swatch(palette, row * 16 + column, 2);
        expected += "\x1b[0m  ";
        for (int column = 0; column < 16; ++column)
            expected += true_colour_swatch(palette, entry(table, row * 16 + column), 2);
        from = grid.out.find(expected, from);
        ASSERT_NE(from, std::string::npos) << "row " << row;
    }
}

// The colours of a palette file in hex, one rrggbb line per colour.
std::vector<std::string> hex_lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string hex_colour(const std::string& palette, int index) {
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", palette[3 * static_cast<std::size_t>(index)] * 4,
                  palette[3 * static_cast<std::size_t>(index) + 1] * 4, palette[3 * static_cast<std::size_t>(index) + 2] * 4);
    return text;
}

TEST_F(SwapCommands, AnExtractedSwapEditedAndUpdatedChangesOnlyTheEditedEntries) {
    const std::string palette = distinct_palette_bytes();
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), palette);

    // Entry i of the palette file is the colour the table draws for colour i.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "extract", "21", "-f", "hex", "-o", "pal21.hex"}));
    std::vector<std::string> colours = hex_lines(read_file(at("pal21.hex")));
    ASSERT_EQ(colours.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(colours[static_cast<std::size_t>(i)], hex_colour(palette, entry(second_21, i))) << i;
    // Unchanged, it changes nothing: every entry keeps its byte.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "extract", "1", "-f", "gimp", "-o", "pal1.gpl"}));
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "update", "1", "pal1.gpl"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup);

    // Colour 200 drawn as colour 40, colour 3 as colour 250: those two entries change, and the
    // entry 255 of the table in effect becomes 255; nothing else of the file.
    colours[200] = hex_colour(palette, 40);
    colours[3] = hex_colour(palette, 250);
    std::string edited;
    for (const std::string& line : colours) edited += line + "\n";
    write_file(at("pal21.hex"), edited);
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "update", "21", "pal21.hex"}));
    std::string expected_table = second_21;
    expected_table[200] = 40;
    expected_table[3] = static_cast<char>(250);
    expected_table[255] = static_cast<char>(255);
    const std::string expected = lookup_with_records({{21, first_21}, {1, pal_1}, {21, expected_table}}, "tail");
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), expected);

    // A number not in the file is added, after the last record.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "update", "40", "pal21.hex"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")),
              lookup_with_records({{21, first_21}, {1, pal_1}, {21, expected_table}, {40, expected_table}}, "tail"));

    // The remap: the table's own bytes, under SWAPnnn.RMP by default; written back as they are,
    // but for entry 255.
    write_file(at("LOOKUP.DAT"), lookup);
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "extract", "1", "-f", "remap"}));
    std::string remap = read_file(at("SWAP001.RMP"));
    EXPECT_EQ(remap, pal_1);
    remap[9] = 99;
    remap[255] = 3;
    write_file(at("edited.bin"), remap);
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "update", "1", "edited.bin"}));
    std::string expected_remap = pal_1;
    expected_remap[9] = 99;
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup_with_records({{21, first_21}, {1, expected_remap}, {21, second_21}}, "tail"));
}

TEST_F(SwapCommands, ExtractNamesItsFileAfterThePalAndTheFormat) {
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), distinct_palette_bytes());
    const struct {
        std::vector<std::string> arguments;
        const char* written;
    } cases[] = {
        {{"swap", "extract", "1"}, "SWAP001.PAL"},
        {{"swap", "extract", "21", "-f", "gimp"}, "SWAP021.GPL"},
        {{"swap", "extract", "21", "-f", "remap"}, "SWAP021.RMP"},
        {{"swap", "extract", "21", "-o", "red.rmp"}, "red.rmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_QUIET_SUCCESS(paltrove(c.arguments));
        EXPECT_TRUE(std::filesystem::exists(at(c.written)));
    }
    EXPECT_EQ(read_file(at("red.rmp")), second_21);
}

// The steps of `swap make`, as the table builder takes them.
tables::SwapStep map_step(const char* text) {
    const common::Result<game::SwapRange> map = tables::parse_colour_map(text);
    EXPECT_TRUE(map);
    return {tables::SwapStep::Kind::map, *map, {}};
}
tables::SwapStep hue_step(double degrees, int first, int last) {
    return {tables::SwapStep::Kind::hue, {}, tables::HueTurn{degrees, {first, last}}};
}

std::string built(const std::string& start, std::vector<tables::SwapStep> steps, const std::string& palette) {
    const game::GamePalette colours = as_palette(palette);
    const common::Result<game::SwapTable> table =
        tables::build_swap_table(tables::swap_table_from(game::SwapTableView(
                                     reinterpret_cast<const std::uint8_t*>(start.data()), 256)),
                                 steps, &colours);
    EXPECT_TRUE(table);
    return std::string(table->begin(), table->end());
}

TEST_F(SwapCommands, MakeAppliesItsStepsInTheOrderGiven) {
    const std::string palette = distinct_palette_bytes();
    write_file(at("LOOKUP.DAT"), lookup);
    write_file(at("PALETTE.DAT"), palette);

    // A map then a hue turn of what it maps, and the same two the other way round: the later
    // step wins where both act.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "make", "30", "--map", "0-9=20-29", "--hue", "120", "--on", "0-9"}));
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "make", "31", "--hue=120", "--on=0-9", "--map=0-9=20-29"}));
    const std::string made = read_file(at("LOOKUP.DAT"));
    const std::string mapped_then_turned =
        built(swap_table(), {map_step("0-9=20-29"), hue_step(120, 0, 9)}, palette);
    EXPECT_EQ(table_of(made, 30), mapped_then_turned);
    EXPECT_EQ(table_of(made, 31), swap_table(0, 9, 20));
    EXPECT_NE(mapped_then_turned, swap_table(0, 9, 20));
    // Both were appended after the last record, the palettes and the tail moved along.
    EXPECT_EQ(made, lookup_with_records({{21, first_21}, {1, pal_1}, {21, second_21}, {30, mapped_then_turned},
                                         {31, swap_table(0, 9, 20)}},
                                        "tail"));
    // paltrove list still finds every palette whole where the new count puts it.
    EXPECT_NE(paltrove({"list"}).out.find("ending        LOOKUP.DAT: whole\n"), std::string::npos);

    // From pal 21's table, in place: entry 255 is 255 whatever the steps or the start say.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "make", "1", "--start", "21", "--map", "5=9", "--map", "250-255=0-5"}));
    std::string expected = second_21;
    expected[5] = 9;
    for (int i = 250; i < 255; ++i) expected[static_cast<std::size_t>(i)] = static_cast<char>(i - 250);
    expected[255] = static_cast<char>(255);
    std::string in_place = made;
    in_place.replace(1 + 257 + 1, 256, expected);
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), in_place);
}

TEST_F(SwapCommands, RemoveTakesOutEveryRecordOfTheNumber) {
    write_file(at("LOOKUP.DAT"), lookup);
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "remove", "21"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup_with_records({{1, pal_1}}, "tail"));
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "remove", "1"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup_with_records({}, "tail"));
}

TEST_F(SwapCommands, AGrpOnlyDirectoryIsReadAndAChangeWritesANewLooseLookupDat) {
    const std::string palette = distinct_palette_bytes();
    const std::string grp = grp_writer::make_grp(
        {{"TILES000.ART", std::string(3000, 'x')}, {"lookup.dat", lookup}, {"PALETTE.DAT", palette}});
    write_file(at("DUKE3D.GRP"), grp);

    EXPECT_TRUE(paltrove({"swap", "list"}).out.starts_with("21  changes 32 colours: 192-223 -> 112-143"));
    EXPECT_EQ(paltrove({"swap", "show", "1"}).out,
              plain_preview(pal_1, palette, shown_through(palette, pal_1, swap_table())));

    // A replacement: the archive's copy with the table's 256 bytes written in.
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "make", "1", "--map", "5=9"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")),
              lookup_with_records({{21, first_21}, {1, swap_table(5, 5, 9)}, {21, second_21}}, "tail"));
    // A removal from the archive named outright: a whole new loose file.
    std::filesystem::remove(at("LOOKUP.DAT"));
    EXPECT_QUIET_SUCCESS(paltrove({"swap", "remove", "21", "--to", "DUKE3D.GRP"}));
    EXPECT_EQ(read_file(at("LOOKUP.DAT")), lookup_with_records({{1, pal_1}}, "tail"));
    EXPECT_EQ(read_file(at("DUKE3D.GRP")), grp);  // never written

    // --from reaches the archive's copy, and its PALETTE.DAT, all the same.
    EXPECT_EQ(paltrove({"swap", "extract", "1", "-o", "-", "-f", "vga", "--from", "DUKE3D.GRP"}).out,
              shown_through(palette, pal_1, swap_table()));
}

}  // namespace
