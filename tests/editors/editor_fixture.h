// Work directories for the editor tests: settings, a small dictionary with
// an index already built (so that mirka shows no first-build notice), and
// the editor's own start-up file.
#pragma once
#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/scratch.h"

namespace editor_tests {

constexpr int kCols = 80, kRows = 24;

// MIRKA.CFG with the given further lines (CR LF each), the dictionary
// d1 (apple: M1,M2; runs: 走る,駆ける) and an empty rules file.
void write_work(const testing_support::ScratchDir& dir, const std::string& settings);

// Rewrites MIRKA.CFG only; mirka reads it at every run.
void write_settings(const testing_support::ScratchDir& dir, const std::string& settings);

// A shell script in dir that exits with status after writing message to
// standard error, standing in for a mirka that fails.
std::string failing_program(const testing_support::ScratchDir& dir, int status, const std::string& message);

// Waits until mirka's own screen (its title line) is gone, so that keys
// reach the editor again; false after timeout_ms.
bool wait_mirka_gone(testing_support::TmuxTerminal& term, int timeout_ms = 30000);

// Polls file until it exists (the editor writes it); its bytes.
std::string wait_file(const testing_support::ScratchDir& dir, const std::string& name);

}  // namespace editor_tests
