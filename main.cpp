// Paltrove: converts the palettes of Build games between their data files and the palette files
// paint programs use. Without arguments it is the interactive program, an 80 x 25 text screen
// of hot-key menus and dialogs; with arguments, the command line.
#include "cli/command_line.h"
#include "shell/program.h"

int main(int argc, char** argv) {
    if (argc > 1) return cli::run_command_line(argc, argv);
    return shell::run_program();
}
