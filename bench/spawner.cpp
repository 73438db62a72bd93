// The benchmark's spawner: starts the programs measured, from a process of a few pages, so that
// their peak memory is their own (see spawner.h). It reads requests from descriptor 3, a
// sequenced-packet socket to the benchmark, and ends when the benchmark closes it. Linked
// statically and using the C library alone, so that it holds as little as a process can.
#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spawner.h"

namespace {

char request_bytes[spawner::largest_request];

constexpr int most_strings = 256;

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void send_started(std::int32_t pid, std::int64_t started_ns, int master) {
    const spawner::Started started{pid, started_ns};
    iovec part{const_cast<spawner::Started*>(&started), sizeof started};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (master >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &master, sizeof master);
    }
    sendmsg(spawner::socket_descriptor, &message, MSG_NOSIGNAL);
}

// Opens `path` as descriptor `target` of the child; false when it cannot.
bool open_as(const char* path, int flags, int target) {
    const int fd = open(path, flags, 0644);
    if (fd < 0) return false;
    if (fd != target) {
        dup2(fd, target);
        close(fd);
    }
    return true;
}

// Serves one request of `length` bytes.
void serve(std::size_t length) {
    spawner::Request request{};
    if (length < sizeof request) return send_started(-1, now_ns(), -1);
    std::memcpy(&request, request_bytes, sizeof request);
    const std::size_t count = 4 + request.argument_count + request.environment_count;
    if (request.argument_count == 0 || count > most_strings) return send_started(-1, now_ns(), -1);

    char* strings[most_strings + 2];
    std::size_t at = sizeof request;
    for (std::size_t i = 0; i < count; ++i) {
        const void* end = at < length ? std::memchr(request_bytes + at, '\0', length - at) : nullptr;
        if (end == nullptr) return send_started(-1, now_ns(), -1);
        strings[i] = request_bytes + at;
        at = static_cast<std::size_t>(static_cast<const char*>(end) - request_bytes) + 1;
    }
    const char* directory = strings[0];
    char** argv = strings + 4;
    char** envp = argv + request.argument_count + 1;
    // The environment moves one place on, so that the arguments end in a null pointer.
    for (std::size_t i = request.environment_count; i > 0; --i) envp[i - 1] = argv[request.argument_count + i - 1];
    argv[request.argument_count] = nullptr;
    envp[request.environment_count] = nullptr;

    int master = -1;
    const std::int64_t started_ns = now_ns();
    pid_t pid = -1;
    if (request.in_terminal) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(request.rows);
        size.ws_col = static_cast<unsigned short>(request.columns);
        pid = forkpty(&master, nullptr, nullptr, &size);
    } else {
        pid = fork();
    }
    if (pid == 0) {
        if (directory[0] != '\0' && chdir(directory) != 0) _exit(126);
        if (!request.in_terminal &&
            !(open_as(strings[1], O_RDONLY, 0) && open_as(strings[2], O_WRONLY | O_CREAT | O_TRUNC, 1) &&
              open_as(strings[3], O_WRONLY, 2)))
            _exit(126);
        execvpe(argv[0], argv, envp);
        _exit(127);
    }
    send_started(pid, started_ns, master);
    if (master >= 0) close(master);
    if (pid < 0) return;

    spawner::Ended ended{};
    int status = 0;
    while (wait4(pid, &status, 0, &ended.usage) < 0) {
        if (errno != EINTR) break;
    }
    ended.ended_ns = now_ns();
    ended.pid = pid;
    ended.status = status;
    send(spawner::socket_descriptor, &ended, sizeof ended, MSG_NOSIGNAL);
}

}  // namespace

int main() {
    // The programs it starts must not hold the benchmark's socket.
    fcntl(spawner::socket_descriptor, F_SETFD, FD_CLOEXEC);
    for (;;) {
        const ssize_t length = recv(spawner::socket_descriptor, request_bytes, sizeof request_bytes, 0);
        if (length <= 0) return 0;
        serve(static_cast<std::size_t>(length));
    }
}
