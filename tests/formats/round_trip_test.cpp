// Every format carries every game level through a write and a read unchanged, and what each
// writes is told as its own format again.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "format_fixtures.h"

using namespace formats;
using fixtures::Bytes;

namespace {

bool same_colours(const game::GamePalette& a, const game::GamePalette& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Formats whose every proper prefix is not a whole file: the binary ones, whose size or chunk
// structure says where they end. (A text file cut inside its last number still reads.)
bool has_a_fixed_end(Format format) {
    return format == Format::act || format == Format::riff || format == Format::raw ||
           format == Format::vga || format == Format::png;
}

}  // namespace

TEST(RoundTrip, EveryFormatKeepsEveryLevel) {
    const game::GamePalette colours = fixtures::every_level_palette();
    for (const FormatInfo& info : format_table()) {
        SCOPED_TRACE(info.name);
        const Bytes written = *write_palette(info.format, colours, "D3DWATER");
        ASSERT_FALSE(written.empty());
        const PaletteResult read = read_palette(info.format, written);
        ASSERT_TRUE(read.ok()) << fixtures::reason_of(read);
        EXPECT_TRUE(same_colours(*read, colours));
    }
}

// A game file may hold bytes above 63. An 8-bit format writes such a byte as byte x 4 mod 256,
// which reads back as byte mod 64; every format, vga included, must give that same palette back.
TEST(RoundTrip, EveryFormatReadsABoveSixBitByteBackAsItsLowSixBits) {
    game::GamePalette colours{};
    game::GamePalette expected{};
    for (int i = 0; i < game::palette_bytes; ++i) {
        colours.bytes[i] = static_cast<std::uint8_t>(i % 4 == 0 ? 200 : 64 + i % 192);
        expected.bytes[i] = static_cast<std::uint8_t>(colours.bytes[i] % 64);
    }
    for (const FormatInfo& info : format_table()) {
        SCOPED_TRACE(info.name);
        const PaletteResult read = read_palette(info.format, *write_palette(info.format, colours, "game"));
        ASSERT_TRUE(read.ok()) << fixtures::reason_of(read);
        EXPECT_TRUE(same_colours(*read, expected));
    }
}

TEST(RoundTrip, WhatEachFormatWritesIsDetectedAsThatFormat) {
    const game::GamePalette colours = fixtures::every_level_palette();
    for (const FormatInfo& info : format_table()) {
        SCOPED_TRACE(info.name);
        const common::Result<Format> found = detect_format(*write_palette(info.format, colours, "title"),
                                                           std::string("TITLE") + info.extension);
        EXPECT_EQ(fixtures::value_of(found), info.format) << fixtures::reason_of(found);
    }
}

TEST(RoundTrip, EveryProperPrefixOfABinaryFileIsRefused) {
    const game::GamePalette colours = fixtures::every_level_palette();
    for (const FormatInfo& info : format_table()) {
        if (!has_a_fixed_end(info.format)) continue;
        SCOPED_TRACE(info.name);
        const Bytes written = *write_palette(info.format, colours, "");
        for (std::size_t length = 0; length < written.size(); ++length) {
            const PaletteResult read =
                read_palette(info.format, std::span<const std::uint8_t>(written.data(), length));
            ASSERT_FALSE(read.ok()) << "a prefix of " << length << " bytes was read";
        }
    }
}

// Damaged files, as a fuzzer would make them: every reader gives an outcome (the sanitizer
// build checks that it stays inside the bytes), and what it accepts is a palette that survives
// its own format's round trip.
TEST(RoundTrip, DamagedFilesAreReadSafely) {
    std::mt19937 random(8);
    const game::GamePalette colours = fixtures::every_level_palette();
    for (const FormatInfo& info : format_table()) {
        SCOPED_TRACE(info.name);
        const Bytes written = *write_palette(info.format, colours, "x");
        for (int trial = 0; trial < 300; ++trial) {
            Bytes damaged = written;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes; ++c) {
                const std::size_t at = random() % damaged.size();
                switch (random() % 3) {
                case 0: damaged[at] = static_cast<std::uint8_t>(random()); break;
                case 1: damaged.erase(damaged.begin() + static_cast<std::ptrdiff_t>(at)); break;
                default: damaged.resize(at); break;
                }
                if (damaged.empty()) break;
            }
            const PaletteResult read = read_palette(info.format, damaged);
            if (!read.ok()) continue;
            const PaletteResult again = read_palette(info.format, *write_palette(info.format, *read, "x"));
            ASSERT_TRUE(again.ok()) << fixtures::reason_of(again);
            EXPECT_TRUE(same_colours(*again, *read));
        }
    }
}
