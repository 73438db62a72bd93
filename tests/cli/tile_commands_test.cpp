// The tile commands through the real binary: tile extract's PNG read back (its size, pixels,
// palette as drawn and transparent colour), where tiles are read from (the archive, loose files
// over it, the later of two files), tile list, and every bad input with its one line.
#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "cli_fixture.h"
#include "formats/png_indexed.h"
#include "support/art_writer.h"
#include "support/grp_writer.h"
#include "support/tile_game_files.h"

namespace {

namespace files = tile_game_files;
using art_writer::make_art;
using Files = std::vector<std::pair<std::string, std::string>>;

// The constants at file scope are initialised in the order they stand here. This one and the two
// tile files must come before grp and bad_inputs further down, which are built from them.
const std::string game_colours = files::palette(9);

// Tiles 0 to 3 in TILES000.ART and 2 to 5 in TILES001.ART: of tile 2 and 3 the second file's count.
const std::string tiles_000 = make_art(0, {{16, 8}, {0, 0}, {3, 3}, {5, 2}});
// The first argument is the number of the first tile, so 2 is 7 x 5, 3 is empty (0 x 4), 4 is 20 x
// 30 and 5 is 1 x 1. The overlap with tiles_000 at 2 and 3 is what the test of the later file
// rests on.
const std::string tiles_001 = make_art(2, {{7, 5}, {0, 4}, {20, 30}, {1, 1}});

// The numbers here bound several cases: PALETTE.DAT has 4 shade tables, so shade 3 is the last and
// 4 is refused, and LOOKUP.DAT has swap tables for pals 3 and 21. Members in `more` come after
// these four.
std::string game_grp(const Files& more = {}) {
    std::vector<grp_writer::Member> members = {{"TILES000.ART", tiles_000},
                                               {"TILES001.ART", tiles_001},
                                               {"PALETTE.DAT", files::palette_dat(game_colours, 4)},
                                               {"LOOKUP.DAT", files::lookup_dat({3, 21})}};
    for (const auto& [name, contents] : more) members.push_back({name, contents});
    return grp_writer::make_grp(members);
}

// The tile's pixels row by row, as art_writer made them and the PNG should hold them.
std::vector<std::uint8_t> rows_of(std::uint32_t number, unsigned width, unsigned height) {
    // Pixel (x, y) ends up at y * width + x, the order in which the PNG's pixels are compared.
    std::vector<std::uint8_t> rows;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x) rows.push_back(art_writer::pixel(number, x, y));
    return rows;
}

// The span only points into `text` and owns nothing. A temporary string may be passed where the
// span is used up within the same full expression, as read_indexed_png does with read_file's
// result; a span kept longer would dangle.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A JASC palette file of the 6-bit `colours`, as 8-bit levels.
std::string jasc_of(const std::string& colours) {
    // Each 6-bit level is multiplied by 4, so 63 becomes 252 and not 255. The product is an int,
    // so it does not overflow a char.
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i)
        text += std::to_string(colours[3 * i] * 4) + " " + std::to_string(colours[3 * i + 1] * 4) + " " +
                std::to_string(colours[3 * i + 2] * 4) + "\r\n";
    return text;
}

struct TileCommands : CliTest {
    // Runs tile extract to standard output and reads the PNG back.
    formats::IndexedPng extracted(std::vector<std::string> arguments) {
        // The command goes in front and the output behind, so a caller gives only the number and
        // its options: {"4", "--shade", "3"} runs as tile extract 4 --shade 3 -o -.
        arguments.insert(arguments.begin(), {"tile", "extract"});
        arguments.insert(arguments.end(), {"-o", "-"});
        const ProcessResult run = paltrove(arguments);
        // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
        // a function returning a PNG cannot do.
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const common::Result<formats::IndexedPng> png = formats::read_indexed_png(bytes_of(run.out));
        // Dereferencing a failed result has to be avoided, so the failure is recorded and an empty
        // PNG returned. A caller that indexes into the pixels must bear in mind that they may be
        // empty.
        if (!png) {
            ADD_FAILURE() << "not a PNG: " << png.failure().reason;
            return {};
        }
        return *png;
    }
};

