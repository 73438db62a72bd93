// The writer formats most parameterised strings itself: for every parameterised capability it
// sends, of every entry of the terminfo database, what it writes must be what tparm writes,
// wherever it takes the string on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/terminal_capabilities.h"
#include "platform/terminal_writer.h"
#include "terminfo_entries.h"

// Last: its capability names are macros.
#include <term.h>

namespace {

TEST(WriterFormatting, AsTparmFormatsEveryCapabilityOfEveryEntry) {
    int motions = 0, colours = 0;
    const int null = open("/dev/null", O_RDWR);
    for (const std::string& type : terminfo_entry_names()) {
        SCOPED_TRACE(type);
        platform::TerminalCapabilities caps;
        if (!platform::load_terminal_with_setupterm(type.c_str(), null, caps)) continue;
        char ours[32];
        for (const char* capability : {caps.cup, caps.hpa, caps.vpa, caps.cuf, caps.cub, caps.cud, caps.cuu, caps.ech,
                                       caps.csr}) {
            if (capability == nullptr) continue;
            for (const int first : {0, 1, 7, 9, 10, 24, 79, 99, 100, 255, 1000})
                for (const int second : {0, 1, 9, 79, 199}) {
                    if (!platform::format_plain_capability(capability, first, second, ours, sizeof ours)) continue;
                    ++motions;
                    const char* theirs = tiparm(capability, first, second);
                    ASSERT_NE(theirs, nullptr);
                    ASSERT_STREQ(ours, theirs) << capability << " with " << first << ", " << second;
                }
        }
        for (const char* capability : {caps.setaf, caps.setab, caps.setf, caps.setb}) {
            if (capability == nullptr) continue;
            for (int colour = 0; colour < 256; ++colour) {
                if (!platform::format_plain_capability(capability, colour, 0, ours, sizeof ours)) continue;
                ++colours;
                const char* theirs = tiparm(capability, colour);
                ASSERT_NE(theirs, nullptr);
                ASSERT_STREQ(ours, theirs) << capability << " with " << colour;
            }
        }
        platform::release_terminal();
    }
    close(null);
    EXPECT_GT(motions, 0);
    EXPECT_GT(colours, 0);
    std::printf("%d motions and %d colours formatted as tparm formats them\n", motions, colours);

    // xterm's cursor address and 256 colours are of the kinds at least; a string parameter and a
    // third parameter are not.
    char text[32];
    ASSERT_TRUE(platform::format_plain_capability("\x1b[%i%p1%d;%p2%dH", 4, 9, text, sizeof text));
    EXPECT_STREQ(text, "\x1b[5;10H");
    ASSERT_TRUE(platform::format_plain_capability("\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
                                                  12, 0, text, sizeof text));
    EXPECT_STREQ(text, "\x1b[94m");
    EXPECT_FALSE(platform::format_plain_capability("\x1b]%p1%s\x07", 1, 0, text, sizeof text));
    EXPECT_FALSE(platform::format_plain_capability("\x1b[%p3%dX", 1, 0, text, sizeof text));
}

}  // namespace
