// Game files as a clean installation has them, made here: palettes with every colour its own,
// a LOOKUP.DAT laid out as the stock one (25 records, pal 1 to 25, entry 255 left at 255), and
// a PALETTE.DAT whose tables the table builder made for its palette.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "game/games.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"
#include "tables/tables.h"

// 256 different colours of levels 0 to 63, as a game palette has them: 16 ramps of 16 levels, a
// hue each, from dark to bright; `seed` moves the hues on by that many ramps.
inline std::string distinct_palette(int seed) {
    static constexpr int hues[16][3] = {{63, 0, 0},   {0, 63, 0},   {0, 0, 63},   {63, 63, 0},  {63, 0, 63},  {0, 63, 63},
                                        {63, 63, 63}, {63, 32, 0},  {32, 63, 0},  {0, 32, 63},  {63, 40, 40}, {40, 63, 40},
                                        {40, 40, 63}, {50, 30, 10}, {10, 30, 50}, {30, 50, 10}};
    std::string bytes(768, '\0');
    for (int i = 0; i < 256; ++i)
        for (int channel = 0; channel < 3; ++channel)
            bytes[static_cast<std::size_t>(3 * i + channel)] =
                static_cast<char>(hues[(i / 16 + seed) % 16][channel] * (i % 16 + 1) / 16);
    return bytes;
}

inline game::GamePalette as_palette(const std::string& bytes) {
    game::GamePalette colours{};
    for (int i = 0; i < game::palette_bytes; ++i) colours.bytes[i] = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
    return colours;
}

inline std::string as_string(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Record k (from 0) is of pal `numbers[k]`; its table moves colours 32 to 63 down by 16 and
// keeps every other colour, 255 among them.
inline std::string clean_lookup(const std::vector<int>& numbers, const std::string& tail = "") {
    std::string bytes(1, static_cast<char>(numbers.size()));
    for (int number : numbers) {
        bytes += static_cast<char>(number);
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i >= 32 && i < 64 ? i - 16 : i);
    }
    for (int palette = 0; palette < 5; ++palette) bytes += distinct_palette(palette + 10);
    return bytes + tail;
}

inline std::vector<int> stock_numbers() {
    std::vector<int> numbers;
    for (int number = 1; number <= 25; ++number) numbers.push_back(number);
    return numbers;
}

inline std::size_t record_offset(int record) { return 1 + 257 * static_cast<std::size_t>(record); }

// A PALETTE.DAT of `colours` whose shade tables were built for `shades_for` and translucency
// table for `blends_for` (both `colours` for a clean one).
inline std::string palette_dat_with_tables_of(const std::string& colours, const std::string& shades_for,
                                              const std::string& blends_for, const std::string& trailing = "") {
    const tables::TableSettings settings;
    const tables::Tables shades = tables::build_tables(as_palette(shades_for), settings);
    const tables::Tables blends = shades_for == blends_for ? shades : tables::build_tables(as_palette(blends_for), settings);
    const std::vector<std::uint8_t> tail(trailing.begin(), trailing.end());
    return as_string(game::assemble_palette_dat(as_palette(colours), shades.shades, blends.translucency, tail));
}

inline std::string clean_palette_dat(const std::string& colours, const std::string& trailing = "") {
    return palette_dat_with_tables_of(colours, colours, colours, trailing);
}

// ---- Small palettes a change is easy to read in ----

inline const std::string black(768, '\0');
// Black with colour 5 white, in 6-bit levels and in 8-bit ones.
inline const std::string one_white = [] {
    std::string bytes = black;
    bytes.replace(15, 3, "\x3f\x3f\x3f");
    return bytes;
}();
inline const std::string one_white_8 = [] {
    std::string bytes = black;
    bytes.replace(15, 3, "\xff\xff\xff");
    return bytes;
}();
// A LOOKUP.DAT without swap tables whose water palette is black.
inline const std::string black_water = std::string(1, '\0') + black + game_palette_bytes(2) + game_palette_bytes(3) +
                                       game_palette_bytes(4) + game_palette_bytes(5);
// A LOOKUP.DAT of one record, pal 21, whose table is the identity.
inline const std::string one_record = [] {
    std::string bytes = {'\x01', '\x15'};
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes + black + game_palette_bytes(2) + game_palette_bytes(3) + game_palette_bytes(4) + game_palette_bytes(5);
}();

// ---- Blood ----

// 768 bytes of 8-bit levels in which most levels occur, different for each `seed`.
inline std::string blood_palette_bytes(int seed) {
    std::string bytes(768, '\0');
    for (int i = 0; i < 768; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * 37 + seed * 11) % 256);
    return bytes;
}

struct BloodFile {
    const char* name;
    const char* type;
    const char* palette;  // its NAME on the command line
    int seed;
};
inline constexpr BloodFile blood_files[] = {
    {"BLOOD", "PAL", "game", 1}, {"WATER", "PAL", "water", 2},         {"BEAST", "PAL", "beast", 3},
    {"SEWER", "PAL", "sewer", 4}, {"INVULN1", "PAL", "invulnerable", 5},
};

// A PLU whose every shade row maps each colour to `colour + shift`, and colours 250 to 255 to
// themselves at every shade (so they are fullbright).
inline std::string plu_bytes(int shift) {
    std::string bytes(game::plu_bytes, '\0');
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const int colour = static_cast<int>(at % 256);
        bytes[at] = static_cast<char>(colour >= 250 ? colour : (colour + shift + static_cast<int>(at / 256)) % 250);
    }
    return bytes;
}

// A Blood directory of loose files: its five palettes and its fifteen PLUs.
inline std::map<std::string, std::string> loose_blood_files() {
    std::map<std::string, std::string> files;
    for (const BloodFile& file : blood_files) files[std::string(file.name) + "." + file.type] = blood_palette_bytes(file.seed);
    for (std::size_t number = 0; number < game::blood_plu_files.size(); ++number)
        files[game::blood_plu_files[number]] = plu_bytes(static_cast<int>(number));
    return files;
}
