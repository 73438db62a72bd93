#include "platform/cp437.h"

namespace platform {

// The table ends where it should: a missing entry would shift the codes after it.
static_assert(cp437_to_unicode[127] == U'\u2302' && cp437_to_unicode[255] == U'\u00A0');

namespace {

// ASCII look-alikes of codes 128 to 255, sixteen to a line.
constexpr char ascii_look_alikes[129] =
    "CueaaaaceeeiiiAA"   // 128 Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    "E??ooouuyOU?????"   // 144 É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "aiounN??????????"   // 160 á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    "###|++++++|+++++"   // 176 ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    "++++-++++++++-++"   // 192 └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    "+++++++++++#####"   // 208 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    "????????????????"   // 224 α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    "??????????????# ";  // 240 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ no-break space

}  // namespace

int unicode_to_cp437(char32_t character) {
    if (character >= U' ' && character <= U'~') return static_cast<int>(character);
    // Code 0 is skipped: its blank is the ordinary blank, already code 32.
    for (int code = 1; code < 256; ++code) {
        if (cp437_to_unicode[code] == character) return code;
    }
    return -1;
}

char cp437_to_ascii(std::uint8_t code) {
    if (code >= ' ' && code <= '~') return static_cast<char>(code);
    if (code == 0) return ' ';
    if (code >= 128) return ascii_look_alikes[code - 128];
    return '?';
}

}  // namespace platform
