// The shared text pieces (common/message_text.h) the formats and the other rooms use: quoting in
// messages, names compared without case, and names kept on one line.

#include <gtest/gtest.h>

#include <string>

#include "common/message_text.h"

TEST(MessageText, QuotedShowsAtMostTwentyFourCharactersAndEscapesTheRest) {
    const struct {
        std::string text;
        std::string quoted;
    } cases[] = {
        {"", "\"\""},
        {"lava", "\"lava\""},
        {std::string("a\0\x1b\x7f\xff", 5), "\"a\\x00\\x1b\\x7f\\xff\""},
        {std::string(24, 'x'), "\"" + std::string(24, 'x') + "\""},
        {std::string(25, 'x'), "\"" + std::string(24, 'x') + "...\""},
    };
    for (const auto& c : cases) EXPECT_EQ(common::quoted(c.text), c.quoted) << c.quoted;
}

TEST(MessageText, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(common::same_ignoring_case("Night-Vision", "NIGHT-vision"));
    EXPECT_TRUE(common::same_ignoring_case("", ""));
    EXPECT_FALSE(common::same_ignoring_case("gimp", "gim"));
    // Neighbours of the letters in ASCII differ from them by the same bit as the cases do.
    EXPECT_FALSE(common::same_ignoring_case("@", "`"));
    EXPECT_FALSE(common::same_ignoring_case("[", "{"));
    EXPECT_FALSE(common::same_ignoring_case("\xc9", "\xe9"));
}

TEST(MessageText, ControlCharactersBecomeBlanks) {
    EXPECT_EQ(common::without_control_characters(std::string("a\nb\r\x7f\0c\xe9", 8)), std::string("a b   c\xe9"));
}
