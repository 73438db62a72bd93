// The format an output file is written in.
#pragma once

#include <optional>
#include <string>

#include "formats/formats.h"

namespace cli {

// The format to write `output` in: -f, else the one its extension names, else jasc.
formats::Format output_format(const std::string& output, std::optional<formats::Format> format);

}  // namespace cli
