// mirka.el in real Emacs (emacs -nw) under tmux: characters beyond
// Shift-JIS, a Shift-JIS file with the in-text list, every choice made in
// mirka's terminal buffer, one-step undo, a missing or failing program; and
// the package clean under package-lint and the byte compiler.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/editors/editor_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using editor_tests::wait_file;
using editor_tests::write_settings;
using editor_tests::write_work;
using testing_support::bin_path;
using testing_support::ScratchDir;
using testing_support::sjis;
using testing_support::TmuxTerminal;

class Emacs : public ::testing::Test {
 protected:
  bool start(const std::string& settings, const std::string& file, const std::string& text) {
    write_work(dir, settings);
    dir.write("init.el", "(add-to-list 'load-path \"" MIRKA_SOURCE_DIR
                         "/editors/emacs\")\n"
                         "(require 'mirka)\n"
                         "(setq mirka-program \"" +
                             bin_path("mirka") +
                             "\")\n"
                             "(global-set-key (kbd \"C-c t\") #'mirka-translate-at-point)\n"
                             "(add-hook 'find-file-hook #'mirka-keep-raw-bytes)\n"
                             "(modify-coding-system-alist 'file \"\\\\.sjis\\\\'\" 'japanese-cp932-dos)\n"
                             "(setq inhibit-startup-screen t make-backup-files nil)\n");
    dir.write(file, text);
    // As xterm, Emacs asks the terminal what it is, and an answer that comes
    // late lands in the buffer as typed text; as screen it does not ask.
    if (!term.start(dir.path(), "env TERM=screen emacs -nw -Q -l init.el " + file, editor_tests::kCols,
                    editor_tests::kRows))
      return false;
    EXPECT_EQ("ready", eval_file("(write-region \"ready\" nil \"ready\")", "ready"));
    return true;
  }
  // Evaluates a Lisp expression with M-: and returns the file it writes.
  std::string eval_file(const std::string& expr, const std::string& name) {
    ::unlink(dir.file(name).c_str());
    eval(expr);
    return wait_file(dir, name);
  }
  void eval(const std::string& expr) {
    term.keys({"M-:"});
    term.type(expr);
    term.keys({"Enter"});
  }
  // Puts point at the start of the first word after text and runs C-c t.
  void translate(const std::string& word) {
    term.keys({"M-<"});
    term.keys({"C-s"});
    term.type(word);
    term.keys({"Enter", "M-b", "C-c", "t"});
  }
  // Saves with C-x C-s and returns the file once it no longer holds old.
  std::string save(const std::string& file, const std::string& old) {
    term.keys({"C-x", "C-s"});
    for (int waited = 0; waited < 10000 && dir.read(file) == old; waited += 50) ::usleep(50 * 1000);
    ::usleep(100 * 1000);
    return dir.read(file);
  }
  // Waits until text is shown marked: reverse video, which this terminal
  // type draws as standout (italics).
  bool wait_marked(const std::string& text) {
    for (int waited = 0; waited <= 10000; waited += 50) {
      const std::string screen = term.screen(true);
      if (screen.find("\x1b[7m" + text) != std::string::npos || screen.find("\x1b[3m" + text) != std::string::npos)
        return true;
      ::usleep(50 * 1000);
    }
    return false;
  }
  std::string point() {
    return eval_file(
        "(write-region (format \"%d %d\" (line-number-at-pos) (- (point) (line-beginning-position))) nil \"pos\")",
        "pos");
  }
  void quit() {
    eval("(kill-emacs)");
    EXPECT_TRUE(term.wait_gone()) << term.screen();
  }
  ScratchDir dir;
  TmuxTerminal term;
};

#define START(settings, file, text) \
  if (!start(settings, file, text)) GTEST_SKIP() << "tmux cannot start here: " << term.error();

TEST_F(Emacs, Utf8BufferKeepsEveryCharacterMirkaDidNotChange) {
  const std::string text = "The café dog runs — fast. 😀\nnaïve — 😀 ok\n";
  START("Select=1\r\nTdel=1\r\n", "text.txt", text);
  translate("runs");
  ASSERT_TRUE(term.wait_for("走る,駆ける,")) << term.screen();
  term.keys({"Space"});
  ASSERT_TRUE(wait_marked("駆ける")) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("runs( 駆ける ) — fast. 😀")) << term.screen();
  EXPECT_EQ(std::string::npos, term.screen().find("not in Shift-JIS")) << term.screen();
  EXPECT_EQ("1 17", point());  // right after the word
  const std::string changed = "The café dog runs( 駆ける ) — fast. 😀\nnaïve — 😀 ok\n";
  EXPECT_EQ(changed, save("text.txt", text));
  // One undo takes it all back.
  term.keys({"C-_"});
  EXPECT_EQ(text, eval_file("(write-region nil nil \"undone.txt\")", "undone.txt"));

  translate("naïve");
  ASSERT_TRUE(term.wait_for("Register ?")) << term.screen();
  term.keys({"n"});
  ASSERT_TRUE(term.wait_for("mirka: 1 character of the word not in Shift-JIS, sent as stand-in")) << term.screen();
  EXPECT_EQ(text, eval_file("(write-region nil nil \"again.txt\")", "again.txt"));
  quit();
}

