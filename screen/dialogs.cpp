/*
 * Both dialogs follow the same path: measure sizes a box from the text, draw_dialog paints it,
 * keys are read until the dialog ends, and close_dialog blanks the same rectangle. The DialogBox
 * made at the start is passed to each step, so drawing, field and closing agree on the position.
 * Nothing underneath is saved, so the caller has to redraw what a dialog covered.
 */
#include "screen/dialogs.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "screen/cells.h"

namespace screen {

namespace {

constexpr int key_enter = 13;
constexpr int key_escape = 27;
constexpr int key_backspace = 8;
constexpr int key_extended = 0;

// Where a dialog stands: the box around its text, centred on column 38 and row 12.
struct DialogBox {
    std::int16_t left, top;
    std::uint8_t width, height;
    // Kept apart from height, which also counts the frame and, in a prompt, the field row.
    int line_count;
};

// Counts the lines of `text` and measures the longest, starting from `minimum_width`.
DialogBox measure(const char* text, int minimum_width, int extra_rows) {
    int lines = 1;
    int widest = minimum_width;
    int width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            ++lines;
            width = 0;
            continue;
        }
        if (++width > widest) widest = width;
    }
    // The 5 extra columns are the frame's two, one blank before the text and two after it. A
    // one-line prompt with a 60-character field gets left 38 - 30 = 8, top 12, width 65 and height
    // 1 + 3 = 4.
    return DialogBox{static_cast<std::int16_t>(38 - widest / 2),
                     static_cast<std::int16_t>(12 - lines / 2),
                     static_cast<std::uint8_t>(widest + 5),
                     static_cast<std::uint8_t>(lines + extra_rows), lines};
}

// Draws the frame and the text lines of a dialog.
void draw_dialog(const DialogBox& box, const char* text) {
    draw_double_box(box.left, box.top, box.width, box.height, light_cyan, cyan);
    char line[dialog_line_capacity + 1];
    const char* start = text;
    for (int i = 1; i <= box.line_count; ++i) {
        const char* end = std::strchr(start, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        // A longer line is cut to what the buffer holds, leaving a byte for the terminator.
        const std::size_t kept = length < sizeof line - 1 ? length : sizeof line - 1;
        std::memcpy(line, start, kept);
        line[kept] = '\0';
        // Each line is a separate call, so colours set by a code in one line do not carry over to
        // the next.
        write_markup(static_cast<std::int16_t>(box.left + 2), static_cast<std::int16_t>(box.top + i),
                     line, white, cyan);
        start = end ? end + 1 : start + length;
    }
}

void close_dialog(const DialogBox& box) {
    fill_area(box.left, box.top, box.width, box.height, light_grey, black);
}

void draw_field(const DialogBox& box, const char* buffer, int max_length) {
    const auto column = static_cast<std::int16_t>(box.left + 2);
    const auto row = static_cast<std::int16_t>(box.top + box.line_count + 1);
    // Blanking first removes the character that Backspace took away; the field is one cell wider
    // than the longest entry.
    fill_area(column, row, static_cast<std::uint8_t>(max_length + 1), 1, black, light_grey);
    write_markup(column, row, buffer, black, light_grey);
}

}  // namespace

void show_message(const char* text) {
    const DialogBox box = measure(text, 0, 2);
    draw_dialog(box, text);
    platform::read_key();
    while (platform::key_waiting()) platform::read_key();
    close_dialog(box);
}

bool prompt_line(const char* text, char* buffer, int max_length) {
    const DialogBox box = measure(text, max_length, 3);
    draw_dialog(box, text);
    draw_field(box, buffer, max_length);

    // k is the index of the terminator throughout, so the text passed in must already fit
    // max_length.
    int k = static_cast<int>(std::strlen(buffer));
    int key;
    while ((key = platform::read_key()) != key_enter && key != key_escape) {
        if (key == key_extended) {
            platform::read_key();  // the extended key's second code types nothing
        } else if (key == key_backspace) {
            if (k == 0) continue;
            buffer[--k] = '\0';
            draw_field(box, buffer, max_length);
        } else if (key >= 32 && key <= 127) {
            // A full field ignores the key, which keeps the terminator at buffer[max_length] or
            // before.
            if (k >= max_length) continue;
            buffer[k++] = static_cast<char>(key);
            buffer[k] = '\0';
            draw_field(box, buffer, max_length);
        }
    }
    close_dialog(box);
    return key == key_escape;
}

}  // namespace screen
