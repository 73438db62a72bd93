#include "platform/console_keys.h"

#include "platform/cp437.h"

namespace platform {

namespace {

// Windows' virtual-key codes used here.
enum : std::uint16_t {
    vk_back = 0x08, vk_tab = 0x09, vk_clear = 0x0C, vk_return = 0x0D,
    vk_shift = 0x10, vk_control = 0x11, vk_menu = 0x12, vk_pause = 0x13, vk_capital = 0x14,
    vk_escape = 0x1B, vk_space = 0x20,
    vk_prior = 0x21, vk_next = 0x22, vk_end = 0x23, vk_home = 0x24,
    vk_left = 0x25, vk_up = 0x26, vk_right = 0x27, vk_down = 0x28,
    vk_insert = 0x2D, vk_delete = 0x2E,
    vk_lwin = 0x5B, vk_rwin = 0x5C,
    vk_numpad0 = 0x60, vk_numpad9 = 0x69,
    vk_f1 = 0x70, vk_f12 = 0x7B,
    vk_numlock = 0x90, vk_scroll = 0x91,
    vk_lshift = 0xA0, vk_rmenu = 0xA5,
    vk_oem_plus = 0xBB, vk_oem_minus = 0xBD,
    vk_processkey = 0xE5,
};

// The PC scan codes of a key alone and with Shift, Ctrl and Alt; 0 where the PC has none.
// Shift on the cursor keys gives their plain code, as on a PC with NumLock off.
struct ScanCodes {
    std::uint16_t virtual_key;
    std::uint8_t plain, shift, ctrl, alt;
};

// The keys that are extended keys whatever their character and enhanced flag: wine never sets
// the flag, and the keypad's cursor keys (NumLock off) are the same keys on a PC.
constexpr ScanCodes extended_keys[] = {
    {vk_up, 72, 72, 141, 152},      {vk_down, 80, 80, 145, 160},
    {vk_left, 75, 75, 115, 155},    {vk_right, 77, 77, 116, 157},
    {vk_home, 71, 71, 119, 151},    {vk_end, 79, 79, 117, 159},
    {vk_prior, 73, 73, 132, 153},   {vk_next, 81, 81, 118, 161},
    {vk_insert, 82, 82, 146, 162},  {vk_delete, 83, 83, 147, 163},
    {vk_clear, 76, 76, 0, 0},       // keypad 5 with NumLock off
    {0x70, 59, 84, 94, 104},        {0x71, 60, 85, 95, 105},    // F1, F2
    {0x72, 61, 86, 96, 106},        {0x73, 62, 87, 97, 107},    // F3, F4
    {0x74, 63, 88, 98, 108},        {0x75, 64, 89, 99, 109},    // F5, F6
    {0x76, 65, 90, 100, 110},       {0x77, 66, 91, 101, 111},   // F7, F8
    {0x78, 67, 92, 102, 112},       {0x79, 68, 93, 103, 113},   // F9, F10
    {0x7A, 133, 135, 137, 139},     {0x7B, 134, 136, 138, 140}, // F11, F12
};

// Alt with a letter: the PC scan code of the letter's key, 'A' to 'Z'.
constexpr std::uint8_t alt_letter_scan_codes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A to M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N to Z
};

// Alt with a digit, '0' to '9' (the top row runs 1 to 9, then 0).
constexpr std::uint8_t alt_digit_scan_codes[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

constexpr ConsoleKey no_key{false, {0, 0}};
constexpr ConsoleKey ordinary(std::uint8_t code) { return ConsoleKey{true, {code, 0}}; }
constexpr ConsoleKey extended(std::uint8_t scan) {
    return ConsoleKey{true, {0, scan != 0 ? scan : unknown_scan_code}};
}

bool is_modifier_or_lock(std::uint16_t virtual_key) {
    switch (virtual_key) {
        case vk_shift: case vk_control: case vk_menu: case vk_pause: case vk_capital:
        case vk_lwin: case vk_rwin: case vk_numlock: case vk_scroll: case vk_processkey:
            return true;
        default:
            return virtual_key >= vk_lshift && virtual_key <= vk_rmenu;
    }
}

// The letter 'A' to 'Z' of a key: by its virtual key, which follows the keyboard layout, or by
// its character where the virtual key is missing.
char letter_of(const ConsoleKeyEvent& event) {
    if (event.virtual_key >= 'A' && event.virtual_key <= 'Z') return static_cast<char>(event.virtual_key);
    const char16_t c = event.character;
    if (c >= u'a' && c <= u'z') return static_cast<char>(c - u'a' + 'A');
    if (c >= u'A' && c <= u'Z') return static_cast<char>(c);
    return 0;
}

char digit_of(const ConsoleKeyEvent& event) {
    if (event.virtual_key >= '0' && event.virtual_key <= '9') return static_cast<char>(event.virtual_key);
    if (event.character >= u'0' && event.character <= u'9') return static_cast<char>(event.character);
    return 0;
}

// A key held with Alt (and no character from AltGr): the extended key of its position.
ConsoleKey alt_key(const ConsoleKeyEvent& event) {
    if (const char letter = letter_of(event)) return extended(alt_letter_scan_codes[letter - 'A']);
    if (const char digit = digit_of(event)) return extended(alt_digit_scan_codes[digit - '0']);
    switch (event.virtual_key) {
        case vk_oem_minus: return extended(130);
        case vk_oem_plus: return extended(131);
        default: return extended(unknown_scan_code);
    }
}

// A character typed, in code page 437. Characters that code page 437 lacks, and those it shows
// only as glyphs of control codes, are one key of the unmappable code.
ConsoleKey typed_character(char16_t character) {
    if (character == 127) return ordinary(8);  // DEL is the Backspace key, as on a terminal
    if (character < 128) return ordinary(static_cast<std::uint8_t>(character));
    // A character beyond U+FFFF comes as two events; the second stands for the whole character.
    if (character >= 0xD800 && character <= 0xDBFF) return no_key;
    if (character >= 0xDC00 && character <= 0xDFFF) return ordinary(unmappable_character_code);
    const int code = unicode_to_cp437(character);
    return code > 127 ? ordinary(static_cast<std::uint8_t>(code)) : ordinary(unmappable_character_code);
}

}  // namespace

ConsoleKey translate_console_key(const ConsoleKeyEvent& event) {
    const std::uint16_t vk = event.virtual_key;
    if (!event.key_down) {
        // A character composed on the keypad with Alt held arrives when Alt is let go.
        if (vk == vk_menu && event.character != 0) return typed_character(event.character);
        return no_key;
    }
    if (is_modifier_or_lock(vk)) return no_key;

    const bool alt = (event.control_state & (left_alt_pressed | right_alt_pressed)) != 0;
    const bool ctrl = (event.control_state & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
    const bool shift = (event.control_state & shift_pressed) != 0;

    // AltGr is Ctrl + Alt to Windows; when it types a character, that character is the key.
    if (alt && ctrl && event.character >= 32) return typed_character(event.character);

    for (const ScanCodes& codes : extended_keys) {
        if (codes.virtual_key != vk) continue;
        return extended(alt ? codes.alt : ctrl ? codes.ctrl : shift ? codes.shift : codes.plain);
    }

    switch (vk) {
        case vk_return: return alt ? extended(28) : ordinary(13);
        case vk_back: return alt ? extended(14) : ordinary(8);
        case vk_escape: return alt ? extended(1) : ordinary(27);
        case vk_tab: return alt ? extended(165) : ctrl ? extended(148) : shift ? extended(15) : ordinary(9);
        default: break;
    }

    if (alt) {
        // Alt with keypad digits composes a character by its number, delivered on release.
        if (vk >= vk_numpad0 && vk <= vk_numpad9) return no_key;
        return alt_key(event);
    }
    if (ctrl) {
        if (vk == vk_space || (vk == '2' && event.character == 0)) return extended(3);  // Ctrl-@
        if (event.character == 0) {
            if (const char letter = letter_of(event)) return ordinary(static_cast<std::uint8_t>(letter - 'A' + 1));
        }
    }
    if (event.character != 0) return typed_character(event.character);
    return no_key;  // a dead key, or a key the PC keyboard does not have
}

}  // namespace platform
