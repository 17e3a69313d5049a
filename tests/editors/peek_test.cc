// The peek in headless Vim, Neovim and Emacs takes the word a run would
// take: the word around the cursor, the phrase after it with Longest, and
// a Japanese run whole before the longest run from the cursor's character.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch.h"
#include "tests/support/session_run.h"

namespace {

using testing_support::bin_path;
using testing_support::ScratchDir;
using testing_support::sjis;

struct PeekCase {
  const char* line;   // the buffer's only line
  const char* at;     // the cursor goes to the first match of this
  const char* shown;  // what the peek shows
};

const PeekCase kCases[] = {
    {"the apple pie", "pple", "apple: M1, M2"},
    {"please Look up the word", "ok up", "look+up: L1, L2"},  // the phrase, from inside its first word
    {"単語と辞書、翻訳。", "辞", "辞書: dictionary"},         // the longest run from the cursor
    {"単語と辞書、翻訳。", "単", "単語: word"},
    {"辞書。", "書", "辞書: dictionary"},  // whole before the run from the cursor (書 alone: write)
};

TEST(Peek, TakesTheWordARunWouldTake) {
  ScratchDir dir;
  dir.write("MIRKA.CFG", "Dic_1=d1\r\nDic_5=d5\r\nSyn=r\r\nLongest=1\r\n");
  dir.write("r.syn", "");
  dir.write("d1.dic", "apple M1,M2\r\nlook+up L1,L2\r\n");
  dir.write("d5.dic", sjis("単語 word\r\n辞書 dictionary\r\n書 write\r\n"));
  const std::string vim_script =
      "set rtp^=" MIRKA_SOURCE_DIR
      "/editors/vim\nruntime plugin/mirka.vim\n"
      "let g:mirka_program = '" +
      bin_path("mirka") +
      "'\n"
      "e text.txt\nnormal! gg0\ncall search(readfile('at')[0], 'c')\nMirkaPeek\n"
      "if has('nvim')\n"
      "  lua vim.wait(10000, function() return #vim.api.nvim_list_wins() > 1 end, 5)\n"
      "  let s:wins = nvim_list_wins()[1:]\n"
      "  let s:lines = empty(s:wins) ? [] : nvim_buf_get_lines(winbufnr(s:wins[0]), 0, -1, v:false)\n"
      "else\n"
      "  let s:lines = empty(popup_list()) ? [] : getbufline(winbufnr(popup_list()[0]), 1, '$')\n"
      "endif\n"
      "call writefile(s:lines, 'shown')\nqa!\n";
  dir.write("run.vim", vim_script);
  dir.write("run.el", "(add-to-list 'load-path \"" MIRKA_SOURCE_DIR
                      "/editors/emacs\")\n(require 'mirka)\n"
                      "(setq mirka-program \"" +
                          bin_path("mirka") +
                          "\")\n"
                          "(find-file \"text.txt\")\n"
                          "(search-forward (with-temp-buffer (insert-file-contents \"at\") (buffer-string)))\n"
                          "(goto-char (match-beginning 0))\n"
                          "(let ((coding-system-for-write 'utf-8))\n"
                          "  (write-region (mapconcat #'identity (mirka--lookup-lines (mirka--word-args)) \"\\n\")"
                          " nil \"shown\"))\n(kill-emacs 0)\n");
  for (const PeekCase& c : kCases) {
    dir.write("text.txt", std::string(c.line) + "\n");
    dir.write("at", c.at);
    for (const char* editor : {"vim -N -u NONE -i NONE -n -es -S run.vim",
                               "nvim --headless -u NONE -i NONE -n -S run.vim", "emacs --batch -Q -l run.el"}) {
      SCOPED_TRACE(std::string(editor) + " on " + c.at + " in " + c.line);
      dir.write("shown", "");
      ASSERT_EQ(0, testing_support::run_in(dir.path(), std::string("LANG=C.UTF-8 ") + editor + " </dev/null >out 2>&1"))
          << dir.read("out");
      std::string shown = dir.read("shown");
      if (!shown.empty() && shown.back() == '\n') shown.pop_back();
      EXPECT_EQ(c.shown, shown);
      EXPECT_EQ(std::string(c.line) + "\n", dir.read("text.txt"));
    }
  }
}

}  // namespace
