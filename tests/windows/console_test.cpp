// The Windows console layer on a real console: what the console buffer holds after the grid was
// shown (read back with ReadConsoleOutputW, characters and colours), the keys that console input
// records give, and the user's console as it is found again after the session.
//
// Needs a console: run it in a terminal (under wine, through run_in_console.sh).
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "os/console_code_page.h"
#include "platform/cp437.h"
#include "platform/platform.h"

namespace {

constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE open_console(const wchar_t* name) {
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// A key-down or key-up record as the keyboard would put it into the console's input.
INPUT_RECORD key_record(bool down, WORD vk, WORD scan, wchar_t character, DWORD state, WORD repeat = 1) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = repeat;
    record.Event.KeyEvent.wVirtualKeyCode = vk;
    record.Event.KeyEvent.wVirtualScanCode = scan;
    record.Event.KeyEvent.uChar.UnicodeChar = character;
    record.Event.KeyEvent.dwControlKeyState = state;
    return record;
}

void put_cell(int column, int row, std::uint8_t character, std::uint8_t attribute) {
    platform::video_memory()[(row - 1) * platform::screen_columns + (column - 1)] = platform::Cell{character, attribute};
}

void clear_grid() {
    for (platform::Cell& cell : platform::video_memory()) cell = platform::Cell{' ', 0x07};
}

struct ConsoleSession : ::testing::Test {
    HANDLE input = INVALID_HANDLE_VALUE;

    void SetUp() override {
        input = open_console(L"CONIN$");
        DWORD mode = 0;
        if (input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode))
            GTEST_SKIP() << "no console: run these tests in a terminal";
        FlushConsoleInputBuffer(input);
        clear_grid();
    }
    void TearDown() override {
        platform::close_session();
        if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
    }

    void open() {
        char why[160] = {};
        ASSERT_TRUE(platform::open_session(why, sizeof why)) << why;
    }
    void type(std::initializer_list<INPUT_RECORD> records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputW(input, std::data(records), static_cast<DWORD>(records.size()), &written));
        ASSERT_EQ(written, records.size());
    }
    // Shows the grid the way the program does: by waiting for a key.
    void present() {
        type({key_record(true, 'A', 0x1E, L'a', 0)});
        ASSERT_EQ(platform::read_key(), 'a');
    }
    // The visible 80 x 25 cells of the screen buffer now active.
    void read_back(CHAR_INFO (&cells)[platform::screen_columns * platform::visible_rows]) {
        const HANDLE screen = open_console(L"CONOUT$");
        ASSERT_NE(screen, INVALID_HANDLE_VALUE);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
        SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                          static_cast<SHORT>(info.srWindow.Left + platform::screen_columns - 1),
                          static_cast<SHORT>(info.srWindow.Top + platform::visible_rows - 1)};
        const BOOL read = ReadConsoleOutputW(screen, cells, COORD{platform::screen_columns, platform::visible_rows},
                                             COORD{0, 0}, &region);
        CloseHandle(screen);
        ASSERT_TRUE(read);
    }
};

CHAR_INFO at(const CHAR_INFO (&cells)[platform::screen_columns * platform::visible_rows], int column, int row) {
    return cells[(row - 1) * platform::screen_columns + (column - 1)];
}

TEST_F(ConsoleSession, TheBufferHoldsTheGridsCharactersAndColours) {
    open();
    struct Shown {
        int column, row;
        std::uint8_t character, attribute;
    };
    const Shown cells_shown[] = {
        {1, 1, 0xDA, 0x31},   // single frame corner, blue on cyan (the title bar)
        {2, 1, 0xC4, 0x31},
        {3, 2, 'P', 0x31},
        {10, 6, 'Q', 0x37},   // light grey on cyan: wine's terminal output drops this background
        {11, 6, 0xC9, 0x4E},  // yellow on red, double frame corner
        {40, 13, 0x7F, 0x70}, // house, black on light grey
        {41, 13, 0x82, 0x0F}, // e acute, white on black
        {42, 13, 0xB1, 0xCF}, // shade, bright background bit
        {43, 13, 0, 0x07},    // code 0 shows as a blank
        {80, 25, 'Z', 0x1F},  // the last visible cell
    };
    for (const Shown& s : cells_shown) put_cell(s.column, s.row, s.character, s.attribute);
    present();

    CHAR_INFO cells[platform::screen_columns * platform::visible_rows];
    read_back(cells);
    for (const Shown& s : cells_shown) {
        const CHAR_INFO got = at(cells, s.column, s.row);
        const char32_t expected = s.character == 0 ? U' ' : platform::cp437_to_unicode[s.character];
        EXPECT_EQ(static_cast<char32_t>(got.Char.UnicodeChar), expected) << s.column << "," << s.row;
        EXPECT_EQ(got.Attributes & 0xFF, s.attribute) << s.column << "," << s.row;
    }
    const CHAR_INFO blank = at(cells, 20, 20);
    EXPECT_EQ(blank.Char.UnicodeChar, L' ');
    EXPECT_EQ(blank.Attributes & 0xFF, 0x07);
}

