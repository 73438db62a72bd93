// Paltrove: converts the palettes of Build games between their data files and Paint Shop Pro
// palette text files, in an 80 x 25 text screen of hot-key menus and dialogs.
#include "shell/program.h"

int main() { return shell::run_program(); }
