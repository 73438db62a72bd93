// The table options a modder may give to any rebuild of the shade and translucency tables, put
// over the settings a file's own tables imply.
#pragma once

#include <optional>

#include "tables/colour_space.h"
#include "tables/tables.h"

namespace ops {

struct TableOptions {
    std::optional<int> shades;
    std::optional<int> translucency_percent;
    std::optional<tables::Fullbright> fullbright;
    std::optional<tables::Match> match;
};

// `settings` with the options that were given put over them.
inline tables::TableSettings with_table_options(tables::TableSettings settings, const TableOptions& options) {
    if (options.shades) settings.shades = *options.shades;
    if (options.translucency_percent) settings.translucency_percent = *options.translucency_percent;
    if (options.fullbright) settings.fullbright = *options.fullbright;
    if (options.match) settings.match = *options.match;
    return settings;
}

}  // namespace ops
