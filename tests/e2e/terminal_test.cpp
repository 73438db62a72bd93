// The program on a real (emulated) terminal: what a user sees and what the terminal is left in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pty_terminal.h"
#include "support/temporary_directory.h"

namespace {

// The emulator's palette index for a PC colour number: ANSI orders red before blue.
int ansi(int pc_colour) {
    // Red and blue trade bits 0 and 2: 1 becomes 4, 3 becomes 6, while 0, 2, 5 and 7 stay.
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    // Bit 3, the brightness, has the same place in both numberings, so it is added back unchanged:
    // 14 gives order[6] + 8 = 11.
    return order[pc_colour & 7] + (pc_colour & 8);
}

// gtest builds a new fixture for each test, so no test sees another's files or screen. Members are
// destroyed in reverse order: the terminal goes before the directory the program was given.
struct Running : ::testing::Test {
    TemporaryDirectory directory;
    PtyTerminal terminal;

    // Any directory the caller set is overwritten with the fixture's own. A failed ASSERT returns
    // from this helper only, not from the test that called it.
    void start(PtyOptions options = {}) {
        options.directory = directory.path.string();
        ASSERT_TRUE(start_program(terminal, PALTROVE_BINARY, options));
    }
    void start_at_main_menu(PtyOptions options = {}) {
        start(std::move(options));
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "Quit"); }))
            << row_text(terminal, 1);
        // "Quit" on the screen proves only that this part of the frame has arrived; tests go on to
        // compare cells anywhere.
        settle(terminal);
    }
    // Columns and rows count from 1, and colours are PC numbers that go through ansi() here.
    // EXPECT rather than ASSERT lets one bad cell report its character and both colours together.
    void expect_cell(int column, int row, char32_t character, int fg, int bg) {
        const ScreenCell cell = cell_at(terminal, column, row);
        EXPECT_EQ(cell.character, character) << column << "," << row;
        EXPECT_EQ(cell.foreground, ansi(fg)) << column << "," << row;
        EXPECT_EQ(cell.background, ansi(bg)) << column << "," << row;
    }
    // The text is UTF-32 so that one element is one cell; in UTF-8 a box character would take up
    // three.
    void expect_text(int column, int row, const std::u32string& text, int fg, int bg) {
        for (std::size_t i = 0; i < text.size(); ++i)
            expect_cell(column + static_cast<int>(i), row, text[i], fg, bg);
    }
    // The title and the last entry are on different rows (7 and 14), so a menu drawn only in part
    // does not count.
    bool main_menu_shown() { return screen_shows(terminal, " Main Menu ") && screen_shows(terminal, "Quit"); }
};

// Binary mode keeps each byte as written, for an exact comparison. A file that cannot be opened
// gives an empty string.
std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Used in two ways: by index against terminal rows 1 to 9, and joined with newlines against
// redirected output. A change in the number of lines also needs a new loop bound and cursor row in
// the quit test.
const char* const closing_lines[] = {
    "Paltrove  v0.1a",
    "Palette converter for Duke Nukem 3D and other Build games",
    "",
    "",
    "comments and bug reports are welcome at paltrove@example.org. Visit",
    "my website at https://www.example.org/paltrove/ for more information",
    "on this program and others that I may happen to write. See PALTROVE.TXT",
    "for details.",
    "",
};

}  // namespace

