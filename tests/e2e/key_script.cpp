#include "key_script.h"

#include <sys/wait.h>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds left_until(Clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

std::string shown_keys(const std::string& keys) {
    std::string shown;
    for (const char c : keys) {
        if (c == '\r') shown += "Enter";
        else if (c == '\x1b') shown += "Esc";
        else shown += c;
    }
    return shown.empty() ? "the start" : "\"" + shown + "\"";
}

// Whether the program has ended already (a crash, or an exit before its time), for the story of
// a step that waited in vain.
std::string ended_note(PtyTerminal& terminal) {
    int status = 0;
    if (waitpid(terminal.pid, &status, WNOHANG) != terminal.pid) return "";
    terminal.exit_status = status;
    if (WIFSIGNALED(status)) return " (the program was ended by signal " + std::to_string(WTERMSIG(status)) + ")";
    return " (the program exited with " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace

ScriptedRun run_key_script(const std::string& program, const PtyOptions& options, const std::vector<KeyStep>& steps,
                           std::chrono::milliseconds timeout) {
    ScriptedRun run;
    const Clock::time_point deadline = Clock::now() + timeout;
    PtyTerminal terminal;  // its end kills the program and all it started, when it is still there
    if (!start_program(terminal, program, options)) {
        run.stalled = "the program did not start";
        return run;
    }
    for (const KeyStep& step : steps) {
        send_bytes(terminal, step.keys);
        if (step.until.empty()) continue;
        if (!wait_until(terminal, [&] { return screen_shows(terminal, step.until); }, left_until(deadline))) {
            run.stalled = "after " + shown_keys(step.keys) + ", no \"" + step.until + "\" on the screen" +
                          ended_note(terminal) + ":\n" + screen_text(terminal);
            return run;
        }
        // The rest of the frame, should it have come in more than one read. Not a wait for the
        // screen to settle: the text waited for says the program took the keys in, and a pause
        // after every step would be most of a run's time.
        take_in_pending(terminal);
        run.screens.push_back(screen_text(terminal));
    }
    if (!wait_for_exit(terminal, left_until(deadline))) {
        run.stalled = "the program did not end:\n" + screen_text(terminal);
        return run;
    }
    run.ended = true;
    if (WIFEXITED(terminal.exit_status)) run.exit_status = WEXITSTATUS(terminal.exit_status);
    return run;
}
