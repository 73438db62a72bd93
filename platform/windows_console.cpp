// The platform layer in a Windows console (cmd, PowerShell, Windows Terminal): the cell grid
// written with WriteConsoleOutputW, keys read as console input records and translated into PC
// key codes by console_keys.
//
// The screen and the keys are the console itself (CONOUT$ and CONIN$), so standard output carries
// only what the program prints there: the bell characters when it is redirected, and the closing
// text. While the program runs it shows a screen buffer of its own, sized 80 x 25 where the
// console allows; the user's buffer, with its size, contents and cursor, is left alone and made
// active again on every way out: Quit, closing the window (Ctrl-Close), Ctrl-Break, and a crash.
#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/console_frame.h"
#include "platform/console_keys.h"
#include "platform/key_queue.h"
#include "platform/platform.h"

namespace {

// --- The session's state -------------------------------------------------------------------

constexpr int records_per_read = 16;

struct Console {
    bool open = false;
    HANDLE input = INVALID_HANDLE_VALUE;     // CONIN$
    HANDLE user_screen = INVALID_HANDLE_VALUE;  // the buffer that was active at the start
    HANDLE screen = INVALID_HANDLE_VALUE;    // the program's own buffer
    DWORD saved_input_mode = 0;
    DWORD cursor_size = 25;                  // the user's cursor height, in percent of a cell

    platform::KeyQueue keys;

    platform::VideoMemory shown{};  // what the console shows of the grid
    bool shown_valid = false;       // false: the next present writes every cell
    bool too_small = false;
    SMALL_RECT window{};            // the visible part of the buffer at the last present
    COORD buffer_size{};            // and the size of the whole buffer then

    bool cursor_on = true;
    int cursor_column = 1;
    int cursor_row = 1;
};

Console console;

// True while the console is the program's and has yet to be given back. The console control
// handler runs on a thread of its own, so whoever gets there first restores, and only once.
std::atomic<bool> restore_pending{false};

LPTOP_LEVEL_EXCEPTION_FILTER previous_crash_filter = nullptr;
using SignalHandler = void (*)(int);
SignalHandler previous_abort_handler = SIG_DFL;

// The visible rows and columns of the grid, one CHAR_INFO each, as WriteConsoleOutputW takes them.
CHAR_INFO frame[platform::screen_columns * platform::visible_rows];

// --- Restoring ------------------------------------------------------------------------------

// Hands the console back: the user's buffer active, the input modes as they were. Only calls
// that are safe from the control handler's thread and from a crash.
void restore_console() {
    if (!restore_pending.exchange(false)) return;
    SetConsoleActiveScreenBuffer(console.user_screen);
    SetConsoleMode(console.input, console.saved_input_mode);
}

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_C_EVENT:  // only sent by another program: typed, Ctrl-C is a key here
            restore_console();
            return FALSE;  // and let Windows end the process as it would have
        default:
            return FALSE;
    }
}

LONG WINAPI on_crash(EXCEPTION_POINTERS* exception) {
    restore_console();
    return previous_crash_filter ? previous_crash_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void on_abort(int signal_number) {
    restore_console();
    std::signal(signal_number, previous_abort_handler);
    std::raise(signal_number);
}

// --- The program's screen buffer -------------------------------------------------------------

// Makes the buffer and its window 80 x 25 where the console lets it; where it does not (Windows
// Terminal sizes the buffer to its own window), the grid is shown at the window's top-left.
void fit_to_text_mode(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info)) return;
    const SHORT width = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
    const SHORT height = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
    // The window must fit inside the buffer at every step: shrink it first, then size the
    // buffer, then grow the window to the whole buffer.
    const SMALL_RECT smaller{0, 0, static_cast<SHORT>((width < platform::screen_columns ? width : platform::screen_columns) - 1),
                             static_cast<SHORT>((height < platform::visible_rows ? height : platform::visible_rows) - 1)};
    SetConsoleWindowInfo(screen, TRUE, &smaller);
    SetConsoleScreenBufferSize(screen, COORD{platform::screen_columns, platform::visible_rows});
    const SMALL_RECT whole{0, 0, platform::screen_columns - 1, platform::visible_rows - 1};
    SetConsoleWindowInfo(screen, TRUE, &whole);
}

void apply_cursor() {
    const CONSOLE_CURSOR_INFO cursor{console.cursor_size, console.cursor_on ? TRUE : FALSE};
    SetConsoleCursorInfo(console.screen, &cursor);
}

