// The help texts, made from the command, option, palette and format tables so that they list
// exactly what the parser accepts.
#pragma once

#include <string>
#include <string_view>

#include "paltrove_version.h"

namespace cli {

struct CommandInfo;

inline constexpr char version_text[] = "paltrove " PALTROVE_VERSION "\n";

std::string general_help();
std::string command_help(const CommandInfo& command);
// The commands of a group ("swap") with their usage lines.
std::string group_help(std::string_view group);

}  // namespace cli