TEST_F(TileCommands, ExtractWritesTheTileWithItsIndexesAndTheColoursAsDrawn) {
    write_file(at("DUKE3D.GRP"), game_grp());
    write_file(at("other.pal"), jasc_of(files::palette(30)));
    // Each case adds options to the same tile and gives the 256 x 3 palette bytes expected. The
    // fourth names --shade before --swap and still expects the swap applied first, so the order of
    // the options does not count. Only the palette may differ between cases; the pixels are the
    // tile's own indexes every time.
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::array<std::uint8_t, 768> palette;
    } cases[] = {
        {"the game palette", {}, files::drawn(game_colours)},
        {"pal 21's swap table", {"--swap", "21"}, files::drawn(game_colours, files::swap_table(21))},
        {"shade 3", {"--shade", "3"}, files::drawn(game_colours, files::identity(), files::shade_table(3))},
        {"the swap first, then the shade", {"--shade", "2", "--swap", "3"},
         files::drawn(game_colours, files::swap_table(3), files::shade_table(2))},
        {"a palette of LOOKUP.DAT by name", {"--palette", "Water"}, files::drawn(files::palette(1))},
        {"a palette file, swapped", {"--palette", "other.pal", "--swap", "21"},
         files::drawn(files::palette(30), files::swap_table(21))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"4"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const formats::IndexedPng png = extracted(arguments);
        // Tile 4 is the 20 x 30 tile of TILES001.ART.
        EXPECT_EQ(png.width, 20u);
        EXPECT_EQ(png.height, 30u);
        EXPECT_EQ(png.pixels, rows_of(4, 20, 30));
        EXPECT_EQ(png.palette, std::vector<std::uint8_t>(c.palette.begin(), c.palette.end()));
        // The size is asserted first because the loop reads all 256 entries. Only index 255 is
        // transparent, whatever swap or shade is drawn.
        ASSERT_EQ(png.alpha.size(), 256u);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(png.alpha[static_cast<std::size_t>(i)], i == 255 ? 0 : 255) << i;
    }
    // The rows of a tile hold a transparent pixel (art_writer's colour of (15, 5) in tile 0 is 255);
    // it keeps its index.
    const formats::IndexedPng first = extracted({"0"});
    EXPECT_EQ(first.pixels, rows_of(0, 16, 8));
    // Row 5, column 15 of a tile 16 wide is pixel 95 of its 128.
    EXPECT_EQ(first.pixels[5 * 16 + 15], 255);
}

// The order of the steps matters: the first two checks need the archive alone, and the loose file
// written after them changes what tiles 2 and 3 resolve to.
TEST_F(TileCommands, OfTwoFilesHoldingANumberTheLaterCountsAndALooseFileComesBeforeTheArchive) {
    write_file(at("DUKE3D.GRP"), game_grp());
    // Tile 3 is 5 x 2 in TILES000.ART, but TILES001.ART holds it too, empty there (0 x 4).
    EXPECT_EQ(extracted({"2"}).width, 7u);
    // The later file decides even where its tile is empty: there is no falling back to the 5 x 2
    // tile 3 of TILES000.ART.
    EXPECT_EQ(paltrove({"tile", "extract", "3"}).err,
              "paltrove: TILES001.ART in DUKE3D.GRP: tile 3 is empty (0 x 4 pixels): there is nothing to draw\n");
    // A loose file, in any case, replaces the archive's copy.
    write_file(at("tiles001.art"), make_art(2, {{9, 9}}));
    // The loose file replaces the whole archive member, not single tiles. It holds tile 2 alone,
    // so tile 2 is now 9 x 9.
    const formats::IndexedPng loose = extracted({"2"});
    EXPECT_EQ(loose.width, 9u);
    EXPECT_EQ(loose.pixels, rows_of(2, 9, 9));
    // With the archive's TILES001.ART out of the way, no later file holds tile 3 any more, and the
    // 5 x 2 one of TILES000.ART counts again.
    const formats::IndexedPng from_first_file = extracted({"3"});
    EXPECT_EQ(from_first_file.width, 5u);

    // The default name, TILEnnnn.PNG, in the current directory.
    EXPECT_QUIET_SUCCESS(paltrove({"tile", "extract", "0"}));
    // The number is padded to four digits in the default name, so tile 0 goes to TILE0000.PNG.
    const common::Result<formats::IndexedPng> named = formats::read_indexed_png(bytes_of(read_file(at("TILE0000.PNG"))));
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(named->pixels, rows_of(0, 16, 8));
}

