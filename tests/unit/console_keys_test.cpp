// The Windows console's key events, as recorded from Windows (and from wine where it differs),
// translated into the PC's key codes.
#include <gtest/gtest.h>

#include "platform/console_keys.h"

namespace {

using platform::ConsoleKeyEvent;
using platform::Key;

constexpr std::uint32_t left_alt = platform::left_alt_pressed;
// Right Alt alone acts like left Alt: with X it gives scan code 45. Together with left Ctrl and a
// character it is AltGr, and the character wins: Q with '@' gives '@', not Alt+Q's 16.
constexpr std::uint32_t right_alt = platform::right_alt_pressed;
// Ctrl with a letter may arrive without a character, and the code then has to come from the
// virtual key: Q is 0x51, and 0x51 - 0x40 = 17.
constexpr std::uint32_t left_ctrl = platform::left_ctrl_pressed;
constexpr std::uint32_t right_ctrl = platform::right_ctrl_pressed;
// Shift matters by itself only for keys whose character does not show it: Tab becomes extended 15
// and F1 goes from 59 to 84. For letters the event already carries the capital.
constexpr std::uint32_t shift = platform::shift_pressed;
// NumLock's state must not decide what a keypad key means; the virtual key does. Keypad 7 as a
// digit arrives as 0x67 with '7', while Shift+keypad 8 arrives as 0x26 with this flag still set
// and has to give the cursor code 72.
constexpr std::uint32_t numlock = platform::numlock_on;
// Results must not depend on this flag: Up gives 72 with it and without it, and both Enter keys
// give 13.
constexpr std::uint32_t enhanced = platform::enhanced_key;

// One event and the key it must become. The text is printed when a row fails, since the loop over
// the table gives no other hint of which row it was.
struct KeyCase {
    const char* what;
    ConsoleKeyEvent event;
    Key expected;
};

// An ordinary key has its character code in the first field and 0 in the second.
constexpr Key ordinary(std::uint8_t code) { return Key{code, 0}; }
// A first field of 0 marks an extended key, which is told apart by the second field alone: Up is 0
// and 72.
constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }

// Key-down records: virtual key, scan code, character, control state.
constexpr ConsoleKeyEvent down(std::uint16_t vk, std::uint16_t scan, char16_t character, std::uint32_t state) {
    // The leading true makes this a press. Releases are written out as full ConsoleKeyEvent values
    // in the tables, with false in that place.
    return ConsoleKeyEvent{true, vk, scan, character, state};
}

