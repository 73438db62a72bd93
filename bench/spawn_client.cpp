/*
 * Keeps one sequenced-packet socket to a separate spawner process and runs programs through it.
 * start_spawner has to succeed first. Each launch then sends one request packet and blocks for the
 * reply, and await_exit takes the packet that follows, which tells how the program ended. Replies
 * are read in order from the same socket, so a launched program's end must be collected before the
 * next launch.
 */
#include "spawn_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "spawner.h"

namespace spawn {

namespace {

int spawner_socket = -1;

Clock::time_point from_ns(std::int64_t ns) {
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

// The NUL goes in even for an empty string, because the spawner tells the strings apart by
// position alone.
void append(std::string& bytes, const std::string& text) {
    bytes += text;
    bytes.push_back('\0');
}

}  // namespace

bool start_spawner(const std::string& path) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // dup2 leaves the new descriptor open across the exec.
        if (dup2(ends[1], spawner::socket_descriptor) < 0) _exit(127);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        // _exit rather than exit, so that the child does not flush its copy of the benchmark's
        // stdio buffers.
        _exit(127);
    }
    // While this copy stayed open, the spawner's death would never show as a hang-up.
    close(ends[1]);
    spawner_socket = ends[0];
    // A spawner that did not start closes its end at once: ask it for nothing and see.
    pollfd ready{spawner_socket, POLLIN | POLLHUP, 0};
    // Silence for 50 ms counts as a successful start.
    if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLHUP)) {
        close(spawner_socket);
        spawner_socket = -1;
        return false;
    }
    return true;
}

bool launch(const Launch& launch, Launched& launched) {
    if (spawner_socket < 0 || launch.argv.empty()) return false;
    spawner::Request request{};
    request.in_terminal = launch.in_terminal ? 1 : 0;
    request.rows = static_cast<std::uint32_t>(launch.rows);
    request.columns = static_cast<std::uint32_t>(launch.columns);
    request.argument_count = static_cast<std::uint32_t>(launch.argv.size());
    request.environment_count = static_cast<std::uint32_t>(launch.environment.size());
    std::string bytes(reinterpret_cast<const char*>(&request), sizeof request);
    for (const std::string* text : {&launch.directory, &launch.input, &launch.output, &launch.error})
        append(bytes, *text);
    for (const std::string& argument : launch.argv) append(bytes, argument);
    for (const std::string& entry : launch.environment) append(bytes, entry);
    // The spawner's receive buffer has exactly this size, and a longer packet would be cut off.
    if (bytes.size() > spawner::largest_request) return false;
    if (send(spawner_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        return false;

    spawner::Started started{};
    iovec part{&started, sizeof started};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = -1;
    do {
        got = recvmsg(spawner_socket, &message, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof started)) return false;
    // Stays -1 unless a descriptor came with the reply; one that did is the caller's to close.
    launched.master = -1;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header))
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS)
            std::memcpy(&launched.master, CMSG_DATA(header), sizeof launched.master);
    launched.pid = started.pid;
    launched.started = from_ns(started.started_ns);
    // A program that could not be executed still has a pid here: it shows up in await_exit with
    // exit code 127.
    return started.pid > 0;
}

bool await_exit(int wait_ms, Exit& exit) {
    if (spawner_socket < 0) return false;
    pollfd ready{spawner_socket, POLLIN, 0};
    if (poll(&ready, 1, wait_ms) <= 0) return false;
    spawner::Ended ended{};
    ssize_t got = -1;
    do {
        got = recv(spawner_socket, &ended, sizeof ended, 0);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof ended)) return false;
    exit.status = ended.status;
    exit.usage = ended.usage;
    exit.ended = from_ns(ended.ended_ns);
    return true;
}

}  // namespace spawn
