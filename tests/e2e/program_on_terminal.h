// The real program started in a pseudo-terminal, in a fresh empty current directory, and
// waited for until its main menu shows. A test that needs files there before the program
// starts makes them in make_files().
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pty_terminal.h"
#include "support/temporary_directory.h"

struct ProgramOnTerminal : ::testing::Test {
    TemporaryDirectory directory;
    PtyTerminal terminal;

    virtual void make_files() {}

    void SetUp() override {
        make_files();
        PtyOptions options;
        options.directory = directory.path.string();
        ASSERT_TRUE(start_program(terminal, PALTROVE_BINARY, options));
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, "Quit"); }));
    }
    void wait_for(const std::string& text) {
        ASSERT_TRUE(wait_until(terminal, [&] { return screen_shows(terminal, text); })) << text;
    }
};
