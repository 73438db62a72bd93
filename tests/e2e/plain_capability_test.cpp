// The writer formats the plain motions itself: for every parameterised capability of real
// terminfo entries, what it writes must be what tparm writes, where it takes the string on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/terminal_capabilities.h"
#include "platform/terminal_writer.h"

// Last: its capability names are macros.
#include <term.h>

namespace {

TEST(PlainCapabilities, FormattedAsTparmFormatsThem) {
    int taken = 0;
    for (const char* type : {"xterm-256color", "xterm", "vt100", "linux", "screen", "tmux-256color", "rxvt-unicode",
                             "ansi", "xterm-mono"}) {
        SCOPED_TRACE(type);
        const int null = open("/dev/null", O_RDWR);
        platform::TerminalCapabilities caps;
        const bool loaded = platform::load_terminal(type, null, caps);
        close(null);
        if (!loaded) continue;
        for (const char* capability : {caps.cup, caps.hpa, caps.vpa, caps.cuf, caps.cub, caps.cud, caps.cuu, caps.ech,
                                       caps.csr, caps.setaf, caps.setab}) {
            if (capability == nullptr) continue;
            for (const int first : {0, 1, 7, 9, 10, 24, 79, 99, 100, 255, 1000})
                for (const int second : {0, 1, 9, 79, 199}) {
                    char ours[32];
                    if (!platform::format_plain_capability(capability, first, second, ours, sizeof ours)) continue;
                    ++taken;
                    const char* theirs = tiparm(capability, first, second);
                    ASSERT_NE(theirs, nullptr);
                    EXPECT_STREQ(ours, theirs) << capability << " with " << first << ", " << second;
                }
        }
        platform::release_terminal();
    }
    // xterm's cursor address, "\E[%i%p1%d;%p2%dH", is of the kind at least.
    EXPECT_GT(taken, 0);
    char text[32];
    ASSERT_TRUE(platform::format_plain_capability("\x1b[%i%p1%d;%p2%dH", 4, 9, text, sizeof text));
    EXPECT_STREQ(text, "\x1b[5;10H");
    EXPECT_FALSE(platform::format_plain_capability("\x1b[%p1%{8}%<%t3%p1%d%e38;5;%p1%d%;m", 1, 0, text, sizeof text));
    EXPECT_FALSE(platform::format_plain_capability("\x1b[%p3%dX", 1, 0, text, sizeof text));
}

}  // namespace
