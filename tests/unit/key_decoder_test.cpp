/*
 * Feeds terminal byte sequences to the key decoder and compares the keys that come out. Most tests
 * go through tables of bytes and expected keys: decode_burst gives each case a fresh decoder,
 * sends the bytes with no time between them, then reports a pause that must flush whatever is
 * still held. The timing tests keep one decoder across calls and pass the elapsed milliseconds
 * themselves, so no real clock is involved. An extended key has code 0 and carries its meaning in
 * the scan code, while an ordinary key has its character code and scan code 0.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
// Lets failures show keys as {code,scan}.
void PrintTo(const Key& key, std::ostream* out) {
    *out << '{' << int(key.code) << ',' << int(key.scan) << '}';
}
}  // namespace platform

namespace {

using platform::decode_byte;
using platform::decode_silence;
using platform::Key;
using platform::KeyDecoder;
using platform::max_keys_per_step;
using Keys = std::vector<Key>;

using namespace std::string_literals;
using namespace std::string_view_literals;

// Stands for a complete or abandoned sequence that matches no key. Its code is 0, so a menu cannot
// take it for a typed character.
constexpr Key unknown{0, platform::unknown_scan_code};
// Stands for a character with no usable code, or for broken UTF-8. It has the form of an ordinary
// key, with scan code 0.
constexpr Key unmappable{platform::unmappable_character_code, 0};
constexpr Key esc{27, 0};
// Extended key by scan code: ext(72) is Up, ext(59) is F1.
constexpr Key ext(int scan) { return Key{0, static_cast<std::uint8_t>(scan)}; }
// The cast keeps codes above 127, such as 130 for é, positive when they are compared.
constexpr Key key(int code) { return Key{static_cast<std::uint8_t>(code), 0}; }

// Returns void because the fatal ASSERT macros require it. The count is checked before the array
// is read; if it is out of range, append returns without adding anything and its caller carries
// on.
void append(Keys& keys, const Key* out, int count) {
    ASSERT_GE(count, 0);
    ASSERT_LE(count, max_keys_per_step);
    keys.insert(keys.end(), out, out + count);
}

// The elapsed time is reported before each byte, not once for the whole string, so a non-zero
// value belongs with a single byte; the default of 0 makes a burst. One byte may yield no key or
// several, and they are copied out before the next step reuses the array.
Keys feed_bytes(KeyDecoder& decoder, std::string_view bytes, int elapsed_ms = 0) {
    Keys keys;
    Key out[max_keys_per_step];
    for (char byte : bytes) {
        append(keys, out, decode_byte(decoder, static_cast<std::uint8_t>(byte), elapsed_ms, out));
    }
    return keys;
}

// Reports one stretch of time without input. The decoder adds it to the waiting already done since
// the last byte.
Keys silence(KeyDecoder& decoder, int elapsed_ms) {
    Keys keys;
    Key out[max_keys_per_step];
    append(keys, out, decode_silence(decoder, elapsed_ms, out));
    return keys;
}

// The bytes as a terminal sends them, in one burst, then a pause as long as the escape delay.
Keys decode_burst(std::string_view bytes, bool utf8 = true) {
    KeyDecoder decoder;
    decoder.utf8 = utf8;
    Keys keys = feed_bytes(decoder, bytes);
    // The pause equals the delay exactly, which is enough to end anything partial, as the check
    // for held bytes below confirms.
    const Keys rest = silence(decoder, decoder.escape_delay_ms);
    keys.insert(keys.end(), rest.begin(), rest.end());
    EXPECT_FALSE(platform::decoder_holds_partial(decoder)) << "still holding after the pause";
    return keys;
}

// The bytes are a std::string rather than a pointer so that a case can contain a zero byte, as
// "\x1b\0"s does.
struct Case {
    std::string bytes;
    Keys keys;
};

std::string printable(std::string_view bytes) {
    std::string text;
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control codes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x1B) {
            text += "ESC ";
        } else if (byte < 0x20 || byte >= 0x7F) {
            text += "\\x" + std::to_string(byte) + " ";
        } else {
            text += c;
        }
    }
    return text;
}

// The trace names the failing case by its bytes, and since the expectation is not fatal, the cases
// after it still run.
void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        EXPECT_EQ(decode_burst(c.bytes), c.keys);
    }
}

// Escape sequences of each terminal family; every one of them is exactly one extended key.
const std::vector<Case> xterm_sequences = {
    {"\x1b[A", {ext(72)}},   {"\x1b[B", {ext(80)}},   {"\x1b[C", {ext(77)}},
    {"\x1b[D", {ext(75)}},   {"\x1b[H", {ext(71)}},   {"\x1b[F", {ext(79)}},
    {"\x1bOA", {ext(72)}},   {"\x1bOB", {ext(80)}},   {"\x1bOC", {ext(77)}},
    {"\x1bOD", {ext(75)}},   {"\x1bOH", {ext(71)}},   {"\x1bOF", {ext(79)}},
    {"\x1bOP", {ext(59)}},   {"\x1bOQ", {ext(60)}},   {"\x1bOR", {ext(61)}},
    {"\x1bOS", {ext(62)}},   {"\x1b[15~", {ext(63)}}, {"\x1b[17~", {ext(64)}},
    {"\x1b[18~", {ext(65)}}, {"\x1b[19~", {ext(66)}}, {"\x1b[20~", {ext(67)}},
    {"\x1b[21~", {ext(68)}}, {"\x1b[23~", {ext(133)}}, {"\x1b[24~", {ext(134)}},
    {"\x1b[2~", {ext(82)}},  {"\x1b[3~", {ext(83)}},  {"\x1b[5~", {ext(73)}},
    {"\x1b[6~", {ext(81)}},  {"\x1b[E", {ext(76)}},   {"\x1b[G", {ext(76)}},
    {"\x1bOE", {ext(76)}},   {"\x1b[Z", {ext(15)}},
};

// xterm's modifier parameter: 2 Shift, 3 Alt, 5 Ctrl.
const std::vector<Case> xterm_modified_sequences = {
    // Ctrl on the cursor keys
    {"\x1b[1;5D", {ext(115)}}, {"\x1b[1;5C", {ext(116)}}, {"\x1b[1;5F", {ext(117)}},
    {"\x1b[6;5~", {ext(118)}}, {"\x1b[1;5H", {ext(119)}}, {"\x1b[5;5~", {ext(132)}},
    {"\x1b[1;5A", {ext(141)}}, {"\x1b[1;5B", {ext(145)}}, {"\x1b[2;5~", {ext(146)}},
    {"\x1b[3;5~", {ext(147)}},
    // Alt on the cursor keys
    {"\x1b[1;3H", {ext(151)}}, {"\x1b[1;3A", {ext(152)}}, {"\x1b[5;3~", {ext(153)}},
    {"\x1b[1;3D", {ext(155)}}, {"\x1b[1;3C", {ext(157)}}, {"\x1b[1;3F", {ext(159)}},
    {"\x1b[1;3B", {ext(160)}}, {"\x1b[6;3~", {ext(161)}}, {"\x1b[2;3~", {ext(162)}},
    {"\x1b[3;3~", {ext(163)}},
    // Shift on the cursor keys: their plain codes
    {"\x1b[1;2A", {ext(72)}}, {"\x1b[1;2D", {ext(75)}}, {"\x1b[1;2H", {ext(71)}},
    {"\x1b[1;2F", {ext(79)}}, {"\x1b[5;2~", {ext(73)}}, {"\x1b[3;2~", {ext(83)}},
    // Function keys
    {"\x1b[1;2P", {ext(84)}},   {"\x1bO1;2P", {ext(84)}},  {"\x1bO2Q", {ext(85)}},
    {"\x1bO5A", {ext(141)}},
    {"\x1b[1;2S", {ext(87)}},   {"\x1b[15;2~", {ext(88)}}, {"\x1b[21;2~", {ext(93)}},
    {"\x1b[1;5P", {ext(94)}},   {"\x1b[17;5~", {ext(99)}}, {"\x1b[21;5~", {ext(103)}},
    {"\x1b[1;3P", {ext(104)}},  {"\x1b[18;3~", {ext(110)}}, {"\x1b[21;3~", {ext(113)}},
    {"\x1b[23;2~", {ext(135)}}, {"\x1b[24;2~", {ext(136)}}, {"\x1b[23;5~", {ext(137)}},
    {"\x1b[24;5~", {ext(138)}}, {"\x1b[23;3~", {ext(139)}}, {"\x1b[24;3~", {ext(140)}},
    // Combinations: Alt before Ctrl before Shift; an explicit 1 is no modifier
    {"\x1b[1;6C", {ext(116)}},  {"\x1b[1;7A", {ext(152)}}, {"\x1b[1;1A", {ext(72)}},
    {"\x1b[3;1~", {ext(83)}},
};

// The console sends F1 to F5 as ESC [ [ and a letter. The second '[' must therefore not end the
// sequence, or the letter after it would come out as a typed key.
const std::vector<Case> linux_console_sequences = {
    {"\x1b[1~", {ext(71)}},  {"\x1b[4~", {ext(79)}},  {"\x1b[[A", {ext(59)}},
    {"\x1b[[B", {ext(60)}},  {"\x1b[[C", {ext(61)}},  {"\x1b[[D", {ext(62)}},
    {"\x1b[[E", {ext(63)}},  {"\x1b[G", {ext(76)}},
};

// Case matters here: ESC [ a is Shift-Up and gives the plain code 72, while ESC O a is Ctrl-Up and
// gives 141. '$' normally comes before a final byte in a control sequence, but after a number it
// has to end one. '@' gives the Ctrl code, as in ESC [ 3 @ and 147, because Ctrl is preferred to
// Shift.
const std::vector<Case> rxvt_sequences = {
    {"\x1b[7~", {ext(71)}},   {"\x1b[8~", {ext(79)}},   {"\x1b[11~", {ext(59)}},
    {"\x1b[12~", {ext(60)}},  {"\x1b[13~", {ext(61)}},  {"\x1b[14~", {ext(62)}},
    {"\x1b[a", {ext(72)}},    {"\x1b[b", {ext(80)}},    {"\x1b[c", {ext(77)}},
    {"\x1b[d", {ext(75)}},    {"\x1bOa", {ext(141)}},   {"\x1bOb", {ext(145)}},
    {"\x1bOc", {ext(116)}},   {"\x1bOd", {ext(115)}},
    // Modifier finals: '$' Shift, '^' Ctrl, '@' Ctrl+Shift
    {"\x1b[2$", {ext(82)}},   {"\x1b[3$", {ext(83)}},   {"\x1b[7$", {ext(71)}},
    {"\x1b[23$", {ext(135)}}, {"\x1b[24$", {ext(136)}}, {"\x1b[2^", {ext(146)}},
    {"\x1b[3^", {ext(147)}},  {"\x1b[5^", {ext(132)}},  {"\x1b[6^", {ext(118)}},
    {"\x1b[7^", {ext(119)}},  {"\x1b[8^", {ext(117)}},  {"\x1b[11^", {ext(94)}},
    {"\x1b[24^", {ext(138)}}, {"\x1b[3@", {ext(147)}},  {"\x1b[11@", {ext(94)}},
};

// Both forms of Home, ESC [ 1 ~ and ESC O H, must give 71.
const std::vector<Case> tmux_screen_sequences = {
    {"\x1b[1~", {ext(71)}}, {"\x1b[4~", {ext(79)}}, {"\x1bOA", {ext(72)}},
    {"\x1bOD", {ext(75)}},  {"\x1bOH", {ext(71)}},  {"\x1bOP", {ext(59)}},
};

// Alt with a key arrives as ESC and the key.
std::vector<Case> alt_sequences() {
    // Letters and digits are added further down. ESC [ is not here because it is also an
    // introducer; it stands with the sequences cut short. A multi-byte character after ESC is
    // consumed whole and gives one unknown key, not one for each byte.
    std::vector<Case> cases = {
        {"\x1b-", {ext(130)}},   {"\x1b=", {ext(131)}},  {"\x1b\x7f", {ext(14)}},
        {"\x1b\b", {ext(14)}},   {"\x1b\r", {ext(28)}},  {"\x1b\t", {ext(165)}},
        {"\x1b]", {ext(27)}},
        {"\x1b;", {ext(39)}},    {"\x1b'", {ext(40)}},   {"\x1b`", {ext(41)}},
        {"\x1b\\", {ext(43)}},   {"\x1b,", {ext(51)}},   {"\x1b.", {ext(52)}},
        {"\x1b/", {ext(53)}},
        // anything else after ESC
        {"\x1b ", {unknown}},    {"\x1b!", {unknown}},   {"\x1b{", {unknown}},
        {"\x1b\x03", {unknown}}, {"\x1b\xc3\xa9", {unknown}},
        {"\x1b\xe2\x82\xac", {unknown}},                 {"\x1b\xa9", {unknown}},
        {"\x1b\0"s, {unknown}},
    };
    // The PC's scan codes of the letter keys, row by row, and of the digit row.
    static const std::string letters[] = {"qQ", "wW", "eE", "rR", "tT", "yY", "uU", "iI", "oO",
                                          "pP", "aA", "sS", "dD", "fF", "gG", "hH", "jJ", "kK",
                                          "lL", "zZ", "xX", "cC", "vV", "bB", "nN", "mM"};
    // Runs parallel to letters: entry 1 is "wW" and 17. The jumps from 25 to 30 and from 38 to 44
    // fall between the keyboard's rows.
    static const int letter_scans[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                       33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    // Upper and lower case give the same scan code. ESC O is among these cases although it also
    // introduces sequences; it becomes Alt-O, 24, only when decode_burst's pause shows that
    // nothing follows.
    for (int i = 0; i < 26; ++i) {
        for (char letter : letters[i]) cases.push_back({"\x1b"s + letter, {ext(letter_scans[i])}});
    }
    const std::string digits = "1234567890";
    // The digits follow the keyboard's order, so '1' gives 120 and '0', at index 9, gives 129.
    for (int i = 0; i < 10; ++i) cases.push_back({"\x1b"s + digits[i], {ext(120 + i)}});
    return cases;
}

// Complete control sequences that are no key the PC has.
const std::vector<Case> unknown_sequences = {
    {"\x1b[I", {unknown}},      {"\x1b[O", {unknown}},        {"\x1b[200~", {unknown}},
    {"\x1b[201~", {unknown}},   {"\x1b[1;2;3;4;5;6 x", {unknown}},
    {"\x1b[?1;2c", {unknown}},  {"\x1b[99~", {unknown}},      {"\x1b[9~", {unknown}},
    {"\x1b[>0;276;0c", {unknown}},                            {"\x1b[3;2;5~", {unknown}},
    {"\x1b[2;5$", {unknown}},   {"\x1b[1;99A", {unknown}},
    {"\x1b[2;5A", {unknown}},   {"\x1b[1;5Z", {unknown}},     {"\x1b[1:5A", {unknown}},
    {"\x1b[[Z", {unknown}},     {"\x1b[@", {unknown}},        {"\x1b[^", {unknown}},
    {"\x1bO~", {unknown}},      {"\x1bOe", {unknown}},
    {"\x1b[e", {unknown}},      {"\x1b[2 q", {unknown}},
};

// Sequences cut short by the pause that follows them.
const std::vector<Case> sequences_cut_short = {
    {"\x1b[", {ext(26)}},      // Alt-[
    {"\x1bO", {ext(24)}},      // Alt-O
    {"\x1b[1;", {unknown}},    {"\x1b[1", {unknown}},  {"\x1b[[", {unknown}},
    {"\x1bO1;", {unknown}},    {"\x1b[?", {unknown}},  {"\x1b[2 ", {unknown}},
    {"\x1b\xe2\x82", {unknown}},
};

// Read by the test that no sequence leaks an ordinary key, so a table belongs here only if each of
// its cases gives one key with code 0. The Alt cases are built by a function and added there
// separately.
const std::vector<const std::vector<Case>*> sequence_tables = {
    &xterm_sequences, &xterm_modified_sequences, &linux_console_sequences, &rxvt_sequences,
    &tmux_screen_sequences, &unknown_sequences, &sequences_cut_short,
};

TEST(KeyDecoderSequences, Xterm) { expect_cases(xterm_sequences); }
TEST(KeyDecoderSequences, XtermModifiers) { expect_cases(xterm_modified_sequences); }
TEST(KeyDecoderSequences, LinuxConsole) { expect_cases(linux_console_sequences); }
TEST(KeyDecoderSequences, Rxvt) { expect_cases(rxvt_sequences); }
TEST(KeyDecoderSequences, TmuxAndScreen) { expect_cases(tmux_screen_sequences); }
TEST(KeyDecoderSequences, AltWithAKey) { expect_cases(alt_sequences()); }
TEST(KeyDecoderSequences, UnknownSequencesAreOneUnknownKey) { expect_cases(unknown_sequences); }
// These depend on the pause at the end of decode_burst; without it the decoder would go on waiting
// for the rest.
TEST(KeyDecoderSequences, SequencesCutShortBySilence) { expect_cases(sequences_cut_short); }

// The keypad in application mode types what a PC keypad types with NumLock on.
TEST(KeyDecoderSequences, ApplicationKeypadGivesOrdinaryKeys) {
    // Each code is the final byte less 0x40: 'p' is 0x70 and gives 0x30, '0'; 'M' is 0x4D and
    // gives 13. They have a non-zero code, which keeps them out of sequence_tables.
    expect_cases({
        {"\x1bOM", {key(13)}},  {"\x1bOp", {key('0')}}, {"\x1bOq", {key('1')}},
        {"\x1bOx", {key('8')}}, {"\x1bOy", {key('9')}}, {"\x1bOj", {key('*')}},
        {"\x1bOk", {key('+')}}, {"\x1bOl", {key(',')}}, {"\x1bOm", {key('-')}},
        {"\x1bOn", {key('.')}}, {"\x1bOo", {key('/')}},
    });
}

// None of a sequence's bytes may come out as an ordinary key: the second code of Down is 'P' and
// a menu would take it as a hot key.
TEST(KeyDecoderSequences, NoSequenceLeaksAnOrdinaryKey) {
    std::vector<Case> all = alt_sequences();
    for (const auto* table : sequence_tables) all.insert(all.end(), table->begin(), table->end());
    for (const Case& c : all) {
        SCOPED_TRACE(printable(c.bytes));
        const Keys keys = decode_burst(c.bytes);
        // Fatal, because keys[0] on the next line would read an empty vector if nothing came out.
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].code, 0);
    }
}

// The same over every byte that can follow ESC, ESC [ and ESC O.
TEST(KeyDecoderSequences, EveryEscapePrefixGivesOneExtendedKey) {
    // Includes '[' and 'O', which the pause turns into Alt-[ and Alt-O, and UTF-8 lead bytes,
    // which the pause cuts short as one unknown key.
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x1B) continue;  // ESC ESC is two Esc keys
        const std::string bytes = std::string("\x1b") + static_cast<char>(byte);
        SCOPED_TRACE(printable(bytes));
        const Keys keys = decode_burst(bytes);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].code, 0);
    }
    for (std::string_view introducer : {"\x1b["sv, "\x1bO"sv}) {
        // Only printable bytes are tried. A control code or 0x7F cannot continue a sequence and
        // comes out as a key of its own: ESC [ 0x7F is Alt-[ and then Backspace.
        for (int byte = 0x20; byte <= 0x7E; ++byte) {
            // ESC O with 'M' or with 'j' to 'y' is the application keypad, whose keys are ordinary
            // ones and would fail the check for code 0.
            const bool keypad = introducer == "\x1bO" && (byte == 'M' || (byte >= 'j' && byte <= 'y'));
            if (keypad) continue;
            const std::string bytes = std::string(introducer) + static_cast<char>(byte);
            SCOPED_TRACE(printable(bytes));
            const Keys keys = decode_burst(bytes);
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].code, 0);
        }
    }
}

TEST(KeyDecoderSequences, TypingContinuesAfterASequence) {
    // The byte after a sequence shows that it ended where it should. If '$' or the letter after
    // ESC [ [ did not end it, the x would be swallowed or the whole would become unknown.
    expect_cases({
        {"\x1bOPq", {ext(59), key('q')}},
        {"\x1b[Bp\x1b[6~q", {ext(80), key('p'), ext(81), key('q')}},
        {"a\x1b[1;5Cb", {key('a'), ext(116), key('b')}},
        {"\x1b[2$x", {ext(82), key('x')}},
        {"\x1b[[Ax", {ext(59), key('x')}},
    });
}

TEST(KeyDecoderBytes, OrdinaryBytes) {
    // Terminals differ in what Enter and Backspace send, so 13 and 10 both give 13, and 127 and 8
    // both give 8. A zero byte becomes extended key 3, because an ordinary key with code 0 would
    // look like an extended one.
    expect_cases({
        {"\r", {key(13)}},    {"\n", {key(13)}},    {"\x7f", {key(8)}},  {"\b", {key(8)}},
        {"\x03", {key(3)}},   {"\t", {key(9)}},     {"\x01", {key(1)}},  {"\x1a", {key(26)}},
        {"\0"s, {ext(3)}},   {" ", {key(' ')}},    {"a", {key('a')}},   {"Z", {key('Z')}},
        {"~", {key('~')}},    {"P", {key('P')}},
        {"Ab3\r", {key('A'), key('b'), key('3'), key(13)}},
    });
}

TEST(KeyDecoderBytes, Utf8CharactersAreOneKey) {
    // The expected codes are those of code page 437: é is two bytes in UTF-8 and one key, 130. A
    // character outside the page still gives exactly one key, even when it takes four bytes.
    expect_cases({
        {"é", {key(130)}},             {"Ç", {key(128)}},
        {"ü", {key(129)}},             {"░", {key(176)}},
        {"€", {unmappable}},           {"Δ", {unmappable}},
        {"☺", {unmappable}},           // code 1, a control code as a key
        {"⌂", {unmappable}},           // code 127, Backspace's code as a key
        {"😀", {unmappable}},
        {"aéb", {key('a'), key(130), key('b')}},
    });
}

TEST(KeyDecoderBytes, BrokenUtf8) {
    // A valid beginning that is broken off counts once, however many bytes it had: E2 82 gives one
    // key. A byte that cannot follow its lead byte breaks it off at once and is judged again by
    // itself. After E0 the next byte must be at least A0, so E0 80 80 is a failed lead and two
    // stray bytes, three keys. The literal is split before a because a is a hex digit.
    expect_cases({
        {"\xa9", {unmappable}},                           // stray continuation byte
        {"\xff", {unmappable}},                           // never part of UTF-8
        {"\xc3" "a", {unmappable, key('a')}},             // broken off by another byte
        {"\xe2\x82" "a", {unmappable, key('a')}},
        {"\xc3\xc3\xa9", {unmappable, key(130)}},         // a new lead byte starts afresh
        {"\xc3\x1b[A", {unmappable, ext(72)}},            // broken off by ESC
        {"\xc3\r", {unmappable, key(13)}},
        {"\xc0\xaf", {unmappable, unmappable}},           // over-long '/'
        {"\xe0\x80\x80", {unmappable, unmappable, unmappable}},
        {"\xed\xa0\x80", {unmappable, unmappable, unmappable}},  // a surrogate
        {"\xf4\x90\x80\x80", {unmappable, unmappable, unmappable, unmappable}},
        {"\xe2\x82", {unmappable}},                       // broken off by silence
    });
}

TEST(KeyDecoderBytes, WithoutUtf8HighBytesAreKeysOfTheirOwn) {
    // With UTF-8 off there is nothing to assemble, so C3 A9 is two keys at once. After ESC such a
    // byte is still Alt with an unknown key.
    EXPECT_EQ(decode_burst("\xe9", false), (Keys{key(0xE9)}));
    EXPECT_EQ(decode_burst("\xc3\xa9", false), (Keys{key(0xC3), key(0xA9)}));
    EXPECT_EQ(decode_burst("\x1b\xe9", false), (Keys{unknown}));
}

// One decoder lives through the whole test, so bytes held and time waited carry over from call to
// call.
class KeyDecoderTiming : public ::testing::Test {
protected:
    KeyDecoder decoder;
    // Initialised from decoder, so it must be declared after it. It is a copy: changing the
    // decoder's delay later does not change it.
    int delay = decoder.escape_delay_ms;
};

TEST_F(KeyDecoderTiming, LetterJustInsideTheDelayIsAlt) {
    EXPECT_TRUE(feed_bytes(decoder, "\x1b").empty());
    // A wait shorter than the delay keeps ESC and the letter together, here as Alt-Q, scan code
    // 16.
    EXPECT_EQ(feed_bytes(decoder, "q", delay - 1), (Keys{ext(16)}));
    EXPECT_FALSE(platform::decoder_holds_partial(decoder));
}

TEST_F(KeyDecoderTiming, LetterAtTheDelayIsEscThenTheLetter) {
    EXPECT_TRUE(feed_bytes(decoder, "\x1b").empty());
    // The delay itself already counts as expired. The held Esc is given up first and then the
    // letter is decoded, so one byte yields two keys in the order they were typed.
    EXPECT_EQ(feed_bytes(decoder, "q", delay), (Keys{esc, key('q')}));
    EXPECT_FALSE(platform::decoder_holds_partial(decoder));
}

TEST_F(KeyDecoderTiming, LoneEscAfterSilence) {
    EXPECT_TRUE(feed_bytes(decoder, "\x1b").empty());
    EXPECT_TRUE(platform::decoder_holds_partial(decoder));
    EXPECT_TRUE(silence(decoder, delay - 1).empty());
    EXPECT_TRUE(platform::decoder_holds_partial(decoder));
    EXPECT_EQ(silence(decoder, 1), (Keys{esc}));  // the waits add up
    EXPECT_FALSE(platform::decoder_holds_partial(decoder));
    // The Esc has been delivered, so further silence must not deliver it again.
    EXPECT_TRUE(silence(decoder, delay).empty());
    EXPECT_EQ(feed_bytes(decoder, "q"), (Keys{key('q')}));
}

TEST_F(KeyDecoderTiming, SilenceAndTheLateByteAddUp) {
    feed_bytes(decoder, "\x1b");
    EXPECT_TRUE(silence(decoder, delay - 2).empty());
    // delay - 2 of silence and 2 more before the byte reach the delay exactly. Counting just the
    // byte's own wait would have made this Alt-Q.
    EXPECT_EQ(feed_bytes(decoder, "q", 2), (Keys{esc, key('q')}));
}

TEST_F(KeyDecoderTiming, WaitingStartsAgainWithEveryByte) {
    // The three waits together are far longer than the delay, but each is one millisecond short of
    // it and the count restarts with each byte, so ESC [ 1 ~ is still Home.
    feed_bytes(decoder, "\x1b", 0);
    feed_bytes(decoder, "[", delay - 1);
    feed_bytes(decoder, "1", delay - 1);
    EXPECT_EQ(feed_bytes(decoder, "~", delay - 1), (Keys{ext(71)}));
}

TEST_F(KeyDecoderTiming, LateByteEndsAPartialSequence) {
    feed_bytes(decoder, "\x1bO");
    // The partial sequence is settled before the late byte is looked at: ESC O becomes Alt-O, and
    // P is then an ordinary key rather than the end of F1.
    EXPECT_EQ(feed_bytes(decoder, "P", delay), (Keys{ext(24), key('P')}));
    feed_bytes(decoder, "\x1b[1;");
    EXPECT_EQ(feed_bytes(decoder, "5", delay), (Keys{unknown, key('5')}));
    feed_bytes(decoder, "\xc3");
    // The delay applies to an unfinished character too. The lead byte is given up, which leaves A9
    // a stray continuation byte: two unmappable keys instead of one é.
    EXPECT_EQ(feed_bytes(decoder, "\xa9", delay), (Keys{unmappable, unmappable}));
}

// rxvt and screen send Alt with a cursor or function key as ESC and the key's sequence; any other
// ESC before an ESC is an Esc key of its own.
TEST_F(KeyDecoderTiming, EscEsc) {
    // No key comes out yet, because the next bytes decide whether the first ESC is a key or means
    // Alt.
    EXPECT_EQ(feed_bytes(decoder, "\x1b\x1b"), (Keys{}));
    EXPECT_TRUE(platform::decoder_holds_partial(decoder));
    EXPECT_EQ(silence(decoder, delay), (Keys{esc, esc}));
    // decode_burst makes its own decoder, so these lines neither use nor disturb the fixture's.
    EXPECT_EQ(decode_burst("\x1b\x1b[A"), (Keys{ext(152)}));       // Alt-Up
    EXPECT_EQ(decode_burst("\x1b\x1b[6~"), (Keys{ext(161)}));      // Alt-PgDn
    EXPECT_EQ(decode_burst("\x1b\x1bOP"), (Keys{ext(104)}));       // Alt-F1
    EXPECT_EQ(decode_burst("\x1b\x1b[1;5A"), (Keys{ext(152)}));    // Alt-Ctrl-Up: Alt wins
    EXPECT_EQ(decode_burst("\x1b\x1bOM"), (Keys{ext(28)}));        // Alt-keypad Enter
    EXPECT_EQ(decode_burst("\x1b\x1b[Z"), (Keys{unknown}));        // Alt-Shift-Tab: no code
    // ESC q is Alt-Q and not a cursor or function key's sequence, so only the second ESC joins the
    // letter.
    EXPECT_EQ(decode_burst("\x1b\x1bq"), (Keys{esc, ext(16)}));
    EXPECT_EQ(decode_burst("\x1b\x1b\x1b"), (Keys{esc, esc, esc}));
    EXPECT_EQ(decode_burst("\x1b\x1b["), (Keys{esc, ext(26)}));   // cut short: Esc, Alt-[
    // The last byte settles everything held, so this one step returns three keys;
    // max_keys_per_step has to leave room for them.
    EXPECT_EQ(decode_burst("\x1b\x1b[1\x03"), (Keys{esc, unknown, key(3)}));
}

// A lone Esc must reach the program within 50 ms, not curses' second.
TEST(KeyDecoderDefaults, LoneEscapeIsGivenUpWithin50Milliseconds) {
    platform::KeyDecoder fresh;
    platform::Key out[platform::max_keys_per_step];
    EXPECT_EQ(platform::decode_byte(fresh, 0x1B, 0, out), 0);
    // A single wait of 50 must be enough, which puts the default delay at 50 or less.
    ASSERT_EQ(platform::decode_silence(fresh, 50, out), 1);
    EXPECT_EQ(out[0], esc);
    // With no value to read, the environment function must return the same default that a new
    // decoder starts with.
    EXPECT_EQ(platform::escape_delay_from(nullptr), fresh.escape_delay_ms);
}

TEST_F(KeyDecoderTiming, ZeroDelayStillJoinsABurst) {
    // With a delay of 0 a byte that arrives after 0 ms still joins what is held, although 0 has
    // reached the delay. Silence of 0 ms ends the wait, and so does a byte 1 ms later. Testing
    // only whether the wait has reached the delay would break up every sequence here.
    decoder.escape_delay_ms = 0;
    EXPECT_EQ(feed_bytes(decoder, "\x1b[A"), (Keys{ext(72)}));
    feed_bytes(decoder, "\x1b");
    EXPECT_EQ(silence(decoder, 0), (Keys{esc}));
    feed_bytes(decoder, "\x1b");
    EXPECT_EQ(feed_bytes(decoder, "q", 1), (Keys{esc, key('q')}));
}

TEST_F(KeyDecoderTiming, LongerDelayFromTheDecoder) {
    // The limit is read from the decoder as it is now, not from the fixture's delay: 299 + 0 is
    // still under 300, so the letter becomes Alt-Q.
    decoder.escape_delay_ms = 300;
    feed_bytes(decoder, "\x1b");
    EXPECT_TRUE(silence(decoder, 299).empty());
    EXPECT_EQ(feed_bytes(decoder, "q", 0), (Keys{ext(16)}));
}

// A byte that cannot continue a control sequence ends it as one extended key (ESC [ and ESC O
// alone are Alt-[ and Alt-O) and is decoded afresh; an ESC starts the next sequence.
TEST(KeyDecoderBrokenSequences, ByteThatCannotContinue) {
    // The offending byte is never lost: ESC [ 1 and then Ctrl-C gives an unknown key and key 3.
    // ESC [ [ is already more than Alt-[, so breaking it off gives unknown. The final ESC of ESC O
    // ESC is held in turn and comes out as Esc after the pause.
    expect_cases({
        {"\x1b[1\x03", {unknown, key(3)}},
        {"\x1b[1;5\r", {unknown, key(13)}},
        {"\x1b[\x7f", {ext(26), key(8)}},
        {"\x1bO\x03", {ext(24), key(3)}},
        {"\x1b[1\x1b[A", {unknown, ext(72)}},
        {"\x1b[\x1bOP", {ext(26), ext(59)}},
        {"\x1bO\x1b", {ext(24), esc}},
        {"\x1b[1\xc3\xa9", {unknown, key(130)}},
        {"\x1b[[\x03", {unknown, key(3)}},
        {"\x1b\xc3" "a", {unknown, key('a')}},   // Alt with a broken-off character
    });
}

TEST(KeyDecoderBrokenSequences, OverLongSequenceIsConsumedToItsFinalByte) {
    KeyDecoder decoder;
    const std::string parameters(100, '1');
    EXPECT_TRUE(feed_bytes(decoder, "\x1b[" + parameters).empty());
    // Bytes beyond the buffer are counted but not stored, so the held length never exceeds the
    // array.
    EXPECT_LE(decoder.held_length, static_cast<int>(sizeof decoder.held));
    // ESC, [ and the 100 digits make 102, split between bytes stored and bytes only counted.
    EXPECT_EQ(decoder.held_length + decoder.held_overflow, 102);
    // The decoder still watches for the final byte after the buffer is full. If it gave up there,
    // the remaining digits and the '~' would come out as typed keys.
    EXPECT_EQ(feed_bytes(decoder, "~a"), (Keys{unknown, key('a')}));
    EXPECT_FALSE(platform::decoder_holds_partial(decoder));
    // A sequence that would be a key if it were not cut to the buffer is still none.
    EXPECT_EQ(decode_burst("\x1b[" + std::string(40, '0') + "2~"), (Keys{unknown}));
    // Over-long and then silent: one key.
    EXPECT_EQ(decode_burst("\x1b[" + std::string(60, ';')), (Keys{unknown}));
}

// The value must be digits from start to end and lie between 0 and 10000. Anything else gives the
// default instead of being clamped or cut: 10001 does not become 10000, and "12ms" does not become
// 12. A leading zero does not mean octal, so "0100" is 100. The last value is too large for 64
// bits and must be refused, not wrapped round to something in range.
TEST(KeyDecoderEscapeDelay, FromTheEnvironmentValue) {
    struct Value {
        const char* text;
        int delay;
    };
    const int fallback = platform::default_escape_delay_ms;
    const Value values[] = {
        {nullptr, fallback}, {"", fallback},     {"0", 0},           {"1", 1},
        {"100", 100},        {"0100", 100},      {"10000", 10000},   {"10001", fallback},
        {"-5", fallback},    {"abc", fallback},  {"12ms", fallback}, {" 5", fallback},
        {"5 ", fallback},    {"+5", fallback},   {"99999999999999999999", fallback},
    };
    for (const Value& value : values) {
        // The null case needs a text of its own in the message, because a null char pointer must
        // not be streamed.
        EXPECT_EQ(platform::escape_delay_from(value.text), value.delay)
            << (value.text ? value.text : "(null)");
    }
}

}  // namespace
