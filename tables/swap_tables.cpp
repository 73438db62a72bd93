/*
 * Builds, updates and reads back 256-entry swap tables, which give each colour index the index to
 * show in its place. Text is first parsed into ranges, maps and degrees, with every refusal
 * returned as a message; the resulting steps then run in order over one working copy of a starting
 * table. Maps write entries without looking at them, while hue turns read what earlier steps left.
 * Hue turns and updates both pick colours through the same nearest-colour search in OKLab, which
 * leaves out the transparent index.
 */
#include "tables/swap_tables.h"

#include "tables/nearest_colour.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "common/message_text.h"

namespace tables {

namespace {

using game::palette_colours;
using game::transparent_colour;

// Both forms are worded to follow "is not " in parse_side's message, so they start with an article
// and have no full stop.
constexpr const char* map_form = "a colour map: write it as FIRST-LAST=FIRST-LAST, such as 192-223=112-143";
constexpr const char* range_form = "a range of colours: write it as FIRST-LAST, such as 192-223, or as one colour";

// Run before from_chars, which would accept a leading minus sign for an int. Empty text is refused
// too, so "-5" and "5-" both fail as a form.
bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A colour index of decimal digits: at most three of them, and below 256.
bool parse_index(std::string_view digits, int& index) {
    // Three digits at most keeps the value under 1000, so it cannot overflow. Leading zeros pass
    // within that limit: "007" is 7, "0007" is refused.
    if (digits.size() > 3) return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    return error == std::errc{} && end == digits.data() + digits.size() && index < palette_colours;
}

// One side of a map, or a range to turn: "A-B", or "A" alone (single). `whole` is the user's
// whole text, quoted when it is not of the form `form` names.
struct Side {
    // May be greater than `last`: parse_side leaves the order to its callers, because a map's
    // target may run downwards.
    int first;
    int last;
    bool single;
};

common::Result<Side> parse_side(std::string_view side, std::string_view whole, const char* form) {
    // The split is at the first dash; a second one, as in "1-2-3", ends up in `last` and fails the
    // digit check. Without a dash, substr takes the whole side and both ends get the same number.
    const std::size_t dash = side.find('-');
    const bool single = dash == std::string_view::npos;
    const std::string_view first = side.substr(0, dash);
    const std::string_view last = single ? side : side.substr(dash + 1);
    if (!all_digits(first) || !all_digits(last))
        return common::failed(common::quoted(whole) + " is not " + form);
    Side parsed{0, 0, single};
    // Each pair holds a pointer into `parsed`, so parse_index fills the ends in place. Here the
    // message quotes only the offending number, not the whole text.
    for (const auto& [digits, index] : {std::pair{first, &parsed.first}, std::pair{last, &parsed.last}})
        if (!parse_index(digits, *index))
            return common::failed(common::quoted(digits) + " is not a colour index from 0 to 255");
    return parsed;
}

std::string backwards(std::string_view range) {
    return "the range " + common::quoted(range) + " runs backwards: write its lower colour first";
}

// The colour a table entry shows, level by level.
int level_of(const game::GamePalette& palette, int index, int channel) { return palette.bytes[3 * index + channel]; }

Point point_of_colour(const game::GamePalette& palette, int index, game::Levels levels) {
    // The match has to be the one palette_points is called with below, or the distances between
    // these points would mean nothing.
    return point_of_levels(Match::oklab, level_of(palette, index, 0), level_of(palette, index, 1),
                           level_of(palette, index, 2), levels);
}

// A level as a palette file gives it back: a 6-bit game's low six bits (what every format
// writes), an 8-bit game's as it is.
int as_written(int level, game::Levels levels) { return levels == game::Levels::six_bit ? level & 63 : level; }

}  // namespace

SwapTable identity_swap_table() {
    SwapTable table;
    for (int i = 0; i < palette_colours; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    return table;
}

SwapTable swap_table_from(game::SwapTableView bytes) {
    SwapTable table;
    std::copy(bytes.begin(), bytes.end(), table.begin());
    table[transparent_colour] = transparent_colour;
    return table;
}

common::Result<ColourRange> parse_colour_range(std::string_view text) {
    const common::Result<Side> side = parse_side(text, text, range_form);
    if (!side) return side.failure();
    // A single colour never gets here, its two ends being equal.
    if (side->first > side->last) return common::failed(backwards(text));
    return ColourRange{side->first, side->last};
}

common::Result<game::SwapRange> parse_colour_map(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return common::failed(common::quoted(text) + " is not " + map_form);
    const std::string_view source_text = text.substr(0, equals);
    const common::Result<Side> source = parse_side(source_text, text, map_form);
    if (!source) return source.failure();
    const common::Result<Side> target = parse_side(text.substr(equals + 1), text, map_form);
    if (!target) return target.failure();
    if (source->first > source->last)
        return common::failed(backwards(source_text) + " (the colours it maps onto may run downwards)");
    // Compares the values, not how they were written: "5-5=10-20" is refused like "5=10-20", and
    // "5=10-10" is accepted.
    if (source->first == source->last && target->first != target->last)
        return common::failed(common::quoted(text) +
                              " maps a single colour onto a range: a single colour maps onto a single colour");
    return game::SwapRange{source->first, source->last, target->first, target->last};
}

common::Result<double> parse_hue_degrees(std::string_view text) {
    double degrees = 0.0;
    // from_chars takes no leading '+'; a number of degrees may have one.
    const std::string_view number = !text.empty() && text.front() == '+' ? text.substr(1) : text;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), degrees);
    // With the plus removed, "+-30" would otherwise read as -30. "++30" needs no test, since
    // from_chars stops at the second plus.
    const bool signed_twice = number.size() < text.size() && !number.empty() && number.front() == '-';
    // The end check refuses trailing text such as "30deg"; the finite check refuses "inf" and
    // "nan", which from_chars reads as numbers.
    if (number.empty() || signed_twice || error != std::errc{} || end != number.data() + number.size() ||
        !std::isfinite(degrees))
        return common::failed(common::quoted(text) + " is not a number of degrees");
    return degrees;
}

