// The Build games through the real binary: which game a directory is, each game's archive,
// Blood's RFF archive and its 8-bit palettes, its PLU tables, and the refusals that keep the
// games' data safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>

#include "cli_fixture.h"
#include "game_data.h"
#include "game/games.h"
#include "game/plu_files.h"
#include "support/art_writer.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"
#include "support/rff_writer.h"
#include "tables/tables.h"

namespace {

// Blood's archive: its five palettes (the first two with their heads encrypted) and its fifteen
// PLUs, PLU n shifting colours by n (NORMAL.PLU encrypted too).
std::string blood_rff(std::uint16_t version) {
    std::vector<rff_writer::Member> members;
    for (const BloodFile& file : blood_files)
        members.push_back({file.name, file.type, blood_palette_bytes(file.seed),
                           static_cast<std::uint8_t>(file.seed <= 2 ? 0x10 : 0)});
    for (std::size_t number = 0; number < game::blood_plu_files.size(); ++number) {
        const std::string name = game::blood_plu_files[number];
        members.push_back({name.substr(0, name.find('.')), "PLU", plu_bytes(static_cast<int>(number)),
                           static_cast<std::uint8_t>(number == 0 ? 0x10 : 0)});
    }
    return rff_writer::make_rff(version, members);
}

using Games = CliTest;

}  // namespace

TEST_F(Games, ListNamesTheGameWhoseArchiveIsHere) {
    const std::string duke_files = grp_writer::make_grp({{"LOOKUP.DAT", lookup_dat(25)}, {"PALETTE.DAT", game_palette_bytes(6)}});
    const struct {
        const char* archive;
        std::string bytes;
        const char* first_line;
    } cases[] = {
        {"DUKE3D.GRP", duke_files, "Duke Nukem 3D (duke3d): archive DUKE3D.GRP\n"},
        {"redneck.grp", duke_files, "Redneck Rampage (redneck): archive redneck.grp\n"},
        {"NAM.GRP", duke_files, "NAM (nam): archive NAM.GRP\n"},
        {"WW2GI.GRP", duke_files, "WWII GI (ww2gi): archive WW2GI.GRP\n"},
        {"SW.GRP", grp_writer::make_grp({{"PALETTE.DAT", game_palette_bytes(6)}}), "Shadow Warrior (sw): archive SW.GRP\n"},
        {"BLOOD.RFF", blood_rff(0x0200), "Blood (blood): archive BLOOD.RFF\n"},
        {"BLOOD.RFF", blood_rff(0x0300), "Blood (blood): archive BLOOD.RFF\n"},
        {"BLOOD.RFF", blood_rff(0x0301), "Blood (blood): archive BLOOD.RFF\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(directory.path);
        std::filesystem::create_directory(directory.path);
        write_file(at(c.archive), c.bytes);
        const ProcessResult listed = paltrove({"list"});
        EXPECT_EQ(listed.exit_status, 0) << c.archive << ": " << listed.err;
        EXPECT_TRUE(listed.out.starts_with(c.first_line)) << listed.out;
        EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), std::string_view(c.archive) == "SW.GRP" ? 2
                                                                           : std::string_view(c.archive) == "BLOOD.RFF"
                                                                               ? 6
                                                                               : 7)
            << listed.out;
    }
}