TEST_F(TileCommands, FromNamesAnArchiveOrOneTileFile) {
    const std::filesystem::path elsewhere = at("cd");
    std::filesystem::create_directory(elsewhere);
    write_file(elsewhere / "GAME.GRP", game_grp());
    // The current directory holds no game files yet, so both the palette and pal 3's swap table
    // must have come from the archive named. The lambda only turns the array into a vector, the
    // type of the PNG's palette.
    EXPECT_EQ(extracted({"4", "--from", "cd/GAME.GRP", "--swap", "3"}).palette,
              [] {
                  const auto p = files::drawn(game_colours, files::swap_table(3));
                  return std::vector<std::uint8_t>(p.begin(), p.end());
              }());
    // One tile file: the palette is then the current directory's.
    write_file(elsewhere / "TILES007.ART", make_art(1792, {{2, 3}}));
    // The 768 bytes of colours are enough here, as no --shade asks for the shade tables that would
    // follow them.
    write_file(at("PALETTE.DAT"), files::palette(12));
    const formats::IndexedPng one = extracted({"1792", "--from", "cd/TILES007.ART"});
    // The tile is found by the number in the file's own header, 1792, and not by its place in the
    // file, which is 0.
    EXPECT_EQ(one.pixels, rows_of(1792, 2, 3));
    const auto palette = files::drawn(files::palette(12));
    EXPECT_EQ(one.palette, std::vector<std::uint8_t>(palette.begin(), palette.end()));
    EXPECT_EQ(paltrove({"tile", "list", "--from", "cd/TILES007.ART"}).out,
              "TILES007.ART  cd/TILES007.ART: tile 1792, 1 not empty\n");
}

