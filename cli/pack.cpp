// paltrove pack DIR -o MOD: the mod's folder packed into one archive (ops/pack.h), written
// through the change step. A packed mod is no game file: it takes no update lock, and it can be
// made again from its folder, so it is not waited onto the disk.
#include "cli/commands.h"
#include "cli/game_change.h"
#include "ops/pack.h"

namespace cli {

Status run_pack(const Invocation& invocation, const Console& console) {
    const ops::Pack pack{invocation.input, invocation.output};
    return change_game_files(invocation, console, nullptr, [&pack] { return ops::plan_pack(pack); },
                             os::Durability::unsynced);
}

}  // namespace cli
