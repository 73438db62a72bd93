// --mod DIR (and PALTROVE_MOD) and --game-dir through the real binary: every writing command
// leaves the game's folder byte for byte as it was, with no new file, and writes into the mod
// exactly what it would have written into the game's folder without --mod; reads look in the mod,
// then the game's folder, then its archive; list says where each file comes from; a ZIP mod is
// read and never written; every refusal is one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "cli_fixture.h"
#include "formats/png_fixture.h"
#include "game_data.h"
#include "support/art_writer.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"
#include "support/zip_writer.h"

namespace {

using Files = std::map<std::string, std::string>;


// Names in `extra` replace Blood's own file of the same name, since it is put in last:
// `{"BLOOD.PAL", black}` leaves one BLOOD.PAL, the black one. The keys are compared with their
// case, so a replacement has to be spelled as the file it replaces.
Files with_blood(const Files& extra) {
    Files files;
    for (const auto& [name, bytes] : loose_blood_files()) files[name] = bytes;
    for (const auto& [name, bytes] : extra) files[name] = bytes;
    return files;
}

// The cast to unsigned char comes first because std::tolower is undefined for a negative char,
// which a byte above 127 can be.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The files of a folder by their names in lower case (a mod's copy takes the usual upper-case
// name where the game's folder had another case).
Files by_lower_name(const std::map<std::string, std::string>& files) {
    // Names that differ only in case fall together here, and the one later in the map's order
    // keeps its bytes.
    Files lowered;
    for (const auto& [name, bytes] : files) lowered[lower(name)] = bytes;
    return lowered;
}

// The names of a folder's files, for a message short enough to read.
std::string names_of(const Files& files) {
    std::string names;
    for (const auto& [name, bytes] : files) names += name + " ";
    return names;
}

// Tile files of tiles 0 to 3 and 4 to 7, and the game palette they are drawn in.
Files with_art(const Files& extra) {
    // The sizes are chosen for the cases below: tile 2 is 3 x 3, so importing the 4 x 3 image
    // changes its size, tiles 1 and 5 have no pixels, and tile 8 lies past both files, so
    // importing it needs a new one.
    Files files{{"PALETTE.DAT", clean_palette_dat(distinct_palette(0))},
                {"TILES000.ART", art_writer::make_art(0, {{16, 8}, {0, 0}, {3, 3}, {5, 2}})},
                {"TILES001.ART", art_writer::make_art(4, {{7, 5}, {0, 4}, {20, 30}, {1, 1}})}};
    for (const auto& [name, bytes] : extra) files[name] = bytes;
    return files;
}

// A remap of 256 bytes that moves every colour but 255 on by one.
const std::string shift_remap = [] {
    // The modulus is 255, not 256, so colours 0 to 254 turn in a ring and none of them lands on
    // 255: 0 goes to 1, 253 to 254, and 254 back to 0. No two colours become one.
    std::string map(256, '\0');
    for (int i = 0; i < 255; ++i) map[static_cast<std::size_t>(i)] = static_cast<char>((i + 1) % 255);
    map[255] = '\xff';
    return map;
}();

// A 4 x 3 image of 8-bit grey, for tile import.
const std::string grey_png = [] {
    namespace png = fixtures::png;
    const png::Bytes image = png::image(4, 3, 8, 0, 4, {});
    return std::string(image.begin(), image.end());
}();

// One command that writes, with the files it starts from. An empty `mod` means that the mod folder
// does not exist before the command runs. The input files belong in `game` under exactly the name
// used in `arguments`, because the test looks words up there to find which of them are paths.
struct WritingCase {
    const char* what;
    Files game;        // the game's folder, with the inputs the command reads
    Files mod;         // what the mod holds before
    std::vector<std::string> arguments;
};

// Each command has to succeed and change at least one file when run without a mod, or the test
// stops before it reaches the mod. Each `what` becomes a test name, so it must stay distinct. This
// table copies shift_remap and grey_png while it is initialised, so those two must stay defined
// above it in this file.
const WritingCase writing_cases[] = {
    {"update of a loose LOOKUP.DAT palette", {{"LOOKUP.DAT", black_water}, {"w.vga", one_white}}, {},
     {"update", "water", "w.vga"}},
    {"update of a LOOKUP.DAT palette in another case", {{"lookup.dat", black_water}, {"w.vga", one_white}}, {},
     {"update", "water", "w.vga"}},
    {"update of a LOOKUP.DAT palette from the archive",
     {{"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", black_water}})}, {"w.vga", one_white}}, {},
     {"update", "water", "w.vga"}},
    {"update of a palette the mod holds already", {{"LOOKUP.DAT", lookup_dat(3)}, {"w.vga", one_white}},
     {{"lookup.dat", black_water}}, {"update", "water", "w.vga"}},
    {"update of the game palette and its tables", {{"PALETTE.DAT", clean_palette_dat(black)}, {"g.vga", one_white}},
     {}, {"update", "game", "g.vga"}},
    {"update of the game palette alone", {{"PALETTE.DAT", clean_palette_dat(black)}, {"g.vga", one_white}}, {},
     {"update", "game", "g.vga", "--palette-only"}},
    {"update of a game palette not there yet", {{"g.vga", one_white}}, {}, {"update", "game", "g.vga", "--new"}},
    {"tables from the archive",
     {{"DUKE3D.GRP", grp_writer::make_grp({{"PALETTE.DAT", clean_palette_dat(distinct_palette(0))}})}}, {},
     {"tables", "--translucency", "50"}},
    {"swap make", {{"LOOKUP.DAT", one_record}}, {}, {"swap", "make", "3", "--map", "1=2"}},
    {"swap update from a remap", {{"LOOKUP.DAT", one_record}, {"red.rmp", std::string(256, '\x07')}}, {},
     {"swap", "update", "21", "red.rmp"}},
    {"swap remove", {{"LOOKUP.DAT", one_record}}, {}, {"swap", "remove", "21"}},
    {"Blood's update of its game palette and its tables", with_blood({{"BLOOD.PAL", black}, {"g.raw", one_white_8}}),
     {}, {"update", "game", "g.raw"}},
    {"Blood's tables with every PLU", with_blood({}), {}, {"tables", "--swaps"}},
    {"Blood's swap make", with_blood({}), {}, {"swap", "make", "3", "--map", "1-9=10-18"}},
    {"update of the game palette with its art remapped", with_art({{"new.vga", distinct_palette(3)}}), {},
     {"update", "game", "new.vga", "--remap-art"}},
    {"tile remap by a remap file", with_art({{"shift.rmp", shift_remap}}), {},
     {"tile", "remap", "--map", "shift.rmp", "--tiles", "4-5"}},
    {"tile import into a tile file there", with_art({{"grey.png", grey_png}}), {}, {"tile", "import", "2", "grey.png"}},
    {"tile import into a new tile file", with_art({{"grey.png", grey_png}}), {}, {"tile", "import", "8", "grey.png"}},
    {"tile import into a tile file the mod holds", with_art({{"grey.png", grey_png}}),
     {{"tiles001.art", art_writer::make_art(4, {{2, 2}, {2, 2}, {2, 2}, {2, 2}})}}, {"tile", "import", "5", "grey.png"}},
};

