/*
 * Prepares a scratch directory for an editor test, starts the editor in it and waits on what the
 * editor leaves behind. The dictionary is indexed by a real run of mirka before the editor starts.
 * From then on, test and editor meet through marker files, except that the end of mirka's screen
 * is read from the terminal.
 */
#include "tests/editors/editor_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/session_run.h"
#include "tests/support/wait.h"

namespace editor_tests {

using testing_support::ScratchDir;
using testing_support::sjis;

void write_settings(const ScratchDir& dir, const std::string& settings) {
  dir.write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n" + settings);
}

void write_work(const ScratchDir& dir, const std::string& settings) {
  write_settings(dir, settings);
  dir.write("r.syn", "");
  dir.write("d1.dic", "apple M1,M2\r\n" + sjis("runs 走る,駆ける") + "\r\n");
  // The exit status is that of the final rm, so the check for d1.idx is what shows that the index
  // was built.
  const std::string build = "mkdir s && printf 'apple\\r\\n' >s/text && ADI_SESSION=\"$PWD/s\" '" +
                            testing_support::bin_path("mirka") + "' >/dev/null 2>&1; rm -rf s";
  ASSERT_EQ(0, testing_support::run_in(dir.path(), build));
  ASSERT_TRUE(dir.exists("d1.idx"));
}

// The message stands between single quotes in the script, so it must not contain one.
std::string failing_program(const ScratchDir& dir, int status, const std::string& message) {
  dir.write("failing-mirka", "#!/bin/sh\necho '" + message + "' >&2\nexit " + std::to_string(status) + "\n");
  EXPECT_EQ(0, testing_support::run_in(dir.path(), "chmod +x failing-mirka"));
  return dir.file("failing-mirka");
}

bool start_editor(testing_support::TmuxTerminal& term, const ScratchDir& dir, const std::string& command, int rows,
                  std::string& started) {
  const std::string home = dir.file("home");
  EXPECT_EQ(0, testing_support::run_in(dir.path(), "mkdir -p home"));
  // Emacs would compile the libraries it loads into the home's cache in the
  // background; the compiled Lisp it ships is enough here.
  const std::string env = "env HOME='" + home + "' XDG_CONFIG_HOME='" + home + "/.config' XDG_DATA_HOME='" + home +
                          "/.local/share' XDG_STATE_HOME='" + home + "/.local/state' XDG_CACHE_HOME='" + home +
                          "/.cache' EMACS_INHIBIT_AUTOMATIC_NATIVE_COMPILATION=1 ";
  ::unlink(dir.file("started").c_str());
  if (!term.start(dir.path(), env + command, kCols, rows)) return false;
  // A timeout here records a failure but still returns true, so callers must also check
  // HasFailure().
  EXPECT_TRUE(testing_support::wait_for_file(dir.file("started"))) << "the editor did not start:\n" << term.screen();
  started = dir.read("started");
  return true;
}

// Removing the marker lets the same name be waited for again; a timeout returns a text that names
// the missing file.
std::string wait_written(const ScratchDir& dir, const std::string& name) {
  if (!testing_support::wait_for_file(dir.file(name + ".done"))) return "(no " + name + ")";
  ::unlink(dir.file(name + ".done").c_str());
  return dir.read(name);
}

// Also true before mirka has drawn its title, so wait for something on its screen first.
bool wait_mirka_gone(testing_support::TmuxTerminal& term) {
  return term.wait_screen(
      [](const std::string& screen) { return screen.find("translates the word at the cursor") == std::string::npos; });
}

}  // namespace editor_tests