TEST_F(Running, TitleBarAndMainMenuCells) {
    start_at_main_menu();
    EXPECT_FALSE(terminal.cursor_visible);
    // Title bar: a blue single frame on cyan over the full width of rows 1 to 4.
    expect_cell(1, 1, U'┌', 1, 3);
    expect_cell(80, 1, U'┐', 1, 3);
    expect_cell(1, 4, U'└', 1, 3);
    expect_cell(80, 4, U'┘', 1, 3);
    for (int column = 2; column <= 79; ++column) expect_cell(column, 1, U'─', 1, 3);
    expect_cell(1, 2, U'│', 1, 3);
    expect_cell(80, 3, U'│', 1, 3);
    expect_text(2, 2, U" Paltrove  v0.1a ", 1, 3);
    // The last cell inside the frame: the cyan must reach the right edge, not stop where the text
    // ends.
    expect_cell(79, 3, U' ', 1, 3);

    // Main menu: white double frame on blue, columns 15 to 64, rows 7 to 16.
    expect_cell(15, 7, U'╔', 15, 1);
    expect_cell(16, 7, U'═', 15, 1);
    expect_text(17, 7, U" Main Menu ", 14, 1);
    // The title's 11 characters fill columns 17 to 27, so the double line resumes here.
    expect_cell(28, 7, U'═', 15, 1);
    expect_cell(64, 7, U'╗', 15, 1);
    expect_cell(15, 16, U'╚', 15, 1);
    expect_cell(64, 16, U'╝', 15, 1);
    expect_cell(15, 10, U'║', 15, 1);
    expect_cell(19, 9, U'E', 14, 1);
    expect_text(20, 9, U"xtract Duke Nukem 3D-specific Palettes", 15, 1);
    expect_cell(19, 10, U'U', 14, 1);
    // The hot key need not be the first letter: E already belongs to row 9, so this entry lights
    // its X, as row 12 lights P because U is taken by row 10.
    expect_cell(19, 11, U'E', 15, 1);
    expect_cell(20, 11, U'X', 14, 1);
    expect_text(21, 11, U"tract Build Game Palette", 15, 1);
    expect_cell(19, 12, U'U', 15, 1);
    expect_cell(20, 12, U'P', 14, 1);
    expect_cell(19, 14, U'Q', 12, 1);
    expect_text(20, 14, U"uit", 15, 1);
    // 48 blanks are the full inside width, columns 16 to 63, of a row without an entry. Their
    // foreground is compared too, although it cannot be seen.
    expect_text(16, 13, std::u32string(48, U' '), 15, 1);
    // Around it the screen is black.
    expect_cell(14, 7, U' ', 7, 0);
    expect_cell(65, 16, U' ', 7, 0);
    expect_cell(1, 5, U' ', 7, 0);
    expect_cell(80, 25, U' ', 7, 0);
}

TEST_F(Running, HotKeysAndTheBell) {
    start_at_main_menu();
    // Lower case here and the capital B below: letters of either case choose an entry.
    send_bytes(terminal, "e");
    ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, " Extract Duke3D Palette "); }));
    settle(terminal);
    expect_cell(22, 12, U'3', 14, 1);
    expect_cell(22, 15, U'B', 12, 1);
    send_bytes(terminal, "z");
    ASSERT_TRUE(wait_until(terminal, [&] { return terminal.bells == 1; }));
    send_bytes(terminal, "B");
    ASSERT_TRUE(wait_until(terminal, [&] { return main_menu_shown(); }));
    settle(terminal);
    // This finds the submenu's title only; the main menu spells it "Duke Nukem 3D", which does not
    // match.
    EXPECT_FALSE(screen_shows(terminal, "Duke3D"));
    expect_cell(62, 17, U' ', 7, 0);  // the palette menu's larger rectangle is black again
}

// A sequence must count as one key that chooses nothing, hence one bell for each. Read byte by
// byte, it would ring more often or let a final letter such as Q choose an entry.
TEST_F(Running, EscapeSequencesNeverChooseAnEntry) {
    start_at_main_menu();
    // F1 (ESC O P), Down (ESC [ B, second code "P"), Page Down (ESC [ 6 ~, second code "Q"),
    // Alt-Q (ESC q), Ctrl-Left with modifiers, and a CSI the program has no name for.
    // rxvt's Alt-Up (ESC ESC [ A) too.
    const std::string keys[] = {"\x1bOP", "\x1b[B", "\x1b[6~", "\x1bq", "\x1b[1;5D", "\x1b[99;99z", "\x1bOQ",
                                "\x1b\x1b[A"};
    int expected_bells = 0;
    for (const std::string& key : keys) {
        send_bytes(terminal, key);
        ++expected_bells;
        // Waiting for each bell before sending the next key keeps two sequences from running
        // together. The message leaves out the leading ESC.
        ASSERT_TRUE(wait_until(terminal, [&] { return terminal.bells == expected_bells; })) << key.substr(1);
    }
    settle(terminal);
    EXPECT_TRUE(main_menu_shown());
    // exit_status stays at -1 while the program runs.
    EXPECT_EQ(terminal.exit_status, -1);
    // Checked again after settling, since a late bell from leftover bytes would have slipped past
    // the wait in the loop.
    EXPECT_EQ(terminal.bells, expected_bells);
}

