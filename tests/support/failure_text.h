// How tests read the program's failures: a Status as its reason ("" when it succeeded), and a
// located game file as found, absent or failed, with what the failure names.
#pragma once

#include <string>

#include "common/failure.h"
#include "game/game_file.h"

inline std::string reason_of(const common::Status& status) { return status ? status->reason : ""; }

template <typename T>
std::string reason_of(const common::Result<T>& result) {
    return result ? "" : result.failure().reason;
}

enum class Location { found, absent, error };

// What locate_game_file said, laid out for the tests' tables.
struct Lookup {
    Location location;
    game::GameFile file;  // when found
    std::string where;    // otherwise, the file the failure names
    std::string reason;

    bool found() const { return location == Location::found; }
};

inline Lookup lookup_of(const common::Result<game::GameFile>& result) {
    if (result) return Lookup{Location::found, *result, {}, {}};
    const common::Failure& failure = result.failure();
    return Lookup{failure.absent ? Location::absent : Location::error, {}, failure.file, failure.reason};
}
