// Programs of the system that some tests run the program under: strace (to see and to fail its
// system calls) and setpriv (to run it as a user who is not root). A test that needs one and
// does not find it working skips.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fixtures {

// The full path of a program in the usual places, or empty.
inline std::string find_program(const char* name) {
    for (const char* directory : {"/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/local/bin"}) {
        const std::filesystem::path path = std::filesystem::path(directory) / name;
        if (access(path.c_str(), X_OK) == 0) return path.string();
    }
    return {};
}

// Whether the command line exits 0, its output dropped.
inline bool runs(const std::string& command) {
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// strace's path when it is there and may trace here (a container may forbid ptrace), else empty.
inline const std::string& working_strace() {
    static const std::string path = [] {
        const std::string strace = find_program("strace");
        return !strace.empty() && runs(strace + " -qq -o /dev/null /bin/true") ? strace : std::string();
    }();
    return path;
}

// Running a program as a user who is not root: nothing to do when the tests run as one; as root,
// setpriv to nobody where that works. `available` is false when neither is possible.
struct Unprivileged {
    bool available = false;
    std::vector<std::string> prefix;  // put before the program
    uid_t uid = 0;                    // the user it runs as
    gid_t gid = 0;
};

inline const Unprivileged& unprivileged() {
    static const Unprivileged found = [] {
        Unprivileged user;
        if (geteuid() != 0) {
            user.available = true;
            user.uid = geteuid();
            user.gid = getegid();
            return user;
        }
        const std::string setpriv = find_program("setpriv");
        constexpr uid_t nobody = 65534;
        const std::string prefix = setpriv + " --reuid=65534 --regid=65534 --clear-groups";
        if (setpriv.empty() || !runs(prefix + " /bin/true")) return user;
        user.available = true;
        user.prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        user.uid = nobody;
        user.gid = nobody;
        return user;
    }();
    return found;
}

}  // namespace fixtures