bool same_rect(const SMALL_RECT& a, const SMALL_RECT& b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Writes `text` at the start of row `row` of the window.
void write_notice_line(int row, const char* text) {
    wchar_t wide[80];
    DWORD length = 0;
    while (text[length] != 0 && length < 80) {
        wide[length] = static_cast<unsigned char>(text[length]);
        ++length;
    }
    DWORD written = 0;
    const COORD at{console.window.Left, static_cast<SHORT>(console.window.Top + row)};
    WriteConsoleOutputCharacterW(console.screen, wide, length, at, &written);
}

void show_size_notice(int width, int height) {
    DWORD written = 0;
    for (int row = 0; row < height; ++row) {
        const COORD at{console.window.Left, static_cast<SHORT>(console.window.Top + row)};
        FillConsoleOutputCharacterW(console.screen, L' ', static_cast<DWORD>(width), at, &written);
        FillConsoleOutputAttribute(console.screen, 0x07, static_cast<DWORD>(width), at, &written);
    }
    char line[80];
    std::snprintf(line, sizeof line, "Paltrove needs a console window of at least %d x %d.",
                  platform::screen_columns, platform::visible_rows);
    write_notice_line(0, line);
    std::snprintf(line, sizeof line, "This one is %d x %d: please make it larger.", width, height);
    write_notice_line(1, line);
}

// Shows the visible rows of the grid, writing only the rectangle of cells that changed since the
// last time, in one call; an unchanged grid writes nothing.
void present() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console.screen, &info)) return;
    if (!same_rect(info.srWindow, console.window) || info.dwSize.X != console.buffer_size.X ||
        info.dwSize.Y != console.buffer_size.Y) {
        console.window = info.srWindow;
        console.buffer_size = info.dwSize;
        console.shown_valid = false;
    }
    const int width = console.window.Right - console.window.Left + 1;
    const int height = console.window.Bottom - console.window.Top + 1;
    if (width < platform::screen_columns || height < platform::visible_rows) {
        if (!console.too_small || !console.shown_valid) show_size_notice(width, height);
        console.too_small = true;
        console.shown_valid = true;  // the notice stands until the window changes
        return;
    }
    if (console.too_small) {
        console.too_small = false;
        console.shown_valid = false;
    }

    const platform::VideoMemory& cells = platform::video_memory();
    const platform::FrameArea area = platform::changed_area(console.shown, cells, console.shown_valid);
    if (!area.empty) {
        for (int row = area.top; row <= area.bottom; ++row) {
            for (int column = area.left; column <= area.right; ++column) {
                const int index = row * platform::screen_columns + column;
                frame[index].Char.UnicodeChar = static_cast<WCHAR>(platform::console_character(cells[index].character));
                frame[index].Attributes = cells[index].attribute;  // the PC's attribute byte is the console's
                console.shown[index] = cells[index];
            }
        }
        SMALL_RECT target{static_cast<SHORT>(console.window.Left + area.left),
                          static_cast<SHORT>(console.window.Top + area.top),
                          static_cast<SHORT>(console.window.Left + area.right),
                          static_cast<SHORT>(console.window.Top + area.bottom)};
        WriteConsoleOutputW(console.screen, frame, COORD{platform::screen_columns, platform::visible_rows},
                            COORD{static_cast<SHORT>(area.left), static_cast<SHORT>(area.top)}, &target);
    }
    console.shown_valid = true;
    SetConsoleCursorPosition(console.screen,
                             COORD{static_cast<SHORT>(console.window.Left + console.cursor_column - 1),
                                   static_cast<SHORT>(console.window.Top + console.cursor_row - 1)});
}

// Whether the window moved or changed size since the last present (a smaller console window
// over an unchanged buffer sends no event).
bool window_changed() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    return GetConsoleScreenBufferInfo(console.screen, &info) && !same_rect(info.srWindow, console.window);
}

// Clears the visible part of the user's buffer and puts its cursor where the program placed its
// own, so that the closing text starts there.
void clear_user_window() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(console.user_screen, &info)) return;
    const SMALL_RECT w = info.srWindow;
    const DWORD width = static_cast<DWORD>(w.Right - w.Left + 1);
    DWORD written = 0;
    for (SHORT row = w.Top; row <= w.Bottom; ++row) {
        FillConsoleOutputCharacterW(console.user_screen, L' ', width, COORD{w.Left, row}, &written);
        FillConsoleOutputAttribute(console.user_screen, info.wAttributes, width, COORD{w.Left, row}, &written);
    }
    SetConsoleCursorPosition(console.user_screen, COORD{static_cast<SHORT>(w.Left + console.cursor_column - 1),
                                                        static_cast<SHORT>(w.Top + console.cursor_row - 1)});
    const CONSOLE_CURSOR_INFO cursor{console.cursor_size, console.cursor_on ? TRUE : FALSE};
    SetConsoleCursorInfo(console.user_screen, &cursor);
}

// --- Keys -------------------------------------------------------------------------------------

void push_key_event(const KEY_EVENT_RECORD& record) {
    const platform::ConsoleKeyEvent event{record.bKeyDown != FALSE, record.wVirtualKeyCode,
                                          record.wVirtualScanCode,
                                          static_cast<char16_t>(record.uChar.UnicodeChar),
                                          record.dwControlKeyState};
    const platform::ConsoleKey translated = platform::translate_console_key(event);
    if (!translated.present) return;
    // A key held down faster than it is read comes as one record with a repeat count.
    const int repeats = record.wRepeatCount > 0 ? record.wRepeatCount : 1;
    for (int i = 0; i < repeats; ++i) {
        platform::push_key(console.keys, translated.key);
    }
}