TEST_F(Emacs, ShiftJisFileWithTheInTextListRoundTrips) {
  const std::string text = sjis("an apple 阿 pie") + "\r\nzebra\r\n";
  START("Select=1\r\nTdel=0\r\n", "sj.sjis", text);
  ASSERT_TRUE(term.wait_for("an apple 阿 pie")) << term.screen();
  translate("apple");
  ASSERT_TRUE(term.wait_for("M1,M2,")) << term.screen();
  term.keys({"Space"});
  ASSERT_TRUE(wait_marked("M2")) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) 阿 pie")) << term.screen();
  // mirka draws as wide as the window's text: 79 columns.
  std::string rule;
  for (int i = 1; i < editor_tests::kCols - 1; ++i) rule += "\x86\x44";
  const std::string expected =
      sjis("an apple( M2 ) 阿 pie") + "\r\n" + rule + "\r\nM1,M2,\r\n" + rule + "\r\nzebra\r\n";
  EXPECT_EQ(expected, save("sj.sjis", text));
  // Read again and written again: the same bytes.
  eval("(revert-buffer t t)");
  EXPECT_EQ(expected, eval_file("(write-region nil nil \"again.sjis\")", "again.sjis"));
  quit();
}

TEST_F(Emacs, MenuAndMessageLineChoicesUndoInOneStep) {
  const std::string text = "an apple pie\nzebra\n";
  START("Select=2\r\n", "text.txt", text);
  translate("apple");
  ASSERT_TRUE(term.wait_for("│ B| M2")) << term.screen();
  term.keys({"Down"});
  ASSERT_TRUE(wait_marked(" B| M2")) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) pie")) << term.screen();
  EXPECT_EQ("an apple( M2 ) pie\nzebra\n", eval_file("(write-region nil nil \"menu.txt\")", "menu.txt"));
  term.keys({"C-_"});
  EXPECT_EQ(text, eval_file("(write-region nil nil \"undone.txt\")", "undone.txt"));

  // Narrowed to the second line: the whole buffer still goes to mirka.
  write_settings(dir, "Select=3\r\n");
  dir.write("text2.txt", "zebra\nan apple pie\n");
  term.keys({"C-x", "C-f"});
  term.type("text2.txt\r");
  ASSERT_TRUE(term.wait_for("text2.txt")) << term.screen();
  eval("(progn (goto-char (point-min)) (forward-line 1) (narrow-to-region (point) (line-end-position)))");
  translate("apple");
  ASSERT_TRUE(term.wait_for("apple /// (1/2) M1")) << term.screen();
  term.type("x");  // any other key: the next word
  ASSERT_TRUE(term.wait_for("apple /// (2/2) M2")) << term.screen();
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) pie")) << term.screen();
  EXPECT_EQ("zebra\nan apple( M2 ) pie\n",
            eval_file("(progn (widen) (write-region nil nil \"line.txt\"))", "line.txt"));
  quit();
}

TEST_F(Emacs, MissingOrFailingProgramLeavesItsMessageOnScreen) {
  START("", "text.txt", "an apple pie\n");
  struct Case {
    std::string program, message;
  } cases[] = {
      {dir.file("no-such-mirka"), "cannot run " + dir.file("no-such-mirka") + ": no such program"},
      {editor_tests::failing_program(dir, 3, "settings broken"), "mirka failed (exit status 3): settings broken"},
  };
  for (const auto& c : cases) {
    eval("(setq mirka-program \"" + c.program + "\")");
    translate("apple");
    ASSERT_TRUE(term.wait_for(c.message)) << term.screen();
    ::usleep(1000 * 1000);
    EXPECT_NE(std::string::npos, term.screen().find(c.message)) << term.screen();
  }
  EXPECT_EQ("an apple pie\n", eval_file("(write-region nil nil \"same.txt\")", "same.txt"));
  quit();
}

// What CI holds the package to: package-lint and a byte compilation that
// turns warnings into errors.
TEST(EmacsPackage, PassesPackageLintAndByteCompilesWithoutWarnings) {
  ScratchDir dir;
  ASSERT_EQ(0, testing_support::run_in(dir.path(), "cp " MIRKA_SOURCE_DIR "/editors/emacs/mirka.el ."));
  const std::string lint =
      "emacs --batch -Q --eval \"(dolist (d (file-expand-wildcards "
      "\\\"/usr/share/emacs/site-lisp/elpa/*\\\")) (add-to-list 'load-path d))\" "
      "--eval \"(require 'package-lint)\" -f package-lint-batch-and-exit mirka.el >lint.out 2>&1";
  EXPECT_EQ(0, testing_support::run_in(dir.path(), lint)) << dir.read("lint.out");
  const std::string compile =
      "emacs --batch -Q --eval '(setq byte-compile-error-on-warn t)' "
      "--eval '(unless (byte-compile-file \"mirka.el\") (kill-emacs 1))' >compile.out 2>&1";
  EXPECT_EQ(0, testing_support::run_in(dir.path(), compile)) << dir.read("compile.out");
  EXPECT_TRUE(dir.exists("mirka.elc"));
}

}  // namespace