TEST_F(Running, EscapeClosesThePromptWithoutWaitingForMore) {
    start_at_main_menu();
    // Both keys go in one write: the first opens the palette menu, the second must still be there
    // for that menu to read.
    send_bytes(terminal, "ew");
    ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "D3DWATER.PAL"); }));
    send_bytes(terminal, "\x1b");
    ASSERT_TRUE(wait_until(terminal, [&] { return main_menu_shown(); }));
    EXPECT_FALSE(screen_shows(terminal, "Enter the filename"));
    EXPECT_EQ(terminal.bells, 0);
}

TEST_F(Running, QuitLeavesTheClosingTextAtTheTopLeft) {
    PtyOptions options;
    // The 30 x's are longer than the first closing line (15 characters), so a row that was
    // overwritten but not cleared would still show some of them.
    options.preamble = std::string(30, 'x') + "\r\n$ earlier shell output\r\n$ ";  // left by a shell
    start_at_main_menu(options);
    send_bytes(terminal, "q");
    ASSERT_TRUE(wait_for_exit(terminal));
    EXPECT_TRUE(WIFEXITED(terminal.exit_status));
    EXPECT_EQ(WEXITSTATUS(terminal.exit_status), 0);
    EXPECT_FALSE(terminal.alternate_screen);
    EXPECT_TRUE(terminal.cursor_visible);
    for (int row = 1; row <= 9; ++row) {
        const std::string text = row_text(terminal, row);
        // Trailing blanks are cut off before comparing. On a blank row find_last_not_of gives
        // npos, and npos + 1 wraps to 0, which leaves an empty string.
        EXPECT_EQ(text.substr(0, text.find_last_not_of(' ') + 1), closing_lines[row - 1]) << row;
    }
    EXPECT_FALSE(screen_shows(terminal, "earlier shell output"));
    EXPECT_FALSE(screen_shows(terminal, "xxx"));
    EXPECT_EQ(cursor_row(terminal), 10);
    EXPECT_EQ(cursor_column(terminal), 1);
}

// The menu must still appear on the terminal while standard output goes to a file; the file gets
// no drawing, only the bells and the closing text.
TEST_F(Running, RedirectedOutputGetsTheClosingTextAndTheBells) {
    PtyOptions options;
    options.stdout_file = (directory.path / "out.txt").string();
    options.preamble = "$ earlier shell output\r\n";
    start_at_main_menu(options);
    send_bytes(terminal, "zz");
    settle(terminal);
    send_bytes(terminal, "Q");
    ASSERT_TRUE(wait_for_exit(terminal));
    EXPECT_EQ(terminal.bells, 0);  // they went to the file
    std::string expected = "\a\a";
    for (const char* line : closing_lines) expected += std::string(line) + "\n";
    EXPECT_EQ(file_contents(options.stdout_file), expected);
    EXPECT_FALSE(screen_shows(terminal, "Main Menu"));
    EXPECT_FALSE(screen_shows(terminal, "earlier shell output"));
}

