// The command-line argument parser on any list of words: the input split at NUL bytes. It gives
// either an invocation whose command is there when one is to run, or a problem with a usage line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/arguments.h"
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
    return 0;
}
