#include "platform/terminal_capabilities.h"

#include <cstring>

// Last: its capability names are macros, the terminfo variables of the terminal setupterm
// loaded (the same strings tigetstr gives, without looking each name up).
#include <term.h>

namespace platform {

namespace {

const char* present(const char* value) { return usable(value) && value[0] != '\0' ? value : nullptr; }

TerminalCapabilities read_capabilities() {
    TerminalCapabilities t;
    t.smcup = present(enter_ca_mode);
    t.rmcup = present(exit_ca_mode);
    t.enacs = present(ena_acs);
    t.csr = present(change_scroll_region);
    t.rmir = present(exit_insert_mode);
    t.smam = present(enter_am_mode);
    t.rmam = present(exit_am_mode);
    t.rmkx = present(keypad_local);
    t.smm = present(meta_on);
    t.op = present(orig_pair);
    t.civis = present(cursor_invisible);
    t.cnorm = present(cursor_normal);
    t.clear = present(clear_screen);

    t.cup = present(cursor_address);
    t.home = present(cursor_home);
    t.hpa = present(column_address);
    t.vpa = present(row_address);
    t.cr = present(carriage_return);
    t.cuf1 = present(cursor_right);
    t.cuf = present(parm_right_cursor);
    t.cub1 = present(cursor_left);
    t.cub = present(parm_left_cursor);
    t.cud1 = present(cursor_down);
    t.cud = present(parm_down_cursor);
    t.cuu1 = present(cursor_up);
    t.cuu = present(parm_up_cursor);

    t.ech = present(erase_chars);
    t.el = present(clr_eol);

    t.sgr0 = present(exit_attribute_mode);
    t.bold = present(enter_bold_mode);
    t.rev = present(enter_reverse_mode);
    t.setaf = present(set_a_foreground);
    t.setab = present(set_a_background);
    t.setf = present(set_foreground);
    t.setb = present(set_background);
    t.smacs = present(enter_alt_charset_mode);
    t.rmacs = present(exit_alt_charset_mode);
    t.acsc = present(acs_chars);

    // Colours as curses counts them: a number of colours and of pairs, and a way to set both the
    // foreground and the background.
    const int colours = max_colors;
    const int colour_pairs = max_pairs;  // at most 32767 here: more than the 256 attributes need
    if (colours >= 0 && colour_pairs >= 0 && ((t.setaf && t.setab) || (t.setf && t.setb))) {
        t.colors = colours;
        t.pairs = colour_pairs;
    }

    t.am = auto_right_margin;
    t.xenl = eat_newline_glitch;
    t.bce = back_color_erase;
    t.msgr = move_standout_mode;
    t.sgr0_ends_line_drawing = t.sgr0 && t.rmacs && std::strstr(t.sgr0, t.rmacs) != nullptr;
    return t;
}

}  // namespace

bool load_terminal(const char* type, int fd, TerminalCapabilities& caps) {
    int status = 0;
    if (setupterm(type, fd, &status) != 0) {  // OK, in curses.h
        release_terminal();
        return false;
    }
    caps = read_capabilities();
    return true;
}

void loaded_terminal_size(int& height, int& width) {
    height = lines;
    width = columns;
    if (height < 0) height = 0;
    if (width < 0) width = 0;
}

void release_terminal() {
    if (cur_term != nullptr) del_curterm(cur_term);
}

}  // namespace platform
