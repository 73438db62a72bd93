// The file name prompt that every operation starts with: a 62-byte buffer, at most 60
// characters typed, filled first with the palette's default name.
#pragma once

#include <cstring>

#include "screen/dialogs.h"

namespace shell {

inline constexpr int file_name_length = 60;
using FileName = char[file_name_length + 2];

// Shows `prompt` with `default_name` in the field. False when the user cancelled with Esc.
inline bool ask_for_file_name(const char* prompt, const char* default_name, FileName& name) {
    std::strncpy(name, default_name, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    return !screen::prompt_line(prompt, name, file_name_length);
}

}  // namespace shell
