/*
 * Chooses the output format in order of precedence; an unknown extension falls through to jasc
 * instead of failing.
 */
#include "cli/output_format.h"

#include "cli/output_files.h"

namespace cli {

formats::Format output_format(const std::string& output, std::optional<formats::Format> format) {
    if (format) return *format;
    // Standard output has no extension to go by.
    if (output != standard_output_name)
        if (const std::optional<formats::Format> named = formats::format_by_extension(output)) return *named;
    return formats::Format::jasc;
}

}  // namespace cli
