// Bytes from outside never act on the terminal: a file name, the save
// messages and the first line of mirka's standard error, checked on a real
// terminal by what the screen and the window title show.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::ScratchDir;
using testing_support::TmuxTerminal;

// Sets the window title and clears the screen when it reaches a terminal raw.
const std::string kHostile = "\x1b]0;PWNED\a\x1b[2J";
// The same as it must be shown.
const std::string kShown = "^[]0;PWNED^G^[[2J";

TEST(HostileNames, FileNameMessagesAndChildOutputAreShownNotObeyed) {
  ScratchDir dir;
  const std::string name = kHostile + ".txt";
  dir.write(name, "some text\n");
  // A stand-in for mirka whose error line is an escape sequence.
  dir.write("child.sh", "#!/bin/sh\nprintf '\\033]2;CHILD\\007\\033[2Jchild said\\n' >&2\n");
  ASSERT_EQ(0, chmod(dir.file("child.sh").c_str(), 0755));
  TmuxTerminal t;
  const std::string command =
      "MIRKA=./child.sh '" + bin_path("mirka-edit") + "' \"$(printf '\\033]0;PWNED\\007\\033[2J.txt')\"";
  if (!t.start(dir.path(), command, 80, 10)) GTEST_SKIP() << "tmux cannot start here: " << t.error();
  const std::string before = t.title();

  ASSERT_TRUE(t.wait_for(kShown + ".txt")) << t.screen();
  EXPECT_TRUE(t.wait_for("some text")) << "the screen was cleared:\n" << t.screen();
  t.keys({"x", "C-s"});
  ASSERT_TRUE(t.wait_for("Saved " + kShown + ".txt")) << t.screen();
  EXPECT_EQ("xsome text\n", dir.read(name));
  t.keys({"C-t"});
  ASSERT_TRUE(t.wait_for("^[]2;CHILD^G^[[2Jchild said")) << t.screen();
  EXPECT_TRUE(t.wait_for("xsome text")) << t.screen();
  EXPECT_EQ(before, t.title());
  t.keys({"C-q"});
  EXPECT_TRUE(t.wait_gone()) << t.screen();
}

TEST(HostileNames, AFifoOrADirectoryIsRefusedAtOnce) {
  ScratchDir dir;
  ASSERT_EQ(0, mkfifo(dir.file("fifo").c_str(), 0600));
  ASSERT_EQ(0, mkdir(dir.file("sub").c_str(), 0755));
  TmuxTerminal t;
  std::string edit = "'";
  edit += bin_path("mirka-edit");
  edit += "'";
  std::string command = edit;
  command += " fifo; echo \"fifo $?\"; ";
  command += edit;
  command += " sub; echo \"sub $?\"; exec cat >/dev/null";
  if (!t.start(dir.path(), command, 80, 10)) GTEST_SKIP() << "tmux cannot start here: " << t.error();
  ASSERT_TRUE(t.wait_for("sub 1")) << t.screen();
  EXPECT_NE(std::string::npos, t.screen().find("cannot edit fifo: not a regular file\nfifo 1")) << t.screen();
  EXPECT_NE(std::string::npos, t.screen().find("cannot edit sub: Is a directory")) << t.screen();
}

TEST(HostileNames, DictionaryBytesInMirkasMessagesAreShownNotObeyed) {
  // The count pass shows the record it reads; this one sets the title.
  for (const std::string term : {"xterm", "dumb"}) {
    ScratchDir dir;
    dir.write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n");
    dir.write("r.syn", "");
    dir.write("d1.dic", "apple \x1b]2;EVIL\a\x1b[2Jred\r\n");
    ASSERT_EQ(0, mkdir(dir.file("s").c_str(), 0755));
    dir.write("s/text", "an apple pie\r\n");
    dir.write("s/cursor", "1 4\n");
    std::string command = "env TERM=" + term + " ADI_SESSION=s '";
    command += bin_path("mirka");
    command += "'; echo \"status $?\"; exec cat >/dev/null";
    TmuxTerminal t;
    if (!t.start(dir.path(), command, 100, 10)) GTEST_SKIP() << "tmux cannot start here: " << t.error();
    const std::string before = t.title();
    ASSERT_TRUE(t.wait_for("Hit any key")) << term << "\n" << t.screen();
    t.keys({"Space"});
    ASSERT_TRUE(t.wait_for("status 0")) << term << "\n" << t.screen();
    EXPECT_EQ(before, t.title()) << term;
    EXPECT_EQ("an apple( \x1b]2;EVIL\a\x1b[2Jred ) pie\r\n", dir.read("s/text")) << "the text keeps its bytes";
    if (term == "dumb") {
      EXPECT_NE(std::string::npos, t.screen().find("^[]2;EVIL^G^[[2Jred^M^J")) << t.screen();
    }
  }
}

}  // namespace
