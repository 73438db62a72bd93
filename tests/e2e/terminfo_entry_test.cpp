// The program reads TERM's terminfo entry itself where nothing would make ncurses read it
// otherwise: for every entry of the database, what it reads must be what setupterm gives, and
// where setupterm refuses an entry, so must the program.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal_capabilities.h"
#include "terminfo_entries.h"

namespace {

std::string text(const char* capability) { return capability ? std::string(capability) : std::string("(none)"); }

// What a load gives, kept past the release of the strings it points into.
struct Loaded {
    bool loaded = false;
    bool by_program = false;
    std::vector<std::string> strings;
    std::vector<int> numbers;

    Loaded(bool ok, const platform::TerminalCapabilities& c) : loaded(ok), by_program(platform::entry_read_by_program()) {
        if (!ok) return;
        for (const char* s : {c.smcup, c.rmcup, c.enacs, c.csr,  c.rmir, c.smam, c.rmam,  c.rmkx,  c.smm,   c.op,
                              c.civis, c.cnorm, c.clear, c.cup,  c.home, c.hpa,  c.vpa,   c.cr,    c.cuf1,  c.cuf,
                              c.cub1,  c.cub,   c.cud1,  c.cud,  c.cuu1, c.cuu,  c.ech,   c.el,    c.sgr0,  c.bold,
                              c.rev,   c.setaf, c.setab, c.setf, c.setb, c.smacs, c.rmacs, c.acsc})
            strings.push_back(text(s));
        int height = 0, width = 0;
        platform::loaded_terminal_size(height, width);
        numbers = {c.colors, c.pairs, c.am, c.xenl, c.bce, c.msgr, c.sgr0_ends_line_drawing, height, width};
    }
};

TEST(TerminfoEntry, TheProgramReadsEveryEntryAsSetuptermDoes) {
    const std::set<std::string> names = terminfo_entry_names();
    if (names.empty()) GTEST_SKIP() << "no terminfo database";
    for (const char* variable : {"TERMINFO", "TERMINFO_DIRS", "TERMCAP", "LINES", "COLUMNS"}) unsetenv(variable);
    const int null = open("/dev/null", O_RDWR);
    int read_by_program = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        platform::TerminalCapabilities caps;
        const bool setupterm_loaded = platform::load_terminal_with_setupterm(name.c_str(), null, caps);
        const Loaded theirs(setupterm_loaded, caps);
        platform::release_terminal();
        const bool loaded = platform::load_terminal(name.c_str(), null, caps);
        const Loaded ours(loaded, caps);
        platform::release_terminal();

        // Where setupterm refuses the entry the program does not take it on either.
        EXPECT_EQ(ours.loaded, theirs.loaded);
        read_by_program += ours.by_program ? 1 : 0;
        EXPECT_EQ(ours.strings, theirs.strings);
        EXPECT_EQ(ours.numbers, theirs.numbers);
    }
    close(null);
    EXPECT_GT(read_by_program, 0);
    std::printf("%d of %zu entries read by the program itself\n", read_by_program, names.size());
}

}  // namespace