// GoogleTest finds this by the parameter's type; without it a failure would show the case as a
// dump of the struct's raw bytes.
void PrintTo(const WritingCase& c, std::ostream* out) { *out << c.what; }

class ModWrites : public CliTest, public ::testing::WithParamInterface<WritingCase> {};

// `folder` becomes the working directory, so relative words such as `../mod` or `w.vga` are
// resolved from there. `environment` holds NAME=value entries.
ProcessResult run_in(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                     std::vector<std::string> environment = {}) {
    return run_paltrove(arguments, ProcessOptions{folder, std::move(environment), false});
}

// `words` is taken by value, so a case's argument list stays as it is and can be used again for
// the next run.
std::vector<std::string> plus(std::vector<std::string> words, const std::vector<std::string>& more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

}  // namespace

// Runs the command three times: on a reference folder without a mod, in the game's folder with
// --mod, and from the parent folder with --game-dir and PALTROVE_MOD. The first run gives the
// expected result for the other two, so no case has to spell out its output bytes.
TEST_P(ModWrites, TheGameFolderStaysAsItWasAndTheModGetsWhatTheGameWouldHave) {
    const WritingCase& c = GetParam();
    // The same command without a mod, on the game's files with the mod's put over them: what it
    // changes there is what the mod must hold.
    std::filesystem::create_directories(at("reference"));
    Files reference = c.game;
    for (const auto& [name, bytes] : c.mod) {
        // The game's copy is dropped whatever its case before the mod's goes in. With LOOKUP.DAT
        // in the game and lookup.dat in the mod, the reference would otherwise hold both, and the
        // command could read the wrong one. `erase` returns the next iterator, so the loop steps
        // on by itself only when nothing was erased.
        for (auto it = reference.begin(); it != reference.end();)
            it = lower(it->first) == lower(name) ? reference.erase(it) : std::next(it);
        reference[name] = bytes;
    }
    for (const auto& [name, bytes] : reference) write_file(at("reference") / name, bytes);
    const auto reference_before = snapshot(at("reference"));
    const ProcessResult without_mod = run_in(at("reference"), c.arguments);
    ASSERT_EQ(without_mod.exit_status, 0) << without_mod.err;
    Files changed;
    // Only files that are new or have other bytes count as written. For an update of water from
    // w.vga that leaves the palette file and not w.vga, so the input is not expected in the mod.
    for (const auto& [name, bytes] : snapshot(at("reference"))) {
        const auto before = reference_before.find(name);
        if (before == reference_before.end() || before->second != bytes) changed[name] = bytes;
    }
    // Without this a command that wrote nothing would pass, as an untouched mod would then be just
    // what is expected.
    ASSERT_FALSE(changed.empty());

    std::filesystem::create_directories(at("game"));
    for (const auto& [name, bytes] : c.game) write_file(at("game") / name, bytes);
    // Left out for an empty mod, so that those cases also cover a mod folder which the command has
    // to make itself.
    if (!c.mod.empty()) std::filesystem::create_directories(at("mod"));
    for (const auto& [name, bytes] : c.mod) write_file(at("mod") / name, bytes);
    const auto game_before = snapshot(at("game"));

    const ProcessResult with_mod = run_in(at("game"), plus(c.arguments, {"--mod", "../mod"}));
    EXPECT_EQ(with_mod.exit_status, 0) << with_mod.err;
    // Notes and output must be the same word for word with a mod as without one.
    EXPECT_EQ(with_mod.err, without_mod.err);
    EXPECT_EQ(with_mod.out, without_mod.out);
    // The names are compared first because their message is readable. The contents are compared
    // inside EXPECT_TRUE, so a failure doesn't print whole binary files.
    EXPECT_EQ(names_of(snapshot(at("game"))), names_of(game_before)) << "no new file in the game's folder";
    EXPECT_TRUE(snapshot(at("game")) == game_before) << "the game's folder, byte for byte";
    // What the mod held, with the changed files laid over it: a file the command rewrites takes
    // the new bytes, and the mod's other files must come through untouched.
    Files expected_mod = by_lower_name(c.mod);
    for (const auto& [name, bytes] : by_lower_name(changed)) expected_mod[name] = bytes;
    EXPECT_EQ(names_of(by_lower_name(snapshot(at("mod")))), names_of(expected_mod));
    EXPECT_TRUE(by_lower_name(snapshot(at("mod"))) == expected_mod) << "the mod's files, byte for byte";

    // The same from elsewhere, the game's folder named, the mod named by the environment.
    std::filesystem::remove_all(at("mod"));
    // The mod is put back to its starting state, or the second run would work on the first run's
    // results. The game's folder needs no such reset, as the checks above require it to be
    // unchanged.
    if (!c.mod.empty()) std::filesystem::create_directories(at("mod"));
    for (const auto& [name, bytes] : c.mod) write_file(at("mod") / name, bytes);
    std::vector<std::string> from_elsewhere;
    // Input files are found from the working directory, not from --game-dir, so words that name a
    // file in the game's folder get its path: `update water w.vga` becomes `update water
    // game/w.vga`. Other words, such as the palette's name, stay as they are.
    for (const std::string& word : c.arguments)
        from_elsewhere.push_back(c.game.count(word) != 0 ? "game/" + word : word);
    const ProcessResult environment = run_in(directory.path, plus(from_elsewhere, {"--game-dir", "game"}),
                                             {"PALTROVE_MOD=mod"});
    EXPECT_EQ(environment.exit_status, 0) << environment.err;
    EXPECT_TRUE(snapshot(at("game")) == game_before) << "the game's folder, byte for byte";
    EXPECT_TRUE(by_lower_name(snapshot(at("mod"))) == expected_mod) << "the mod's files, byte for byte";
}