// The console is gone: nobody can answer, so leave.
[[noreturn]] void console_lost() {
    platform::close_session();
    std::exit(1);
}

// Reads the input records that are there, without waiting, and queues their keys. Returns
// whether the screen must be shown again (the buffer changed size).
bool read_waiting_input() {
    INPUT_RECORD records[records_per_read];
    DWORD waiting = 0;
    if (!PeekConsoleInputW(console.input, records, records_per_read, &waiting)) console_lost();
    if (waiting == 0) return false;
    DWORD got = 0;
    if (!ReadConsoleInputW(console.input, records, waiting, &got)) console_lost();
    bool resized = false;
    for (DWORD i = 0; i < got; ++i) {
        if (records[i].EventType == KEY_EVENT) push_key_event(records[i].Event.KeyEvent);
        // The program's own sizing at the start reports itself too: only a size other than
        // the one last shown counts.
        if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
            const COORD size = records[i].Event.WindowBufferSizeEvent.dwSize;
            if (size.X != console.buffer_size.X || size.Y != console.buffer_size.Y) resized = true;
        }
    }
    return resized;
}

// How often a wait for a key looks whether the window changed size.
constexpr DWORD window_check_ms = 250;

}  // namespace

namespace platform {

bool open_session(char* why, int why_size) {
    if (console.open) return true;
    const auto fail = [&](const char* reason) {
        std::snprintf(why, static_cast<std::size_t>(why_size), "%s", reason);
        if (console.screen != INVALID_HANDLE_VALUE) CloseHandle(console.screen);
        if (console.user_screen != INVALID_HANDLE_VALUE) CloseHandle(console.user_screen);
        if (console.input != INVALID_HANDLE_VALUE) CloseHandle(console.input);
        console = Console{};
        return false;
    };
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    console.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console.input == INVALID_HANDLE_VALUE || !GetConsoleMode(console.input, &console.saved_input_mode))
        return fail("no console to run in (it needs a console window of 80 x 25)");
    console.user_screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_CURSOR_INFO user_cursor{};
    if (console.user_screen == INVALID_HANDLE_VALUE || !GetConsoleCursorInfo(console.user_screen, &user_cursor))
        return fail("cannot use the console's screen");
    console.cursor_size = user_cursor.dwSize;
    console.screen = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, share, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (console.screen == INVALID_HANDLE_VALUE) return fail("cannot make a console screen buffer");

    // Keys as records, Ctrl-C among them (no processed input), no echo, no line editing, no
    // mouse; size changes reported. Quick edit, the user's choice for selecting text, stays.
    const DWORD input_mode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS |
                             (console.saved_input_mode & ENABLE_QUICK_EDIT_MODE);
    if (!SetConsoleActiveScreenBuffer(console.screen)) return fail("cannot show a console screen buffer");
    restore_pending = true;
    SetConsoleMode(console.input, input_mode);
    fit_to_text_mode(console.screen);
    apply_cursor();

    SetConsoleCtrlHandler(on_console_event, TRUE);
    previous_crash_filter = SetUnhandledExceptionFilter(on_crash);
    previous_abort_handler = std::signal(SIGABRT, on_abort);
    console.open = true;
    return true;
}

void close_session() {
    if (!console.open) return;
    present();
    restore_console();
    clear_user_window();
    SetConsoleCtrlHandler(on_console_event, FALSE);
    SetUnhandledExceptionFilter(previous_crash_filter);
    std::signal(SIGABRT, previous_abort_handler);
    CloseHandle(console.screen);
    CloseHandle(console.user_screen);
    CloseHandle(console.input);
    const bool cursor_on = console.cursor_on;
    const int column = console.cursor_column;
    const int row = console.cursor_row;
    console = Console{};
    console.cursor_on = cursor_on;
    console.cursor_column = column;
    console.cursor_row = row;
}

int read_key() {
    if (console.keys.count > 0) return pop_code(console.keys);
    if (!console.open) console_lost();  // no console: nothing would ever answer
    present();
    while (console.keys.count == 0) {
        const DWORD waited = WaitForSingleObject(console.input, window_check_ms);
        if (waited == WAIT_OBJECT_0) {
            if (read_waiting_input() && console.keys.count == 0) present();
        } else if (waited == WAIT_TIMEOUT) {
            if (window_changed()) present();
        } else {
            console_lost();
        }
    }
    return pop_code(console.keys);
}

bool key_waiting() {
    if (console.keys.count > 0) return true;
    if (console.open) read_waiting_input();
    return console.keys.count > 0;
}

void ring_bell() {
    // Code 7 written to a console does not sound everywhere; the system's beep does. Standard
    // output redirected away from the console still gets the character.
    DWORD mode = 0;
    if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        std::fputc(7, stdout);
    }
    MessageBeep(MB_OK);
}

void hide_cursor() {
    console.cursor_on = false;
    if (console.open) apply_cursor();
}

void show_cursor() {
    console.cursor_on = true;
    if (console.open) apply_cursor();
}

void place_cursor(int column, int row) {
    console.cursor_column = column;
    console.cursor_row = row;
}

}  // namespace platform
