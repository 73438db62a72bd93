// Turns the key events of the Windows console into the keys a PC keyboard delivers: ordinary
// codes (code page 437), and extended keys (code 0 with a PC scan code) for the cursor keys,
// function keys and Alt combinations.
//
// A pure unit: one event record in, at most one key out, no system calls, so that the events as
// Windows (and wine) deliver them can be tested from a table on any system.
#pragma once

#include <cstdint>

#include "platform/key_decoder.h"

namespace platform {

// The fields of the console's KEY_EVENT_RECORD that decide the key, with Windows' values.
struct ConsoleKeyEvent {
    bool key_down;
    std::uint16_t virtual_key;    // wVirtualKeyCode
    std::uint16_t scan_code;      // wVirtualScanCode, the keyboard's own code for the key
    char16_t character;           // uChar.UnicodeChar, 0 when the key types none
    std::uint32_t control_state;  // dwControlKeyState
};

// dwControlKeyState bits.
inline constexpr std::uint32_t right_alt_pressed = 0x0001;
inline constexpr std::uint32_t left_alt_pressed = 0x0002;
inline constexpr std::uint32_t right_ctrl_pressed = 0x0004;
inline constexpr std::uint32_t left_ctrl_pressed = 0x0008;
inline constexpr std::uint32_t shift_pressed = 0x0010;
inline constexpr std::uint32_t numlock_on = 0x0020;
inline constexpr std::uint32_t capslock_on = 0x0080;
inline constexpr std::uint32_t enhanced_key = 0x0100;

// The key an event gives. `present` is false for events that give none: key releases, a lone
// Shift, Ctrl, Alt or lock key, a dead key waiting for its letter, keys the PC does not have.
struct ConsoleKey {
    bool present;
    Key key;  // code != 0: ordinary key; code == 0: extended key with its second code in `scan`
};

ConsoleKey translate_console_key(const ConsoleKeyEvent& event);

}  // namespace platform
