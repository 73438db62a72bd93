// Turns the bytes a terminal sends into the keys a PC keyboard delivers: ordinary codes, and
// extended keys (code 0 with a PC scan code) for everything that arrives as an escape sequence.
//
// A pure unit: bytes and the time between them go in, keys come out. No system calls, so every
// terminal's sequences and the lone-Esc timing can be tested from a table.
#pragma once

#include <cstdint>

namespace platform {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key. Curses
// waits a full second; sequences from a terminal arrive in one burst, far inside this. The
// ESCDELAY environment variable overrides it, in milliseconds, as it does for curses programs.
inline constexpr int default_escape_delay_ms = 25;

// Second code of an extended key that has no PC scan code (an unknown escape sequence).
inline constexpr std::uint8_t unknown_scan_code = 0xFF;

// Code of a typed character that code page 437 cannot show (an ordinary key above 127).
inline constexpr std::uint8_t unmappable_character_code = 0xFF;

// A key: code != 0 is an ordinary key (its `scan` is 0); code == 0 is an extended key and `scan`
// its second code.
struct Key {
    std::uint8_t code;
    std::uint8_t scan;
    friend bool operator==(const Key&, const Key&) = default;
};

// Decoding state between bytes: a sequence that has begun and not yet ended.
struct KeyDecoder {
    bool utf8 = true;                              // multi-byte characters are UTF-8
    int escape_delay_ms = default_escape_delay_ms;
    std::uint8_t held[32] = {};                    // bytes of the unfinished sequence
    int held_length = 0;
    int held_overflow = 0;                         // bytes of an over-long sequence not kept
    int waited_ms = 0;                             // time the held sequence has waited so far
    bool alt_prefix = false;                       // an ESC came before the held ESC (Alt)
};

// At most this many keys come out of one step.
inline constexpr int max_keys_per_step = 4;

// Feeds one byte that arrived `elapsed_ms` after the previous byte (or after the previous
// decode_silence). Writes the keys it completes to `out`, in order, and returns their number.
// A held sequence that has waited the escape delay by then is given up before the byte is
// decoded; a byte that arrives with no time elapsed always continues it, even with a delay of 0.
int decode_byte(KeyDecoder& decoder, std::uint8_t byte, int elapsed_ms,
                Key out[max_keys_per_step]);

// Reports that no byte has arrived for `elapsed_ms` since the previous byte or decode_silence
// (the waits add up). A held sequence that has waited the escape delay is given up: a lone Esc
// becomes the Esc key, an escape sequence one extended key, a broken-off UTF-8 character the
// unmappable character code; an ESC that came before a sequence (Alt) is one more Esc key. Returns the number of keys written to `out`.
int decode_silence(KeyDecoder& decoder, int elapsed_ms, Key out[max_keys_per_step]);

// Whether the decoder holds the beginning of a sequence (so a caller should wait at most the
// escape delay for more bytes before calling decode_silence).
bool decoder_holds_partial(const KeyDecoder& decoder);

// The escape delay from the ESCDELAY value given (null or not a number: the default).
int escape_delay_from(const char* escdelay_value);

}  // namespace platform
