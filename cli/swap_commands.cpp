// What the swap commands share on the command line: the swap tables asked about, the form and
// name of a swap's file, and the one change of the swap tables (ops/swap_tables.h) made or
// described.
#include "cli/swap_commands.h"

#include <cctype>
#include <cstdio>

#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "formats/remap.h"

namespace cli {

common::Result<ops::SwapQuery> swap_query(const Invocation& invocation) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    ops::SwapQuery query;
    query.game = *chosen;
    query.shade = invocation.shade;
    // Set only when a name was given, so that an empty option leaves `from` as the query's default
    // and is not taken for a file name.
    if (!invocation.game_file.empty()) query.from = invocation.game_file;
    return query;
}

Status read_swap_file(const Invocation& invocation, ops::SwapAccess access, ops::SwapFile& swaps) {
    const common::Result<ops::SwapQuery> query = swap_query(invocation);
    if (!query) return query.failure();
    return ops::read_swap_file(*query, access, swaps);
}

// The first rule that matches wins: the remap option beats a format option, and both beat the
// extension. For a remap the format is only a filler that readers of the form should ignore.
SwapFileForm output_form(const Invocation& invocation, const std::string& output) {
    if (invocation.remap) return {true, formats::Format::jasc};
    if (invocation.format) return {false, *invocation.format};
    // "-" has no extension to read, so without options standard output gets jasc.
    if (output != standard_output_name) {
        if (formats::named_as_remap(output)) return {true, formats::Format::jasc};
        if (const std::optional<formats::Format> named = formats::format_by_extension(output)) return {false, *named};
    }
    return {false, formats::Format::jasc};
}

std::string swap_file_name(int pal, std::string_view extension) {
    char name[16];
    // Three digits is a minimum width: 7 gives SWAP007 and 1234 gives SWAP1234. Sixteen bytes hold
    // even the longest 32-bit number with its sign.
    std::snprintf(name, sizeof name, "SWAP%03d", pal);
    std::string file = name;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char c : extension) file += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return file;
}

Status change_swap(const Invocation& invocation, const Console& console, const ops::SwapBuild& build) {
    // Resolved once, so the targets and the plan below work from the same game and file. Both
    // lambdas refer to this local and to the parameters, so they must not be kept beyond this
    // call.
    const common::Result<ops::SwapQuery> query = swap_query(invocation);
    if (!query) return query.failure();
    return change_game_files(
        invocation, console, [&] { return ops::swap_change_targets(*query, invocation.pal); },
        [&] { return ops::plan_swap_change(*query, invocation.pal, build, invocation.dry_run); });
}

}  // namespace cli
