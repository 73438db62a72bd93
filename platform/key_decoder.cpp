#include "platform/key_decoder.h"

#include "platform/cp437.h"

namespace platform {

namespace {

constexpr std::uint8_t esc = 0x1B;
constexpr int held_capacity = static_cast<int>(sizeof(KeyDecoder{}.held));

// Keys that terminals send as escape sequences.
enum KeyId : std::uint8_t {
    no_key,
    up, down, left, right, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    keypad_centre, back_tab,
};

// The PC scan codes of a key alone and with Shift, Ctrl and Alt; 0 where the PC has none.
// Shift on the cursor keys gives their plain code, as on a PC with NumLock off.
struct ScanCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr ScanCodes scan_codes[] = {
    {0, 0, 0, 0},          // no_key
    {72, 72, 141, 152},    // up
    {80, 80, 145, 160},    // down
    {75, 75, 115, 155},    // left
    {77, 77, 116, 157},    // right
    {71, 71, 119, 151},    // home
    {79, 79, 117, 159},    // end
    {73, 73, 132, 153},    // page_up
    {81, 81, 118, 161},    // page_down
    {82, 82, 146, 162},    // insert
    {83, 83, 147, 163},    // del
    {59, 84, 94, 104},     // f1
    {60, 85, 95, 105},     // f2
    {61, 86, 96, 106},     // f3
    {62, 87, 97, 107},     // f4
    {63, 88, 98, 108},     // f5
    {64, 89, 99, 109},     // f6
    {65, 90, 100, 110},    // f7
    {66, 91, 101, 111},    // f8
    {67, 92, 102, 112},    // f9
    {68, 93, 103, 113},    // f10
    {133, 135, 137, 139},  // f11
    {134, 136, 138, 140},  // f12
    {76, 76, 0, 0},        // keypad_centre
    {15, 15, 0, 0},        // back_tab (already shifted)
};
static_assert(sizeof scan_codes / sizeof scan_codes[0] == back_tab + 1);

// Final letters 'A' to 'Z' after ESC [ or ESC O (xterm, Linux console, rxvt, tmux, screen).
constexpr KeyId letter_keys[26] = {
    up, down, right, left, keypad_centre, end, keypad_centre, home,  // A B C D E F G H
    no_key, no_key, no_key, no_key, no_key, no_key, no_key,          // I J K L M N O
    f1, f2, f3, f4,                                                  // P Q R S
    no_key, no_key, no_key, no_key, no_key, no_key,                  // T U V W X Y
    back_tab,                                                        // Z
};

// rxvt's lower-case finals 'a' to 'd': shifted arrows after ESC [, Ctrl arrows after ESC O.
constexpr KeyId rxvt_arrow_keys[4] = {up, down, right, left};

// The number n of ESC [ n ~ (and of rxvt's ESC [ n $, ^ and @).
constexpr KeyId tilde_keys[25] = {
    no_key, home, insert, del, end, page_up, page_down, home, end,  // 0 to 8
    no_key, no_key, f1, f2, f3, f4, f5, no_key,                     // 9 to 16
    f6, f7, f8, f9, f10, no_key, f11, f12,                          // 17 to 24
};

// The Linux console's ESC [ [ A to E.
constexpr KeyId linux_function_keys[5] = {f1, f2, f3, f4, f5};

// The keypad in application mode, ESC O j to ESC O y, as a PC keypad with NumLock on.
constexpr char application_keypad[17] = "*+,-./0123456789";

// Alt with a letter: the PC scan code of the letter's key, 'a' to 'z'.
constexpr std::uint8_t alt_letter_scan_codes[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a to m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n to z
};

// Alt with a digit, '0' to '9' (the top row runs 1 to 9, then 0).
constexpr std::uint8_t alt_digit_scan_codes[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8, which the PC lacks).
constexpr int shift_modifier = 2;
constexpr int ctrl_modifier = 5;
constexpr int ctrl_shift_modifier = 6;

constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }
constexpr Key ordinary(std::uint8_t code) { return Key{code, 0}; }
constexpr Key unknown_key = extended(unknown_scan_code);

Key modified_key(KeyId key, int modifier) {
    if (key == no_key || modifier < 1 || modifier > 16) return unknown_key;
    const int bits = modifier - 1;
    const ScanCodes& codes = scan_codes[key];
    const std::uint8_t scan = (bits & 2)   ? codes.alt
                              : (bits & 4) ? codes.ctrl
                              : (bits & 1) ? codes.shift
                                           : codes.plain;
    return scan != 0 ? extended(scan) : unknown_key;
}

// The Alt form of an extended key, by its scan code; unknown where the PC has none.
Key with_alt(Key key) {
    for (const ScanCodes& codes : scan_codes) {
        if (codes.alt != 0 && (key.scan == codes.plain || key.scan == codes.shift || key.scan == codes.ctrl))
            return extended(codes.alt);
    }
    return unknown_key;
}

// A byte typed with Alt, as it arrives: after an ESC.
Key alt_key(std::uint8_t byte) {
    if (byte >= 'a' && byte <= 'z') return extended(alt_letter_scan_codes[byte - 'a']);
    if (byte >= 'A' && byte <= 'Z') return extended(alt_letter_scan_codes[byte - 'A']);
    if (byte >= '0' && byte <= '9') return extended(alt_digit_scan_codes[byte - '0']);
    switch (byte) {
        case '-': return extended(130);
        case '=': return extended(131);
        // The punctuation keys give the scan code of their key, as Alt does on a PC.
        case '[': return extended(26);
        case ']': return extended(27);
        case ';': return extended(39);
        case '\'': return extended(40);
        case '`': return extended(41);
        case '\\': return extended(43);
        case ',': return extended(51);
        case '.': return extended(52);
        case '/': return extended(53);
        case 8:
        case 127: return extended(14);   // Backspace
        case 13:
        case 10: return extended(28);    // Enter
        case 9: return extended(165);    // Tab
        default: return unknown_key;
    }
}

Key ordinary_key(std::uint8_t byte) {
    switch (byte) {
        case 0: return extended(3);  // Ctrl-@ (Ctrl-Space)
        case 10:
        case 13: return ordinary(13);
        case 8:
        case 127: return ordinary(8);
        default: return ordinary(byte);
    }
}

// UTF-8: how long the character that `lead` begins is, or 0 when it begins none.
int utf8_length(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` continues the `have` bytes of a character at `start`. The second byte's range
// depends on the lead, which rules out over-long forms, surrogates and values past U+10FFFF.
bool utf8_continues(const std::uint8_t* start, int have, std::uint8_t byte) {
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (have == 1) {
        switch (start[0]) {
            case 0xE0: low = 0xA0; break;
            case 0xED: high = 0x9F; break;
            case 0xF0: low = 0x90; break;
            case 0xF4: high = 0x8F; break;
            default: break;
        }
    }
    return byte >= low && byte <= high;
}

char32_t utf8_value(const std::uint8_t* start, int length) {
    static constexpr std::uint8_t lead_bits[5] = {0, 0, 0x1F, 0x0F, 0x07};
    char32_t value = start[0] & lead_bits[length];
    for (int i = 1; i < length; ++i) value = (value << 6) | (start[i] & 0x3F);
    return value;
}

Key character_key(char32_t character) {
    const int code = unicode_to_cp437(character);
    return code > 127 ? ordinary(static_cast<std::uint8_t>(code)) : ordinary(unmappable_character_code);
}

// The keys of one step, written in order.
struct Output {
    Key* keys;
    int count;
    void add(Key key) { keys[count++] = key; }
};

void clear(KeyDecoder& decoder) {
    decoder.held_length = 0;
    decoder.held_overflow = 0;
    decoder.waited_ms = 0;
    decoder.alt_prefix = false;
}

void hold(KeyDecoder& decoder, std::uint8_t byte) {
    if (decoder.held_length < held_capacity) {
        decoder.held[decoder.held_length++] = byte;
    } else {
        ++decoder.held_overflow;
    }
}

bool in_control_sequence(const KeyDecoder& decoder) {
    return decoder.held_length >= 2 && decoder.held[0] == esc &&
           (decoder.held[1] == '[' || decoder.held[1] == 'O');
}

// The keys that a sequence cut short stands for, and the decoder emptied. An ESC that came
// before it, which would have made it an Alt key, is an Esc key of its own.
void give_up(KeyDecoder& decoder, Output& out) {
    if (decoder.alt_prefix) out.add(ordinary(esc));
    Key key = unknown_key;
    if (decoder.held[0] != esc) {
        key = ordinary(unmappable_character_code);  // a UTF-8 character broken off
    } else if (decoder.held_length == 1) {
        key = ordinary(esc);
    } else if (decoder.held_length == 2 && in_control_sequence(decoder)) {
        key = alt_key(decoder.held[1]);  // ESC [ or ESC O alone: Alt with that character
    }
    out.add(key);
    clear(decoder);
}

// The parameters of a control sequence: at most two decimal numbers separated by ';'.
// A missing number is -1. Anything else (private markers, sub-parameters, intermediate
// bytes, too many numbers, bytes lost to overflow) makes them unusable: no known key has it.
struct Parameters {
    bool usable;
    int count;
    int values[2];
};

Parameters read_parameters(const KeyDecoder& decoder) {
    Parameters parameters{decoder.held_overflow == 0, 0, {-1, -1}};
    int current = -1;
    for (int i = 2; i < decoder.held_length && parameters.usable; ++i) {
        const std::uint8_t byte = decoder.held[i];
        if (byte >= '0' && byte <= '9') {
            if (current < 0) current = 0;
            if (current < 100000) current = current * 10 + (byte - '0');
        } else if (byte == ';' && parameters.count < 1) {
            parameters.values[parameters.count++] = current;
            current = -1;
        } else {
            parameters.usable = false;
        }
    }
    if (decoder.held_length > 2) parameters.values[parameters.count++] = current;
    return parameters;
}

// A missing modifier means none.
int modifier_or_none(int value) { return value < 0 ? 1 : value; }

// The modifier of a key named by a final letter: none, "m", or "1;m".
int letter_modifier(const Parameters& parameters) {
    if (parameters.count == 0) return 1;
    if (parameters.count == 1) return modifier_or_none(parameters.values[0]);
    if (parameters.values[0] == -1 || parameters.values[0] == 1) {
        return modifier_or_none(parameters.values[1]);
    }
    return 0;  // no key
}

// ESC [ n ~ with an optional ";m", and rxvt's ESC [ n $ / ^ / @ (Shift, Ctrl, Ctrl+Shift).
Key numbered_key(const Parameters& parameters, std::uint8_t final_byte) {
    const int number = parameters.values[0];
    if (parameters.count == 0 || number < 0 || number >= 25) return unknown_key;
    int modifier = 1;
    switch (final_byte) {
        case '~':
            if (parameters.count == 2) modifier = modifier_or_none(parameters.values[1]);
            break;
        case '$': modifier = shift_modifier; break;
        case '^': modifier = ctrl_modifier; break;
        default: modifier = ctrl_shift_modifier; break;  // '@'
    }
    if (final_byte != '~' && parameters.count != 1) return unknown_key;
    return modified_key(tilde_keys[number], modifier);
}

// The key of a complete ESC [ or ESC O sequence ending in `final_byte`.
Key plain_sequence_key(const KeyDecoder& decoder, std::uint8_t final_byte) {
    const Parameters parameters = read_parameters(decoder);
    if (!parameters.usable) return unknown_key;
    const bool csi = decoder.held[1] == '[';

    if (!csi && final_byte == 'M') return ordinary(13);  // keypad Enter
    if (!csi && final_byte >= 'j' && final_byte <= 'y') {
        return ordinary(static_cast<std::uint8_t>(application_keypad[final_byte - 'j']));
    }
    if (final_byte >= 'A' && final_byte <= 'Z') {
        return modified_key(letter_keys[final_byte - 'A'], letter_modifier(parameters));
    }
    if (final_byte >= 'a' && final_byte <= 'd' && parameters.count == 0) {
        return modified_key(rxvt_arrow_keys[final_byte - 'a'], csi ? shift_modifier : ctrl_modifier);
    }
    if (csi && (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@')) {
        return numbered_key(parameters, final_byte);
    }
    return unknown_key;
}

// The key of a complete sequence, with Alt where an ESC came before it (rxvt and screen send
// Alt with a cursor or function key that way: Alt-Up is ESC ESC [ A).
Key sequence_key(const KeyDecoder& decoder, std::uint8_t final_byte) {
    const Key key = plain_sequence_key(decoder, final_byte);
    if (!decoder.alt_prefix) return key;
    if (key.code != 0) return alt_key(key.code);  // keypad Enter or a keypad character
    return with_alt(key);
}

// Whether `byte` ends the control sequence held. Besides the usual finals, '$' right after a
// number ends one: rxvt marks Shift that way (ESC [ 2 $ is Shift-Ins), although '$' is an
// intermediate byte in the standard grammar and would leave the sequence waiting.
bool ends_sequence(const KeyDecoder& decoder, std::uint8_t byte) {
    if (byte >= 0x40 && byte <= 0x7E) return true;
    if (byte != '$' || decoder.held[1] != '[' || decoder.held_length < 3) return false;
    if (decoder.held_overflow != 0) return false;
    for (int i = 2; i < decoder.held_length; ++i) {
        if (decoder.held[i] < '0' || decoder.held[i] > '9') return false;
    }
    return true;
}

// A byte with nothing held.
void start(KeyDecoder& decoder, std::uint8_t byte, Output& out) {
    if (byte == esc || (byte >= 0x80 && decoder.utf8 && utf8_length(byte) > 0)) {
        hold(decoder, byte);
    } else if (byte >= 0x80 && decoder.utf8) {
        out.add(ordinary(unmappable_character_code));  // stray or invalid byte
    } else {
        out.add(ordinary_key(byte));
    }
}

// A byte after a lone held ESC.
void after_escape(KeyDecoder& decoder, std::uint8_t byte, Output& out) {
    if (byte == esc) {
        // ESC ESC may begin Alt with a cursor or function key. An ESC before that is an Esc key.
        if (decoder.alt_prefix) out.add(ordinary(esc));
        decoder.alt_prefix = true;
        return;
    }
    if (decoder.alt_prefix && byte != '[' && byte != 'O') {
        out.add(ordinary(esc));  // not a sequence after all: the first ESC was the Esc key
        decoder.alt_prefix = false;
    }
    if (byte == '[' || byte == 'O' || (byte >= 0x80 && decoder.utf8 && utf8_length(byte) > 0)) {
        hold(decoder, byte);
    } else {
        out.add(alt_key(byte));
        clear(decoder);
    }
}

// A byte inside ESC [ ... or ESC O ...
void in_sequence(KeyDecoder& decoder, std::uint8_t byte, Output& out) {
    if (byte < 0x20 || byte >= 0x7F) {
        // Cannot continue a sequence (an ESC among them): the part so far is one key, and the
        // byte starts afresh.
        give_up(decoder, out);
        start(decoder, byte, out);
        return;
    }
    const bool csi = decoder.held[1] == '[';
    if (csi && decoder.held_length == 3 && decoder.held[2] == '[') {
        // The Linux console's function keys, ESC [ [ A to E: the byte after the second '[' is
        // the final, whatever it is.
        out.add(byte >= 'A' && byte <= 'E' ? modified_key(linux_function_keys[byte - 'A'], 1)
                                           : unknown_key);
        clear(decoder);
    } else if (csi && decoder.held_length == 2 && byte == '[') {
        hold(decoder, byte);
    } else if (ends_sequence(decoder, byte)) {
        out.add(sequence_key(decoder, byte));
        clear(decoder);
    } else {
        hold(decoder, byte);  // parameter or intermediate byte; past the buffer only counted
    }
}

// A byte continuing a held UTF-8 character that begins at held[start_index]. A complete
// character is one key: itself, or after an ESC (Alt with it) an unknown extended key.
void in_character(KeyDecoder& decoder, int start_index, std::uint8_t byte, Output& out) {
    const std::uint8_t* character = decoder.held + start_index;
    const int have = decoder.held_length - start_index;
    if (!utf8_continues(character, have, byte)) {
        give_up(decoder, out);
        start(decoder, byte, out);
        return;
    }
    hold(decoder, byte);
    const int length = utf8_length(character[0]);
    if (have + 1 == length) {
        out.add(start_index == 0 ? character_key(utf8_value(character, length)) : unknown_key);
        clear(decoder);
    }
}

void decode(KeyDecoder& decoder, std::uint8_t byte, Output& out) {
    if (decoder.held_length == 0) {
        start(decoder, byte, out);
    } else if (decoder.held[0] != esc) {
        in_character(decoder, 0, byte, out);
    } else if (decoder.held_length == 1) {
        after_escape(decoder, byte, out);
    } else if (in_control_sequence(decoder)) {
        in_sequence(decoder, byte, out);
    } else {
        in_character(decoder, 1, byte, out);  // ESC and a UTF-8 character: Alt with it
    }
}

void add_wait(KeyDecoder& decoder, int elapsed_ms) {
    constexpr int longest_wait = 1 << 30;  // far past any delay; keeps the sum from overflowing
    if (elapsed_ms <= 0) return;
    decoder.waited_ms = elapsed_ms >= longest_wait - decoder.waited_ms ? longest_wait
                                                                        : decoder.waited_ms + elapsed_ms;
}

}  // namespace

int decode_byte(KeyDecoder& decoder, std::uint8_t byte, int elapsed_ms, Key out[max_keys_per_step]) {
    Output output{out, 0};
    if (decoder.held_length > 0) {
        add_wait(decoder, elapsed_ms);
        // A byte in the same burst (no time elapsed) always belongs to the sequence, so that a
        // delay of 0 still lets sequences through.
        if (decoder.waited_ms > 0 && decoder.waited_ms >= decoder.escape_delay_ms) {
            give_up(decoder, output);
        }
    }
    decode(decoder, byte, output);
    decoder.waited_ms = 0;
    return output.count;
}

int decode_silence(KeyDecoder& decoder, int elapsed_ms, Key out[max_keys_per_step]) {
    if (decoder.held_length == 0) return 0;
    add_wait(decoder, elapsed_ms);
    if (decoder.waited_ms < decoder.escape_delay_ms) return 0;
    Output output{out, 0};
    give_up(decoder, output);
    return output.count;
}

bool decoder_holds_partial(const KeyDecoder& decoder) { return decoder.held_length > 0; }

int escape_delay_from(const char* escdelay_value) {
    constexpr int longest_delay_ms = 10000;
    if (escdelay_value == nullptr || *escdelay_value == '\0') return default_escape_delay_ms;
    int value = 0;
    for (const char* digit = escdelay_value; *digit != '\0'; ++digit) {
        if (*digit < '0' || *digit > '9') return default_escape_delay_ms;
        value = value * 10 + (*digit - '0');
        if (value > longest_delay_ms) return default_escape_delay_ms;
    }
    return value;
}

}  // namespace platform
