// The command line: `paltrove COMMAND ...`. Returns the exit status: 0 done, 1 failed (one line
// on standard error says why), 2 usage error.
#pragma once

namespace cli {

int run_command_line(int argc, char** argv);

}  // namespace cli