TEST_F(Games, GameOptionAndTwoArchives) {
    write_file(at("PALETTE.DAT"), game_palette_bytes(6));
    EXPECT_TRUE(paltrove({"list", "--game", "SW"}).out.starts_with("Shadow Warrior (sw): no SW.GRP here, loose files only\n"));
    EXPECT_TRUE(paltrove({"list"}).out.starts_with("Duke Nukem 3D (duke3d): "));

    write_file(at("DUKE3D.GRP"), grp_writer::make_grp({{"LOOKUP.DAT", lookup_dat(25)}}));
    write_file(at("SW.GRP"), grp_writer::make_grp({{"PALETTE.DAT", game_palette_bytes(6)}}));
    const auto before = snapshot(directory.path);
    const ProcessResult two = paltrove({"extract", "game", "-o", "x.pal"});
    EXPECT_EQ(two.exit_status, 1);
    EXPECT_EQ(two.err, "paltrove: .: holds the archives of two games (DUKE3D.GRP and SW.GRP); say which with "
                       "--game duke3d or --game sw\n");
    EXPECT_EQ(snapshot(directory.path), before);
    EXPECT_QUIET_SUCCESS(paltrove({"extract", "game", "-o", "x.pal", "--game", "sw"}));

    const ProcessResult unknown = paltrove({"list", "--game", "quake"});
    EXPECT_EQ(unknown.exit_status, 2);
    EXPECT_TRUE(unknown.err.starts_with("paltrove: unknown game \"quake\" (games: duke3d, redneck, nam, ww2gi, sw, blood)\n"))
        << unknown.err;
    const ProcessResult no_such = paltrove({"extract", "beast", "--game", "sw"});
    EXPECT_EQ(no_such.exit_status, 2);
    EXPECT_TRUE(no_such.err.starts_with("paltrove: beast: Shadow Warrior has no palette of that name (its palettes: game)\n"
                                        "usage: paltrove extract"))
        << no_such.err;
}

// Every palette of Blood, read from its RFF in each version and written back as loose files,
// byte for byte in 8-bit levels; the archive is never written.
TEST_F(Games, EveryBloodPaletteComesOutAndGoesBackByteForByte) {
    for (const std::uint16_t version : {0x0200, 0x0300, 0x0301}) {
        std::filesystem::remove_all(directory.path);
        std::filesystem::create_directory(directory.path);
        const std::string rff = blood_rff(version);
        write_file(at("BLOOD.RFF"), rff);
        for (const BloodFile& file : blood_files) {
            SCOPED_TRACE(std::string(file.palette) + " in version " + std::to_string(version));
            const std::string levels = blood_palette_bytes(file.seed);
            EXPECT_QUIET_SUCCESS(paltrove({"extract", file.palette, "-o", "out.raw"}));
            EXPECT_TRUE(read_file(at("out.raw")) == levels);
            // The text form holds the levels as they are; vga quarters them.
            const ProcessResult text = paltrove({"extract", file.palette, "-o", "-"});
            EXPECT_TRUE(text.out.starts_with("JASC-PAL\r\n0100\r\n256\r\n" +
                                             std::to_string(static_cast<unsigned char>(levels[0])) + " " +
                                             std::to_string(static_cast<unsigned char>(levels[1])) + " "))
                << text.out.substr(0, 40);
            const ProcessResult vga = paltrove({"extract", file.palette, "-o", "-", "-f", "vga"});
            EXPECT_EQ(static_cast<unsigned char>(vga.out[5]), static_cast<unsigned char>(levels[5]) / 4);

            const std::string edited = blood_palette_bytes(file.seed + 20);
            write_file(at("edited.raw"), edited);
            std::vector<std::string> update = {"update", file.palette, "edited.raw"};
            if (std::string_view(file.palette) == "game") update.push_back("--palette-only");
            EXPECT_QUIET_SUCCESS(paltrove(update));
            EXPECT_TRUE(read_file(at(std::string(file.name) + "." + file.type)) == edited);
        }
        EXPECT_TRUE(read_file(at("BLOOD.RFF")) == rff);
    }
}

