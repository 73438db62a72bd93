// Writes the fuzz targets' seed corpus: a directory per target under the directory given, each
// file one input, all made here the way the tests make their fixtures (levels from a seeded
// generator, files built by the program's own writers, GRP archives and LOOKUP.DAT layouts built
// byte by byte, RFF archives and tile files by the tests' own writers, the terminals' key
// sequences of the key decoder's tables, the command lines of the command-line tests). No game
// data.
//
//   make_seed_corpus DIRECTORY
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/formats.h"
#include "game/game_palette.h"
#include "game/palette_dat.h"
#include "formats/palette_text.h"
#include "game/swap_table.h"
#include "formats/png_fixture.h"
#include "support/art_writer.h"
#include "support/rff_writer.h"
#include "support/zip_writer.h"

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

game::GamePalette game_palette(unsigned generator_seed) {
    game::GamePalette colours{};
    const Bytes bytes = game_bytes(game::palette_bytes, generator_seed);
    std::copy(bytes.begin(), bytes.end(), colours.bytes);
    return colours;
}

std::string palette_text(const game::GamePalette& colours) {
    formats::PaletteText text{};
    formats::format_palette_text(colours, text);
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
    const game::GamePalette colours = game_palette(2);
    const Bytes shades = game_bytes(32 * game::shade_table_bytes, 3);
    const Bytes translucency = game_bytes(game::translucency_table_bytes, 4);
    seed("palette_dat_fuzz", "palette-dat-32-shades",
         game::assemble_palette_dat(colours, shades, translucency, {}));
    const Bytes trailing = game_bytes(100, 5);
    seed("palette_dat_fuzz", "palette-dat-1-shade-trailing",
         game::assemble_palette_dat(colours, std::span(shades).first(game::shade_table_bytes), translucency,
                                       trailing));
    seed("palette_dat_fuzz", "palette-only", colours.bytes, sizeof colours.bytes);
    Bytes cut(colours.bytes, colours.bytes + sizeof colours.bytes);
    cut.push_back(32);
    seed("palette_dat_fuzz", "cut-in-shade-count", cut);
}

// Every format's file for two palettes, each in its own target's directory, and the same files
// with a name byte in front for the detection target.
void format_seeds() {
    const game::GamePalette palettes[] = {game_palette(6), game_palette(7)};
    for (const formats::FormatInfo& info : formats::format_table()) {
        const std::string target = std::string("format_") + info.name + "_fuzz";
        for (int p = 0; p < 2; ++p) {
            const Bytes file = *formats::write_palette(info.format, palettes[p], "Seed palette");
            seed(target.c_str(), "written-" + std::to_string(p), file);
            Bytes named{static_cast<std::uint8_t>(&info - formats::format_table().data())};
            named.insert(named.end(), file.begin(), file.end());
            seed("detect_format_fuzz", std::string(info.name) + "-" + std::to_string(p), named);
            // Text formats as other systems write them: LF and CR LF line ends, a UTF-8 byte
            // order mark.
            const bool text = info.format == formats::Format::jasc || info.format == formats::Format::gimp ||
                              info.format == formats::Format::hex || info.format == formats::Format::paintnet;
            if (p == 0 && text) {
                Bytes lf = file;
                std::erase(lf, '\r');
                seed(target.c_str(), "lf", lf);
                Bytes crlf;
                for (std::uint8_t b : lf) {
                    if (b == '\n') crlf.push_back('\r');
                    crlf.push_back(b);
                }
                seed(target.c_str(), "crlf", crlf);
                Bytes bom{0xEF, 0xBB, 0xBF};
                bom.insert(bom.end(), file.begin(), file.end());
                seed(target.c_str(), "bom", bom);
            }
        }
    }
    Bytes act_with_count = *formats::write_palette(formats::Format::act, palettes[0], "");
    for (std::uint8_t b : {1, 0, 255, 255}) act_with_count.push_back(b);
    seed("format_act_fuzz", "with-count", act_with_count);
    seed("detect_format_fuzz", "act-with-count", act_with_count);
}

