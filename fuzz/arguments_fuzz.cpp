// The command-line argument parser on any list of words: the input split at NUL bytes. It gives
// either an invocation whose command is there when one is to run, or a problem with a usage line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (size == 0) words.clear();

    const cli::ParsedArguments parsed = cli::parse_arguments(words);
    if (const auto* error = std::get_if<cli::UsageError>(&parsed)) {
        FUZZ_CHECK(!error->problem.empty());
        FUZZ_CHECK(error->usage.rfind("usage: paltrove", 0) == 0);
        return 0;
    }
    const cli::Invocation& invocation = std::get<cli::Invocation>(parsed);
    if (invocation.request == cli::Request::run || invocation.request == cli::Request::command_help)
        FUZZ_CHECK(invocation.command != nullptr);
    if (invocation.request != cli::Request::run) return 0;
    // What the swap commands are given is checked already: a pal number, and steps whose ranges
    // lie in 0 to 255, each from its lower colour up.
    for (const cli::OperandInfo& operand : cli::operands_of(*invocation.command))
        if (operand.kind == cli::OperandKind::pal) FUZZ_CHECK(invocation.pal >= 1 && invocation.pal <= 255);
    if (invocation.start_pal) FUZZ_CHECK(*invocation.start_pal >= 1 && *invocation.start_pal <= 255);
    const auto in_range = [](int first, int last) { return first >= 0 && first <= last && last <= 255; };
    for (const tables::SwapStep& step : invocation.swap_steps) {
        if (step.kind == tables::SwapStep::Kind::map)
            FUZZ_CHECK(in_range(step.map.first, step.map.last) && step.map.to_first >= 0 && step.map.to_first <= 255 &&
                       step.map.to_last >= 0 && step.map.to_last <= 255);
        else
            FUZZ_CHECK(in_range(step.hue.on.first, step.hue.on.last));
    }
    return 0;
}