// Blood's tables: NORMAL.PLU and TRANS.TLU built for BLOOD.PAL in 8-bit levels by the rules of
// PALETTE.DAT's, the old NORMAL.PLU's fullbright colours kept; --swaps makes the other PLUs
// through the new NORMAL.PLU; update game does the tables in the same step.
TEST_F(Games, BloodTablesAreBuiltForBloodsPalette) {
    write_file(at("BLOOD.RFF"), blood_rff(0x0301));
    const std::string rff = read_file(at("BLOOD.RFF"));
    EXPECT_QUIET_SUCCESS(paltrove({"tables", "--swaps"}));

    game::GamePalette colours;
    const std::string levels = blood_palette_bytes(1);
    std::copy(levels.begin(), levels.end(), colours.bytes);
    tables::TableSettings settings;
    settings.shades = 64;
    settings.levels = game::Levels::eight_bit;
    for (int colour = 250; colour < 256; ++colour) settings.fullbright.set(static_cast<std::size_t>(colour));
    const tables::Tables expected = tables::build_tables(colours, settings);
    const std::string normal = read_file(at("NORMAL.PLU"));
    EXPECT_TRUE(normal == std::string(expected.shades.begin(), expected.shades.end()));
    EXPECT_TRUE(read_file(at("TRANS.TLU")) == std::string(expected.translucency.begin(), expected.translucency.end()));
    // GRAY.PLU (number 5) has a row 0 that maps colour c to c + 5: its rows are NORMAL's at c + 5.
    const std::string gray = read_file(at("GRAY.PLU"));
    ASSERT_EQ(gray.size(), game::plu_bytes);
    for (std::size_t shade : {0u, 31u, 63u})
        for (std::size_t colour : {0u, 100u, 249u})
            EXPECT_EQ(gray[shade * 256 + colour], normal[shade * 256 + (colour + 5) % 250]) << shade << " " << colour;
    EXPECT_TRUE(read_file(at("BLOOD.RFF")) == rff);

    // update game: the palette and its tables in one change, and a word on the PLUs it left.
    std::filesystem::remove(at("NORMAL.PLU"));
    std::filesystem::remove(at("TRANS.TLU"));
    write_file(at("new.raw"), blood_palette_bytes(9));
    const ProcessResult updated = paltrove({"update", "game", "new.raw"});
    EXPECT_EQ(updated.exit_status, 0) << updated.err;
    EXPECT_EQ(updated.out, "");
    EXPECT_EQ(updated.err,
              "paltrove: note: 14 more PLU files were not rebuilt for the new palette; --swaps rebuilds them\n");
    EXPECT_EQ(read_file(at("BLOOD.PAL")), blood_palette_bytes(9));
    const std::string new_levels = blood_palette_bytes(9);
    std::copy(new_levels.begin(), new_levels.end(), colours.bytes);
    const tables::Tables rebuilt = tables::build_tables(colours, settings);
    EXPECT_TRUE(read_file(at("NORMAL.PLU")) == std::string(rebuilt.shades.begin(), rebuilt.shades.end()));

    // --to naming the palette's loose file: its tables are the game's own, beside it.
    write_file(at("other.raw"), blood_palette_bytes(4));
    const ProcessResult to_loose = paltrove({"update", "game", "other.raw", "--to", "BLOOD.PAL"});
    EXPECT_EQ(to_loose.exit_status, 0) << to_loose.err;
    EXPECT_EQ(read_file(at("BLOOD.PAL")), blood_palette_bytes(4));
}

TEST_F(Games, BrokenArchivesRefused) {
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } broken[] = {
        {"no signature", "RFX\x1a" + std::string(60, '\0'), "paltrove: BLOOD.RFF: is not an RFF archive"},
        {"cut short", blood_rff(0x0301).substr(0, 600), "paltrove: BLOOD.RFF: "},
    };
    for (const auto& c : broken) {
        write_file(at("BLOOD.RFF"), c.bytes);
        const ProcessResult failed = paltrove({"extract", "water", "-o", "x.raw"});
        EXPECT_EQ(failed.exit_status, 1) << c.what;
        EXPECT_TRUE(failed.err.starts_with(c.message)) << c.what << ": " << failed.err;
        EXPECT_FALSE(std::filesystem::exists(at("x.raw"))) << c.what;
    }
}