TEST_F(ConsoleSession, OnlyChangedCellsAreWritten) {
    open();
    put_cell(5, 5, 'a', 0x1E);
    present();

    // Something else writes into the buffer; a cell the grid did not change keeps it.
    const HANDLE screen = open_console(L"CONOUT$");
    ASSERT_NE(screen, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleOutputCharacterW(screen, L"#", 1, COORD{29, 9}, &written));
    put_cell(6, 5, 'b', 0x1E);
    present();
    CHAR_INFO cells[platform::screen_columns * platform::visible_rows];
    read_back(cells);
    EXPECT_EQ(at(cells, 6, 5).Char.UnicodeChar, L'b');
    EXPECT_EQ(at(cells, 30, 10).Char.UnicodeChar, L'#');

    // An unchanged grid writes nothing at all, not even the cells it holds.
    ASSERT_TRUE(WriteConsoleOutputCharacterW(screen, L"##", 2, COORD{4, 4}, &written));
    present();
    read_back(cells);
    EXPECT_EQ(at(cells, 5, 5).Char.UnicodeChar, L'#');
    EXPECT_EQ(at(cells, 6, 5).Char.UnicodeChar, L'#');
    CloseHandle(screen);
}

TEST_F(ConsoleSession, InputRecordsGiveThePcCodes) {
    open();
    constexpr DWORD enhanced = ENHANCED_KEY;
    type({
        key_record(false, 'A', 0x1E, L'a', 0),                // a release: nothing
        key_record(true, VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),   // Shift alone: nothing
        key_record(true, 'Q', 0x10, L'Q', SHIFT_PRESSED),
        key_record(true, VK_UP, 0x48, 0, enhanced),
        key_record(true, VK_ESCAPE, 0x01, 0, 0),              // as wine delivers Esc
        key_record(true, 'Q', 0x10, L'q', LEFT_ALT_PRESSED),  // Alt+Q: never Q
        key_record(true, VK_F1, 0x3B, 0, 0),
        key_record(true, 'C', 0x2E, 3, LEFT_CTRL_PRESSED),    // Ctrl-C as a key
        key_record(true, 'X', 0x2D, L'x', 0, 3),              // held: three of them
        key_record(true, VK_RETURN, 0x1C, L'\r', 0),
    });
    const int expected[] = {'Q', 0, 72, 27, 0, 16, 0, 59, 3, 'x', 'x', 'x', 13};
    for (const int code : expected) {
        ASSERT_TRUE(platform::key_waiting());
        EXPECT_EQ(platform::read_key(), code);
    }
    EXPECT_FALSE(platform::key_waiting());
}

TEST_F(ConsoleSession, TheUsersConsoleIsFoundAgainAfterTheSession) {
    DWORD mode_before = 0;
    ASSERT_TRUE(GetConsoleMode(input, &mode_before));
    const HANDLE user_screen = open_console(L"CONOUT$");
    ASSERT_NE(user_screen, INVALID_HANDLE_VALUE);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(user_screen, &before));
    DWORD written = 0;
    const COORD mark{3, before.srWindow.Top};
    ASSERT_TRUE(WriteConsoleOutputCharacterW(user_screen, L"@", 1, mark, &written));

    open();
    platform::hide_cursor();
    put_cell(4, 1, 'X', 0x4F);
    present();
    {
        // While the program runs, its own buffer is the one shown, 80 x 25, cursor hidden.
        const HANDLE active = open_console(L"CONOUT$");
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ASSERT_TRUE(GetConsoleScreenBufferInfo(active, &info));
        EXPECT_EQ(info.srWindow.Right - info.srWindow.Left + 1, platform::screen_columns);
        EXPECT_EQ(info.srWindow.Bottom - info.srWindow.Top + 1, platform::visible_rows);
        CONSOLE_CURSOR_INFO cursor{};
        ASSERT_TRUE(GetConsoleCursorInfo(active, &cursor));
        EXPECT_FALSE(cursor.bVisible);
        DWORD mode = 0;
        ASSERT_TRUE(GetConsoleMode(input, &mode));
        EXPECT_EQ(mode & (ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT), 0u);
        CloseHandle(active);
    }

    platform::place_cursor(1, 1);
    platform::show_cursor();
    platform::close_session();

    DWORD mode_after = 0;
    ASSERT_TRUE(GetConsoleMode(input, &mode_after));
    EXPECT_EQ(mode_after, mode_before);
    // The active buffer is the user's again, with its size; its window was cleared for the
    // closing text, which starts at the top-left corner under a visible cursor.
    const HANDLE active = open_console(L"CONOUT$");
    CONSOLE_SCREEN_BUFFER_INFO after{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(active, &after));
    EXPECT_EQ(after.dwSize.X, before.dwSize.X);
    EXPECT_EQ(after.dwSize.Y, before.dwSize.Y);
    ASSERT_TRUE(WriteConsoleOutputCharacterW(user_screen, L"%", 1, COORD{5, before.srWindow.Top}, &written));
    wchar_t seen[3] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, seen, 3, mark, &read));
    EXPECT_EQ(std::wstring(seen, 3), L"  %");  // the mark was cleared; the user's buffer is shown
    EXPECT_EQ(after.dwCursorPosition.X, after.srWindow.Left);
    EXPECT_EQ(after.dwCursorPosition.Y, after.srWindow.Top);
    CONSOLE_CURSOR_INFO cursor{};
    ASSERT_TRUE(GetConsoleCursorInfo(active, &cursor));
    EXPECT_TRUE(cursor.bVisible);
    CloseHandle(active);
    CloseHandle(user_screen);
}