TEST_F(Running, TerminalIsRestoredAfterSignals) {
    // Each signal ends the program, so each pass starts its own on a fresh terminal and leaves the
    // fixture's unused.
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
        PtyTerminal fresh;
        PtyOptions options;
        options.directory = directory.path.string();
        ASSERT_TRUE(start_program(fresh, PALTROVE_BINARY, options));
        ASSERT_TRUE(wait_until(fresh, [&] { return screen_shows(fresh, "Quit"); }));
        termios modes{};
        // Both ends of a pseudo-terminal share one set of modes, so the master shows what the
        // program set, and can still be asked after the program has gone.
        ASSERT_EQ(tcgetattr(fresh.master, &modes), 0);
        EXPECT_EQ(modes.c_lflag & (ICANON | ECHO | ISIG), 0u);  // raw while running
        kill(fresh.pid, signal_number);
        ASSERT_TRUE(wait_for_exit(fresh)) << signal_number;
        // The signal goes on to what handled it before: the default ends the process by it; a
        // sanitizer's crash handler reports and exits instead.
        if (WIFSIGNALED(fresh.exit_status))
            EXPECT_EQ(WTERMSIG(fresh.exit_status), signal_number);
        else
            EXPECT_NE(WEXITSTATUS(fresh.exit_status), 0) << signal_number;
        ASSERT_EQ(tcgetattr(fresh.master, &modes), 0);
        EXPECT_NE(modes.c_lflag & ICANON, 0u) << signal_number;
        EXPECT_NE(modes.c_lflag & ECHO, 0u) << signal_number;
        EXPECT_NE(modes.c_lflag & ISIG, 0u) << signal_number;
        EXPECT_TRUE(fresh.cursor_visible) << signal_number;
        EXPECT_FALSE(fresh.alternate_screen) << signal_number;
    }
}

TEST_F(Running, AnUnchangedScreenSendsNothing) {
    start_at_main_menu();
    // Taken after start_at_main_menu has settled, so that no bytes of the first frame are counted
    // below.
    const long long before = terminal.bytes_received;
    send_bytes(terminal, "z");  // chooses nothing: the menu waits again, the screen as it was
    ASSERT_TRUE(wait_until(terminal, [&] { return terminal.bells == 1; }));
    settle(terminal);
    EXPECT_EQ(terminal.bytes_received - before, 1);  // the bell alone
}

TEST_F(Running, EightColourTerminalShowsBrightColoursAsBold) {
    PtyOptions options;
    options.environment = {"TERM=xterm"};
    start_at_main_menu(options);
    // Compared directly rather than by expect_cell, which would want index 15 for white; with
    // eight colours it is 7 plus bold. Blue on cyan needs no bold: 1 becomes 4 and 3 becomes 6.
    const ScreenCell frame = cell_at(terminal, 15, 7);  // white on blue
    EXPECT_EQ(frame.character, U'╔');
    EXPECT_EQ(frame.foreground, 7);
    EXPECT_TRUE(frame.bold);
    EXPECT_EQ(frame.background, 4);
    const ScreenCell title = cell_at(terminal, 3, 2);  // blue on cyan
    EXPECT_EQ(title.foreground, 4);
    EXPECT_FALSE(title.bold);
    EXPECT_EQ(title.background, 6);
}

TEST_F(Running, WithoutAUnicodeLocaleBoxesUseTheLineDrawingSet) {
    PtyOptions options;
    options.environment = {"LANG=C", "LC_ALL=C"};
    start_at_main_menu(options);
    // The terminal's own line-drawing characters: single lines for the double frames too.
    expect_cell(1, 1, U'┌', 1, 3);
    expect_cell(2, 1, U'─', 1, 3);
    expect_cell(15, 7, U'┌', 15, 1);
    expect_cell(64, 16, U'┘', 15, 1);
    expect_cell(15, 10, U'│', 15, 1);
    expect_text(17, 7, U" Main Menu ", 14, 1);
    // These two bytes begin the UTF-8 form of the double frames, for example E2 95 94 for the top
    // left corner.
    EXPECT_EQ(terminal.received.find("\xE2\x95"), std::string::npos);  // no UTF-8 box characters
}

