// Shared set-up for tests that draw: a fresh headless screen and key script for every test.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless.h"

struct HeadlessScreen : ::testing::Test {
    void SetUp() override { headless::reset(); }
};

// The attribute byte of foreground f on background b.
constexpr int colours(int f, int b) { return b * 16 + f; }

// Whether every cell of the rectangle is a blank in light grey on black.
inline bool area_is_black(int column, int row, int width, int height) {
    for (int c = column; c < column + width; ++c)
        for (int r = row; r < row + height; ++r)
            if (headless::character_at(c, r) != ' ' || headless::attribute_at(c, r) != colours(7, 0))
                return false;
    return true;
}