// The test lists twice in the same directory: first with whole files, then with the loose
// TILES001.ART cut short, so that only that file's line changes.
TEST_F(TileCommands, ListSaysWhereEachTileFileIsReadFromUpToTheFirstNumberMissing) {
    write_file(at("DUKE3D.GRP"), game_grp({{"TILES003.ART", make_art(768, {{1, 1}})}}));
    // This loose file stands in for the archive's member of the same name, so the list must show
    // tiles 256 to 258 and not 2 to 5. Its middle tile is 0 x 0, which leaves 2 not empty.
    write_file(at("TILES001.ART"), make_art(256, {{4, 4}, {0, 0}, {8, 1}}));
    const ProcessResult list = paltrove({"tile", "list"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    // TILES002.ART is missing, so TILES003.ART is not one of the game's.
    EXPECT_EQ(list.out,
              "TILES000.ART  TILES000.ART in DUKE3D.GRP: tiles 0 to 3, 3 not empty\n"
              "TILES001.ART  TILES001.ART: tiles 256 to 258, 2 not empty\n");

    // A broken file gets its line with what is wrong, the others theirs, and the exit status is 1.
    write_file(at("TILES001.ART"), art_writer::cut_to(make_art(256, {{4, 4}}), 30));
    const ProcessResult broken = paltrove({"tile", "list"});
    EXPECT_EQ(broken.exit_status, 1);
    // The 40 bytes are 24 before the pixels of a file with one tile and 4 x 4 = 16 pixels; the
    // file was cut to 30. The same text must appear both in the list and on standard error.
    const std::string problem = "TILES001.ART: is not a whole tile file: its tiles need 40 bytes, the file has 30 bytes";
    // Only the start is compared, since the text goes on after the file's size.
    EXPECT_TRUE(broken.out.starts_with("TILES000.ART  TILES000.ART in DUKE3D.GRP: tiles 0 to 3, 3 not empty\n"
                                       "TILES001.ART  " + problem))
        << broken.out;
    EXPECT_TRUE(broken.err.starts_with("paltrove: " + problem)) << broken.err;
}

// One case: the files put in an empty directory, the command run there, and what it must answer.
// Exit status 1 is for a failure with the files or the output and 2 for a usage error, and the
// status also chooses how `message` is compared.
struct BadInput {
    const char* what;
    Files files;
    std::vector<std::string> arguments;
    int exit_status;
    std::string message;  // the whole of standard error, or its first line for a usage error
};

// Tile 0 said to be 8 x 8, with the pixels of a 4 x 4 tile.
std::string with_tile_size_past_end() { return art_writer::with_tile_size(make_art(0, {{4, 4}}), 0, 8, 8); }

// Built once and shared by the cases below and the terminal tests. It must stand before
// bad_inputs, which copies it while being initialised.
const std::string grp = game_grp();
// Has a record for pal 3 alone, so asking for pal 21 finds the file but no table in it.
const std::string lookup_of_3 = files::lookup_dat({3});

// The usage errors at the end come with no files, so they also show that arguments are checked
// before any file is looked for: --swap 0 is answered by the rule for pal numbers, not by a
// missing TILES000.ART. Among the refused outputs, lookup.dat and tiles012.art do not exist as
// loose files and are in lower case, so the game's names are protected regardless of case or
// presence, and ./tiles.bin is the input under another spelling. In the file whose tiles run past
// its end, 24 + 8 x 8 = 88 bytes are needed and 24 + 4 x 4 = 40 are there.
const BadInput bad_inputs[] = {
    {"a number no file holds", {{"DUKE3D.GRP", grp}}, {"tile", "extract", "900"}, 1,
     "paltrove: tile 900: is in no tile file (they hold tiles 0 to 5)\n"},
    {"a number in a gap between the files",
     {{"TILES000.ART", make_art(0, {{1, 1}})}, {"TILES001.ART", make_art(512, {{1, 1}, {1, 1}})}},
     {"tile", "extract", "7"}, 1, "paltrove: tile 7: is in no tile file (they hold tiles 0 and 512 to 513)\n"},
    {"an empty tile", {{"DUKE3D.GRP", grp}}, {"tile", "extract", "1"}, 1,
     "paltrove: TILES000.ART in DUKE3D.GRP: tile 1 is empty (0 x 0 pixels): there is nothing to draw\n"},
    {"no tile files", {{"PALETTE.DAT", game_colours}}, {"tile", "extract", "0"}, 1,
     "paltrove: TILES000.ART: No such file or directory\n"},
    {"no tile files in the archive", {{"DUKE3D.GRP", grp_writer::make_grp({{"PALETTE.DAT", game_colours}})}},
     {"tile", "list"}, 1, "paltrove: DUKE3D.GRP: holds no TILES000.ART, and there is no loose TILES000.ART\n"},
    {"a tile file whose tiles run past its end", {{"TILES000.ART", with_tile_size_past_end()}},
     {"tile", "extract", "0"}, 1,
     "paltrove: TILES000.ART: is not a whole tile file: its tiles need 88 bytes, the file has 40 bytes (tile 0, 8 "
     "x 8 pixels at 24, is the first to run past the end)\n"},
    {"a tile file whose first tile comes after its last",
     {{"TILES000.ART", art_writer::with_header_number(make_art(0, {{1, 1}}), 2, 5)}}, {"tile", "extract", "5"}, 1,
     "paltrove: TILES000.ART: is not a valid tile file: its first tile, 5, comes after its last, 0\n"},
    {"--swap without LOOKUP.DAT", {{"TILES000.ART", tiles_000}, {"PALETTE.DAT", game_colours}},
     {"tile", "extract", "0", "--swap", "21"}, 1,
     "paltrove: LOOKUP.DAT: No such file or directory (--swap needs its swap tables)\n"},
    {"--swap of a number LOOKUP.DAT has no record of",
     {{"TILES000.ART", tiles_000}, {"PALETTE.DAT", game_colours}, {"LOOKUP.DAT", lookup_of_3}},
     {"tile", "extract", "0", "--swap", "21"}, 1, "paltrove: LOOKUP.DAT: holds no swap table of pal 21\n"},
    {"--swap in Shadow Warrior", {{"TILES000.ART", tiles_000}, {"PALETTE.DAT", game_colours}},
     {"tile", "extract", "0", "--swap", "1", "--game", "sw"}, 1,
     "paltrove: Shadow Warrior: makes its palette swaps in its code: its files hold no swap tables for --swap\n"},
    {"--swap in Blood", {{"TILES000.ART", tiles_000}, {"BLOOD.PAL", std::string(768, '\x20')}},
     {"tile", "extract", "0", "--swap", "1"}, 1,
     "paltrove: Blood: keeps its palette swaps in its PLU files, with the shades in them, which --swap does not "
     "read\n"},
    {"--shade without PALETTE.DAT's tables", {{"TILES000.ART", tiles_000}, {"PALETTE.DAT", game_colours}},
     {"tile", "extract", "0", "--shade", "1"}, 1,
     "paltrove: PALETTE.DAT: holds no shade tables (768 bytes); paltrove tables makes them for its palette\n"},
    {"--shade past the last", {{"DUKE3D.GRP", grp}}, {"tile", "extract", "0", "--shade", "4"}, 1,
     "paltrove: PALETTE.DAT in DUKE3D.GRP: has 4 shade tables, 0 to 3: there is no shade 4\n"},
    {"no palette", {{"TILES000.ART", tiles_000}}, {"tile", "extract", "0"}, 1,
     "paltrove: PALETTE.DAT: No such file or directory\n"},
    {"an output over a game data file", {{"DUKE3D.GRP", grp}}, {"tile", "extract", "0", "-o", "lookup.dat"}, 1,
     "paltrove: lookup.dat: is this game's palette file; give the output another name\n"},
    {"an output over a tile file", {{"DUKE3D.GRP", grp}}, {"tile", "extract", "0", "-o", "tiles012.art"}, 1,
     "paltrove: tiles012.art: is one of the game's tile files\n"},
    {"an output over the tile file read", {{"tiles.bin", tiles_000}, {"PALETTE.DAT", game_colours}},
     {"tile", "extract", "0", "--from", "tiles.bin", "-o", "./tiles.bin"}, 1,
     "paltrove: ./tiles.bin: is the file the tile is read from; give the output another name\n"},
    {"an output over the palette file read", {{"DUKE3D.GRP", grp}, {"p.pal", jasc_of(game_colours)}},
     {"tile", "extract", "0", "--palette", "p.pal", "-o", "p.pal"}, 1,
     "paltrove: p.pal: is the file the palette is read from; give the output another name\n"},
    {"show off a terminal", {{"DUKE3D.GRP", grp}}, {"tile", "show", "0"}, 1,
     "paltrove: standard output: is not a terminal, and tile show draws in colour on a terminal; paltrove tile "
     "extract 0 writes the tile to TILE0000.PNG\n"},
    {"a tile number that is not a number", {}, {"tile", "show", "x1"}, 2,
     "paltrove: the tile number \"x1\" is not a whole number from 0 to 4294967295\n"},
    {"a tile number past the last", {}, {"tile", "extract", "4294967296"}, 2,
     "paltrove: the tile number \"4294967296\" is not a whole number from 0 to 4294967295\n"},
    {"pal 0", {}, {"tile", "extract", "1", "--swap", "0"}, 2,
     "paltrove: --swap: the pal number must be from 1 to 255, not 0\n"},
    {"a shade below 0", {}, {"tile", "show", "1", "--shade", "-1"}, 2,
     "paltrove: --shade needs a shade from 0 to 255, not \"-1\"\n"},
    {"a shade that is no number", {}, {"tile", "show", "1", "--shade", "dark"}, 2,
     "paltrove: --shade needs a shade from 0 to 255, not \"dark\"\n"},
    {"no tile number", {}, {"tile", "extract"}, 2, "paltrove: tile extract needs N\n"},
    {"list takes no number", {}, {"tile", "list", "3"}, 2, "paltrove: unexpected argument \"3\"\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInput. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadInput& c, std::ostream* out) { *out << c.what; }

// CliTest brings the directory and the runner, and WithParamInterface brings GetParam, which a
// fixture not derived from TestWithParam needs.
class TileBadInputs : public CliTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(TileBadInputs, GiveOneLineAndChangeNothing) {
    const BadInput& c = GetParam();
    for (const auto& [name, contents] : c.files) write_file(at(name), contents);
    // Taken after the case's files are written and before the program runs, so any difference at
    // the end is the program's doing.
    const auto before = snapshot(directory.path);
    const ProcessResult run = paltrove(c.arguments);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(run.out, "");
    // A usage error may print more after its first line, so only that line is compared, its
    // newline included. Were there no newline at all, find gives npos, npos + 1 wraps to 0 and the
    // comparison is with an empty string, which fails as it should.
    if (c.exit_status == 2)
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message) << run.err;
    else
        EXPECT_EQ(run.err, c.message);
    // Comparing the whole directory catches a partly written output as well as a changed input.
    EXPECT_EQ(snapshot(directory.path), before);
}

// Test names may hold only letters, digits and underscores, so "pal 0" becomes pal_0. Names must
// also be unique: two cases whose `what` differs only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(EachKind, TileBadInputs, ::testing::ValuesIn(bad_inputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                             std::string name = info.param.what;
                             // The cast is needed because isalnum is undefined for a negative
                             // char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// NO_COLOR is a refusal of its own even on a terminal, so its message differs from the one for
// output that is no terminal. The suggested file name follows the number asked for, 4 giving
// TILE0004.PNG.
TEST_F(TileCommands, ShowOnATerminalWithNoColorSetPointsToExtract) {
    write_file(at("DUKE3D.GRP"), grp);
    const ProcessResult run = paltrove_on_terminal({"tile", "show", "4"}, {"NO_COLOR=1"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err,
              "paltrove: standard output: NO_COLOR is set, and tile show draws in colour on a terminal; paltrove tile "
              "extract 4 writes the tile to TILE0004.PNG\n");
}

// swap show P --tile N: the tile as it is and under pal P, side by side under their labels, as
// tile show draws them; off a terminal it points to tile extract, as tile show does.
TEST_F(TileCommands, SwapShowDrawsATileBesideItselfUnderThePal) {
    write_file(at("DUKE3D.GRP"), grp);
    // COLORTERM=truecolor makes the kind of colour sequence predictable, so the test does not
    // depend on the terminal settings it is run under.
    const ProcessResult run = paltrove_on_terminal({"swap", "show", "21", "--tile", "4"}, {"COLORTERM=truecolor"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_NE(run.out.find("pal 21"), std::string::npos) << run.out;
    // This starts a 24-bit foreground colour, which shows that pixels were drawn and not just the
    // labels.
    EXPECT_NE(run.out.find("\x1b[38;2;"), std::string::npos);
    EXPECT_EQ(paltrove_on_terminal({"tile", "show", "4", "--swap", "21"}, {"COLORTERM=truecolor"}).exit_status, 0);
    // Run without a terminal, the same command must fail. The message is checked only for the
    // command it points to, so its wording can change.
    const ProcessResult plain = paltrove({"swap", "show", "21", "--tile", "4"});
    EXPECT_EQ(plain.exit_status, 1);
    EXPECT_NE(plain.err.find("tile extract"), std::string::npos) << plain.err;
}

}  // namespace
