// The dispatcher: parse, then help, version or the command's handler, and the exit status.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/game_choice.h"
#include "cli/help.h"

namespace cli {

namespace {

constexpr int exit_done = 0;
constexpr int exit_failed = 1;
constexpr int exit_usage = 2;
// A command that answers a question: 0 nothing found, 1 something found, 2 trouble.
constexpr int exit_found = 1;
constexpr int exit_trouble = 2;

void report(const Failure& failure) {
    std::fprintf(stderr, "paltrove: %s: %s\n", failure.file.c_str(), failure.reason.c_str());
}

// Standard output is written through its buffer; a write that failed shows only when it is
// flushed, and is a failure like any other (`failed` is the status a failure gives).
int finish(const Console& console, int status, bool reported = false, int failed = exit_failed) {
    if (std::fflush(console.out) != 0 || std::ferror(console.out)) {
        if (!reported) report({"standard output", common::last_system_reason()});
        return failed;
    }
    return status;
}

// What the command showed before it failed comes first, as on a terminal it is read.
int fail(const Console& console, const Failure& failure, int failed) {
    const int status = finish(console, failed, true, failed);
    report(failure);
    return status;
}

int print(const Console& console, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), console.out);
    return finish(console, exit_done);
}

// The problem, the word it was likely meant to be, and the usage line.
void report_usage(const UsageError& error) {
    std::fprintf(stderr, "paltrove: %s\n", error.problem.c_str());
    if (!error.meant.empty()) std::fprintf(stderr, "%s\n", did_you_mean(error).c_str());
    std::fprintf(stderr, "%s\n", error.usage.c_str());
}

}  // namespace

int run_command_line(int argc, char** argv) {
    const Console console = prepare_console();
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i]);

    const ParsedArguments parsed = parse_arguments(words);
    if (const UsageError* error = std::get_if<UsageError>(&parsed)) {
        report_usage(*error);
        return exit_usage;
    }
    const Invocation& invocation = std::get<Invocation>(parsed);
    switch (invocation.request) {
    case Request::general_help: return print(console, general_help());
    case Request::command_help: return print(console, command_help(*invocation.command));
    case Request::group_help: return print(console, group_help(invocation.group));
    case Request::version: return print(console, version_text);
    case Request::run: break;
    }
    if (const std::optional<UsageError> unknown = unknown_palette_name(invocation)) {
        report_usage(*unknown);
        return exit_usage;
    }
    const Handler& handler = invocation.command->handler;
    const int failed = handler.judge != nullptr ? exit_trouble : exit_failed;
    ModFolder mod_folder = ModFolder::as_it_was;
    if ((invocation.command->options & option_mod) != 0) {
        const common::Result<ModFolder> set = set_game_places(invocation);
        if (!set) return fail(console, set.failure(), failed);
        mod_folder = *set;
    }
    if (handler.judge != nullptr) {
        const Verdict verdict = handler.judge(invocation, console);
        if (verdict.failure) return fail(console, *verdict.failure, exit_trouble);
        return finish(console, verdict.found ? exit_found : exit_done, false, exit_trouble);
    }
    const Status result = handler.run(invocation, console);
    if (result) {
        undo_mod_folder(mod_folder);
        return fail(console, *result, exit_failed);
    }
    return finish(console, exit_done);
}

}  // namespace cli
