// An extraction and an update through the real keys and screen, the files checked byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "program_on_terminal.h"
#include "support/file_bytes.h"
#include "support/jasc_text.h"

namespace {

// A LOOKUP.DAT of 10,266 bytes laid out as the game's own (25 swap tables), whose every other
// byte is its offset's low six bits.
std::string lookup_fixture() {
    std::string bytes(10266, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 64);
    bytes[0] = 25;
    return bytes;
}

using PaletteFiles = ProgramOnTerminal;

}  // namespace

TEST_F(PaletteFiles, ExtractTheWaterPaletteThenUpdateTheNightVisionOneFromIt) {
    const std::string lookup = lookup_fixture();
    write_file("LOOKUP.DAT", lookup);

    send_bytes(terminal, "ew");
    wait_for("D3DWATER.PAL");
    send_bytes(terminal, "\x1b\x1b[A\x1bOP");  // Alt-Up as rxvt sends it, F1: neither cancels
    send_bytes(terminal, "\r");
    wait_for("Palette dumped successfully!");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");

    EXPECT_EQ(read_file("D3DWATER.PAL"), jasc_text_of(lookup.substr(6426, 768)));

    // Update the Night-Vision palette from the file, typing its name over the default.
    send_bytes(terminal, "un");
    wait_for("D3DNVIS.PAL");
    send_bytes(terminal, std::string(11, '\x7f') + "D3DWATER.PAL\r");
    wait_for("Palette updated successfully!");
    send_bytes(terminal, "x");
    wait_for(" Main Menu ");

    std::string updated = lookup;
    updated.replace(7194, 768, lookup.substr(6426, 768));
    EXPECT_EQ(read_file("LOOKUP.DAT"), updated);

    send_bytes(terminal, "q");
    ASSERT_TRUE(wait_for_exit(terminal));
}

TEST_F(PaletteFiles, UpdateTheGamePaletteWritesExactly768Bytes) {
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    std::string expected;
    for (int entry = 0; entry < 256; ++entry) {
        text += std::to_string(entry) + " " + std::to_string(255 - entry) + " 13\r\n";
        expected += static_cast<char>(entry / 4);
        expected += static_cast<char>((255 - entry) / 4);
        expected += static_cast<char>(3);
    }
    write_file("GAME.PAL", text);
    write_file("PALETTE.DAT", std::string(40000, '\x2a'));

    send_bytes(terminal, "p");
    wait_for("GAME.PAL");
    send_bytes(terminal, "\r");
    wait_for("VIZOVODO.EXE");
    send_bytes(terminal, "\r");
    wait_for(" Main Menu ");
    EXPECT_EQ(read_file("PALETTE.DAT"), expected);
}
