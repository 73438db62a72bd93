// The cost of building a game palette's tables: the fast nearest-colour search against the
// brute-force reference, in the same program and so with the same compiler flags, on two
// 32-shade palettes: a realistic one made here (ramps of hues from dark to light, as a game
// palette has them) and a random one. Prints the minimum and median of several builds of all
// tables (shade tables and translucency table), the ratio of the medians, whether both give the
// same bytes, and the bar the fast build must meet. Times are processor time, which a busy
// machine disturbs less than the time on the clock.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "bench/statistics.h"
#include "tables/tables.h"

namespace {

constexpr double bar = 0.25;
constexpr int runs = 15;

// Sixteen ramps of sixteen colours: a grey ramp, then hues around the colour wheel at a few
// saturations, each ramp from near black up to a light tint, the way game palettes are laid out.
game::GamePalette ramp_palette() {
    game::GamePalette colours{};
    for (int ramp = 0; ramp < 16; ++ramp) {
        const double hue = ramp * 6.0 / 15.0;  // 0 to 6 around the wheel
        const double saturation = ramp == 0 ? 0.0 : (ramp % 3 == 0 ? 0.45 : 0.85);
        for (int step = 0; step < 16; ++step) {
            const double value = (step + 1) / 16.0;
            const double tint = step > 11 ? (step - 11) / 6.0 : 0.0;  // the lightest ones whiten
            double rgb[3];
            for (int channel = 0; channel < 3; ++channel) {
                // The hue's weight for this channel: a triangle wave around the wheel.
                const double offset = std::fmod(hue + channel * 2.0 + 6.0, 6.0);
                const double weight = std::fmin(1.0, std::fmax(0.0, std::fabs(offset - 3.0) - 1.0));
                const double pure = value * (1.0 - saturation + saturation * weight);
                rgb[channel] = pure + (value - pure) * tint;
            }
            const int index = ramp * 16 + step;
            for (int channel = 0; channel < 3; ++channel)
                colours.bytes[3 * index + channel] = static_cast<std::uint8_t>(std::lround(rgb[channel] * 63.0));
        }
    }
    return colours;
}

game::GamePalette random_palette() {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> level(0, 63);
    game::GamePalette colours{};
    for (std::uint8_t& byte : colours.bytes) byte = static_cast<std::uint8_t>(level(random));
    return colours;
}

struct Timing {
    std::vector<double> milliseconds;
    std::vector<std::uint8_t> bytes;  // the shade tables, then the translucency table
};

void time_build(const game::GamePalette& colours, const tables::TableSettings& settings, tables::Search search,
                Timing& timing) {
    const std::clock_t start = std::clock();
    tables::Tables built = tables::build_tables(colours, settings, search);
    const std::clock_t end = std::clock();
    timing.milliseconds.push_back(1000.0 * static_cast<double>(end - start) / CLOCKS_PER_SEC);
    timing.bytes = std::move(built.shades);
    timing.bytes.insert(timing.bytes.end(), built.translucency.begin(), built.translucency.end());
}

// Blood's: the ramps in 8-bit levels (the 6-bit ones x 4, and 3 more in the lightest), built as
// NORMAL.PLU's 64 shades and TRANS.TLU.
game::GamePalette eight_bit_ramp_palette() {
    game::GamePalette colours = ramp_palette();
    for (std::uint8_t& byte : colours.bytes) byte = static_cast<std::uint8_t>(byte * 4 + byte / 21);
    return colours;
}

// One palette with one match; true when the fast build met the bar with the same bytes.
bool measure(const char* name, const game::GamePalette& colours, tables::Match match,
             game::Levels levels = game::Levels::six_bit) {
    tables::TableSettings settings;  // 32 shades, 33 % translucency, no fullbright colours
    settings.match = match;
    if (levels == game::Levels::eight_bit) {
        settings.levels = levels;
        settings.shades = 64;
    }
    // The two alternate, so that a change in the machine's load falls on both alike.
    Timing brute;
    Timing fast;
    for (int run = 0; run < runs; ++run) {
        time_build(colours, settings, tables::Search::brute_force, brute);
        time_build(colours, settings, tables::Search::fast, fast);
    }
    const Summary brute_ms = summarize(brute.milliseconds);
    const Summary fast_ms = summarize(fast.milliseconds);
    const double ratio = fast_ms.median / brute_ms.median;
    const bool same = fast.bytes == brute.bytes;
    const bool met = same && ratio <= bar;
    std::printf("%-8s %-6s  brute force %8.2f / %8.2f ms   fast %7.2f / %7.2f ms   ratio %.3f   %s   %s\n", name,
                match == tables::Match::oklab ? "oklab" : "rgb", brute_ms.min, brute_ms.median,
                fast_ms.min, fast_ms.median, ratio, same ? "same bytes" : "BYTES DIFFER",
                met ? "meets the bar" : "MISSES THE BAR");
    return met;
}

}  // namespace

int main() {
    std::printf("All tables of a 32-shade palette (8,192 shade entries and 65,536 translucency entries),\n"
                "and of Blood's (8-bit levels: NORMAL.PLU's 64 shades, 16,384 entries, and TRANS.TLU),\n"
                "min / median of %d builds; bar: fast <= %.2f x brute force (medians), same bytes.\n\n",
                runs, bar);
    bool all_met = true;
    for (const tables::Match match : {tables::Match::oklab, tables::Match::rgb}) {
        all_met = measure("ramps", ramp_palette(), match) && all_met;
        all_met = measure("random", random_palette(), match) && all_met;
        all_met = measure("blood", eight_bit_ramp_palette(), match, game::Levels::eight_bit) && all_met;
    }
    std::printf("\n%s\n", all_met ? "every build meets the bar" : "some build misses the bar");
    return all_met ? 0 : 1;
}