// GoogleTest accepts only letters, digits and underscores in these names, so the descriptions go
// through test_name.
INSTANTIATE_TEST_SUITE_P(EachWritingCommand, ModWrites, ::testing::ValuesIn(writing_cases),
                         [](const auto& info) { return test_name(info.param.what); });

struct Mod : CliTest {
    // Leaves a game folder with nothing but its archive; tests add loose files and a mod on top,
    // each nearer copy hiding the one behind it. The tile file is only sixteen zero bytes, and the
    // list test expects just its name and place.
    void write_game() {
        std::filesystem::create_directories(at("game"));
        write_file(at("game") / "DUKE3D.GRP",
                   grp_writer::make_grp({{"LOOKUP.DAT", lookup_dat(2)}, {"PALETTE.DAT", game_palette_bytes(20)},
                                         {"TILES000.ART", std::string(16, '\0')}}));
    }
    // Returns the palette as text from standard output. A failed run gives "failed: " and the
    // error instead, which can't equal a palette's text, so the caller's comparison fails and
    // shows the reason.
    std::string water(const std::vector<std::string>& where) {
        const ProcessResult result = run_in(at("game"), plus({"extract", "water", "-o", "-"}, where));
        return result.exit_status == 0 ? result.out : "failed: " + result.err;
    }
};

