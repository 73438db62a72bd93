// The program's run from start to end: the title bar, the main loop over the menus, and the
// closing text.
#pragma once

#include <cstdio>

namespace shell {

// The title bar's two lines, also the first two lines of the closing text.
extern const char title_line[];
extern const char attribution_line[];

// Draws the title bar (rows 1 to 4), which stays for the whole run.
void draw_title_bar();

// Runs the main menu and the operations behind it until the user chooses Quit.
void run_main_loop();

// Clears the screen, leaves the normal cursor at the top-left corner and ends the session.
void leave_screen();

// Writes the nine lines printed on exit.
void print_closing_text(std::FILE* out);

// The whole program: start-up, main loop, exit. Returns the process exit status.
int run_program();

}  // namespace shell