// Where several rules could apply, the rows fix which one wins. Alt gives a scan code even when a
// letter comes along, unless the keys form AltGr. Without a virtual key, as for pasted text, the
// character alone decides. A character outside code page 437 still gives a key, the unmappable
// code, so it is not lost silently. The smiley belongs there too: its glyph sits at code 1, but
// returning 1 would make it a control code. The last row is the only release that gives a key.
const KeyCase keys_giving_codes[] = {
    // Letters and digits, NumLock on as it usually is.
    {"a", down(0x41, 0x1E, u'a', numlock), ordinary('a')},
    {"Shift+A", down(0x41, 0x1E, u'A', shift | numlock), ordinary('A')},
    {"CapsLock q", down(0x51, 0x10, u'Q', platform::capslock_on), ordinary('Q')},
    {"3", down(0x33, 0x04, u'3', 0), ordinary('3')},
    {"space", down(0x20, 0x39, u' ', 0), ordinary(' ')},
    {"keypad 7, NumLock on", down(0x67, 0x47, u'7', numlock), ordinary('7')},
    {"keypad +", down(0x6B, 0x4E, u'+', numlock), ordinary('+')},
    // Enter, Backspace, Esc, Tab.
    {"Enter", down(0x0D, 0x1C, u'\r', 0), ordinary(13)},
    {"keypad Enter", down(0x0D, 0x1C, u'\r', enhanced), ordinary(13)},
    {"Ctrl+Enter (line feed)", down(0x0D, 0x1C, u'\n', left_ctrl), ordinary(13)},
    {"Backspace", down(0x08, 0x0E, u'\b', 0), ordinary(8)},
    {"Ctrl+Backspace (DEL)", down(0x08, 0x0E, 0x7F, left_ctrl), ordinary(8)},
    {"Esc on Windows", down(0x1B, 0x01, 0x1B, 0), ordinary(27)},
    {"Esc under wine (no character)", down(0x1B, 0x01, 0, 0), ordinary(27)},
    {"Tab", down(0x09, 0x0F, u'\t', 0), ordinary(9)},
    {"Shift+Tab", down(0x09, 0x0F, u'\t', shift), extended(15)},
    // Ctrl with letters: the control codes, Ctrl-C as 3 with processed input off.
    {"Ctrl+C", down(0x43, 0x2E, 3, left_ctrl), ordinary(3)},
    {"right Ctrl+Z", down(0x5A, 0x2C, 26, right_ctrl | enhanced), ordinary(26)},
    {"Ctrl+Q without a character", down(0x51, 0x10, 0, left_ctrl), ordinary(17)},
    {"Ctrl+Space", down(0x20, 0x39, u' ', left_ctrl), extended(3)},
    {"Ctrl+2 (Ctrl-@)", down(0x32, 0x03, 0, left_ctrl), extended(3)},
    // Cursor keys: the grey ones carry the enhanced flag on Windows; wine never sets it, and the
    // keypad's (NumLock off) never have it. All are the same PC keys.
    {"Up, grey", down(0x26, 0x48, 0, enhanced), extended(72)},
    {"Up, wine", down(0x26, 0x48, 0, 0), extended(72)},
    {"Down, keypad", down(0x28, 0x50, 0, 0), extended(80)},
    {"Left", down(0x25, 0x4B, 0, enhanced), extended(75)},
    {"Right", down(0x27, 0x4D, 0, enhanced | numlock), extended(77)},
    {"Home", down(0x24, 0x47, 0, enhanced), extended(71)},
    {"End", down(0x23, 0x4F, 0, 0), extended(79)},
    {"PgUp", down(0x21, 0x49, 0, enhanced), extended(73)},
    {"PgDn", down(0x22, 0x51, 0, enhanced), extended(81)},
    {"Insert", down(0x2D, 0x52, 0, enhanced), extended(82)},
    {"Delete", down(0x2E, 0x53, 0, enhanced), extended(83)},
    {"keypad 5, NumLock off", down(0x0C, 0x4C, 0, 0), extended(76)},
    {"Shift+keypad 8 (NumLock on, lifted by Shift)", down(0x26, 0x48, 0, shift | numlock), extended(72)},
    {"Ctrl+Left", down(0x25, 0x4B, 0, left_ctrl | enhanced), extended(115)},
    {"Ctrl+PgUp", down(0x21, 0x49, 0, right_ctrl | enhanced), extended(132)},
    {"Alt+Down", down(0x28, 0x50, 0, left_alt | enhanced), extended(160)},
    // Function keys, alone and with Shift, Ctrl and Alt.
    {"F1", down(0x70, 0x3B, 0, 0), extended(59)},
    {"F5", down(0x74, 0x3F, 0, numlock), extended(63)},
    {"F10", down(0x79, 0x44, 0, 0), extended(68)},
    {"F11", down(0x7A, 0x57, 0, 0), extended(133)},
    {"F12", down(0x7B, 0x58, 0, 0), extended(134)},
    {"Shift+F1", down(0x70, 0x3B, 0, shift), extended(84)},
    {"Ctrl+F12", down(0x7B, 0x58, 0, left_ctrl), extended(138)},
    {"Alt+F4", down(0x73, 0x3E, 0, left_alt), extended(107)},
    // Alt with a key: its Alt scan code, never the letter itself.
    {"Alt+Q", down(0x51, 0x10, u'q', left_alt), extended(16)},
    {"Alt+P", down(0x50, 0x19, u'p', left_alt | numlock), extended(25)},
    {"Alt+Shift+E", down(0x45, 0x12, u'E', left_alt | shift), extended(18)},
    {"right Alt+X (no AltGr layout)", down(0x58, 0x2D, u'x', right_alt | enhanced), extended(45)},
    {"Alt+1", down(0x31, 0x02, u'1', left_alt), extended(120)},
    {"Alt+0", down(0x30, 0x0B, u'0', left_alt), extended(129)},
    {"Alt+-", down(0xBD, 0x0C, u'-', left_alt), extended(130)},
    {"Alt+=", down(0xBB, 0x0D, u'=', left_alt), extended(131)},
    {"Alt+Enter", down(0x0D, 0x1C, u'\r', left_alt), extended(28)},
    {"Alt+Backspace", down(0x08, 0x0E, u'\b', left_alt), extended(14)},
    {"Alt+;", down(0xBA, 0x27, u';', left_alt), extended(platform::unknown_scan_code)},
    {"Ctrl+Alt+Q, no character", down(0x51, 0x10, 0, left_ctrl | left_alt), extended(16)},
    // AltGr is left Ctrl + right Alt; the character it types is the key (German layout).
    {"AltGr+Q = @", down(0x51, 0x10, u'@', left_ctrl | right_alt), ordinary('@')},
    {"AltGr+2 = superscript two", down(0x32, 0x03, u'\u00B2', left_ctrl | right_alt), ordinary(253)},
    {"AltGr+E = euro, not in code page 437", down(0x45, 0x12, u'\u20AC', left_ctrl | right_alt | enhanced),
     ordinary(platform::unmappable_character_code)},
    // Characters beyond ASCII, in code page 437.
    {"German a umlaut", down(0xDE, 0x28, u'\u00E4', 0), ordinary(132)},
    {"French e acute (the 2 key)", down(0x32, 0x03, u'\u00E9', 0), ordinary(130)},
    {"pound sign", down(0x33, 0x04, u'\u00A3', shift), ordinary(156)},
    {"no-break space", down(0x20, 0x39, u'\u00A0', 0), ordinary(255)},
    {"Cyrillic letter, not in code page 437", down(0x46, 0x21, u'\u0430', 0),
     ordinary(platform::unmappable_character_code)},
    {"a smiley: only the glyph of code 1", down(0, 0, u'\u263A', 0), ordinary(platform::unmappable_character_code)},
    {"pasted character without a key", down(0, 0, u'x', 0), ordinary('x')},
    {"second half of a character beyond U+FFFF", down(0, 0, 0xDE00, 0),
     ordinary(platform::unmappable_character_code)},
    // Alt + keypad digits compose a character, which comes with the release of Alt.
    {"Alt released after keypad 1 3 0", ConsoleKeyEvent{false, 0x12, 0x38, u'\u00E9', 0}, ordinary(130)},
};