// Each place gets a LOOKUP.DAT made with a different number, so the colours tell which one was
// read: 2 in the archive, 3 in the game's folder, 4 in the mod folder, 5 in the ZIP. The copies
// are added from the farthest to the nearest, and none is removed, so each step shows the new one
// winning. The mixed-case names show that case doesn't matter in the search.
TEST_F(Mod, ReadsLookInTheModThenTheGameFolderThenItsArchive) {
    write_game();
    // The expected text is cut from the same bytes: the first palette of the file, 768 bytes for
    // 256 colours of three levels each.
    const std::string from_archive = jasc_text_of(lookup_dat(2).substr(lookup_palette_offset(2, 0), 768));
    EXPECT_EQ(water({"--mod", "../mod"}), from_archive) << "a mod not made yet holds nothing";
    std::filesystem::create_directories(at("mod"));
    EXPECT_EQ(water({"--mod", "../mod"}), from_archive);
    write_file(at("game") / "Lookup.Dat", lookup_dat(3));
    EXPECT_EQ(water({"--mod", "../mod"}), jasc_text_of(lookup_dat(3).substr(lookup_palette_offset(3, 0), 768)));
    write_file(at("mod") / "lookup.DAT", lookup_dat(4));
    EXPECT_EQ(water({"--mod", "../mod"}), jasc_text_of(lookup_dat(4).substr(lookup_palette_offset(4, 0), 768)));
    EXPECT_EQ(water({}), jasc_text_of(lookup_dat(3).substr(lookup_palette_offset(3, 0), 768))) << "without the mod";

    // A ZIP as the mod, its files in a folder as the ports' mods keep them.
    write_file(at("MOD.pk3"), zip_writer::make_zip({{"mymod/LOOKUP.DAT", lookup_dat(5), true}}));
    // The loose Lookup.Dat is still in the game's folder, so this also shows that a ZIP comes
    // before it.
    EXPECT_EQ(water({"--mod", "../MOD.pk3"}), jasc_text_of(lookup_dat(5).substr(lookup_palette_offset(5, 0), 768)));
}