// Blood's palette swaps are its PLU files: listed by number from their row 0 (row S with
// --shade), their colours extracted in 8-bit levels, and a PLU made through NORMAL.PLU.
TEST_F(Games, BloodsSwapsAreItsPluFiles) {
    write_file(at("BLOOD.RFF"), blood_rff(0x0301));
    const ProcessResult listed = paltrove({"swap", "list"});
    EXPECT_EQ(listed.exit_status, 0) << listed.err;
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 15) << listed.out;
    EXPECT_TRUE(listed.out.starts_with("0  changes no colours\n")) << listed.out;

    // GRAY.PLU, number 5, sends colour c to c + 5 in its row 0, and to c + 5 + S in its row S.
    const std::string palette = blood_palette_bytes(1);
    for (const int shade : {0, 9}) {
        std::vector<std::string> arguments = {"swap", "extract", "5", "-o", "-", "-f", "raw"};
        if (shade != 0) arguments.insert(arguments.end(), {"--shade", std::to_string(shade)});
        const ProcessResult extracted = paltrove(arguments);
        ASSERT_EQ(extracted.exit_status, 0) << extracted.err;
        for (const int colour : {0, 17, 200}) {
            const std::size_t shown = static_cast<std::size_t>((colour + 5 + shade) % 250);
            EXPECT_EQ(extracted.out.substr(3 * static_cast<std::size_t>(colour), 3), palette.substr(3 * shown, 3))
                << colour << " at shade " << shade;
        }
    }

    EXPECT_QUIET_SUCCESS(paltrove({"swap", "make", "5", "--map", "0-9=20-29"}));
    const std::string normal = plu_bytes(0);
    const std::string gray = read_file(at("GRAY.PLU"));
    ASSERT_EQ(gray.size(), game::plu_bytes);
    for (const std::size_t shade : {0u, 40u})
        for (const std::size_t colour : {3u, 100u}) {
            const std::size_t table = colour < 10 ? colour + 20 : colour;
            EXPECT_EQ(gray[shade * 256 + colour], normal[shade * 256 + table]) << shade << " " << colour;
        }
}