TEST_F(ConsoleSession, AWindowTooSmallShowsANotice) {
    open();
    put_cell(1, 1, 'G', 0x07);
    present();
    const HANDLE screen = open_console(L"CONOUT$");
    const SMALL_RECT small{0, 0, 59, 19};
    if (!SetConsoleWindowInfo(screen, TRUE, &small)) {
        CloseHandle(screen);
        GTEST_SKIP() << "this console cannot make its window smaller than the buffer";
    }
    present();
    wchar_t line[60] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, line, 60, COORD{0, 0}, &read));
    EXPECT_NE(std::wstring(line, 60).find(L"needs a console window of at least 80 x 25"), std::wstring::npos)
        << std::string(line, line + 60);

    const SMALL_RECT whole{0, 0, 79, 24};
    ASSERT_TRUE(SetConsoleWindowInfo(screen, TRUE, &whole));
    present();
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, line, 2, COORD{0, 0}, &read));
    EXPECT_EQ(line[0], L'G');  // the grid again, as it stands
    EXPECT_EQ(line[1], L' ');
    CloseHandle(screen);
}

// Run in a child process by the test below, never alone: opens a session and ends abruptly in
// the way PALTROVE_CONSOLE_CHILD names.
TEST(ConsoleChild, EndsAbruptlyInsideASession) {
    char way[16] = {};
    if (GetEnvironmentVariableA("PALTROVE_CONSOLE_CHILD", way, sizeof way) == 0)
        GTEST_SKIP() << "started by the ChildSession tests";
    char why[160] = {};
    ASSERT_TRUE(platform::open_session(why, sizeof why)) << why;
    platform::hide_cursor();
    std::fflush(stdout);
    if (std::string(way) == "crash") {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (std::string(way) == "abort") {
        std::abort();
    }
    Sleep(30000);  // "break": waits for Ctrl-Break
}

// Starts this test program again in the same console, running only the test above.
PROCESS_INFORMATION start_child(const char* way, DWORD flags) {
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=ConsoleChild.*";
    SetEnvironmentVariableA("PALTROVE_CONSOLE_CHILD", way);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    const BOOL started = CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                                        nullptr, &startup, &child);
    SetEnvironmentVariableA("PALTROVE_CONSOLE_CHILD", nullptr);
    if (!started) child.hProcess = nullptr;
    return child;
}

// Waits for the child to end and checks that it did not end well, and that the console is the
// user's again: the input modes as they were, the user's buffer the one shown.
void expect_restored_after(const PROCESS_INFORMATION& child, HANDLE input, DWORD mode_before, HANDLE user_screen) {
    ASSERT_EQ(WaitForSingleObject(child.hProcess, 20000), WAIT_OBJECT_0);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    EXPECT_NE(status, 0u);

    DWORD mode_after = 0;
    ASSERT_TRUE(GetConsoleMode(input, &mode_after));
    EXPECT_EQ(mode_after, mode_before);
    const HANDLE active = open_console(L"CONOUT$");
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleOutputCharacterW(user_screen, L"&", 1, COORD{7, 0}, &written));
    wchar_t seen = 0;
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(active, &seen, 1, COORD{7, 0}, &read));
    EXPECT_EQ(seen, L'&');
    CloseHandle(active);
}

