/*
 * Refuses an output that is the same file as the source; standard output is let through before any
 * file comparison.
 */
#include "cli/output_replacing_input.h"

#include "cli/output_files.h"
#include "game/files.h"

namespace cli {

Result refuse_replacing(const std::string& output, const std::string& source) {
    if (output != standard_output_name && game::is_same_file(output.c_str(), source.c_str()))
        return Failure{output, "is the file the palette is read from; give the output another name"};
    return std::nullopt;
}

}  // namespace cli
