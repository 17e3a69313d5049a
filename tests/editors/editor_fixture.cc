#include "tests/editors/editor_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/session_run.h"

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
  const std::string build = "mkdir s && printf 'apple\\r\\n' >s/text && ADI_SESSION=\"$PWD/s\" '" +
                            testing_support::bin_path("mirka") + "' >/dev/null 2>&1; rm -rf s";
  ASSERT_EQ(0, testing_support::run_in(dir.path(), build));
  ASSERT_TRUE(dir.exists("d1.idx"));
}

std::string failing_program(const ScratchDir& dir, int status, const std::string& message) {
  dir.write("failing-mirka", "#!/bin/sh\necho '" + message + "' >&2\nexit " + std::to_string(status) + "\n");
  EXPECT_EQ(0, testing_support::run_in(dir.path(), "chmod +x failing-mirka"));
  return dir.file("failing-mirka");
}

bool wait_mirka_gone(testing_support::TmuxTerminal& term, int timeout_ms) {
  for (int waited = 0; waited <= timeout_ms; waited += 50) {
    if (term.screen().find("translates the word at the cursor") == std::string::npos) return true;
    ::usleep(50 * 1000);
  }
  return false;
}

std::string wait_file(const ScratchDir& dir, const std::string& name) {
  for (int waited = 0; waited < 30000 && !dir.exists(name); waited += 50) ::usleep(50 * 1000);
  ::usleep(100 * 1000);  // the write may still be under way
  return dir.exists(name) ? dir.read(name) : "(no " + name + ")";
}

}  // namespace editor_tests
