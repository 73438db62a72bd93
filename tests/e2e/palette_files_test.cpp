// An extraction and an update through the real keys and screen, the files checked byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// A LOOKUP.DAT whose first byte is not the game's 25 holds its palettes where that byte says:
// each palette is extracted from 1 + 257 x 30 + 768 i and written back there, and every byte of
// the swap tables before them stays as it was.
TEST_F(PaletteFiles, ALookupWithThirtySwapTablesIsReadAndWrittenByItsLayout) {
    constexpr std::size_t palettes = 1 + 257 * 30;
    std::string lookup(palettes + 5 * 768, '\0');
    for (std::size_t i = 0; i < lookup.size(); ++i) lookup[i] = static_cast<char>((i * 7 + i / 768) % 64);
    lookup[0] = 30;
    write_file("LOOKUP.DAT", lookup);

    const struct { const char* keys; const char* file; } palette_keys[] = {
        {"w", "D3DWATER.PAL"}, {"n", "D3DNVIS.PAL"}, {"t", "D3DTITLE.PAL"}, {"3", "D3D3DR.PAL"}, {"e", "D3DEP1.PAL"},
    };
    for (std::size_t i = 0; i < std::size(palette_keys); ++i) {
        send_bytes(terminal, std::string("e") + palette_keys[i].keys);
        wait_for(palette_keys[i].file);
        send_bytes(terminal, "\r");
        wait_for("Palette dumped successfully!");
        send_bytes(terminal, " ");
        wait_for(" Main Menu ");
        EXPECT_EQ(read_file(palette_keys[i].file), jasc_text_of(lookup.substr(palettes + 768 * i, 768))) << i;
    }

    // The ending palette written over the logo's: only the logo's 768 bytes change.
    send_bytes(terminal, "u3");
    wait_for("D3D3DR.PAL");
    send_bytes(terminal, std::string(10, '\x7f') + "D3DEP1.PAL\r");
    wait_for("Palette updated successfully!");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    std::string updated = lookup;
    updated.replace(palettes + 3 * 768, 768, lookup.substr(palettes + 4 * 768, 768));
    EXPECT_EQ(read_file("LOOKUP.DAT"), updated);
}

// A PALETTE.DAT spelled in lower case is the one the update of the game palette writes: no
// second PALETTE.DAT appears beside it.
TEST_F(PaletteFiles, AGamePaletteFileInLowerCaseIsUpdatedUnderItsOwnName) {
    const std::string colours = lookup_fixture().substr(6426, 768);
    write_file("GAME.PAL", jasc_text_of(colours));
    write_file("palette.dat", std::string(2000, '\x11'));

    send_bytes(terminal, "p");
    wait_for("GAME.PAL");
    send_bytes(terminal, "\r");
    wait_for("VIZOVODO.EXE");
    send_bytes(terminal, " ");
    wait_for(" Main Menu ");
    EXPECT_EQ(read_file("palette.dat"), colours);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GAME.PAL", "palette.dat"}));
}
