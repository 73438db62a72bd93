// The floor: the least a program can do to show Paltrove's first screen, measured beside it.
//
//   paltrove_floor FRAME   sets the terminal (standard input) to raw mode, writes the bytes of
//                          the file FRAME in one write(), reads one key, leaves the alternate
//                          screen, clears it, restores the modes and exits
//   paltrove_floor         exits at once: the cost of its exec and its exit alone
//
// The benchmark captures the bytes Paltrove wrote for its first frame in the same run and
// hands them to this program, so the two draw the same screen with the same bytes. Only the C
// library is used (no C++ runtime, no terminfo, no locale): what is left is the kernel's exec,
// the terminal's work and the process's exit. It is built twice, linked statically and with the
// C library shared.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Larger than any first frame of an 80 x 25 screen; in the BSS, so only the pages used count.
char frame[1 << 16];

// Cursor shown, the alternate screen left, the screen cleared: what any full-screen program
// writes to hand the terminal back.
constexpr char leave[] = "\x1b[?25h\x1b[?1049l\x1b[H\x1b[2J";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 0;

    const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (file < 0) return 2;
    const ssize_t length = read(file, frame, sizeof frame);
    close(file);
    if (length <= 0) return 2;

    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return 2;
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    ssize_t written = write(STDOUT_FILENO, frame, static_cast<size_t>(length));
    char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    written = write(STDOUT_FILENO, leave, sizeof leave - 1);

    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return written > 0 && got == 1 ? 0 : 1;
}
