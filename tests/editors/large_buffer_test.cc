// A large buffer in headless Vim, Neovim and Emacs: mirka gets the lines
// around the cursor, not the buffer, and the buffer comes back with only
// what mirka changed there (the word's line and the in-text list below
// it), the cursor after the word, and one undo step.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/editors/editor_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::ScratchDir;

constexpr int kLines = 20000, kAt = 12345;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Headless {
  const char* name;
  const char* command;  // runs the script "run" in the work directory
  const char* script;   // with @ for the line number
};

const Headless kEditors[] = {
    {"Vim", "vim -N -u NONE -i NONE -n -es -S run",
     "set rtp^=" MIRKA_SOURCE_DIR "/editors/vim\nruntime plugin/mirka.vim\n"
     "let g:mirka_program = getcwd() . '/wrapper'\n"
     "autocmd User MirkaDone let g:done = 1\n"
     "e text.txt\n@\nnormal! 0w\nMirka\n"
     "if has('nvim')\n  lua vim.wait(20000, function() return vim.g.done == 1 end, 5)\nendif\n"
     "call writefile([line('.') . ' ' . col('.')], 'pos')\n"
     "w! after.txt\nundo\nw! undone.txt\nqa!\n"},
    {"Neovim", "nvim --headless -u NONE -i NONE -n -S run", nullptr},
    {"Emacs", "emacs --batch -Q -l run",
     "(add-to-list 'load-path \"" MIRKA_SOURCE_DIR "/editors/emacs\")\n(require 'mirka)\n"
     "(setq mirka-program (expand-file-name \"wrapper\"))\n"
     "(find-file \"text.txt\")\n(forward-line (1- @))\n(forward-word 2)\n(backward-word)\n"
     "(mirka-translate-at-point)\n"
     "(while (get-buffer \"*mirka*\") (accept-process-output nil 0.05))\n"
     "(set-buffer \"text.txt\")\n"
     "(write-region (format \"%d %d\\n\" (line-number-at-pos) (1+ (current-column))) nil \"pos\")\n"
     "(write-region nil nil \"after.txt\")\n(undo)\n"
     "(write-region nil nil \"undone.txt\")\n(kill-emacs 0)\n"},
};

TEST(LargeBuffer, OnlyTheLinesAroundTheCursorTravelAndOnlyMirkasChangeComesBack) {
  ScratchDir dir;
  editor_tests::write_work(dir, "Select=1\r\nTdel=0\r\n");
  // Enter takes the first word; the list stays below the word's line.
  dir.write("wrapper", "#!/bin/sh\nprintf 'key 0d\\n' >\"$ADI_SESSION/input\"\ncp \"$ADI_SESSION/text\" sent\nexec '" +
                           bin_path("mirka") + "' \"$@\"\n");
  ASSERT_EQ(0, testing_support::run_in(dir.path(), "chmod +x wrapper"));
  std::string text;
  for (int i = 1; i <= kLines; ++i)
    text += i == kAt ? "the apple pie\n"
            : i % 3  ? "line " + std::to_string(i) + "\n"
                     : "辞書 " + std::to_string(i) + "\n";
  dir.write("text.txt", text);
  const std::vector<std::string> before = lines_of(text);

  for (const Headless& e : kEditors) {
    SCOPED_TRACE(e.name);
    std::string script = (e.script ? e.script : kEditors[0].script);
    script.replace(script.find('@'), 1, std::to_string(kAt));
    dir.write("run", script);
    for (const char* f : {"sent", "pos", "after.txt", "undone.txt"}) dir.write(f, "");
    ASSERT_EQ(0,
              testing_support::run_in(dir.path(), std::string("LANG=C.UTF-8 ") + e.command + " </dev/null >out 2>&1"))
        << dir.read("out");
    // A screenful or so around the cursor's line went, with that line.
    const std::vector<std::string> sent = lines_of(dir.read("sent"));
    EXPECT_LT(sent.size(), 400u);
    EXPECT_GT(sent.size(), 40u);
    bool has_line = false;
    for (const std::string& l : sent) has_line = has_line || l == "the apple pie\r";
    EXPECT_TRUE(has_line);

    const std::vector<std::string> after = lines_of(dir.read("after.txt"));
    ASSERT_EQ(before.size() + 3, after.size());
    for (int i = 0; i < kLines; ++i) {
      const int k = i < kAt ? i : i + 3;
      if (i != kAt - 1 && after[k] != before[i]) {
        ADD_FAILURE() << "line " << i + 1 << " changed: " << after[k];
        break;
      }
    }
    EXPECT_EQ("the apple( M1 ) pie", after[kAt - 1]);
    EXPECT_EQ("M1,M2,", after[kAt + 1]);
    EXPECT_EQ(after[kAt], after[kAt + 2]);
    EXPECT_EQ(0u, after[kAt].find("═══"));
    EXPECT_EQ(std::to_string(kAt) + " 10\n", dir.read("pos"));  // right after the word
    EXPECT_TRUE(text == dir.read("undone.txt")) << "one undo does not give the text back";
  }
}

}  // namespace
