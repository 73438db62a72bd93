// A file named by --from or --to (or tables' FILE) is what the command reads or writes only when
// its content is of that kind: every such command, against a file of each other kind, refuses it
// in one line that says what it is and what was wanted, and changes nothing; against a file of
// its own kind it goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"
#include "game_data.h"
#include "support/art_writer.h"
#include "support/jasc_text.h"

namespace {

// A file of each kind, under a name that says nothing of it.
struct KindFile {
    const char* kind;         // for the test's name
    const char* description;  // as the refusal names it
    std::string bytes;
};

const std::vector<KindFile>& kind_files() {
    static const std::vector<KindFile> files = {
        {"lookup", "a LOOKUP.DAT", lookup_dat(25)},
        {"palette_dat", "a game palette file with shade tables", clean_palette_dat(distinct_palette(3))},
        {"palette", "a palette file of 768 bytes", game_palette_bytes(2)},
        {"plu", "a PLU file of 64 shade tables", std::string(16384, '\x07')},
        {"tlu", "a translucency table of 65,536 bytes", std::string(65536, '\x09')},
        {"tiles", "a tile file", art_writer::make_art(0, {{4, 4}, {2, 3}})},
    };
    return files;
}

// A command that reads or writes FILE as the game file of one kind.
struct KindCommand {
    std::vector<std::string> arguments;  // FILE stands for the file
    const char* wants;                   // the KindFile::kind it takes
};

const KindCommand kind_commands[] = {
    {{"extract", "water", "--from", "FILE", "-o", "out.gpl"}, "lookup"},
    {{"extract", "game", "--from", "FILE", "-o", "out.gpl"}, "palette_dat"},
    {{"show", "title", "--from", "FILE"}, "lookup"},
    {{"diff", "water", "logo", "--from", "FILE"}, "lookup"},
    {{"swap", "list", "--from", "FILE"}, "lookup"},
    {{"swap", "extract", "1", "--from", "FILE", "-o", "out.gpl"}, "lookup"},
    {{"tile", "list", "--from", "FILE"}, "tiles"},
    {{"tile", "extract", "0", "--from", "FILE", "-o", "out.png"}, "tiles"},
    {{"update", "water", "in.pal", "--to", "FILE"}, "lookup"},
    {{"update", "game", "in.pal", "--to", "FILE"}, "palette_dat"},
    {{"update", "game", "in.pal", "--to", "FILE", "--palette-only"}, "palette_dat"},
    {{"swap", "update", "1", "in.rmp", "--to", "FILE"}, "lookup"},
    {{"swap", "make", "30", "--map", "1-2=3-4", "--to", "FILE"}, "lookup"},
    {{"swap", "remove", "1", "--to", "FILE"}, "lookup"},
    {{"tables", "FILE"}, "palette_dat"},
    {{"extract", "water", "--game", "blood", "--from", "FILE", "-o", "out.gpl"}, "palette"},
    {{"update", "beast", "in.pal", "--game", "blood", "--to", "FILE"}, "palette"},
};

struct KindCase {
    KindCommand command;
    KindFile file;
};

void PrintTo(const KindCase& c, std::ostream* out) {
    for (const std::string& word : c.command.arguments) *out << word << ' ';
    *out << "with " << c.file.kind;
}

std::vector<KindCase> kind_cases() {
    std::vector<KindCase> cases;
    for (const KindCommand& command : kind_commands)
        for (const KindFile& file : kind_files()) cases.push_back({command, file});
    return cases;
}

class FileKinds : public CliTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(FileKinds, AFileOfAnotherKindIsRefusedAndOneOfItsKindTaken) {
    const KindCase& c = GetParam();
    write_file(at("the.file"), c.file.bytes);
    write_file(at("in.pal"), jasc_text_of(distinct_palette(5)));
    write_file(at("in.rmp"), swap_table(10, 20, 40));
    std::vector<std::string> arguments;
    for (const std::string& word : c.command.arguments) arguments.push_back(word == "FILE" ? "the.file" : word);
    const auto before = snapshot(directory.path);
    const ProcessResult result = paltrove(arguments);
    const bool own_kind =
        std::string(c.file.kind) == c.command.wants ||
        // A PALETTE.DAT of just its palette has no tables yet.
        (std::string(c.file.kind) == "palette" && std::string(c.command.wants) == "palette_dat");
    if (own_kind) {
        EXPECT_EQ(result.err.find(", not "), std::string::npos) << result.err;
        return;
    }
    const char* wanted = nullptr;
    for (const KindFile& file : kind_files())
        if (std::string(file.kind) == c.command.wants) wanted = file.description;
    // diff answers a question: its trouble is 2.
    EXPECT_EQ(result.exit_status, c.command.arguments[0] == "diff" ? 2 : 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "paltrove: the.file: is " + std::string(c.file.description) + ", not " + wanted + "\n");
    EXPECT_EQ(snapshot(directory.path), before);
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, FileKinds, ::testing::ValuesIn(kind_cases()), [](const auto& info) {
    std::string words;
    for (const std::string& word : info.param.command.arguments) words += word + " ";
    return test_name(words + info.param.file.kind) + "_" + std::to_string(info.index);
});

// A name that says GRP or RFF is read as that archive; a file of another kind under it is
// refused as what it is.
TEST_F(FileKinds, AFileNamedAsAnArchiveThatIsAnotherKindIsSaidToBeThat) {
    for (const KindFile& file : kind_files()) {
        for (const auto& [name, archive] : {std::pair{"the.grp", "a GRP archive"}, std::pair{"THE.RFF", "an RFF archive"}}) {
            write_file(at(name), file.bytes);
            const ProcessResult result = paltrove({"extract", "water", "--from", name, "-o", "out.gpl"});
            EXPECT_EQ(result.exit_status, 1) << file.kind;
            EXPECT_EQ(result.err, std::string("paltrove: ") + name + ": is " + file.description + ", not " + archive + "\n");
            EXPECT_FALSE(std::filesystem::exists(at("out.gpl"))) << file.kind;
        }
    }
}

// Where --from names one game file, list and check take it as the file its content is, whatever
// its name: a PALETTE.DAT's bytes under another name hold the game palette and no LOOKUP.DAT one.
TEST_F(FileKinds, ListTakesAFileOfAnotherNameAsWhatItsContentIs) {
    write_file(at("copy.bin"), clean_palette_dat(distinct_palette(3)));
    const ProcessResult listed = paltrove({"list", "--from", "copy.bin"});
    EXPECT_EQ(listed.exit_status, 0) << listed.err;
    EXPECT_NE(listed.out.find("water         copy.bin: holds no LOOKUP.DAT palette\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("game          copy.bin: whole, with 32 shade tables"), std::string::npos) << listed.out;
    const ProcessResult checked = paltrove({"check", "--from", "copy.bin"});
    EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out, "checked copy.bin: nothing found\n");
}

}  // namespace