// One file comes from each of the three places. The archive holds LOOKUP.DAT and PALETTE.DAT too,
// but nearer copies hide them. The command runs from the parent folder, so the paths in the list
// begin with `game/` and `mod/`.
TEST_F(Mod, ListSaysWhereEachFileComesFrom) {
    write_game();
    write_file(at("game") / "PALETTE.DAT", game_palette_bytes(21));
    std::filesystem::create_directories(at("mod"));
    write_file(at("mod") / "lookup.dat", lookup_dat(2));
    const ProcessResult list = run_in(directory.path, {"list", "--mod", "mod", "--game-dir", "game"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    // The left column of the file list has the usual upper-case name, while the path keeps the
    // spelling found on disk, here lookup.dat.
    EXPECT_EQ(list.out, "Duke Nukem 3D (duke3d): archive game/DUKE3D.GRP; mod mod\n"
                        "water         mod/lookup.dat: whole\n"
                        "night-vision  mod/lookup.dat: whole\n"
                        "title         mod/lookup.dat: whole\n"
                        "logo          mod/lookup.dat: whole\n"
                        "ending        mod/lookup.dat: whole\n"
                        "game          game/PALETTE.DAT: whole, with no shade or translucency tables\n"
                        "files:\n"
                        "LOOKUP.DAT    from the mod: mod/lookup.dat\n"
                        "PALETTE.DAT   from the game's folder: game/PALETTE.DAT\n"
                        "TILES000.ART  from the game's archive: TILES000.ART in game/DUKE3D.GRP\n");
}

// Every case starts from the same files, since each must leave the whole directory as it was, the
// mod archive and the game's folder included. A bad mod gives status 1 from most commands here but
// 2 from check.
TEST_F(Mod, RefusalsAreOneLineAndWriteNothing) {
    write_game();
    write_file(at("game") / "w.vga", one_white);
    write_file(at("notes.txt"), "not a mod");
    write_file(at("MOD.zip"), zip_writer::make_zip({{"LOOKUP.DAT", lookup_dat(2)}}));
    const struct {
        const char* what;
        std::vector<std::string> arguments;  // run in the game's folder
        int status;
        std::string message;
    } cases[] = {
        {"the game's own folder", {"update", "water", "w.vga", "--mod", "."}, 1,
         "paltrove: .: is the game's own folder; a mod is a folder of its own, beside the game, so that the game's "
         "files stay as they are\n"},
        {"the game's own folder by another name", {"list", "--mod", "../game"}, 1,
         "paltrove: ../game: is the game's own folder; a mod is a folder of its own, beside the game, so that the "
         "game's files stay as they are\n"},
        {"a file that is no archive", {"list", "--mod", "../notes.txt"}, 1,
         "paltrove: ../notes.txt: is neither a folder nor a ZIP, PK3 or GRP archive, so it cannot be a mod\n"},
        {"a write into a ZIP", {"update", "water", "w.vga", "--mod", "../MOD.zip"}, 1,
         "paltrove: ../MOD.zip: is an archive, which --mod only reads; give a folder as --mod to write into\n"},
        {"a folder whose parent is not there", {"update", "water", "w.vga", "--mod", "../no/mod"}, 1,
         "paltrove: ../no/mod: is not there, and cannot be made: its parent folder ../no is not there\n"},
        {"a game folder that is not there", {"list", "--game-dir", "../nowhere"}, 1,
         "paltrove: ../nowhere: No such file or directory\n"},
        {"a check with a bad mod", {"check", "--mod", "../notes.txt"}, 2,
         "paltrove: ../notes.txt: is neither a folder nor a ZIP, PK3 or GRP archive, so it cannot be a mod\n"},
        {"an update that fails makes no mod folder", {"update", "water", "missing.vga", "--mod", "../mod"}, 1, ""},
    };
    for (const auto& c : cases) {
        const auto before = snapshot(directory.path);
        const ProcessResult result = run_in(at("game"), c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.what;
        // An empty message leaves the wording open; the status, the single line and the unchanged
        // files are still checked.
        if (!c.message.empty()) {
            EXPECT_EQ(result.err, c.message) << c.what;
        }
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.what << ": " << result.err;
        EXPECT_EQ(snapshot(directory.path), before) << c.what;
    }
    // Kept out of the table because only the first line of the error is compared here, while the
    // table demands exactly one line. If there were no line break, `find` would give npos, adding
    // 1 would wrap to 0, and the empty text would fail the comparison.
    const ProcessResult both = run_in(at("game"), {"extract", "water", "--mod", "../mod", "--from", "DUKE3D.GRP"});
    EXPECT_EQ(both.exit_status, 2);
    EXPECT_EQ(both.err.substr(0, both.err.find('\n') + 1),
              "paltrove: --mod and --from or --to both say where the game's files are; give one\n");
}
