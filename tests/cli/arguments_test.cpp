// The argument parser on its own: the ways an option and its value may be written, and what
// the operands become. Its errors are tested through the binary (failures_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "game/palettes.h"

namespace {

// Any usage error fails the test and yields a default Invocation, so a test that expects an error
// has to call parse_arguments itself. The words point at string literals, which outlive the vector
// passed in.
cli::Invocation parsed(std::vector<std::string_view> words) {
    const cli::ParsedArguments result = cli::parse_arguments(words);
    if (const cli::UsageError* error = std::get_if<cli::UsageError>(&result)) {
        ADD_FAILURE() << error->problem;
        return {};
    }
    return std::get<cli::Invocation>(result);
}

TEST(Arguments, AnOptionsValueMayBeAttachedSeparateOrADash) {
    // The same command in three spellings: long options with an equals sign, short ones with the
    // value attached, and short ones with the value as the next word. The palette's name stands
    // before, between and after the options, and the format's name matches in capitals too.
    for (const std::vector<std::string_view>& words :
         {std::vector<std::string_view>{"extract", "water", "--format=gimp", "--output=-"},
          std::vector<std::string_view>{"extract", "-fgimp", "water", "-o-"},
          std::vector<std::string_view>{"extract", "-f", "GIMP", "-o", "-", "water"}}) {
        const cli::Invocation invocation = parsed(words);
        EXPECT_EQ(invocation.palette, "water");
        EXPECT_EQ(invocation.format, formats::Format::gimp);
        // A lone dash is kept as the value and not read as the start of another option.
        EXPECT_EQ(invocation.output, "-");
    }
}

TEST(Arguments, DoubleDashEndsTheOptionsAndAValueMayStartWithADash) {
    // The first -f is an option with its value. After the double dash the same two characters are
    // a plain operand, here the second one, which is the output.
    const cli::Invocation invocation = parsed({"convert", "-f", "gimp", "--", "-in.pal", "-f"});
    EXPECT_EQ(invocation.input, "-in.pal");
    EXPECT_EQ(invocation.output, "-f");
    EXPECT_EQ(invocation.format, formats::Format::gimp);
    // The word after -o is taken as its value whatever it looks like, so no help is asked for
    // here.
    EXPECT_EQ(parsed({"extract", "water", "-o", "--help"}).output, "--help");
}

TEST(Arguments, ShowTakesANameBeforeAFileOfThatName) {
    EXPECT_EQ(parsed({"show", "Logo"}).palette, "Logo");
    // The ./ makes the word a path, so it is read as a file although "logo" alone would be the
    // palette's name. Only one of the two fields is filled.
    const cli::Invocation file = parsed({"show", "./logo"});
    EXPECT_TRUE(file.palette.empty());
    EXPECT_EQ(file.input, "./logo");
}

TEST(Arguments, HelpAndVersionRequests) {
    EXPECT_EQ(parsed({"-h"}).request, cli::Request::general_help);
    EXPECT_EQ(parsed({"--version"}).request, cli::Request::version);
    // Parsing stops at --help, so the unknown option after it raises no error. The 8 before it has
    // already been taken as the value of --shades.
    const cli::Invocation help = parsed({"tables", "--shades", "8", "--help", "--bogus"});
    EXPECT_EQ(help.request, cli::Request::command_help);
    EXPECT_EQ(help.command->id, cli::CommandId::tables);
}

// "help [COMMAND]" asks for what "[COMMAND] --help" does.
TEST(Arguments, HelpAsACommandIsTheHelpOption) {
    const std::vector<std::vector<std::string_view>> pairs[] = {
        {{"help"}, {"--help"}},
        {{"help", "-h"}, {"--help"}},
        {{"help", "extract"}, {"extract", "--help"}},
        {{"help", "swap"}, {"swap", "--help"}},
        {{"help", "swap", "make"}, {"swap", "make", "--help"}},
    };
    // Both spellings are parsed and compared with each other, not with fixed values, so a row only
    // has to state the two commands that should agree.
    for (const auto& pair : pairs) {
        const cli::Invocation asked = parsed(pair[0]), option = parsed(pair[1]);
        EXPECT_EQ(asked.request, option.request) << pair[0].size();
        EXPECT_EQ(asked.command, option.command) << pair[0].size();
        EXPECT_EQ(asked.group, option.group) << pair[0].size();
    }
}

// -i names the format of the palette file a command reads, in every command that reads one; -f
// is the format of the file written, and still the file read's where it always was.
TEST(Arguments, InputFormatIsMinusIEverywhereAndMinusFWhereItWas) {
    // The words of one command line and the three fields they should lead to. An empty optional
    // means the option was not given for that role.
    struct Case {
        std::vector<std::string_view> words;
        std::optional<formats::Format> input_format;
        std::optional<formats::Format> format;
        // Set when the format is given as "remap". That word is no palette format, so both
        // optionals stay empty beside it.
        bool remap;
    };
    // Commands that only read a palette come in pairs, with -i and with -f giving the same input
    // format. In convert, which reads and writes, the two letters part: -i vga is the input and -f
    // gimp the output. In extract, -f is the output alone.
    const std::vector<Case> cases = {
        {{"update", "water", "in", "-i", "gimp"}, formats::Format::gimp, std::nullopt, false},
        {{"update", "water", "in", "-f", "gimp"}, formats::Format::gimp, std::nullopt, false},
        {{"show", "in", "--input-format=act"}, formats::Format::act, std::nullopt, false},
        {{"show", "in", "--format=act"}, formats::Format::act, std::nullopt, false},
        {{"diff", "a", "b", "-iraw"}, formats::Format::raw, std::nullopt, false},
        {{"diff", "a", "b", "-fraw"}, formats::Format::raw, std::nullopt, false},
        {{"swap", "update", "21", "in", "-i", "hex"}, formats::Format::hex, std::nullopt, false},
        {{"swap", "update", "21", "in", "-f", "hex"}, formats::Format::hex, std::nullopt, false},
        {{"swap", "update", "21", "in", "-i", "remap"}, std::nullopt, std::nullopt, true},
        {{"swap", "update", "21", "in", "-f", "remap"}, std::nullopt, std::nullopt, true},
        {{"tile", "show", "3", "--palette", "in", "-i", "vga"}, formats::Format::vga, std::nullopt, false},
        {{"convert", "in", "out", "-i", "vga", "-f", "gimp"}, formats::Format::vga, formats::Format::gimp, false},
        {{"extract", "water", "-f", "gimp"}, std::nullopt, formats::Format::gimp, false},
        {{"swap", "extract", "21", "-f", "remap"}, std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        const cli::Invocation invocation = parsed(c.words);
        // The first two words label a failure, so every row needs at least two.
        const std::string shown = std::string(c.words[0]) + " " + std::string(c.words[1]);
        EXPECT_EQ(invocation.input_format, c.input_format) << shown;
        EXPECT_EQ(invocation.format, c.format) << shown;
        EXPECT_EQ(invocation.remap, c.remap) << shown;
    }
}

TEST(Arguments, TableSettings) {
    const cli::Invocation invocation =
        parsed({"tables", "x.dat", "--shades=64", "--translucency", "0", "--fullbright", "1,250-255", "--match=rgb"});
    EXPECT_EQ(invocation.input, "x.dat");
    EXPECT_EQ(invocation.shades, 64);
    EXPECT_EQ(invocation.translucency_percent, 0);
    // Has to stop the test if the set is absent, as the next lines dereference it.
    ASSERT_TRUE(invocation.fullbright);
    // The list "1,250-255" is one single colour and a range that includes both ends: 1 + 6 = 7.
    EXPECT_EQ(invocation.fullbright->count(), 7u);
    EXPECT_TRUE(invocation.fullbright->test(1));
    EXPECT_EQ(invocation.match, tables::Match::rgb);
}

}  // namespace

// A group's second word may be anything at all, an empty word or a lone dash among them: each is
// an unknown command of the group, read without looking past the word's end.
TEST(Arguments, AGroupsSecondWordOfOneCharacterOrNoneIsAnUnknownCommand) {
    // The default view has no characters and no storage behind it, so even its first character may
    // not be read. The other two end after one character, where a check for a second dash would
    // look.
    for (const std::string_view second : {std::string_view(), std::string_view("-"), std::string_view("x")}) {
        const std::vector<std::string_view> words = {"swap", second};
        const cli::ParsedArguments result = cli::parse_arguments(words);
        const cli::UsageError* error = std::get_if<cli::UsageError>(&result);
        // The error is expected here, so the variant is taken apart directly; parsed() would count
        // it as a failure.
        ASSERT_NE(error, nullptr) << second;
        EXPECT_TRUE(error->problem.starts_with("unknown swap command")) << error->problem;
    }
    // The counterpart: a second word that starts with a dash and is a real option still works
    // after a group's name.
    EXPECT_EQ(parsed({"swap", "--help"}).request, cli::Request::group_help);
}