TEST(ConsoleKeys, RecordedEventsGiveThePcCodes) {
    for (const KeyCase& c : keys_giving_codes) {
        // Each event is translated on its own, with nothing carried over from the row before, so
        // rows can be added or moved freely.
        const platform::ConsoleKey got = platform::translate_console_key(c.event);
        // Presence and value are checked separately and without stopping, so one run reports all
        // failing rows and tells a missing key from a wrong one.
        EXPECT_TRUE(got.present) << c.what;
        // The casts to int make both codes print as numbers instead of characters.
        EXPECT_EQ(got.key, c.expected) << c.what << ": got " << int(got.key.code) << "," << int(got.key.scan);
    }
}

// There is no expected key here, because a row passes only when the translation reports none.
struct SilentCase {
    const char* what;
    ConsoleKeyEvent event;
};

// Several rows are near twins of rows that do give a key. The release of Esc carries character
// 0x1B and still gives nothing; only the release of Alt may deliver a character, and only if it
// has one. Keypad 1 with Alt held must stay silent, or the digit would arrive as well as the
// composed character. The first half of a pair beyond U+FFFF gives nothing while the second gives
// the unmappable code, so the pair makes one key, not two.
const SilentCase events_giving_no_key[] = {
    {"release of a", ConsoleKeyEvent{false, 0x41, 0x1E, u'a', 0}},
    {"release of Up", ConsoleKeyEvent{false, 0x26, 0x48, 0, enhanced}},
    {"release of Esc", ConsoleKeyEvent{false, 0x1B, 0x01, 0x1B, 0}},
    {"release of Alt with no character", ConsoleKeyEvent{false, 0x12, 0x38, 0, 0}},
    {"Shift", down(0x10, 0x2A, 0, shift)},
    {"right Shift", down(0x10, 0x36, 0, shift)},
    {"Ctrl", down(0x11, 0x1D, 0, left_ctrl)},
    {"right Ctrl", down(0x11, 0x1D, 0, right_ctrl | enhanced)},
    {"Alt", down(0x12, 0x38, 0, left_alt)},
    {"AltGr's Alt", down(0x12, 0x38, 0, left_ctrl | right_alt | enhanced)},
    {"CapsLock", down(0x14, 0x3A, 0, platform::capslock_on)},
    {"NumLock", down(0x90, 0x45, 0, enhanced)},
    {"Windows key", down(0x5B, 0x5B, 0, enhanced)},
    {"Pause", down(0x13, 0x45, 0, 0)},
    {"dead key (circumflex), waiting for its letter", down(0xDC, 0x29, 0, 0)},
    {"menu key", down(0x5D, 0x5D, 0, enhanced)},
    {"F13", down(0x7C, 0x64, 0, 0)},
    {"keypad 1 with Alt, composing a character", down(0x61, 0x4F, 0, left_alt | numlock)},
    {"first half of a character beyond U+FFFF", down(0, 0, 0xD83D, 0)},
};

TEST(ConsoleKeys, ReleasesModifiersAndUnknownKeysGiveNone) {
    for (const SilentCase& c : events_giving_no_key) {
        const platform::ConsoleKey got = platform::translate_console_key(c.event);
        // The key is printed on failure because an event that wrongly gives one is easiest to
        // trace by the code it produced.
        EXPECT_FALSE(got.present) << c.what << ": got " << int(got.key.code) << "," << int(got.key.scan);
    }
}

}  // namespace
