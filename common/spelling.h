// The word a mistyped one was meant to be, for the "did you mean" line under a usage error: the
// nearest of the words the program knows by edit distance, where it is near enough to be a slip
// of the keyboard rather than another word.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace common {

// The number of single-character insertions, deletions, changes and swaps of two neighbours
// that turn `first` into `second`, ignoring the case of ASCII letters. A swap counts once, as
// "extarct" is one slip from "extract".
inline std::size_t spelling_distance(std::string_view first, std::string_view second) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t columns = second.size() + 1;
    // Three rows of the table: two back, one back and this one.
    std::vector<std::size_t> before(columns), previous(columns), current(columns);
    for (std::size_t j = 0; j < columns; ++j) previous[j] = j;
    for (std::size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j < columns; ++j) {
            const bool same = lower(first[i - 1]) == lower(second[j - 1]);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(first[i - 1]) == lower(second[j - 2]) &&
                lower(first[i - 2]) == lower(second[j - 1]))
                current[j] = std::min(current[j], before[j - 2] + 1);
        }
        before.swap(previous);
        previous.swap(current);
    }
    return previous[second.size()];
}

// Of `known`, the word nearest `word` when it is at most one slip away (two for a word of five
// characters or more) and `word` is not one of them; the first of equals. Nothing when none is.
inline std::optional<std::string_view> nearest_spelling(std::string_view word,
                                                        std::span<const std::string_view> known) {
    const std::size_t allowed = word.size() >= 5 ? 2 : 1;
    std::optional<std::string_view> nearest;
    std::size_t nearest_distance = allowed + 1;
    for (const std::string_view candidate : known) {
        const std::size_t distance = spelling_distance(word, candidate);
        if (distance == 0) return std::nullopt;
        if (distance < nearest_distance && distance < candidate.size()) {
            nearest = candidate;
            nearest_distance = distance;
        }
    }
    return nearest;
}

}  // namespace common
