// mirka.el in real Emacs (emacs -nw) under tmux: characters beyond
// Shift-JIS, a Shift-JIS file with the in-text list, every choice made in
// mirka's terminal buffer, one-step undo, a missing or failing program; and
// the package clean under package-lint and the byte compiler.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/editors/editor_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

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
                             "(global-set-key (kbd \"C-c p\") #'mirka-peek-at-point)\n"
                             "(add-hook 'find-file-hook #'mirka-keep-raw-bytes)\n"
                             "(modify-coding-system-alist 'file \"\\\\.sjis\\\\'\" 'japanese-cp932-dos)\n"
                             "(setq inhibit-startup-screen t make-backup-files nil)\n"
                             // Up, with the file shown: its buffer's name and the pid for settle().
                             "(add-hook 'emacs-startup-hook (lambda ()\n"
                             "  (write-region (format \"%s %d\" (buffer-name (window-buffer)) (emacs-pid))\n"
                             "                nil " +
                             at("started.tmp") +
                             " nil 'silent)\n"
                             "  (rename-file " +
                             at("started.tmp") + " " + at("started") +
                             ")))\n"
                             // A signal is no key: it leaves the echo area as it is.
                             "(define-key special-event-map [sigusr1] (lambda () (interactive)\n"
                             "  (write-region (or (current-message) \"\") nil " +
                             at("settled") +
                             " nil 'silent)\n"
                             "  (write-region \"\" nil " +
                             at("settled.done") + " nil 'silent)))\n");
    dir.write(file, text);
    // As xterm, Emacs asks the terminal what it is, and an answer that comes
    // late lands in the buffer as typed text; as screen it does not ask.
    std::string started;
    if (!editor_tests::start_editor(term, dir, "env TERM=screen emacs -nw -Q -l init.el " + file, editor_tests::kRows,
                                    started))
      return false;
    const size_t blank = started.find(' ');
    EXPECT_EQ(file, started.substr(0, blank)) << term.screen();
    if (blank != std::string::npos) pid = std::stoi(started.substr(blank + 1));
    return true;
  }
  // A file of the work directory as a Lisp string.
  std::string at(const std::string& name) {
    std::string quoted = "\"";
    quoted += dir.file(name);
    quoted += '"';
    return quoted;
  }
  // Evaluates a Lisp expression with M-: and returns the file it writes.
  std::string eval_file(const std::string& expr, const std::string& name) {
    ::unlink(dir.file(name).c_str());
    eval("(progn " + expr + " (write-region \"\" nil " + at(name + ".done") + " nil 'silent))");
    return editor_tests::wait_written(dir, name);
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
  // Saves with C-x C-s and returns the file as saved.
  std::string save(const std::string& file) {
    term.keys({"C-x", "C-s"});
    eval("(write-region \"\" nil " + at(file + ".done") + " nil 'silent)");
    return editor_tests::wait_written(dir, file);
  }
  // Waits until text is shown marked: reverse video, which this terminal
  // type draws as standout (italics).
  bool wait_marked(const std::string& text) {
    return term.wait_screen(
        [&text](const std::string& screen) {
          return screen.find("\x1b[7m" + text) != std::string::npos ||
                 screen.find("\x1b[3m" + text) != std::string::npos;
        },
        true);
  }
  // The echo area once Emacs has handled everything before it.
  std::string settle() {
    ::unlink(dir.file("settled").c_str());
    if (pid > 0) ::kill(pid, SIGUSR1);
    return editor_tests::wait_written(dir, "settled");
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
  pid_t pid = 0;
};

#define START(settings, file, text)                                                             \
  if (!start(settings, file, text)) GTEST_SKIP() << "tmux cannot start here: " << term.error(); \
  if (HasFailure()) return;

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
  EXPECT_EQ(changed, save("text.txt"));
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
  EXPECT_EQ(expected, save("sj.sjis"));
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

  // Narrowed to the second line: the lines around it still go to mirka.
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
      // A name looked up in PATH, as a user gives it.
      {"no-such-mirka", "mirka: cannot run no-such-mirka: no such program"},
      {editor_tests::failing_program(dir, 3, "settings broken"), "mirka failed (exit status 3): settings broken"},
  };
  for (const auto& c : cases) {
    eval("(setq mirka-program \"" + c.program + "\")");
    translate("apple");
    ASSERT_TRUE(term.wait_for(c.message)) << term.screen();
    // Nothing that comes after the run's end takes it away.
    const std::string echo_area = settle();
    EXPECT_NE(std::string::npos, echo_area.find(c.message)) << echo_area;
  }
  EXPECT_EQ("an apple pie\n", eval_file("(write-region nil nil \"same.txt\")", "same.txt"));
  quit();
}

TEST_F(Emacs, PeekShowsTheTranslationOfTheWordOrRegionAndLeavesTheBufferAlone) {
  const std::string text = "an apple pie\nplease look\nup the word\n";
  START("", "text.txt", text);
  dir.write("d1.dic", "apple M1,M2\r\nlook+up L1,L2\r\n");
  term.keys({"M-<", "C-s"});
  term.type("apple");
  term.keys({"Enter", "M-b", "C-c", "p"});
  ASSERT_TRUE(term.wait_for("apple: M1, M2")) << term.screen();
  // The region across a line end is one phrase, its words joined with '+'.
  term.keys({"C-s"});
  term.type("look");
  term.keys({"Enter", "M-b", "C-Space", "C-s"});
  term.type("up");
  term.keys({"Enter", "C-c", "p"});
  ASSERT_TRUE(term.wait_for("look+up: L1, L2")) << term.screen();
  // C-g drops the region, and with it any key typed ahead.
  term.keys({"C-g"});
  ASSERT_TRUE(term.wait_for("Quit")) << term.screen();
  term.keys({"M-<", "C-s"});
  term.type("the");
  term.keys({"Enter", "M-b", "C-c", "p"});
  ASSERT_TRUE(term.wait_for("mirka: not found: the")) << term.screen();
  const std::string echo_area = settle();
  EXPECT_NE(std::string::npos, echo_area.find("mirka: not found: the")) << echo_area;
  EXPECT_EQ("nil", eval_file("(write-region (format \"%s\" (buffer-modified-p)) nil \"modified\")", "modified"));
  EXPECT_EQ(text, eval_file("(write-region nil nil \"same.txt\")", "same.txt"));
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
