// Shared pieces of the palette tests: files made byte by byte (read and written with
// support/file_bytes.h, the text the program writes for them from support/jasc_text.h), the
// operations' message boxes as the user saw them, and (from support/unwritable_file.h) a file
// that cannot be written.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"
#include "support/file_bytes.h"
#include "support/jasc_text.h"
#include "support/screen_fixture.h"
#include "support/temporary_directory.h"
#include "support/unwritable_file.h"

namespace fixtures {

constexpr int enter = 13;
constexpr int escape = 27;
constexpr int backspace = 8;

// `size` bytes of colour levels 0 to 63 in no pattern that repeats every 768 bytes, so that
// each palette of a LOOKUP.DAT made of them differs from the others.
inline std::string game_bytes(std::size_t size, unsigned seed = 1) {
    std::minstd_rand random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) b = static_cast<char>(random() % 64);
    return bytes;
}

// A LOOKUP.DAT of `size` bytes laid out as Duke Nukem 3D's own: its first byte counts 25 swap
// tables, so that its palettes lie at 6426 + 768 i; the rest as game_bytes.
inline std::string lookup_bytes(std::size_t size, unsigned seed = 1) {
    std::string bytes = game_bytes(size, seed);
    if (!bytes.empty()) bytes[0] = 25;
    return bytes;
}

// A valid palette text file for 768 game bytes: the one the program writes for them.
inline std::string palette_file_for(std::string_view game) { return jasc_text_of(game); }

// Types over the field: clears the default name, types `name`, presses Enter.
inline void type_name(std::string_view name) {
    for (int i = 0; i < 60; ++i) headless::push_keys({backspace});
    headless::push_text(name);
    headless::push_keys({enter});
}

// The attribute of the first cell of `text` in the frame, or -1 when the frame lacks it.
inline int colour_of(int frame, std::string_view text) {
    for (int row = 1; row <= 25; ++row) {
        const std::size_t at = headless::frame_row_text(frame, row).find(text);
        if (at != std::string::npos) return headless::frame_attribute_at(frame, static_cast<int>(at) + 1, row);
    }
    return -1;
}

// Whether the last key was read with a message box showing exactly these lines, the first as
// an error (light red on cyan) or a success (yellow on cyan), then an empty line and "Press any
// key to continue.".
inline ::testing::AssertionResult last_message_is(bool error, const std::vector<std::string_view>& lines) {
    const int frame = headless::frames_seen() - 1;
    if (frame < 0) return ::testing::AssertionFailure() << "no key was read";
    int row = -1;
    std::size_t column = 0;
    for (int r = 1; r <= 25 && row < 0; ++r) {
        column = headless::frame_row_text(frame, r).find(lines.front());
        if (column != std::string::npos) row = r;
    }
    if (row < 0) return ::testing::AssertionFailure() << "not shown: " << lines.front();
    const int expected_colour = error ? colours(12, 3) : colours(14, 3);
    if (headless::frame_attribute_at(frame, static_cast<int>(column) + 1, row) != expected_colour)
        return ::testing::AssertionFailure() << "first line in the wrong colours";
    std::vector<std::string_view> all = lines;
    all.push_back("");
    all.push_back("Press any key to continue.");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string shown = headless::frame_row_text(frame, row + static_cast<int>(i));
        if (shown.compare(column, all[i].size(), all[i]) != 0)
            return ::testing::AssertionFailure() << "line " << i + 1 << " reads \"" << shown << "\"";
        // Nothing else in the box on that line: only blanks up to its right edge.
        const std::size_t edge = shown.find('\xBA', column);
        if (edge == std::string::npos ||
            shown.find_first_not_of(' ', column + all[i].size()) != edge)
            return ::testing::AssertionFailure() << "line " << i + 1 << " holds more: \"" << shown << "\"";
    }
    if (headless::frame_row_text(frame, row + static_cast<int>(all.size()))[column - 2] != '\xC8')
        return ::testing::AssertionFailure() << "the box holds more lines";
    return ::testing::AssertionSuccess();
}

// How many files the process has open, to see that an operation closed all it opened.
inline int open_descriptors() {
#ifdef __linux__
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
#else
    return 0;
#endif
}

// The files open before an operation started; while it waits for a key no more may be open.
inline int descriptors_before_operation = 0;

inline void expect_no_file_open_at_key_wait() {
    EXPECT_EQ(open_descriptors(), descriptors_before_operation) << "a file was open while waiting for a key";
}

// An operation run in a fresh empty current directory, with a fresh screen and key script. Its
// files are opened and closed between its dialogs: none is open while it waits for a key, and
// all are closed at the end.
struct OperationTest : HeadlessScreen {
    TemporaryDirectory directory;

    void SetUp() override {
        HeadlessScreen::SetUp();
        descriptors_before_operation = open_descriptors();
        headless::on_key_wait(expect_no_file_open_at_key_wait);
    }
    void TearDown() override {
        headless::on_key_wait(nullptr);
        EXPECT_EQ(open_descriptors(), descriptors_before_operation) << "a file was left open";
    }

    // The names in the directory, sorted.
    std::string listing() const { return directory.listing(); }
};

}  // namespace fixtures