namespace {

// ---- Output names ---------------------------------------------------------------------------

// An output may not take the name of one of the data files of the game in hand, whose reason
// names the kind of file it is; another game's file name is an ordinary one, unless a file of
// that name is there whose content is a game's data.
struct OutputNameCase {
    const char* game;                    // "duke3d" or "blood": which directory
    std::vector<std::string> arguments;
    const char* existing;                // a file of the output's name already there: "palette", "text", or null
    const char* refusal;                 // the reason after "paltrove: OUT: ", or null where it is written
};

const OutputNameCase output_name_cases[] = {
    {"duke3d", {"extract", "water", "-o", "water.pal"}, nullptr, nullptr},
    {"duke3d", {"convert", "in.gpl", "water.pal"}, nullptr, nullptr},
    {"duke3d", {"extract", "water", "-o", "NORMAL.PLU", "-f", "raw"}, nullptr, nullptr},
    {"duke3d", {"swap", "extract", "1", "-o", "trans.tlu", "-f", "raw"}, nullptr, nullptr},
    {"duke3d", {"extract", "water", "-o", "water.pal"}, "text", nullptr},
    {"duke3d", {"extract", "water", "-o", "Lookup.dat"}, nullptr,
     "is this game's palette file; write palettes into it with paltrove update"},
    {"duke3d", {"convert", "in.gpl", "PALETTE.DAT"}, nullptr,
     "is this game's palette file; write palettes into it with paltrove update"},
    {"duke3d", {"extract", "water", "-o", "duke3d.grp"}, nullptr, "is the game's archive; Paltrove never writes archives"},
    {"duke3d", {"swap", "extract", "1", "-o", "TILES004.ART"}, nullptr, "is one of the game's tile files"},
    {"duke3d", {"tile", "extract", "0", "-o", "PALETTE.DAT"}, nullptr,
     "is this game's palette file; give the output another name"},
    {"duke3d", {"extract", "water", "-o", "water.pal", "-f", "raw"}, "palette",
     "is a game's data file, a palette file of 768 bytes; give the output another name"},
    {"duke3d", {"convert", "in.gpl", "sewer.pal", "-f", "raw"}, "palette",
     "is a game's data file, a palette file of 768 bytes; give the output another name"},
    {"blood", {"extract", "game", "-o", "LOOKUP.DAT", "-f", "raw"}, nullptr, nullptr},
    {"blood", {"extract", "game", "-o", "duke3d.grp"}, nullptr, nullptr},
    {"blood", {"extract", "game", "-o", "palette.dat"}, "text", nullptr},
    {"blood", {"extract", "game", "-o", "water.pal"}, nullptr,
     "is this game's palette file; write palettes into it with paltrove update"},
    {"blood", {"convert", "in.gpl", "Beast.pal"}, nullptr,
     "is this game's palette file; write palettes into it with paltrove update"},
    {"blood", {"swap", "extract", "3", "-o", "Normal.plu"}, nullptr,
     "is one of the game's table files; paltrove tables rebuilds it"},
    {"blood", {"extract", "game", "-o", "TRANS.TLU", "-f", "raw"}, nullptr,
     "is one of the game's table files; paltrove tables rebuilds it"},
    {"blood", {"extract", "game", "-o", "blood.rff"}, nullptr, "is the game's archive; Paltrove never writes archives"},
    {"blood", {"extract", "game", "-o", "tiles000.art"}, nullptr, "is one of the game's tile files"},
    {"blood", {"extract", "game", "-o", "palette.dat", "-f", "raw"}, "palette",
     "is a game's data file, a palette file of 768 bytes; give the output another name"},
};

void PrintTo(const OutputNameCase& c, std::ostream* out) {
    *out << c.game << ": ";
    for (const std::string& word : c.arguments) *out << word << ' ';
}

class OutputNames : public CliTest, public ::testing::WithParamInterface<OutputNameCase> {};

TEST_P(OutputNames, AreRefusedForTheGameInHandOnly) {
    const OutputNameCase& c = GetParam();
    if (std::string(c.game) == "blood") {
        write_file(at("BLOOD.RFF"), blood_rff(0x0301));
        write_file(at("TILES000.ART"), art_writer::make_art(0, {{2, 2}}));
    } else {
        write_file(at("LOOKUP.DAT"), lookup_with_records({{1, swap_table(3, 9, 40)}}));
        write_file(at("PALETTE.DAT"), clean_palette_dat(distinct_palette(2)));
        write_file(at("TILES000.ART"), art_writer::make_art(0, {{2, 2}}));
    }
    write_file(at("in.gpl"), jasc_text_of(distinct_palette(4)));
    // The output is the word after -o, else convert's OUT.
    const auto o = std::find(c.arguments.begin(), c.arguments.end(), "-o");
    const std::string output = o != c.arguments.end() ? *(o + 1) : c.arguments[2];
    if (c.existing != nullptr)
        write_file(at(output), std::string(c.existing) == "palette" ? std::string(768, '\x11') : "JASC-PAL\r\n");
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove(c.arguments);
    if (c.refusal == nullptr) {
        EXPECT_EQ(result.exit_status, 0) << result.err;
        EXPECT_TRUE(snapshot(directory.path) != before) << "nothing written";
        return;
    }
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, "paltrove: " + output + ": " + c.refusal + "\n");
    EXPECT_TRUE(snapshot(directory.path) == before) << "a file changed";
}

INSTANTIATE_TEST_SUITE_P(InADukeAndABloodDirectory, OutputNames, ::testing::ValuesIn(output_name_cases),
                         [](const auto& info) {
                             std::string words = std::string(info.param.game) + " ";
                             for (const std::string& word : info.param.arguments) words += word + " ";
                             return test_name(words) + std::to_string(info.index);
                         });

}  // namespace
