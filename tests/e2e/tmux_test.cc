// mirka-edit and mirka on a real terminal (tmux): the in-text choice, the
// menu box and registration typed in Japanese. The editor plugins are
// tested in tests/editors/.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::ScratchDir;
using testing_support::sjis;
using testing_support::TmuxTerminal;
using testing_support::utf8;

constexpr int kCols = 80, kRows = 14;

// A work directory with settings, a one-dictionary chain and a text.
void write_work(const ScratchDir& dir, const std::string& settings) {
  dir.write("MIRKA.CFG", "Dic_1=d1\r\nSyn=r\r\n" + settings);
  dir.write("r.syn", "");
  dir.write("d1.dic", "apple M1,M2\r\n");
  dir.write("text.txt", "an apple pie\r\nzebra\r\n");
}

#define START_OR_SKIP(term, dir, command)                         \
  if (!(term).start((dir).path(), (command), kCols, kRows)) {     \
    GTEST_SKIP() << "tmux cannot start here: " << (term).error(); \
  }

// Starts mirka-edit on text.txt and the add-in on the word at (line, col):
// past the notice before the first index build.
void translate_at(TmuxTerminal& t, int line, int col) {
  ASSERT_TRUE(t.wait_for("^S save")) << t.screen();
  std::vector<std::string> moves;
  for (int i = 1; i < line; ++i) moves.push_back("Down");
  for (int i = 1; i < col; ++i) moves.push_back("Right");
  t.keys(moves);
  t.keys({"C-t"});
  ASSERT_TRUE(t.wait_for("Hit any key")) << t.screen();
  t.keys({"Space"});
}

std::string edit_command() {
  std::string c = "'";
  c += bin_path("mirka-edit");
  return c + "' text.txt";
}

// Waits until mirka-edit has drawn itself again after a run that changed
// the text: a key typed while mirka ends is dropped with its terminal modes.
void back_in_editor(TmuxTerminal& t) { ASSERT_TRUE(t.wait_for("text.txt [+]")) << t.screen(); }

// Saves and quits mirka-edit; the file as it was saved.
std::string save_and_quit(TmuxTerminal& t, const ScratchDir& dir) {
  back_in_editor(t);
  t.keys({"C-s"});
  EXPECT_TRUE(t.wait_for("Saved text.txt")) << t.screen();
  t.keys({"C-q"});
  EXPECT_TRUE(t.wait_gone()) << t.screen();
  return dir.read("text.txt");
}

TEST(Tmux, InTextChoiceMarksTheFirstWordThenSpaceAndEnterWriteTheSecond) {
  ScratchDir dir;
  write_work(dir, "Select=1\r\nTdel=1\r\n");
  TmuxTerminal t;
  START_OR_SKIP(t, dir, edit_command());
  translate_at(t, 1, 5);
  // The list below the word's line, its first word in reverse video.
  ASSERT_TRUE(t.wait_for("M1,M2,")) << t.screen();
  EXPECT_TRUE(t.wait_for("\x1b[7mM1\x1b[", true)) << t.screen(true);
  EXPECT_NE(std::string::npos, t.screen().find("──────────")) << t.screen();
  t.keys({"Space"});
  ASSERT_TRUE(t.wait_for("M1,\x1b[7mM2\x1b[", true)) << t.screen(true);
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("an apple( M2 ) pie")) << t.screen();
  EXPECT_TRUE(t.wait_for("L1 C9")) << t.screen();  // right after the word
  // One undo takes the whole change back, another Ctrl-T works again.
  t.keys({"C-z"});
  ASSERT_TRUE(t.wait_for("an apple pie\n")) << t.screen();
  t.keys({"C-t"});
  ASSERT_TRUE(t.wait_for("M1,M2,")) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("an apple( M1 ) pie")) << t.screen();
  EXPECT_EQ("an apple( M1 ) pie\r\nzebra\r\n", save_and_quit(t, dir));
}

TEST(Tmux, MenuBoxChoosesTheSecondWord) {
  ScratchDir dir;
  write_work(dir, "Select=2\r\n");
  TmuxTerminal t;
  START_OR_SKIP(t, dir, edit_command());
  translate_at(t, 1, 4);
  ASSERT_TRUE(t.wait_for("Select")) << t.screen();
  ASSERT_TRUE(t.wait_for("│ B| M2")) << t.screen();
  EXPECT_TRUE(t.wait_for("\x1b[7m A| M1", true)) << t.screen(true);
  t.keys({"Down"});
  ASSERT_TRUE(t.wait_for("\x1b[7m B| M2", true)) << t.screen(true);
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("an apple( M2 ) pie")) << t.screen();
  EXPECT_EQ("an apple( M2 ) pie\r\nzebra\r\n", save_and_quit(t, dir));
}

TEST(Tmux, RegistrationThroughTheLineInputTypedInJapanese) {
  ScratchDir dir;
  write_work(dir, "");
  TmuxTerminal t;
  START_OR_SKIP(t, dir, edit_command());
  translate_at(t, 2, 1);
  ASSERT_TRUE(t.wait_for("Register ?  (Y/N)")) << t.screen();
  t.keys({"y"});
  ASSERT_TRUE(t.wait_for("Record Form")) << t.screen();
  ASSERT_TRUE(t.wait_for("zebra")) << t.screen();
  t.type("n シマウマ");
  ASSERT_TRUE(t.wait_for("zebra n シマウマ")) << t.screen();
  t.keys({"BSpace"});
  t.type("馬");
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("^S save")) << t.screen();
  EXPECT_EQ("apple M1,M2\r\n" + sjis("zebra n シマウ馬") + "\r\n", dir.read("d1.dic"));
  // The next run finds it.
  t.keys({"C-t"});
  ASSERT_TRUE(t.wait_for("zebra( n シマウ馬 )")) << t.screen();
  back_in_editor(t);
  t.keys({"C-q"});
  ASSERT_TRUE(t.wait_for("Save changes")) << t.screen();
  t.keys({"n"});
  EXPECT_TRUE(t.wait_gone()) << t.screen();
  EXPECT_EQ("an apple pie\r\nzebra\r\n", dir.read("text.txt"));
}

}  // namespace
