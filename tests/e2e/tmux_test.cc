// mirka-edit, mirka and Vim on a real terminal (tmux): the in-text choice,
// the menu box, registration typed in Japanese, and the Vim plugin.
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

#define START_OR_SKIP(term, dir, command)                                      \
  if (!(term).start((dir).path(), (command), kCols, kRows)) {                  \
    GTEST_SKIP() << "tmux cannot start here: " << (term).error();              \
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

// Saves and quits mirka-edit; the file as it was saved.
std::string save_and_quit(TmuxTerminal& t, const ScratchDir& dir) {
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
  t.keys({"C-q"});
  ASSERT_TRUE(t.wait_for("Save changes")) << t.screen();
  t.keys({"n"});
  EXPECT_TRUE(t.wait_gone()) << t.screen();
  EXPECT_EQ("an apple pie\r\nzebra\r\n", dir.read("text.txt"));
}

TEST(Tmux, VimPluginTranslatesAndKeepsTheRuleLines) {
  ScratchDir dir;
  // Tdel 0: the list and its rule lines (86h 44h, no Unicode form) stay.
  write_work(dir, "Select=1\r\nTdel=0\r\n");
  std::string vimrc = "set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR "/editors/vim\n";
  vimrc += "runtime plugin/mirka.vim\nlet g:mirka_program = '";
  vimrc += bin_path("mirka");
  vimrc += "'\nset fileencodings=cp932 fileformats=dos\n";
  dir.write("vimrc", vimrc);
  TmuxTerminal t;
  START_OR_SKIP(t, dir, "vim -u vimrc -i NONE -n text.txt");
  ASSERT_TRUE(t.wait_for("an apple pie")) << t.screen();
  t.keys({"w", "l", "\\", "t"});
  ASSERT_TRUE(t.wait_for("Hit any key")) << t.screen();
  t.keys({"Space"});
  ASSERT_TRUE(t.wait_for("M1,M2,")) << t.screen();
  t.keys({"Space"});
  ASSERT_TRUE(t.wait_for("M1,\x1b[7mM2\x1b[", true)) << t.screen(true);
  t.keys({"Enter"});
  ASSERT_TRUE(t.wait_for("an apple( M2 ) pie")) << t.screen();
  t.type(":w\r");
  ASSERT_TRUE(t.wait_for("written")) << t.screen();
  std::string rule;
  for (int i = 1; i < kCols; ++i) rule += "\x86\x44";
  EXPECT_EQ("an apple( M2 ) pie\r\n" + rule + "\r\nM1,M2,\r\n" + rule + "\r\nzebra\r\n", dir.read("text.txt"));
  // The cursor stands after the word; u takes the whole change back.
  t.type(":call writefile([line('.') . ' ' . col('.')], 'pos')\r");
  t.type("u:w! undone.txt\r");
  ASSERT_TRUE(t.wait_for("undone.txt")) << t.screen();
  t.type(":qa!\r");
  EXPECT_TRUE(t.wait_gone()) << t.screen();
  EXPECT_EQ("1 9\n", dir.read("pos"));
  EXPECT_EQ("an apple pie\r\nzebra\r\n", dir.read("undone.txt"));
}

}  // namespace

namespace {

// The plugin's conversion both ways, with a stand-in for mirka that records
// the session and answers with bytes CP932 cannot show. No terminal needed.
TEST(VimPlugin, BytesWithoutUnicodeFormSurviveTheRoundTrip) {
  ScratchDir dir;
  dir.write("fake-mirka",
            "#!/bin/sh\n"
            "cp \"$ADI_SESSION/text\" got-text; cp \"$ADI_SESSION/cursor\" got-cursor\n"
            "printf 'dog\\210\\242( \\214\\242 )\\r\\n\\206D\\206D\\r\\n\\240z\\205@\\r\\nend\\r\\n' "
            ">\"$ADI_SESSION/text\"\n"
            "printf '1 6\\n' >\"$ADI_SESSION/cursor\"\n");
  ASSERT_EQ(0, testing_support::run_in(dir.path(), "chmod +x fake-mirka"));
  dir.write("in.txt", sjis("dog阿") + "\r\nend\r\n");
  std::string script = "set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR "/editors/vim\n";
  script += "runtime plugin/mirka.vim\nlet g:mirka_program = '" + dir.file("fake-mirka") + "'\n";
  script +=
      "e ++enc=cp932 ++ff=dos in.txt\n"
      "normal! gg4|\n"
      "Mirka\n"
      "call writefile([line('.') . ' ' . col('.')], 'pos')\n"
      "w! ++enc=utf-8 ++ff=unix shown.txt\n"
      "w! back.txt\n"
      "undo\n"
      "w! undone.txt\n"
      "qa!\n";
  dir.write("run.vim", script);
  ASSERT_EQ(0, testing_support::run_in(dir.path(),
                                       "LANG=C.UTF-8 vim -N -u NONE -i NONE -n -es -S run.vim </dev/null"));
  // The cursor's column went out in Shift-JIS bytes (阿 is two) and came back.
  EXPECT_EQ("1 4\n", dir.read("got-cursor"));
  EXPECT_EQ(sjis("dog阿") + "\r\nend\r\n", dir.read("got-text"));
  EXPECT_EQ("1 7\n", dir.read("pos"));  // after 阿 (three bytes in UTF-8)
  // Shown as line drawing and private-use characters, written back exactly.
  EXPECT_EQ("dog阿( 犬 )\n══\n\xef\x9e\xa0z\xee\x81\x80\nend\n", dir.read("shown.txt"));
  EXPECT_EQ("dog\x88\xa2( \x8c\xa2 )\r\n\x86\x44\x86\x44\r\n\xa0z\x85\x40\r\nend\r\n", dir.read("back.txt"));
  EXPECT_EQ(dir.read("in.txt"), dir.read("undone.txt"));
}

}  // namespace