TEST_F(Running, TerminalIsRestoredWhenTheBellsMeetABrokenPipe) {
    PtyOptions options;
    options.stdout_to_broken_pipe = true;
    start_at_main_menu(options);
    // Enough bells to fill standard output's buffer: writing it out raises SIGPIPE.
    for (int i = 0; i < 10 && terminal.exit_status < 0; ++i) {
        send_bytes(terminal, std::string(1000, 'z'));
        wait_for_exit(terminal, std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(wait_for_exit(terminal));
    ASSERT_TRUE(WIFSIGNALED(terminal.exit_status));
    EXPECT_EQ(WTERMSIG(terminal.exit_status), SIGPIPE);
    termios modes{};
    ASSERT_EQ(tcgetattr(terminal.master, &modes), 0);
    EXPECT_NE(modes.c_lflag & ICANON, 0u);
    EXPECT_NE(modes.c_lflag & ECHO, 0u);
    EXPECT_TRUE(terminal.cursor_visible);
    EXPECT_FALSE(terminal.alternate_screen);
}

TEST_F(Running, ControlKeysAreKeysNotSignals) {
    start_at_main_menu();
    // With ISIG set the terminal would turn these into SIGINT, SIGTSTP and SIGQUIT. Three bells
    // show that each came through as an ordinary key that chooses nothing.
    send_bytes(terminal, "\x03\x1a\x1c");  // Ctrl-C, Ctrl-Z, Ctrl-backslash
    ASSERT_TRUE(wait_until(terminal, [&] { return terminal.bells == 3; }));
    EXPECT_EQ(terminal.exit_status, -1);
    EXPECT_TRUE(main_menu_shown());
}

TEST_F(Running, SmallTerminalShowsANoticeUntilItIsLargeEnough) {
    PtyOptions options;
    options.columns = 60;
    options.rows = 20;
    // Not start_at_main_menu, which would wait for a menu that must not appear at this size.
    start(options);
    ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "80 x 25"); }));
    EXPECT_FALSE(screen_shows(terminal, "Main Menu"));
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    // The size is kept in two places: the kernel's, whose change sends SIGWINCH to the program,
    // and the emulator's, which places what is drawn. Both must become 80 x 25.
    ioctl(terminal.master, TIOCSWINSZ, &size);
    resize_emulator(terminal, 80, 25);
    ASSERT_TRUE(wait_until(terminal, [&] { return main_menu_shown(); }));
    settle(terminal);
    expect_cell(1, 1, U'┌', 1, 3);
    EXPECT_FALSE(screen_shows(terminal, "80 x 25"));
}

TEST_F(Running, ATerminalThatCannotPlaceItsCursorIsRefused) {
    PtyOptions options;
    // The terminfo entry "dumb" has no cursor addressing. The program must end by itself with
    // status 1 and say why, rather than draw.
    options.environment = {"TERM=dumb"};
    start(options);
    ASSERT_TRUE(wait_for_exit(terminal));
    ASSERT_TRUE(WIFEXITED(terminal.exit_status));
    EXPECT_EQ(WEXITSTATUS(terminal.exit_status), 1);
    EXPECT_TRUE(screen_shows(terminal, "paltrove: cannot drive a terminal of type \"dumb\"")) << row_text(terminal, 1);
}

// A plain TEST without the fixture, because the program must find no terminal on its standard
// streams nor as its controlling one.
TEST(NoTerminal, OneLineOnStandardErrorAndAFailingExit) {
    int error_pipe[2];
    ASSERT_EQ(pipe(error_pipe), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // Otherwise the program could still open /dev/tty, the terminal the tests themselves were
        // started from.
        setsid();  // no controlling terminal
        close(error_pipe[0]);
        dup2(error_pipe[1], STDERR_FILENO);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        execl(PALTROVE_BINARY, PALTROVE_BINARY, static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit keeps the child from running the rest of the tests or
        // flushing the parent's buffers; the empty error text then fails the prefix check below.
        _exit(127);
    }
    // While the parent holds a write end, read never reports the end of the pipe and the loop
    // below would not finish.
    close(error_pipe[1]);
    std::string error;
    char buffer[256];
    // Reads to the end before waitpid, so the child cannot block on a full pipe while the parent
    // waits for it.
    for (ssize_t n; (n = read(error_pipe[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    close(error_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(error.rfind("paltrove: ", 0), 0u) << error;
    // The first newline must also be the last character: exactly one line. For empty text both
    // sides would be npos and agree, so the prefix test above is what rules that out.
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}
