/*
 * Runs one command to its end and collects its exit status and its two output streams. The
 * argument and environment arrays are built before the fork, so the child only redirects its
 * streams and calls execve. Standard error goes through a temporary file; standard output goes
 * through another, or through a pseudo-terminal that the parent drains before it waits for the
 * child.
 */
#include "run_paltrove.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/file_bytes.h"

extern char** environ;

namespace {

std::vector<std::string> child_environment(const ProcessOptions& options) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("NO_COLOR=") || text.starts_with("COLORTERM=")) continue;
        // A variable the test sets replaces the one it has itself.
        bool replaced = false;
        // The name is compared up to and including its '=', so an added "HOME=/x" replaces
        // "HOME=/root" but leaves "HOMEPAGE=y" alone.
        for (const std::string& added : options.environment)
            replaced = replaced || text.starts_with(added.substr(0, added.find('=') + 1));
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), options.environment.begin(), options.environment.end());
    return entries;
}

// In the child: the directory, the streams, then the program. Only calls that are safe after
// fork; any failure ends the child with status 127.
[[noreturn]] void exec_child(const std::filesystem::path& directory, int out_fd, int err_fd,
                             std::vector<char*>& argv, std::vector<char*>& envp) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (chdir(directory.c_str()) != 0 || null_fd < 0) _exit(127);
    // On a terminal out_fd is -1 and descriptor 1 stays the one forkpty attached. The copies dup2
    // makes lack close-on-exec, so they outlive execve while the originals close.
    if (dup2(null_fd, 0) < 0 || (out_fd >= 0 && dup2(out_fd, 1) < 0) || dup2(err_fd, 2) < 0) _exit(127);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace

ProcessResult run_paltrove(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    ProcessResult result;
    // Captures live outside the directory under test, so that they never show among its files.
    char capture_template[] = "/tmp/paltrove-capture-XXXXXX";
    const char* capture = mkdtemp(capture_template);
    if (capture == nullptr) return result;
    const std::filesystem::path out_path = std::filesystem::path(capture) / "out";
    const std::filesystem::path err_path = std::filesystem::path(capture) / "err";

    std::vector<std::string> argument_strings = options.prefix;
    argument_strings.push_back(PALTROVE_BINARY);
    argument_strings.insert(argument_strings.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = child_environment(options);
    // These pointers lead into the strings above, so neither vector of strings may change until
    // the child has started.
    std::vector<char*> argv, envp;
    for (std::string& text : argument_strings) argv.push_back(text.data());
    for (std::string& text : environment) envp.push_back(text.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    // Close-on-exec matters when several threads run commands at once: a child forked by another
    // thread inherits this descriptor, but its program does not.
    const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t child = -1;
    if (options.on_terminal) {
        int master = -1;
        struct winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        child = forkpty(&master, nullptr, nullptr, &size);
        if (child == 0) exec_child(options.directory, -1, err_fd, argv, envp);
        // Read until the terminal closes: the child has then ended and written everything.
        char buffer[4096];
        // Draining comes before waitpid because a child that fills the terminal's buffer blocks
        // until someone reads. On Linux the closed terminal shows up as a read error, which ends
        // the loop normally.
        for (;;) {
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0) {
                result.out.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;
        }
        close(master);
        // The terminal turns each "\n" into "\r\n".
        std::erase(result.out, '\r');
    } else {
        const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        child = fork();
        if (child == 0) exec_child(options.directory, out_fd, err_fd, argv, envp);
        close(out_fd);
    }
    close(err_fd);

    int status = 0;
    while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal, or a failed fork, leaves the status at -1.
    if (child > 0 && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (!options.on_terminal) result.out = read_file(out_path);
    result.err = read_file(err_path);
    std::error_code ignored;
    std::filesystem::remove_all(capture, ignored);
    return result;
}
