// A whole file replaced at once, as the change step replaces each file it writes: the new bytes
// made beside it, then renamed over it.
#pragma once

#include <span>

#include "os/files.h"

inline common::Status replace_file(const char* name, std::span<const std::uint8_t> bytes,
                                   os::Durability durability = os::Durability::synced) {
    common::Result<os::Replacement> replacement = os::prepare_replacement(name, bytes, durability);
    if (!replacement) return replacement.failure();
    return replacement->commit();
}