// A GRP archive of the given members, built as the archive tests build theirs.
Bytes grp_archive(const std::vector<std::pair<std::string, Bytes>>& members) {
    Bytes archive(std::begin("KenSilverman"), std::end("KenSilverman") - 1);
    const auto put32 = [&archive](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) archive.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    put32(static_cast<std::uint32_t>(members.size()));
    for (const auto& [name, contents] : members) {
        std::string padded = name;
        padded.resize(12, '\0');
        archive.insert(archive.end(), padded.begin(), padded.end());
        put32(static_cast<std::uint32_t>(contents.size()));
    }
    for (const auto& member : members) archive.insert(archive.end(), member.second.begin(), member.second.end());
    return archive;
}

// A LOOKUP.DAT with `tables` swap tables and its five palettes.
Bytes lookup_dat(int tables, unsigned generator_seed) {
    Bytes file = game_bytes(1 + 257 * static_cast<std::size_t>(tables) + 5 * 768, generator_seed);
    file[0] = static_cast<std::uint8_t>(tables);
    return file;
}

// A swap table that sends `first`-`last` onto `to_first`-`to_last` by the rule of a map and
// leaves the other colours where they are.
Bytes swap_table(int first, int last, int to_first, int to_last) {
    Bytes table(256);
    const game::SwapRange range{first, last, to_first, first == last ? to_first : to_last};
    for (int i = 0; i < 256; ++i)
        table[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(i >= first && i <= last ? game::range_entry(range, i) : i);
    return table;
}

// A LOOKUP.DAT of the records given (number, table), its five palettes and `trailing` bytes.
Bytes lookup_of(const std::vector<std::pair<int, Bytes>>& records, std::size_t trailing, unsigned generator_seed) {
    Bytes file{static_cast<std::uint8_t>(records.size())};
    for (const auto& [number, table] : records) {
        file.push_back(static_cast<std::uint8_t>(number));
        file.insert(file.end(), table.begin(), table.end());
    }
    const Bytes rest = game_bytes(5 * 768 + trailing, generator_seed);
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

void archive_seeds() {
    const Bytes lookup = lookup_dat(25, 8);
    seed("lookup_layout_fuzz", "lookup-25-tables", lookup);
    seed("lookup_layout_fuzz", "lookup-3-tables", lookup_dat(3, 9));
    seed("lookup_layout_fuzz", "lookup-0-tables", lookup_dat(0, 10));
    seed("lookup_layout_fuzz", "lookup-cut-short", Bytes(lookup.begin(), lookup.begin() + 9000));
    // Records as the swap commands make them: maps of ranges, a number twice, a table whose entry
    // 255 is not 255, bytes after the palettes, and a file whose first byte can count no more.
    std::vector<std::pair<int, Bytes>> records;
    for (int number = 1; number <= 25; ++number)
        records.emplace_back(number, swap_table(192, 223, 112 + number, number % 2 ? 143 : 100 + number));
    seed("lookup_layout_fuzz", "lookup-25-maps", lookup_of(records, 0, 15));
    records.emplace_back(21, swap_table(0, 255, 254, 0));
    records.emplace_back(3, swap_table(16, 31, 40, 40));
    records.emplace_back(26, swap_table(255, 255, 17, 17));
    seed("lookup_layout_fuzz", "lookup-duplicates-trailing", lookup_of(records, 100, 16));
    std::vector<std::pair<int, Bytes>> full;
    for (int number = 1; number <= 255; ++number) full.emplace_back(number, swap_table(number, 255, 0, number % 7));
    seed("lookup_layout_fuzz", "lookup-255-tables", lookup_of(full, 3, 17));

    const Bytes palette_dat(game_bytes(768, 11));
    seed("grp_directory_fuzz", "game-files",
         grp_archive({{"LOOKUP.DAT", lookup_dat(3, 12)}, {"PALETTE.DAT", palette_dat}, {"TILES000.ART", game_bytes(40, 13)}}));
    seed("grp_directory_fuzz", "twelve-letter-name", grp_archive({{"ABCDEFGH.IJK", game_bytes(10, 14)}, {"lookup.dat", {}}}));
    seed("grp_directory_fuzz", "empty", grp_archive({}));
    Bytes cut = grp_archive({{"PALETTE.DAT", palette_dat}});
    cut.resize(cut.size() - 100);
    seed("grp_directory_fuzz", "member-cut-short", cut);
}

std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// RFF archives of each version, with and without encrypted heads, one member stored outside.
void rff_seeds() {
    const std::string palette = text_of(game_bytes(768, 15));
    const std::string plu = text_of(game_bytes(300, 16));
    for (const std::uint16_t version : {0x0200, 0x0300, 0x0301}) {
        for (const std::uint8_t flags : {0x00, 0x10}) {
            rff_writer::Member outside{"WATER", "PAL", "", 0x02};
            outside.stated_size = 768;
            const std::string rff = rff_writer::make_rff(
                version, {{"BLOOD", "PAL", palette, flags, 1}, {"NORMAL", "PLU", plu, flags, 2},
                          {"SHORT", "DAT", "tiny", flags, 3}, {"ABCDEFGH", "XYZ", "", flags}, outside});
            char name_text[32];
            std::snprintf(name_text, sizeof name_text, "rff-%04x-flags-%02x", static_cast<unsigned>(version),
                          static_cast<unsigned>(flags));
            const std::string name = name_text;
            seed("rff_directory_fuzz", name, rff);
            if (flags == 0x10) seed("rff_directory_fuzz", name + "-cut-short", rff.substr(0, rff.size() - 20));
        }
    }
    seed("rff_directory_fuzz", "rff-empty", rff_writer::make_rff(0x0301, {}));
}

// Images of every colour type for the import reader: the swatch image, and small ones made from
// their chunks.
void png_image_seeds() {
    namespace png = fixtures::png;
    seed("png_image_fuzz", "swatches", *formats::write_palette(formats::Format::png, game_palette(6), ""));
    const auto image = [](std::uint32_t width, int depth, int type, const Bytes& row, const Bytes& more) {
        Bytes raw{0};
        raw.insert(raw.end(), row.begin(), row.end());
        return png::joined({png::signature, png::ihdr(width, 1, depth, type), more,
                            png::chunk("IDAT", png::stored_zlib(raw)), png::chunk("IEND", {})});
    };
    seed("png_image_fuzz", "grey-1", image(3, 1, 0, {0xA0}, {}));
    seed("png_image_fuzz", "grey-16-trns", image(2, 16, 0, {0xFF, 0xFF, 0x80, 0}, png::chunk("tRNS", {0x80, 0})));
    seed("png_image_fuzz", "grey-alpha", image(1, 8, 4, {10, 20}, {}));
    seed("png_image_fuzz", "rgb-trns", image(2, 8, 2, {1, 2, 3, 1, 2, 4}, png::chunk("tRNS", {0, 1, 0, 2, 0, 3})));
    seed("png_image_fuzz", "rgba-16", image(1, 16, 6, {0xFF, 0xFF, 0, 0, 1, 1, 0x80, 0}, {}));
    seed("png_image_fuzz", "indexed-2", image(4, 2, 3, {0x1B}, png::joined({png::plte(4), png::chunk("tRNS", {9})})));
}

// Tile files: empty tiles among others, a file that starts past tile 0, one cut short.
// ZIP archives of the shapes the ports' mods come in: stored and deflated members, a folder, a
// data descriptor, extra fields, a comment, ZIP64 end records; and one cut short.
void zip_seeds() {
    const std::string palette = text_of(game_bytes(768, 18));
    const std::string lookup = text_of(lookup_dat(3, 19));
    using zip_writer::Member;
    seed("zip_archive_fuzz", "zip-stored-deflated",
         zip_writer::make_zip({{"PALETTE.DAT", palette}, {"LOOKUP.DAT", lookup, true}}));
    seed("zip_archive_fuzz", "zip-folder-descriptor",
         zip_writer::make_zip({{"mod/", ""}, {"mod/PALETTE.DAT", palette, true, true},
                               {"mod/LOOKUP.DAT", lookup, false, false, 0, -1, std::string("UT\x05\x00\x01" "abcd", 9), std::string("ux\x00\x00", 4)}},
                              {"a comment"}));
    const std::string zip64 = zip_writer::make_zip({{"PALETTE.DAT", palette, true}}, {"", true});
    seed("zip_archive_fuzz", "zip64-records", zip64);
    seed("zip_archive_fuzz", "zip-empty", zip_writer::make_zip({}));
    seed("zip_archive_fuzz", "zip-cut-short", zip64.substr(0, zip64.size() - 30));
}

void art_seeds() {
    seed("art_tiles_fuzz", "four-tiles", art_writer::make_art(0, {{8, 4, 0x12345678}, {0, 0}, {3, 5}, {1, 1}}, 4));
    seed("art_tiles_fuzz", "from-256", art_writer::make_art(256, {{16, 16}, {2, 3}, {0, 7}}));
    seed("art_tiles_fuzz", "one-large", art_writer::make_art(9, {{64, 64}}));
    seed("art_tiles_fuzz", "cut-short", art_writer::make_art(0, {{5, 5}, {6, 6}}).substr(0, 50));
    seed("art_write_fuzz", "four-tiles", art_writer::make_art(0, {{8, 4, 0x12345678}, {0, 0}, {3, 5}, {1, 1}}, 4));
    seed("art_write_fuzz", "trailing", art_writer::make_art(256, {{0, 3}, {2, 3}, {4, 4}}) + "after");
}

// Command lines as the command-line tests give them, the words separated by NUL bytes.
void argument_seeds() {
    const std::string_view lines[] = {
        "extract|water", "extract|night-vision|-o|-|-f|gimp", "extract|GAME|--from|DUKE3D.GRP|--output=x.png",
        "update|title|D3DTITLE.PAL|--to|LOOKUP.DAT", "update|game|in.gpl|-f|gimp|--palette-only",
        "convert|a.pal|b.gpl|-i|jasc|-f|gimp", "show|logo", "show|in.hex|-f|hex", "list|--from|x.grp",
        "tables|PALETTE.DAT|--shades|32|--translucency|33|--fullbright|240-255,3|--match|rgb",
        "--help", "-h", "--version", "-V", "extract|--help", "bogus", "extract", "extract|water|-o",
        "-f", "--", "update|ending|--|-in.pal",
        "swap|list|--from|DUKE3D.GRP", "swap|show|21|--shade|8", "swap|extract|21|-f|remap|-o|-",
        "swap|update|21|in.rmp|--to|x.grp", "swap|make|30|--start|21|--map|0-9=20-29|--hue=120|--on=112-143",
        "swap|remove|30", "swap|--help", "swap|make|30|--hue|90", "swap|show|0",
        "pack|mod|-o|MOD.zip|--dry-run", "pack|mod|-oMOD.grp", "pack|mod", "list|--mod|mod|--game-dir|game",
        "update|water|w.pal|--mod=mod|--from|x.grp", "extract|water|--mod",
    };
    int index = 0;
    for (std::string_view line : lines) {
        std::string words(line);
        std::replace(words.begin(), words.end(), '|', '\0');
        seed("arguments_fuzz", "arguments-" + std::to_string(index++), words);
    }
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
    format_seeds();
    archive_seeds();
    rff_seeds();
    zip_seeds();
    art_seeds();
    png_image_seeds();
    argument_seeds();
    return failures == 0 ? 0 : 1;
}
