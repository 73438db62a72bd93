/*
 * Checks the value of each command line option and stores it in the Invocation. The readers share
 * one signature so that a table can point at them, and each returns an empty string on success or
 * the problem as text for the user. Most readers stand alone, but --hue, --on and --map work
 * together through pending_hue: --hue parks its degrees there, --on turns them into a step, and
 * --map is refused in between. A --hue still parked after the last option is not noticed here; the
 * state keeps it for the caller to find. The number readers accept a word only if all of it is the
 * number.
 */
#include "cli/option_values.h"

#include <charconv>
#include <cstdint>

#include "common/message_text.h"
#include "formats/remap.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"
#include "game/palettes.h"

namespace cli {

namespace {

using common::quoted;

std::string format_name_list() {
    std::string list;
    for (const formats::FormatInfo& info : formats::format_table()) {
        if (!list.empty()) list += ", ";
        list += info.name;
    }
    return list;
}

// Overwrites format even when the name is unknown, leaving it empty. remap_too only adds remap to
// the names in the message; the name itself has to be recognised before this is called, as
// read_swap_format does.
std::string read_format(std::string_view value, std::optional<formats::Format>& format, bool remap_too) {
    format = formats::format_by_name(value);
    if (format) return {};
    return "unknown format " + quoted(value) + " (formats: " + format_name_list() +
           (remap_too ? std::string(", ") + formats::remap_name : "") + ")";
}

// -f or -i of a swap command: remap, or a palette format.
std::string read_swap_format(OptionState& state, std::string_view value, std::optional<formats::Format>& format) {
    // Set on each call, not only when true, so a later palette format takes back an earlier remap.
    // The readers for -f and -i share this one flag, and the last one read decides it.
    state.invocation.remap = formats::is_remap_name(value);
    if (state.invocation.remap) {
        // Drops a palette format given earlier, so that remap and a format do not both stand for
        // the same option.
        format.reset();
        return {};
    }
    return read_format(value, format, true);
}

}  // namespace

namespace {

// An option's pal number: "--start: the pal number must be from 1 to 255, not 0".
std::string read_pal_option(std::string_view written, std::string_view value, std::optional<int>& into) {
    // Parsed into a local first, so a refused value leaves the option's field as it was.
    int number = 0;
    if (std::string problem = read_pal_number(value, number); !problem.empty())
        return std::string(written) + ": " + problem;
    into = number;
    return {};
}

}  // namespace

std::string OptionState::hue_waits(std::string_view where) const {
    return "--hue " + std::string(pending_hue_text) + " needs its --on A-B " + std::string(where);
}

// Accepts a minus sign but no plus sign, blanks or trailing characters: "-5" gives -5, while "12x"
// is refused because parsing stops at the x. A number too large for int is refused as well, not
// clipped. Callers check the range themselves.
std::optional<int> whole_number(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// A word that is no number gets the message built here, while a number such as 0 gets the reason
// from check_pal_number. The output is written only on success.
std::string read_pal_number(std::string_view word, int& number) {
    const std::optional<int> value = whole_number(word);
    if (!value) return "the pal number must be from " + std::to_string(game::lowest_pal_number) + " to " +
                       std::to_string(game::highest_pal_number) + ", not " + quoted(word);
    if (common::Status wrong = game::check_pal_number(*value)) return wrong->reason;
    number = *value;
    return {};
}

namespace {

// Parsing into an unsigned type refuses a minus sign, so "-1" is no tile number, and 4294967296 is
// refused as an overflow.
std::optional<std::uint32_t> tile_number(std::string_view text) {
    std::uint32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return number;
}

}  // namespace

std::string read_tile_range(std::string_view word, std::uint32_t& first, std::uint32_t& last) {
    // Splits at the first dash only. In "3-4-5" the second part is "4-5", which is not a whole
    // number, so the range is refused; "5-" and "-5" fail because one side is empty.
    const std::size_t dash = word.find('-');
    const std::optional<std::uint32_t> a = tile_number(word.substr(0, dash));
    // Without a dash, the substr above took the whole word, and the same number serves as both
    // ends: "7" becomes the range 7 to 7.
    const std::optional<std::uint32_t> b = dash == std::string_view::npos ? a : tile_number(word.substr(dash + 1));
    // A lone word gets a message about a tile number; the range message below is for words that do
    // hold a dash.
    if (dash == std::string_view::npos && !a)
        return "the tile number " + quoted(word) + " is not a whole number from 0 to 4294967295";
    if (!a || !b) return "the tile range " + quoted(word) + " is not two whole numbers A-B from 0 to 4294967295";
    // Equal ends pass, so "7-7" means the single tile 7.
    if (*a > *b) return "the tile range " + quoted(word) + " runs backwards";
    first = *a;
    last = *b;
    return {};
}

std::string read_output(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a file name, or - for standard output";
    state.invocation.output = std::string(value);
    return {};
}

// The written option name is not used, because the message quotes the unknown format instead.
std::string read_output_format(OptionState& state, std::string_view, std::string_view value) {
    return read_format(value, state.invocation.format, false);
}

std::string read_input_format(OptionState& state, std::string_view, std::string_view value) {
    return read_format(value, state.invocation.input_format, false);
}

std::string read_swap_output_format(OptionState& state, std::string_view, std::string_view value) {
    return read_swap_format(state, value, state.invocation.format);
}

std::string read_swap_input_format(OptionState& state, std::string_view, std::string_view value) {
    return read_swap_format(state, value, state.invocation.input_format);
}

std::string read_game_file(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a file name";
    state.invocation.game_file = std::string(value);
    return {};
}

std::string read_mod(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a folder, or a ZIP, PK3 or GRP to read";
    state.invocation.mod = std::string(value);
    return {};
}

std::string read_game_dir(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a folder";
    state.invocation.game_directory = std::string(value);
    return {};
}

// Shares the output field with read_output, but the message offers no standard output, only a file
// name.
std::string read_archive_output(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs the archive's name";
    state.invocation.output = std::string(value);
    return {};
}

// Checks only that the value is a whole number: a negative or very large count passes this reader,
// so code that uses the field cannot take its range for granted. The same goes for
// read_translucency.
std::string read_shades(OptionState& state, std::string_view written, std::string_view value) {
    state.invocation.shades = whole_number(value);
    if (!state.invocation.shades) return std::string(written) + " needs a whole number, not " + quoted(value);
    return {};
}

std::string read_translucency(OptionState& state, std::string_view written, std::string_view value) {
    state.invocation.translucency_percent = whole_number(value);
    if (!state.invocation.translucency_percent)
        return std::string(written) + " needs a whole number, not " + quoted(value);
    return {};
}

std::string read_fullbright(OptionState& state, std::string_view, std::string_view value) {
    const common::Result<tables::Fullbright> list = tables::parse_fullbright(value);
    if (!list) return "--fullbright: " + list.failure().reason;
    state.invocation.fullbright = *list;
    return {};
}

std::string read_match(OptionState& state, std::string_view, std::string_view value) {
    if (common::same_ignoring_case(value, "oklab")) state.invocation.match = tables::Match::oklab;
    else if (common::same_ignoring_case(value, "rgb")) state.invocation.match = tables::Match::rgb;
    else return "unknown match " + quoted(value) + " (oklab or rgb)";
    return {};
}

std::string read_game(OptionState& state, std::string_view, std::string_view value) {
    // A null game also stands for no --game at all, so the message below is what keeps a mistyped
    // name from passing as the default.
    state.invocation.game = game::game_by_name(value);
    if (state.invocation.game == nullptr)
        return "unknown game " + quoted(value) + " (games: " + game::game_name_list() + ")";
    return {};
}

// Fills one of two fields: the conditional expression picks which string the value is assigned to,
// the palette name or the input file.
std::string read_palette(OptionState& state, std::string_view, std::string_view value) {
    if (value.empty()) return "--palette needs a palette NAME or a palette file";
    // A palette's name wins over a file of that name, as for show's SOURCE.
    (game::is_palette_name(value) ? state.invocation.palette : state.invocation.input) = std::string(value);
    return {};
}

// Takes a single number, not a range: "5-7" stops at the dash and is refused.
std::string read_tile(OptionState& state, std::string_view, std::string_view value) {
    std::uint32_t number = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, number);
    if (value.empty() || error != std::errc() || stop != end)
        return "--tile needs a tile number from 0 to 4294967295, not " + quoted(value);
    state.invocation.tile = number;
    return {};
}

std::string read_swap(OptionState& state, std::string_view written, std::string_view value) {
    return read_pal_option(written, value, state.invocation.swap);
}

std::string read_shade(OptionState& state, std::string_view, std::string_view value) {
    const std::optional<int> number = whole_number(value);
    // The upper bound is exclusive, so the highest shade accepted is max_shade_count - 1, the
    // figure the message gives.
    if (!number || *number < 0 || *number >= game::max_shade_count)
        return "--shade needs a shade from 0 to " + std::to_string(game::max_shade_count - 1) + ", not " +
               quoted(value);
    state.invocation.shade = number;
    return {};
}

std::string read_start(OptionState& state, std::string_view written, std::string_view value) {
    return read_pal_option(written, value, state.invocation.start_pal);
}

std::string read_map(OptionState& state, std::string_view, std::string_view value) {
    // A map between a --hue and its --on is refused, so that the two halves of a turn stay next to
    // each other and the order of the steps is plain.
    if (state.pending_hue) return state.hue_waits("before --map");
    const common::Result<game::SwapRange> map = tables::parse_colour_map(value);
    if (!map) return "--map: " + map.failure().reason;
    state.invocation.swap_steps.push_back(tables::SwapStep{tables::SwapStep::Kind::map, *map, {}});
    return {};
}

std::string read_hue(OptionState& state, std::string_view, std::string_view value) {
    // Only one turn can wait at a time; a second --hue would otherwise overwrite the first one's
    // degrees unseen.
    if (state.pending_hue) return state.hue_waits("before the next --hue");
    const common::Result<double> degrees = tables::parse_hue_degrees(value);
    if (!degrees) return "--hue: " + degrees.failure().reason;
    state.pending_hue = *degrees;
    // Keeps a view, not a copy, of the value as typed for hue_waits to quote, so the command
    // line's words must outlive the state.
    state.pending_hue_text = value;
    return {};
}

// Completes the waiting turn and appends it as one step. For example, --map, --hue 30, --on and
// another --map give the steps map, hue, map. A range that does not parse returns before the
// append and leaves the turn waiting.
std::string read_on(OptionState& state, std::string_view, std::string_view value) {
    if (!state.pending_hue) return "--on needs a --hue DEG before it, whose colours it gives";
    const common::Result<tables::ColourRange> range = tables::parse_colour_range(value);
    if (!range) return "--on: " + range.failure().reason;
    // The turn takes its place among the steps where its colours are given.
    state.invocation.swap_steps.push_back(
        tables::SwapStep{tables::SwapStep::Kind::hue, {}, tables::HueTurn{*state.pending_hue, *range}});
    // Clearing the turn makes the next --hue or --map acceptable again, and a second --on without
    // a new --hue is refused.
    state.pending_hue.reset();
    return {};
}

std::string read_tiles(OptionState& state, std::string_view written, std::string_view value) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (std::string problem = read_tile_range(value, first, last); !problem.empty())
        return std::string(written) + ": " + problem;
    // Both ends are set together, after the whole range has passed, so neither is present without
    // the other. A single number N sets both to N.
    state.invocation.tiles_first = first;
    state.invocation.tiles_last = last;
    return {};
}

std::string read_old_palette(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a palette file";
    state.invocation.old_palette = std::string(value);
    return {};
}

// Stores only the name; whether the file exists or holds a usable remap is not checked at this
// point.
std::string read_remap_file(OptionState& state, std::string_view written, std::string_view value) {
    if (value.empty()) return std::string(written) + " needs a remap file";
    state.invocation.remap_file = std::string(value);
    return {};
}

}  // namespace cli
