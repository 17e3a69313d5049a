// Work directories and start-up for the editor tests: settings, a small
// dictionary with an index already built (so that mirka shows no
// first-build notice), an editor of its own on a terminal, and the marker
// files through which the editor tells the test where it is.
//
// An editor test starts the editor with start_editor, whose start-up file
// writes "started" once the editor is up with the plugin loaded; it sends
// no key before that. Whatever the editor writes for the test it writes
// whole before the test looks: "started" by a rename, any other file NAME
// followed by an empty NAME.done (wait_written).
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

// Runs command in dir on a kCols x rows terminal with a home of its own
// (HOME and the XDG directories under dir/home: no user's start-up files,
// no cache shared with an editor running beside it) and waits for the file
// "started"; its bytes in started. False when tmux cannot start (the reason
// in term.error()); a start that never signals is a test failure.
bool start_editor(testing_support::TmuxTerminal& term, const testing_support::ScratchDir& dir,
                  const std::string& command, int rows, std::string& started);

// Waits for NAME.done, which the editor writes after NAME; NAME's bytes.
std::string wait_written(const testing_support::ScratchDir& dir, const std::string& name);

// Waits until mirka's own screen (its title line) is gone, so that keys
// reach the editor again.
bool wait_mirka_gone(testing_support::TmuxTerminal& term);

}  // namespace editor_tests