struct ChildSession : ConsoleSession {
    DWORD mode_before = 0;
    HANDLE user_screen = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION child{};

    void SetUp() override {
        ConsoleSession::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(GetConsoleMode(input, &mode_before));
        user_screen = open_console(L"CONOUT$");
        ASSERT_NE(user_screen, INVALID_HANDLE_VALUE);
    }
    void TearDown() override {
        if (child.hProcess != nullptr) {
            TerminateProcess(child.hProcess, 9);
            CloseHandle(child.hThread);
            CloseHandle(child.hProcess);
        }
        // Whatever happened, the next test finds the console as it was.
        if (user_screen != INVALID_HANDLE_VALUE) {
            SetConsoleActiveScreenBuffer(user_screen);
            SetConsoleMode(input, mode_before);
            CloseHandle(user_screen);
        }
        ConsoleSession::TearDown();
    }
};

TEST_F(ChildSession, TheUsersConsoleIsRestoredAfterACrash) {
    for (const char* way : {"crash", "abort"}) {
        SCOPED_TRACE(way);
        child = start_child(way, 0);
        ASSERT_NE(child.hProcess, nullptr);
        expect_restored_after(child, input, mode_before, user_screen);
        CloseHandle(child.hThread);
        CloseHandle(child.hProcess);
        child = PROCESS_INFORMATION{};
    }
}

TEST_F(ChildSession, TheUsersConsoleIsRestoredAfterCtrlBreak) {
    child = start_child("break", CREATE_NEW_PROCESS_GROUP);
    ASSERT_NE(child.hProcess, nullptr);
    // Once the child's own buffer (cursor hidden) is shown, it has its session; then break it.
    for (int waited = 0; waited < 200; ++waited) {
        const HANDLE active = open_console(L"CONOUT$");
        CONSOLE_CURSOR_INFO cursor{};
        const bool child_shown = GetConsoleCursorInfo(active, &cursor) && !cursor.bVisible;
        CloseHandle(active);
        if (child_shown) break;
        Sleep(50);
    }
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, child.dwProcessId))
        GTEST_SKIP() << "this console cannot send Ctrl-Break (wine 8 cannot), error " << GetLastError();
    expect_restored_after(child, input, mode_before, user_screen);
}

TEST(ConsoleBell, RedirectedStandardOutputGetsTheBellCharacter) {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
        GTEST_SKIP() << "standard output is the console; run with it redirected to a file";
    char path[MAX_PATH] = {};
    char directory[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "bel", 0, path), 0u);

    std::fflush(stdout);
    const int saved = _dup(_fileno(stdout));
    const int file = _open(path, _O_WRONLY | _O_TRUNC | _O_BINARY);
    ASSERT_GE(file, 0);
    _dup2(file, _fileno(stdout));
    _close(file);
    platform::ring_bell();
    platform::ring_bell();
    std::fflush(stdout);
    _dup2(saved, _fileno(stdout));
    _close(saved);

    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(path);
    EXPECT_EQ(written, "\a\a");
}

// tile show's half blocks are UTF-8: the console's output code page is UTF-8 while a guard
// lives, the user's again after it; one already UTF-8 and an output that is no console are left
// alone.
TEST(ConsoleCodePage, Utf8WhileTheGuardLivesAndTheUsersPageAfter) {
    // The console itself, whatever standard output is.
    const HANDLE output = open_console(L"CONOUT$");
    DWORD mode = 0;
    if (output == INVALID_HANDLE_VALUE || !GetConsoleMode(output, &mode))
        GTEST_SKIP() << "no console: run these tests in a terminal";
    std::FILE* console = _fdopen(_open_osfhandle(reinterpret_cast<intptr_t>(output), _O_WRONLY), "w");
    ASSERT_NE(console, nullptr);
    const UINT users = GetConsoleOutputCP();
    ASSERT_TRUE(SetConsoleOutputCP(850));
    {
        const os::Utf8ConsoleOutput guard(console);
        EXPECT_TRUE(guard.changed());
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), 850u);

    ASSERT_TRUE(SetConsoleOutputCP(CP_UTF8));
    {
        const os::Utf8ConsoleOutput guard(console);
        EXPECT_FALSE(guard.changed());
    }
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));

    ASSERT_TRUE(SetConsoleOutputCP(437));
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        const os::Utf8ConsoleOutput guard(file);
        EXPECT_FALSE(guard.changed());
        EXPECT_EQ(GetConsoleOutputCP(), 437u);
    }
    std::fclose(file);
    std::fclose(console);
    SetConsoleOutputCP(users);
}

}  // namespace
