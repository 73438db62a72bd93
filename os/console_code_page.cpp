#include "os/console_code_page.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <atomic>
#endif

namespace os {

#ifdef _WIN32

namespace {

// The code page a Ctrl-C or a closed window gives back: the handler runs on a thread of its own.
std::atomic<unsigned> page_to_restore{0};

BOOL WINAPI restore_on_console_event(DWORD) {
    const unsigned page = page_to_restore.exchange(0);
    if (page != 0) SetConsoleOutputCP(page);
    return FALSE;  // and the process ends as it would have
}

}  // namespace

Utf8ConsoleOutput::Utf8ConsoleOutput(std::FILE* out) : out_(out) {
    DWORD mode = 0;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return;
    const UINT page = GetConsoleOutputCP();
    if (page == 0 || page == CP_UTF8) return;
    // The handler first, so that there is no moment at which the page is changed and a Ctrl-C
    // would leave it so.
    page_to_restore = page;
    SetConsoleCtrlHandler(restore_on_console_event, TRUE);
    if (!SetConsoleOutputCP(CP_UTF8)) {
        page_to_restore = 0;
        SetConsoleCtrlHandler(restore_on_console_event, FALSE);
        return;
    }
    previous_ = page;
}

Utf8ConsoleOutput::~Utf8ConsoleOutput() {
    if (previous_ == 0) return;
    // What was written goes out in UTF-8 before the page changes back under it.
    std::fflush(out_);
    if (page_to_restore.exchange(0) != 0) SetConsoleOutputCP(previous_);
    SetConsoleCtrlHandler(restore_on_console_event, FALSE);
}

#else

Utf8ConsoleOutput::Utf8ConsoleOutput(std::FILE* out) : out_(out) {}
Utf8ConsoleOutput::~Utf8ConsoleOutput() = default;

#endif

}  // namespace os