void apply_colour_map(SwapTable& table, const game::SwapRange& map) {
    // The new byte depends on i and the map, not on the entry's old value, so maps do not chain:
    // after "10=20" then "20=30", entry 10 is still 20.
    for (int i = map.first; i <= map.last; ++i)
        if (i != transparent_colour) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(game::range_entry(map, i));
}

void apply_hue_turn(SwapTable& table, const game::GamePalette& palette, const HueTurn& turn, game::Levels levels) {
    const PalettePoints points = palette_points(Match::oklab, palette, levels);
    // A whole number of turns is no turn at all, exactly: the reduced angle's sine is then 0.
    const double radians = std::fmod(turn.degrees, 360.0) * (std::numbers::pi / 180.0);
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    for (int i = turn.on.first; i <= turn.on.last; ++i) {
        if (i == transparent_colour) continue;
        // The colour shown now, not colour i, so a turn builds on earlier steps. Each pass reads
        // and writes only its own entry, which makes working in place sound.
        const Point& shown = points[table[static_cast<std::size_t>(i)]];
        const double a = shown.coordinate[1];
        const double b = shown.coordinate[2];
        // A plane rotation of (a, b) with lightness untouched; a² + b², and so chroma, is kept. At
        // 90 degrees (0.1, 0) becomes (0, 0.1), up to rounding.
        const Point turned{{shown.coordinate[0], a * cosine - b * sine, a * sine + b * cosine}};
        // The result is rounded to a palette colour at every step, so two turns of 30 degrees may
        // differ from one of 60. Even a turn of 0 can change a byte: if colours 10 and 40 are
        // equal, an entry of 40 becomes 10.
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(nearest_drawable_colour(points, turned));
    }
}

common::Result<SwapTable> build_swap_table(const SwapTable& start, std::span<const SwapStep> steps,
                                           const game::GamePalette* palette, game::Levels levels) {
    SwapTable table = start;
    for (const SwapStep& step : steps) {
        if (step.kind == SwapStep::Kind::map) {
            apply_colour_map(table, step.map);
        } else {
            // Checked only when a hue turn is reached, so builds made of maps alone may pass null.
            // The half-built table is a local copy and is dropped with the failure.
            if (palette == nullptr) return common::failed("turning hues needs the game palette");
            apply_hue_turn(table, *palette, step.hue, levels);
        }
    }
    // The steps skip this entry, but `start` may hold something else there.
    table[transparent_colour] = transparent_colour;
    return table;
}

int nearest_drawable_colour(const PalettePoints& palette, const Point& query) {
    // The last argument is a count of candidates, so it excludes the transparent colour only
    // because that is the highest index. `nearest` has no such limit and could return it.
    return nearest_by_brute_force(weights_of(Match::oklab), palette, query, transparent_colour);
}

SwapTable updated_swap_table(const SwapTable& current, const game::GamePalette& palette,
                             const game::GamePalette& colours, game::Levels levels) {
    const PalettePoints points = palette_points(Match::oklab, palette, levels);
    SwapTable table = current;
    for (int i = 0; i < transparent_colour; ++i) {
        const int shown = current[static_cast<std::size_t>(i)];
        bool same = true;
        // Only the game's level is reduced to its written form: a 6-bit game's 79 is compared as
        // 79 & 63 = 15 and matches a 15 in the file.
        for (int channel = 0; channel < 3; ++channel)
            same = same && as_written(level_of(palette, shown, channel), levels) == level_of(colours, i, channel);
        // Unchanged entries skip the search, which could move them to a lower index holding the
        // same colour.
        if (!same)
            table[static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(nearest_drawable_colour(points, point_of_colour(colours, i, levels)));
    }
    table[transparent_colour] = transparent_colour;
    return table;
}

game::GamePalette colours_through_swap(const game::GamePalette& palette, game::SwapTableView table) {
    // Through the identity, shade[table[i]] is just table[i]. The temporary table outlives the
    // call that views it.
    return colours_through_swap(palette, table, identity_swap_table());
}

game::GamePalette colours_through_swap(const game::GamePalette& palette, game::SwapTableView table,
                                       game::SwapTableView shade) {
    game::GamePalette shown{};
    for (int i = 0; i < palette_colours; ++i) {
        // The swap comes first and the shade second: with table[5] = 20 and shade[20] = 130, entry
        // 5 shows colour 130. The levels are then copied as stored, without as_written's masking.
        const int index = shade[table[static_cast<std::size_t>(i)]];
        for (int channel = 0; channel < 3; ++channel)
            shown.bytes[3 * i + channel] = palette.bytes[3 * index + channel];
    }
    return shown;
}

}  // namespace tables
