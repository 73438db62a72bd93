/*
 * Runs the interactive program from opening the platform session to the text printed on exit.
 * run_program fixes the order: nothing is drawn until the session is known to be open, and the
 * closing text is printed only after leave_screen has closed it.
 */
#include "shell/program.h"

#include <cstdint>

#include "paltrove_version.h"
#include "shell/operations.h"
#include "platform/platform.h"
#include "screen/cells.h"
#include "shell/menus.h"

namespace shell {

// PALTROVE_VERSION must be a string literal, since it is joined to the text at compile time. Both
// title lines are drawn as markup but printed as they stand on exit, so markup codes in them would
// show up there.
const char title_line[] = "Paltrove  v" PALTROVE_VERSION;
const char attribution_line[] = "Palette converter for Duke Nukem 3D and other Build games";

namespace {

constexpr const char* closing_note[] = {
    "",
    "comments and bug reports are welcome at paltrove@example.org. Visit",
    "my website at https://www.example.org/paltrove/ for more information",
    "on this program and others that I may happen to write. See PALTROVE.TXT",
    "for details.",
};

// Runs a palette menu; a palette chosen in it runs `operation` with that palette's index.
void run_palette_operation(const Menu& menu, int (*operation)(int index)) {
    const int choice = run_palette_menu(menu);
    // Palettes start at choice 2 in both menus: choice 2 gives index 0 and choice 6 gives index 4.
    if (choice != palette_menu_back) operation(choice - 2);
}

}  // namespace

void draw_title_bar() {
    using namespace screen;
    clear_screen(black);
    draw_single_box(1, 1, 80, 4, blue, cyan);
    write_markup(3, 2, title_line, blue, cyan);
    write_markup(3, 3, attribution_line, blue, cyan);
}

void run_main_loop() {
    std::int16_t quit_requested = 0;
    while (quit_requested == 0) {
        // The operations' results (0 done, 1 cancelled or failed) do not change what follows:
        // the main menu comes back after each of them.
        switch (run_main_menu()) {
        // A break here leaves only the switch, so the flag is what ends the loop.
        case choice_quit: quit_requested = 1; break;
        case choice_extract_lookup: run_palette_operation(extract_palette_menu, extract_lookup_palette); break;
        case choice_update_lookup: run_palette_operation(update_palette_menu, update_lookup_palette); break;
        case choice_extract_game: extract_game_palette(); break;
        case choice_update_game: update_game_palette(); break;
        default: break;
        }
    }
}

void leave_screen() {
    screen::clear_screen(screen::black);
    platform::place_cursor(1, 1);
    platform::show_cursor();
    platform::close_session();
}

// The nine lines are the two title lines, an empty one, the five of closing_note (the first of
// them empty) and a final empty one.
void print_closing_text(std::FILE* out) {
    std::fprintf(out, "%s\n%s\n\n", title_line, attribution_line);
    for (const char* line : closing_note) std::fprintf(out, "%s\n", line);
    std::fprintf(out, "\n");
    std::fflush(out);
}

int run_program() {
    platform::Session session;
    // Without a session there is no screen to restore, so the reason goes to stderr and the
    // closing text is skipped.
    if (!session.is_open) {
        std::fprintf(stderr, "paltrove: %s\n", session.why);
        return 1;
    }
    platform::hide_cursor();
    draw_title_bar();
    run_main_loop();
    leave_screen();
    print_closing_text(stdout);
    return 0;
}

}  // namespace shell
