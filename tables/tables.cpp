#include "tables/tables.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "common/message_text.h"
#include "tables/nearest_colour.h"

namespace tables {

namespace {

using game::GamePalette;
using game::palette_colours;

// The two rules, each written once so that both searches build from the very same colours.
double shade_factor(int shade, int shades) { return static_cast<double>(shades - shade) / shades; }
// The product stays a real number: level 21 at shade 3 of 32 gives 21 x 0.90625 = 19.03125.
// Rounding it here would make neighbouring shades of a dark colour ask the same question.
double shaded_level(int level, double factor) { return level * factor; }
double blended_level(double t, int over, int under) { return t * over + (1.0 - t) * under; }

// A colour takes three bytes in a row, so channel 2 of colour 5 is byte 17. Nothing checks the
// arguments: index must be 0 to 255 and channel 0 to 2.
int level_of(const GamePalette& colours, int index, int channel) { return colours.bytes[3 * index + channel]; }

// The number of levels from 0 that the palette's bytes take: 64 for every proper palette, more
// for a file whose bytes go past 63, which is built by the same rules.
int levels_used(const GamePalette& colours) {
    // One above the highest byte, so that every level in the palette is a valid index into a table
    // of this length. A highest byte of 255 gives 256, which fits the int but not a byte.
    return 1 + *std::max_element(colours.bytes, colours.bytes + game::palette_bytes);
}

// For each index, the lowest index with the same three levels: its colour asks every question
// the same way, so it gets the same answers.
std::array<std::uint8_t, palette_colours> first_duplicates(const GamePalette& colours) {
    std::array<std::uint8_t, palette_colours> first;
    for (int index = 0; index < palette_colours; ++index) {
        // A colour stands for itself until an equal one turns up before it, so first[index] is
        // never above index. The fast builders rely on that when they copy an answer.
        first[index] = static_cast<std::uint8_t>(index);
        for (int earlier = 0; earlier < index; ++earlier) {
            // The scan goes up from 0 and stops at the first match. With colours 3, 7 and 9 equal,
            // both 7 and 9 get 3, so one step leads to the copy that was really searched for.
            if (std::equal(colours.bytes + 3 * earlier, colours.bytes + 3 * earlier + 3, colours.bytes + 3 * index)) {
                first[index] = static_cast<std::uint8_t>(earlier);
                break;
            }
        }
    }
    return first;
}

// ---- The reference: every colour of every entry converted and matched against all 256. ------

std::vector<std::uint8_t> shades_by_brute_force(const GamePalette& colours, const TableSettings& settings) {
    const Weights weights = weights_of(settings.match);
    const PalettePoints points = palette_points(settings.match, colours, settings.levels);
    std::vector<std::uint8_t> tables(static_cast<std::size_t>(settings.shades) * palette_colours);
    for (int shade = 0; shade < settings.shades; ++shade) {
        const double factor = shade_factor(shade, settings.shades);
        for (int index = 0; index < palette_colours; ++index) {
            const Point query = point_of_levels(settings.match, shaded_level(level_of(colours, index, 0), factor),
                                                shaded_level(level_of(colours, index, 1), factor),
                                                shaded_level(level_of(colours, index, 2), factor), settings.levels);
            const int found = nearest_by_brute_force(weights, points, query);
            // Fullbright goes by index, not by colour: a fullbright index keeps itself even when a
            // lower index holds the same colour, which the search might have returned.
            tables[static_cast<std::size_t>(shade) * palette_colours + index] =
                static_cast<std::uint8_t>(settings.fullbright[index] ? index : found);
        }
    }
    return tables;
}

std::vector<std::uint8_t> translucency_by_brute_force(const GamePalette& colours, const TableSettings& settings) {
    const Weights weights = weights_of(settings.match);
    const PalettePoints points = palette_points(settings.match, colours, settings.levels);
    // Division by 100.0, not 100, keeps the fraction: 33 becomes 0.33, where whole numbers would
    // give 0.
    const double t = settings.translucency_percent / 100.0;
    std::vector<std::uint8_t> table(game::translucency_table_bytes);
    for (int over = 0; over < palette_colours; ++over) {
        for (int under = 0; under < palette_colours; ++under) {
            const Point query =
                point_of_levels(settings.match, blended_level(t, level_of(colours, over, 0), level_of(colours, under, 0)),
                                blended_level(t, level_of(colours, over, 1), level_of(colours, under, 1)),
                                blended_level(t, level_of(colours, over, 2), level_of(colours, under, 2)),
                                settings.levels);
            // The upper colour picks the row: 2 over 5 is entry 2 x 256 + 5 = 517, while 5 over 2
            // is entry 1282.
            table[static_cast<std::size_t>(over) * palette_colours + under] =
                static_cast<std::uint8_t>(nearest_by_brute_force(weights, points, query));
        }
    }
    return table;
}

// ---- The fast build: the same colours and the same distances, with the work that repeats done
// once. A channel value depends only on one level (and the shade, or the other colour's level),
// so there are few of them: each is computed once into a small table. Duplicate colours copy
// the answers of their first copy. The nearest-colour search prunes, starting from a guess. ---

std::vector<std::uint8_t> shades_fast(const GamePalette& colours, const TableSettings& settings,
                                      NearestSearch& search,
                                      const std::array<std::uint8_t, palette_colours>& first) {
    std::vector<std::uint8_t> tables(static_cast<std::size_t>(settings.shades) * palette_colours);
    const int levels = levels_used(colours);
    // The nearest colour of each index at the shade before, fullbright or not: the guess.
    std::array<std::uint8_t, palette_colours> previous;
    // At shade 0 the ideal colour is the palette colour itself, so its first copy lies at distance
    // 0 and no guess can be nearer.
    for (int index = 0; index < palette_colours; ++index) previous[index] = first[index];
    std::array<std::uint8_t, palette_colours> found;
    std::array<double, 256> channel;  // a level is a byte: at most 256 of them
    for (int shade = 0; shade < settings.shades; ++shade) {
        const double factor = shade_factor(shade, settings.shades);
        // Elements from `levels` up stay unset. They are not read, because no byte of the palette
        // reaches `levels`.
        for (int level = 0; level < levels; ++level)
            channel[level] = channel_of_level(settings.match, shaded_level(level, factor), settings.levels);
        for (int index = 0; index < palette_colours; ++index) {
            if (first[index] != index) {
                // The first copy has a lower index, so its answer for this shade is already in
                // `found`.
                found[index] = found[first[index]];
                continue;
            }
            const Point query = point_of_channels(settings.match, channel[level_of(colours, index, 0)],
                                                  channel[level_of(colours, index, 1)],
                                                  channel[level_of(colours, index, 2)]);
            // One shade further darkens a colour by only 1 / S of its levels, so the answer at the
            // shade before is usually close. The guess saves work and must not change the result.
            found[index] = static_cast<std::uint8_t>(nearest(search, query, previous[index]));
        }
        // Fullbright is applied on the way out and not in `found`. If colours 3 and 7 are equal
        // and just 3 is fullbright, 7 must still copy the shaded answer, not 3's own index.
        for (int index = 0; index < palette_colours; ++index)
            tables[static_cast<std::size_t>(shade) * palette_colours + index] =
                static_cast<std::uint8_t>(settings.fullbright[index] ? index : found[index]);
        previous = found;
    }
    return tables;
}

std::vector<std::uint8_t> translucency_fast(const GamePalette& colours, const TableSettings& settings,
                                            NearestSearch& search,
                                            const std::array<std::uint8_t, palette_colours>& first) {
    const double t = settings.translucency_percent / 100.0;
    // channel[over level][under level]
    const int levels = levels_used(colours);
    // For 64 levels this is 4,096 conversions, against three for each of the 65,536 entries,
    // 196,608 in all, when each entry converts its own.
    std::vector<double> channel(static_cast<std::size_t>(levels) * static_cast<std::size_t>(levels));
    // The pointers handed out stay valid because `channel` keeps its size from here on.
    const auto channel_row = [&](int over) { return channel.data() + static_cast<std::size_t>(over) * levels; };
    for (int over = 0; over < levels; ++over)
        for (int under = 0; under < levels; ++under)
            channel_row(over)[under] = channel_of_level(settings.match, blended_level(t, over, under), settings.levels);
    std::vector<std::uint8_t> table(game::translucency_table_bytes);
    for (int over = 0; over < palette_colours; ++over) {
        // The upper colour is the same along a whole row, so its three levels choose the rows of
        // `channel` once and the inner loop looks up by the lower colour's level alone.
        const double* const red = channel_row(level_of(colours, over, 0));
        const double* const green = channel_row(level_of(colours, over, 1));
        const double* const blue = channel_row(level_of(colours, over, 2));
        std::uint8_t* const row = table.data() + static_cast<std::size_t>(over) * palette_colours;
        // For a first copy this is the very row being written; for a duplicate it is an earlier
        // row, already complete.
        const std::uint8_t* const first_row = table.data() + static_cast<std::size_t>(first[over]) * palette_colours;
        // Each row starts with no guess: -1 is not a colour index. Later searches in the row start
        // from the last answer found by searching, as copied entries leave the guess alone.
        int guess = -1;
        for (int under = 0; under < palette_colours; ++under) {
            // If 3 and 7 are equal colours, 7 over 9 copies 3 over 9, and 9 over 7 copies 9 over
            // 3.
            if (first[over] != over || first[under] != under) {
                // An earlier entry asked the same question: an earlier row, or earlier in this one.
                row[under] = first_row[first[under]];
                continue;
            }
            const Point query = point_of_channels(settings.match, red[level_of(colours, under, 0)],
                                                  green[level_of(colours, under, 1)],
                                                  blue[level_of(colours, under, 2)]);
            guess = nearest(search, query, guess);
            row[under] = static_cast<std::uint8_t>(guess);
        }
    }
    return table;
}

// Three characters at most keep the value within 999, so it cannot overflow; leading zeros that
// fit are accepted, so "007" is 7. `index` may have been changed even when the answer is false.
bool parse_index(std::string_view text, int& index) {
    if (text.empty() || text.size() > 3) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The end test refuses trailing text, as in "5x". The test against 0 is needed because
    // from_chars accepts a minus sign, which reaches this function from a list such as "1--5".
    return error == std::errc{} && end == text.data() + text.size() && index >= 0 && index < palette_colours;
}

}  // namespace

// An empty status means the settings pass. At least one shade is needed because shade_factor
// divides by the number of shades. When both values are out of range, the message names the
// shades.
common::Status check_settings(const TableSettings& settings) {
    if (settings.shades < 1 || settings.shades > max_shades)
        return common::failed("the number of shades must be from 1 to " + std::to_string(max_shades) + ", not " +
                              std::to_string(settings.shades));
    if (settings.translucency_percent < 0 || settings.translucency_percent > 100)
        return common::failed("the translucency must be a percentage from 0 to 100, not " +
                              std::to_string(settings.translucency_percent));
    return std::nullopt;
}

TableSettings settings_for(const game::PaletteDatLayout& file) {
    TableSettings settings;
    if (file.has_tables) {
        settings.shades = file.shades;
        settings.fullbright = game::fullbright_colours(file.shade_tables, file.shades);
    }
    return settings;
}

// The set is built in a local and returned after the last item, so a failure anywhere yields no
// partial list.
common::Result<Fullbright> parse_fullbright(std::string_view list) {
    Fullbright colours;
    if (list.empty()) {
        return common::failed("the list of fullbright colours is empty");
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        // Without another comma the item runs to the end of the list. After a trailing comma, as
        // in "1,", `start` equals the length, which substr allows, and the item comes out empty
        // and is refused below.
        const std::string_view item = list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        if (item.empty()) {
            return common::failed("the list of fullbright colours has an empty item");
        }
        const std::size_t dash = item.find('-');
        const std::string_view first_text = item.substr(0, dash);
        // A lone index is read twice, as both ends of a range of one. Only the first dash splits,
        // so "1-2-3" gives "1" and "2-3", and the latter is refused as an index.
        const std::string_view last_text = dash == std::string_view::npos ? item : item.substr(dash + 1);
        int first = 0;
        int last = 0;
        for (const auto& [part, index] : {std::pair{first_text, &first}, std::pair{last_text, &last}}) {
            if (!parse_index(part, *index)) {
                return common::failed(common::quoted(part) + " is not a colour index from 0 to 255");
            }
        }
        if (first > last) {
            return common::failed("the range " + common::quoted(item) + " runs backwards");
        }
        // Both ends belong to the range, and parse_index has kept them below 256, so set() cannot
        // throw. Overlapping items just set a bit again.
        for (int index = first; index <= last; ++index) colours.set(index);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return colours;
}

Fullbright kept_at_every_shade_by_rebuild(const GamePalette& colours, const TableSettings& settings,
                                          const Fullbright& candidates) {
    Fullbright kept;
    if (candidates.none()) return kept;
    // The answers are the build's whichever search finds them (nearest_colour.h). A few
    // candidates (a game's fullbright colours, a dozen or two) ask a few dozen questions, most
    // of them settled at the first darker shade: the brute force answers those in a few thousand
    // distances, where the grid would fill a cell for nearly every one, hundreds of times as much
    // work, which every tile import paid before it matched a pixel.
    const bool few = candidates.count() <= 32;
    std::optional<NearestSearch> search;
    if (!few) search = prepare_search(settings.match, colours, settings.levels);
    const Weights weights = weights_of(settings.match);
    const PalettePoints points = few ? palette_points(settings.match, colours, settings.levels) : PalettePoints{};
    for (int index = 0; index < palette_colours; ++index) {
        if (!candidates[static_cast<std::size_t>(index)]) continue;
        bool everywhere = true;
        // The very query of the build's: the same rules on the same levels.
        for (int shade = 0; shade < settings.shades && everywhere; ++shade) {
            const double factor = shade_factor(shade, settings.shades);
            const Point query = point_of_levels(settings.match, shaded_level(level_of(colours, index, 0), factor),
                                                shaded_level(level_of(colours, index, 1), factor),
                                                shaded_level(level_of(colours, index, 2), factor), settings.levels);
            const int found = few ? nearest_by_brute_force(weights, points, query) : nearest(*search, query, index);
            everywhere = found == index;
        }
        kept[static_cast<std::size_t>(index)] = everywhere;
    }
    return kept;
}

Tables build_tables(const GamePalette& colours, const TableSettings& settings, Search search) {
    if (search == Search::brute_force)
        return Tables{shades_by_brute_force(colours, settings), translucency_by_brute_force(colours, settings)};
    NearestSearch prepared = prepare_search(settings.match, colours, settings.levels);
    const auto first = first_duplicates(colours);
    // The braces run left to right, so the shade tables are finished before the translucency table
    // uses the same `prepared`, which both take by mutable reference.
    return Tables{shades_fast(colours, settings, prepared, first), translucency_fast(colours, settings, prepared, first)};
}

std::vector<std::uint8_t> build_shade_tables(const GamePalette& colours, const TableSettings& settings, Search search) {
    if (search == Search::brute_force) return shades_by_brute_force(colours, settings);
    NearestSearch prepared = prepare_search(settings.match, colours, settings.levels);
    // The temporary array of first copies lives until the call ends, which is as long as
    // shades_fast needs it.
    return shades_fast(colours, settings, prepared, first_duplicates(colours));
}

std::vector<std::uint8_t> build_translucency_table(const GamePalette& colours, const TableSettings& settings,
                                                   Search search) {
    if (search == Search::brute_force) return translucency_by_brute_force(colours, settings);
    NearestSearch prepared = prepare_search(settings.match, colours, settings.levels);
    return translucency_fast(colours, settings, prepared, first_duplicates(colours));
}

// The settings must already have passed check_settings. The tables come from the default search,
// the fast one.
std::vector<std::uint8_t> build_palette_dat(const GamePalette& colours, const TableSettings& settings,
                                            std::span<const std::uint8_t> trailing) {
    const Tables tables = build_tables(colours, settings);
    return game::assemble_palette_dat(colours, tables.shades, tables.translucency, trailing);
}

}  // namespace tables
