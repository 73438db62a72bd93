// How each option's value is read into the Invocation: one function a row of the option table
// (cli/commands.cpp) names, so that an option is one row there and nothing else. The parser
// finds the row and hands the value to its reader; the reader checks the value and stores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/invocation.h"

namespace cli {

// What the parser keeps while it reads the options: the Invocation it fills, and a --hue
// waiting for the --on that gives its colours (its degrees and how they were written).
struct OptionState {
    Invocation invocation;
    std::optional<double> pending_hue;
    std::string_view pending_hue_text;

    // "--hue 30 needs its --on A-B " and where it is missing.
    std::string hue_waits(std::string_view where) const;
};

// Reads one option's value, `written` being the option as the words name it ("--format" or
// "-f", for messages) and `value` its value (empty for an option that takes none). The problem
// in plain words, or an empty string.
using ReadOption = std::string (*)(OptionState& state, std::string_view written, std::string_view value);

// An option that takes no value and sets a flag of the Invocation.
template <bool Invocation::*flag>
std::string set_flag(OptionState& state, std::string_view, std::string_view) {
    state.invocation.*flag = true;
    return {};
}

std::string read_output(OptionState& state, std::string_view written, std::string_view value);
std::string read_output_format(OptionState& state, std::string_view written, std::string_view value);
std::string read_input_format(OptionState& state, std::string_view written, std::string_view value);
// A palette format, or remap (the swap table's own 256 bytes): of the file written, and of the
// file read.
std::string read_swap_output_format(OptionState& state, std::string_view written, std::string_view value);
std::string read_swap_input_format(OptionState& state, std::string_view written, std::string_view value);
std::string read_game_file(OptionState& state, std::string_view written, std::string_view value);
std::string read_mod(OptionState& state, std::string_view written, std::string_view value);
std::string read_game_dir(OptionState& state, std::string_view written, std::string_view value);
std::string read_archive_output(OptionState& state, std::string_view written, std::string_view value);
std::string read_shades(OptionState& state, std::string_view written, std::string_view value);
std::string read_translucency(OptionState& state, std::string_view written, std::string_view value);
std::string read_fullbright(OptionState& state, std::string_view written, std::string_view value);
std::string read_match(OptionState& state, std::string_view written, std::string_view value);
std::string read_game(OptionState& state, std::string_view written, std::string_view value);
std::string read_palette(OptionState& state, std::string_view written, std::string_view value);
std::string read_tile(OptionState& state, std::string_view written, std::string_view value);
std::string read_swap(OptionState& state, std::string_view written, std::string_view value);
std::string read_shade(OptionState& state, std::string_view written, std::string_view value);
std::string read_start(OptionState& state, std::string_view written, std::string_view value);
std::string read_map(OptionState& state, std::string_view written, std::string_view value);
std::string read_hue(OptionState& state, std::string_view written, std::string_view value);
std::string read_on(OptionState& state, std::string_view written, std::string_view value);

std::string read_tiles(OptionState& state, std::string_view written, std::string_view value);
std::string read_old_palette(OptionState& state, std::string_view written, std::string_view value);
std::string read_remap_file(OptionState& state, std::string_view written, std::string_view value);

// The words' small readers, which the operands share with the options.
std::optional<int> whole_number(std::string_view text);
// A pal number, 1 to 255; the problem in plain words, or an empty string.
std::string read_pal_number(std::string_view word, int& number);
// A tile number N (the range N-N) or a range A-B, A at most B; the problem in plain words, or an
// empty string.
std::string read_tile_range(std::string_view word, std::uint32_t& first, std::uint32_t& last);

}  // namespace cli
