// Writes the fuzz targets' seed corpus: a directory per target under the directory given, each
// file one input, all made here the way the tests make their fixtures (levels from a seeded
// generator, files built by the program's own writers, the terminals' key sequences of the key
// decoder's tables). No game data.
//
//   make_seed_corpus DIRECTORY
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "palette/game_palette.h"
#include "palette/palette_dat.h"
#include "palette/palette_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::filesystem::path root;
int failures = 0;

void seed(const char* target, const std::string& name, const void* data, std::size_t size) {
    const std::filesystem::path directory = root / target;
    std::filesystem::create_directories(directory);
    std::ofstream out(directory / name, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "make_seed_corpus: %s: cannot write\n", (directory / name).c_str());
        ++failures;
    }
}
void seed(const char* target, const std::string& name, const Bytes& bytes) {
    seed(target, name, bytes.data(), bytes.size());
}
void seed(const char* target, const std::string& name, std::string_view text) {
    seed(target, name, text.data(), text.size());
}

// Levels 0 to 63 in no pattern that repeats, as the palette tests make them.
Bytes game_bytes(std::size_t size, unsigned generator_seed) {
    std::minstd_rand random(generator_seed);
    Bytes bytes(size);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % 64);
    return bytes;
}

palette::GamePalette game_palette(unsigned generator_seed) {
    palette::GamePalette colours{};
    const Bytes bytes = game_bytes(palette::palette_bytes, generator_seed);
    std::copy(bytes.begin(), bytes.end(), colours.bytes);
    return colours;
}

std::string palette_text(const palette::GamePalette& colours) {
    palette::PaletteText text{};
    palette::format_palette_text(colours, text);
    return std::string(text.bytes, text.length);
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

void jasc_seeds() {
    const std::string text = palette_text(game_palette(1));
    seed("jasc_reader_fuzz", "palette", text);
    seed("jasc_reader_fuzz", "palette-lf", without_carriage_returns(text));
    seed("jasc_reader_fuzz", "palette-ctrl-z", text.substr(0, 400) + '\x1a' + text.substr(400));
    seed("jasc_reader_fuzz", "palette-short", text.substr(0, text.size() / 2));
    seed("jasc_reader_fuzz", "header-only", std::string_view("JASC-PAL\r\n0100\r\n256\r\n"));
    seed("jasc_reader_fuzz", "wrong-version", std::string_view("JASC-PAL\r\n0200\r\n256\r\n0 0 0\r\n"));
    seed("jasc_reader_fuzz", "wrong-size", std::string_view("JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n"));
    seed("jasc_reader_fuzz", "long-header-line", "JASC-PAL" + std::string(100, ' ') + "\r\n0100\r\n256\r\n");
    std::string odd = "JASC-PAL\n0100\n256\n-1 +300 4294967296\n 2147483648 -2147483649 x\n";
    for (int i = 0; i < 254; ++i) odd += std::to_string(i * 7) + "\t" + std::to_string(i) + " +" + std::to_string(i) + "\n";
    seed("jasc_reader_fuzz", "numbers", odd);
}

// Each key sequence as the key decoder target reads it: the first byte UTF-8 on and a 25 ms
// escape delay, then each byte with no time before it, then a silence.
void key_seed(const std::string& name, std::string_view bytes, std::uint8_t elapsed = 0) {
    Bytes input{static_cast<std::uint8_t>(1 | 25 << 1)};
    for (char byte : bytes) {
        input.push_back(elapsed);
        input.push_back(static_cast<std::uint8_t>(byte));
    }
    input.push_back(0xF4);  // 32 ms of silence
    input.push_back(0);
    seed("key_decoder_fuzz", name, input);
}

void key_decoder_seeds() {
    using namespace std::string_view_literals;
    const std::string_view sequences[] = {
        "\x1b[A"sv,    "\x1bOP"sv,      "\x1b[15~"sv,     "\x1b[1;5D"sv,   "\x1b[5;3~"sv,    "\x1bO1;2P"sv,
        "\x1b[[A"sv,   "\x1b[11^"sv,    "\x1b[2$"sv,      "\x1bOa"sv,      "\x1b\x1b[A"sv,   "\x1bq"sv,
        "\x1b\x7f"sv,  "\x1b\xc3\xa9"sv, "\x1b[200~"sv,   "\x1b[?1;2c"sv,  "\x1b[1;2;3;4;5;6 x"sv,
        "\x1b["sv,     "\x1b\xe2\x82"sv, "\xc3\xa9"sv,     "\xe2\x82\xac"sv, "\xf0\x9f\x98\x80"sv,
        "\xff"sv,      "ew\r"sv,        "\x1b"sv,         "\x1b\x1b"sv,    "\x03\x1a\x1c"sv,
    };
    int index = 0;
    for (std::string_view sequence : sequences) key_seed("sequence-" + std::to_string(index++), sequence);
    key_seed("slow-sequence", "\x1b[1;5A", 30);
    key_seed("long-sequence", "\x1b[" + std::string(40, '1') + "~");
}

void palette_dat_seeds() {
    const palette::GamePalette colours = game_palette(2);
    const Bytes shades = game_bytes(32 * palette::shade_table_bytes, 3);
    const Bytes translucency = game_bytes(palette::translucency_table_bytes, 4);
    seed("palette_dat_fuzz", "palette-dat-32-shades",
         palette::assemble_palette_dat(colours, shades, translucency, {}));
    const Bytes trailing = game_bytes(100, 5);
    seed("palette_dat_fuzz", "palette-dat-1-shade-trailing",
         palette::assemble_palette_dat(colours, std::span(shades).first(palette::shade_table_bytes), translucency,
                                       trailing));
    seed("palette_dat_fuzz", "palette-only", colours.bytes, sizeof colours.bytes);
    Bytes cut(colours.bytes, colours.bytes + sizeof colours.bytes);
    cut.push_back(32);
    seed("palette_dat_fuzz", "cut-in-shade-count", cut);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus DIRECTORY\n");
        return 2;
    }
    root = argv[1];
    jasc_seeds();
    key_decoder_seeds();
    palette_dat_seeds();
    return failures == 0 ? 0 : 1;
}
