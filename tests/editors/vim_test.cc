// The Vim plugin in real Vim and Neovim under tmux: bytes the buffer holds
// beyond Shift-JIS, a Shift-JIS file with the in-text list, every choice,
// one-step undo, a missing or failing program, the help and the health
// check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/tmux_session.h"
#include "tests/editors/editor_fixture.h"
#include "tests/support/scratch.h"
#include "tests/support/session_run.h"
#include "tests/support/wait.h"

namespace {

using editor_tests::write_settings;
using editor_tests::write_work;
using testing_support::bin_path;
using testing_support::ScratchDir;
using testing_support::sjis;
using testing_support::TmuxTerminal;

struct Editor {
  const char* name;
  const char* command;  // started with the rc file "rc" in the work directory
  int mirka_width;      // the width mirka draws at, which sets the rule lines
};

void PrintTo(const Editor& e, std::ostream* os) { *os << e.name; }

const Editor kVim{"Vim", "vim -u rc -i NONE -n", editor_tests::kCols};
const Editor kNeovim{"Neovim", "nvim -u rc -i NONE -n", editor_tests::kCols - 4};  // the float

void write_rc(const ScratchDir& dir, const std::string& program) {
  dir.write("rc",
            "set nocompatible noswapfile shortmess+=I\n"
            "set rtp^=" MIRKA_SOURCE_DIR
            "/editors/vim\n"
            "set fileencodings=ucs-bom,utf-8,cp932,latin1\n"
            "let g:mirka_program = '" +
                program +
                "'\n"
                // Up, with the plugin loaded: whether it is and the file shown.
                "autocmd VimEnter * call writefile([exists(':Mirka') == 2 ? 'plugin' : 'no plugin', expand('%')],"
                " 'started.tmp') | call rename('started.tmp', 'started')\n"
                // Run after every key before it, without touching the screen.
                "nnoremap <F9> <Cmd>call writefile([], 'settled.done')<CR>\n");
}

// Starts command (an editor that reads the rc) on term in dir.
bool start_vim(TmuxTerminal& term, const ScratchDir& dir, const std::string& command, const std::string& file,
               int rows = editor_tests::kRows) {
  std::string started;
  if (!editor_tests::start_editor(term, dir, command + (file.empty() ? "" : " " + file), rows, started)) return false;
  EXPECT_EQ("plugin\n" + file + "\n", started) << term.screen();
  return true;
}

class VimLike : public ::testing::TestWithParam<Editor> {
 protected:
  // Starts the editor on file in a work directory with the settings.
  bool start(const std::string& settings, const std::string& file, const std::string& text) {
    write_work(dir, settings);
    write_rc(dir, bin_path("mirka"));
    dir.write(file, text);
    return start_vim(term, dir, GetParam().command, file);
  }
  // Puts the cursor on the first match of word and presses <Leader>t.
  void translate(const std::string& word) {
    term.type("/" + word + "\r");
    term.type("\\t");
  }
  // Runs an Ex command that writes a file, and returns that file.
  std::string ex_file(const std::string& command, const std::string& name) {
    ::unlink(dir.file(name).c_str());
    term.type(":" + command + " | call writefile([], '" + name + ".done')\r");
    return editor_tests::wait_written(dir, name);
  }
  // Returns once the editor has handled every key sent before.
  void settle() {
    term.keys({"F9"});
    EXPECT_TRUE(testing_support::wait_for_file(dir.file("settled.done"))) << term.screen();
    ::unlink(dir.file("settled.done").c_str());
  }
  std::string cursor() { return ex_file("call writefile([line('.') . ' ' . col('.')], 'pos')", "pos"); }
  void quit() {
    term.type(":qa!\r");
    EXPECT_TRUE(term.wait_gone()) << term.screen();
  }
  ScratchDir dir;
  TmuxTerminal term;
};

#define START(settings, file, text)                                                             \
  if (!start(settings, file, text)) GTEST_SKIP() << "tmux cannot start here: " << term.error(); \
  if (HasFailure()) return;

TEST_P(VimLike, Utf8BufferKeepsEveryCharacterMirkaDidNotChange) {
  // é, — (which CP932 reads back as ―) and the emoji have no Shift-JIS
  // form, on the changed line and on the other.
  const std::string text = "The café dog runs — fast. 😀\nnaïve — 😀 ok\n";
  START("Select=1\r\nTdel=1\r\n", "text.txt", text);
  translate("runs");
  ASSERT_TRUE(term.wait_for("走る,駆ける,")) << term.screen();
  term.keys({"Space"});
  ASSERT_TRUE(term.wait_for("走る,\x1b[7m駆ける", true)) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("runs( 駆ける ) — fast. 😀")) << term.screen();
  // Nothing of mirka's own word was replaced: no warning.
  EXPECT_EQ(std::string::npos, term.screen().find("not in Shift-JIS")) << term.screen();
  EXPECT_EQ("1 19\n", cursor());  // right after the word
  EXPECT_EQ("The café dog runs( 駆ける ) — fast. 😀\nnaïve — 😀 ok\n", ex_file("w", "text.txt"));
  // One undo takes it all back.
  term.type("u");
  EXPECT_EQ(text, ex_file("w! undone.txt", "undone.txt"));

  // A word that holds such a character goes with a stand-in, which no
  // dictionary holds: mirka offers to register it, and the message counts
  // the one character.
  translate("naïve");
  ASSERT_TRUE(term.wait_for("Register ?")) << term.screen();
  term.keys({"n"});
  ASSERT_TRUE(term.wait_for("mirka: 1 character of the word not in Shift-JIS, sent as stand-in")) << term.screen();
  EXPECT_EQ(text, ex_file("w! again.txt", "again.txt"));
  quit();
}

TEST_P(VimLike, ShiftJisFileWithTheInTextListRoundTrips) {
  // Tdel 0: the list and its rule lines (86h 44h, no Unicode form) stay.
  const std::string text = sjis("an apple 阿 pie") + "\r\nzebra\r\n";
  START("Select=1\r\nTdel=0\r\n", "sj.txt", text);
  ASSERT_TRUE(term.wait_for("an apple 阿 pie")) << term.screen();
  translate("apple");
  ASSERT_TRUE(term.wait_for("M1,M2,")) << term.screen();
  term.keys({"Space"});
  ASSERT_TRUE(term.wait_for("M1,\x1b[7mM2", true)) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) 阿 pie")) << term.screen();
  std::string rule;
  for (int i = 1; i < GetParam().mirka_width; ++i) rule += "\x86\x44";
  const std::string expected =
      sjis("an apple( M2 ) 阿 pie") + "\r\n" + rule + "\r\nM1,M2,\r\n" + rule + "\r\nzebra\r\n";
  EXPECT_EQ(expected, ex_file("w", "sj.txt"));
  // Read again by Vim's own conversion, and written again: the same bytes.
  term.type(":e! ++enc=cp932\r");
  ASSERT_TRUE(term.wait_for("═══")) << term.screen();
  EXPECT_EQ(expected, ex_file("w! again.txt", "again.txt"));
  // Opened afresh, where 'fileencodings' falls back to latin1 for it.
  term.type(":e again.txt\r");
  ASSERT_TRUE(term.wait_for("═══")) << term.screen();
  EXPECT_EQ("cp932\n", ex_file("call writefile([&fileencoding], 'fenc')", "fenc"));
  EXPECT_EQ(expected, ex_file("w! third.txt", "third.txt"));
  quit();
}

TEST_P(VimLike, MenuAndMessageLineChoicesUndoInOneStep) {
  const std::string text = "an apple pie\nzebra\n";
  START("Select=2\r\n", "text.txt", text);
  translate("apple");
  ASSERT_TRUE(term.wait_for("│ B| M2")) << term.screen();
  term.keys({"Down"});
  ASSERT_TRUE(term.wait_for("\x1b[7m B| M2", true)) << term.screen(true);
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) pie")) << term.screen();
  EXPECT_EQ("an apple( M2 ) pie\nzebra\n", ex_file("w! menu.txt", "menu.txt"));
  term.type("u");
  EXPECT_EQ(text, ex_file("w! undone.txt", "undone.txt"));

  write_settings(dir, "Select=3\r\n");
  term.type("\\t");
  ASSERT_TRUE(term.wait_for("apple /// (1/2) M1")) << term.screen();
  term.type("x");  // any other key: the next word
  ASSERT_TRUE(term.wait_for("apple /// (2/2) M2")) << term.screen();
  term.keys({"Enter"});
  ASSERT_TRUE(editor_tests::wait_mirka_gone(term)) << term.screen();
  ASSERT_TRUE(term.wait_for("an apple( M2 ) pie")) << term.screen();
  EXPECT_EQ("an apple( M2 ) pie\nzebra\n", ex_file("w! line.txt", "line.txt"));
  quit();
}

TEST_P(VimLike, MissingOrFailingProgramLeavesItsMessageOnScreen) {
  START("", "text.txt", "an apple pie\n");
  struct Case {
    std::string program, message;
  } cases[] = {
      // A name looked up in PATH, as a user gives it. With the scratch
      // directory's path the message would reach Neovim's ruler, which makes
      // it wait at a hit-enter prompt.
      {"no-such-mirka", "mirka: cannot run no-such-mirka: no such program"},
      {editor_tests::failing_program(dir, 3, "settings broken"), "failed (exit status 3): settings broken"},
  };
  for (const auto& c : cases) {
    term.type(":let g:mirka_program = '" + c.program + "'\r");
    translate("apple");
    ASSERT_TRUE(term.wait_for(c.message)) << term.screen();
    // Nothing that comes after the run's end takes it away. (The editor
    // draws after the key's marker is written.)
    settle();
    EXPECT_TRUE(term.wait_for(c.message)) << term.screen();
  }
  EXPECT_EQ("an apple pie\n", ex_file("w! same.txt", "same.txt"));
  quit();
}

TEST_P(VimLike, PeekShowsTheTranslationOfTheWordOrSelectionAndLeavesTheBufferAlone) {
  const std::string text = "an apple pie\nplease look\nup the word\n";
  START("", "text.txt", text);
  dir.write("d1.dic", "apple M1,M2\r\nlook+up L1,L2\r\n");
  term.type("/apple\r\\p");
  ASSERT_TRUE(term.wait_for("apple: M1, M2")) << term.screen();
  term.type("j");  // the popup goes with the cursor's move
  ASSERT_TRUE(term.wait_screen([](const std::string& s) { return s.find("M1, M2") == std::string::npos; }))
      << term.screen();
  // A selection across a line end is one phrase, its words joined with '+'.
  term.type("/look\rv/up\re\\p");
  ASSERT_TRUE(term.wait_for("look+up: L1, L2")) << term.screen();
  term.type("/the\r:MirkaPeek\r");
  ASSERT_TRUE(term.wait_for("mirka: not found: the")) << term.screen();
  settle();
  EXPECT_TRUE(term.wait_for("mirka: not found: the")) << term.screen();
  EXPECT_EQ("0\n", ex_file("call writefile([&modified], 'modified')", "modified"));
  EXPECT_EQ(text, ex_file("w! same.txt", "same.txt"));
  quit();
}

INSTANTIATE_TEST_SUITE_P(Editors, VimLike, ::testing::Values(kVim, kNeovim),
                         [](const ::testing::TestParamInfo<Editor>& info) { return info.param.name; });

// Runs without the plugin's mirka runs: the help file and the health check.
class PluginFiles : public VimLike {};

TEST_F(PluginFiles, HelpOpensAndItsTagsAreCurrent) {
  // The committed tags are what :helptags makes of the help file.
  ASSERT_EQ(
      0, testing_support::run_in(dir.path(), "mkdir doc && cp " MIRKA_SOURCE_DIR "/editors/vim/doc/mirka.txt doc/ && "
                                             "vim -N -u NONE -i NONE -n -es -c 'helptags doc' -c 'qa!' </dev/null"));
  EXPECT_EQ(testing_support::read_file(MIRKA_SOURCE_DIR "/editors/vim/doc/tags"), dir.read("doc/tags"));

  write_rc(dir, bin_path("mirka"));
  if (!start_vim(term, dir, kVim.command, "")) GTEST_SKIP() << "tmux cannot start here: " << term.error();
  if (HasFailure()) return;
  term.type(":help mirka\r");
  ASSERT_TRUE(term.wait_for("*mirka-intro* *mirka*")) << term.screen();
  term.type(":help <Plug>(mirka-translate)\r");
  ASSERT_TRUE(term.wait_for("Normal mode mapping")) << term.screen();
  quit();
}

TEST_F(PluginFiles, NeovimHealthCheckReportsProgramSettingsAndDictionaries) {
  write_work(dir, "Dic_2=gone\r\n");
  write_rc(dir, bin_path("mirka"));
  if (!start_vim(term, dir, kNeovim.command, "", 40)) GTEST_SKIP() << "tmux cannot start here: " << term.error();
  if (HasFailure()) return;
  term.type(":checkhealth mirka\r");
  ASSERT_TRUE(term.wait_for("Dic_2: no dictionary")) << term.screen();
  const std::string screen = term.screen();
  // The line of the screen that holds text, with what comes before it.
  auto line_of = [&screen](const std::string& text) {
    const size_t at = screen.find(text);
    if (at == std::string::npos) return std::string("(none)");
    const size_t from = screen.rfind('\n', at);
    return screen.substr(from == std::string::npos ? 0 : from + 1, at + text.size() - from);
  };
  EXPECT_NE(std::string::npos, line_of("program: " + bin_path("mirka")).find("OK")) << screen;
  EXPECT_NE(std::string::npos, screen.find("version: ")) << screen;
  EXPECT_NE(std::string::npos, line_of("settings: " + dir.file("MIRKA.CFG")).find("OK")) << screen;
  EXPECT_NE(std::string::npos, line_of("Dic_1: " + dir.file("d1.dic")).find("OK")) << screen;
  EXPECT_NE(std::string::npos, line_of("Dic_2: no dictionary " + dir.file("gone.dic")).find("ERROR")) << screen;
  EXPECT_NE(std::string::npos, line_of("Syn: " + dir.file("r.syn")).find("OK")) << screen;
  quit();
}

}  // namespace

namespace {

// The plugin's conversions and difference, with a stand-in for mirka that
// records the session and rewrites it. No terminal needed.
struct FakeCase {
  const char* name;
  std::string buffer;      // UTF-8 buffer, written to in.txt
  std::string open;        // how the file is opened
  std::string cursor;      // normal-mode command that places the cursor
  std::string answer;      // the shell lines of the stand-in for mirka
  std::string sent;        // the session text it got
  std::string got_cursor;  // and the cursor
  std::string shown;       // the buffer afterwards, written as UTF-8
  std::string written;     // and as the file's own encoding
};

class VimFake : public ::testing::TestWithParam<FakeCase> {};

TEST_P(VimFake, OnlyMirkasOwnChangeReachesTheBuffer) {
  const FakeCase& c = GetParam();
  ScratchDir dir;
  dir.write("fake-mirka",
            "#!/bin/sh\nexport LC_ALL=C\ncp \"$ADI_SESSION/text\" got-text; cp \"$ADI_SESSION/cursor\" got-cursor\n" +
                c.answer + "\n");
  ASSERT_EQ(0, testing_support::run_in(dir.path(), "chmod +x fake-mirka"));
  dir.write("in.txt", c.buffer);
  std::string script = "set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR "/editors/vim\n";
  script += "runtime plugin/mirka.vim\nlet g:mirka_program = '" + dir.file("fake-mirka") + "'\n";
  script += c.open + " in.txt\nnormal! " + c.cursor +
            "\nautocmd User MirkaDone let g:mirka_done = 1\n"
            "Mirka\n"
            // Neovim runs mirka as a terminal job and goes on meanwhile.
            "if has('nvim')\n"
            "  lua vim.wait(10000, function() return vim.g.mirka_done == 1 end, 20)\n"
            "endif\n"
            "w! ++enc=utf-8 ++ff=unix shown.txt\n"
            "w! back.txt\n"
            "undo\n"
            "w! undone.txt\n"
            "qa!\n";
  dir.write("run.vim", script);
  for (const char* editor :
       {"vim -N -u NONE -i NONE -n -es -S run.vim", "nvim --headless -u NONE -i NONE -n -S run.vim"}) {
    SCOPED_TRACE(editor);
    for (const char* f : {"shown.txt", "back.txt", "undone.txt"}) ::unlink(dir.file(f).c_str());
    ASSERT_EQ(
        0, testing_support::run_in(dir.path(), std::string("LANG=C.UTF-8 ") + editor + " </dev/null >/dev/null 2>&1"));
    EXPECT_EQ(c.sent, dir.read("got-text"));
    EXPECT_EQ(c.got_cursor, dir.read("got-cursor"));
    EXPECT_EQ(c.shown, dir.read("shown.txt"));
    EXPECT_EQ(c.written, dir.read("back.txt"));
    EXPECT_EQ(c.buffer, dir.read("undone.txt"));
  }
}

// DEL stands in for each column of a character without a Shift-JIS form.
const FakeCase kFakeCases[] = {
    {"KeptBytesAndRuleCharactersComeBack", sjis("dog阿") + "\r\nend\r\n", "e ++enc=cp932 ++ff=dos", "gg4|",
     "printf 'dog\\210\\242( \\214\\242 )\\r\\n\\206D\\206D\\r\\n\\240z\\205@\\r\\nend\\r\\n' "
     ">\"$ADI_SESSION/text\"; printf '1 6\\n' >\"$ADI_SESSION/cursor\"",
     sjis("dog阿") + "\r\nend\r\n", "1 4\n", "dog阿( 犬 )\n══\n\xef\x9e\xa0z\xef\x85\x80\nend\n",
     "dog\x88\xa2( \x8c\xa2 )\r\n\x86\x44\x86\x44\r\n\xa0z\x85\x40\r\nend\r\n"},
    {"InsertionsAroundStandIns", "é dog — x 😀\nnaïve\n", "e ++enc=utf-8 ++ff=unix", "gg02l",
     "sed -i 's/dog/dog( D )/; s/x/y x z/' \"$ADI_SESSION/text\"; printf '1 10\\n' >\"$ADI_SESSION/cursor\"",
     "\x7f dog \x7f x \x7f\x7f\r\nna\x7fve\r\n", "1 3\n", "é dog( D ) — y x z 😀\nnaïve\n",
     "é dog( D ) — y x z 😀\nnaïve\n"},
    {"ReplacementBetweenStandInsAndALineRemoved", "é ab é cd é\nmid\nlast é\n", "e ++enc=utf-8 ++ff=unix", "gg0",
     "sed -i 's/ab \\(.\\) cd/AXB \\1 CYD/; /^mid/d' \"$ADI_SESSION/text\"",
     "\x7f ab \x7f cd \x7f\r\nmid\r\nlast \x7f\r\n", "1 1\n", "é AXB é CYD é\nlast é\n", "é AXB é CYD é\nlast é\n"},
};

// The default key is made only where the user has mapped neither it nor
// the plugin's mapping.
TEST(VimMapping, DefaultKeyOnlyWhereTheUserMappedNothing) {
  ScratchDir dir;
  struct Case {
    const char* user;      // the user's mapping, before the plugin loads
    const char* expected;  // what <Leader>t then does
  } cases[] = {
      {"", "<Plug>(mirka-translate)"},
      {"nmap <Leader>m <Plug>(mirka-translate)", ""},
      {"nnoremap <Leader>t :echo 'mine'<CR>", ":echo 'mine'<CR>"},
      {"let g:mirka_map = ''", ""},
  };
  // And the peek's key, in Normal and Visual mode.
  struct PeekCase {
    const char* user;
    const char* normal;
    const char* visual;
  } peek_cases[] = {
      {"", "<Plug>(mirka-peek)", "<Plug>(mirka-peek)"},
      {"xmap <Leader>v <Plug>(mirka-peek)", "<Plug>(mirka-peek)", ""},
      {"nnoremap <Leader>p :echo 'mine'<CR>", ":echo 'mine'<CR>", "<Plug>(mirka-peek)"},
      {"let g:mirka_peek_map = ''", "", ""},
  };
  for (const auto& c : peek_cases) {
    SCOPED_TRACE(c.user);
    dir.write("run.vim", std::string("set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR "/editors/vim\n") + c.user +
                             "\nruntime plugin/mirka.vim\n"
                             "call writefile([maparg('<Leader>p', 'n'), maparg('<Leader>p', 'x')], 'map')\nqa!\n");
    ASSERT_EQ(0, testing_support::run_in(dir.path(), "vim -N -u NONE -i NONE -n -es -S run.vim </dev/null"));
    EXPECT_EQ(std::string(c.normal) + "\n" + c.visual + "\n", dir.read("map"));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    dir.write("run.vim", std::string("set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR "/editors/vim\n") + c.user +
                             "\nruntime plugin/mirka.vim\n"
                             "call writefile([maparg('<Leader>t', 'n')], 'map')\nqa!\n");
    ASSERT_EQ(0, testing_support::run_in(dir.path(), "vim -N -u NONE -i NONE -n -es -S run.vim </dev/null"));
    EXPECT_EQ(std::string(c.expected) + "\n", dir.read("map"));
  }
}

// A Shift-JIS file that the plugin writes itself (it holds rule lines)
// is not written when a character of it has no Shift-JIS form.
TEST(VimWrite, RefusesCharactersThatShiftJisLacks) {
  ScratchDir dir;
  const std::string file = "an apple\r\n\x86\x44\x86\x44\r\n";
  dir.write("sj.txt", file);
  dir.write("run.vim", "set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR
                       "/editors/vim\nruntime plugin/mirka.vim\n"
                       "e ++enc=cp932 ++ff=dos sj.txt\n"
                       "w! same.txt\n"
                       "call setline(1, 'an apple 😀')\n"
                       "w\n"
                       "redir! > msgs | messages | redir END\nqa!\n");
  for (const char* editor :
       {"vim -N -u NONE -i NONE -n -es -S run.vim", "nvim --headless -u NONE -i NONE -n -S run.vim"}) {
    SCOPED_TRACE(editor);
    ASSERT_EQ(
        0, testing_support::run_in(dir.path(), std::string("LANG=C.UTF-8 ") + editor + " </dev/null >/dev/null 2>&1"));
    EXPECT_EQ(file, dir.read("same.txt"));
    EXPECT_EQ(file, dir.read("sj.txt"));
    EXPECT_NE(std::string::npos, dir.read("msgs").find("not written")) << dir.read("msgs");
  }
}

// Japanese text beside rule lines is written as read: a character's second
// byte and the next one's first may look like a character of their own (CC
// 83, の before テ) and must not be taken for one.
TEST(VimWrite, JapaneseTextBesideRuleLinesIsWrittenAsRead) {
  ScratchDir dir;
  std::string text = "のテ\r\nは日本\r\nのテキスト\r\n";
  for (const char* first : {"の", "は", "ぱ", "ん", "ア", "漢", "字", "語"}) {
    std::string line;
    for (const char* second : {"テ", "キ", "日", "本", "語", "辞", "ー"}) line += std::string(first) + second + " ";
    text += line + "\r\n";
  }
  const std::string file = sjis(text) + "\x86\x44\x86\x44\r\n";
  dir.write("sj.txt", file);
  dir.write("run.vim", "set nocompatible\nset rtp^=" MIRKA_SOURCE_DIR
                       "/editors/vim\nruntime plugin/mirka.vim\n"
                       "e ++enc=cp932 ++ff=dos sj.txt\n"
                       "w! same.txt\n"
                       "redir! > msgs | messages | redir END\nqa!\n");
  for (const char* editor :
       {"vim -N -u NONE -i NONE -n -es -S run.vim", "nvim --headless -u NONE -i NONE -n -S run.vim"}) {
    SCOPED_TRACE(editor);
    ::unlink(dir.file("same.txt").c_str());
    ASSERT_EQ(
        0, testing_support::run_in(dir.path(), std::string("LANG=C.UTF-8 ") + editor + " </dev/null >/dev/null 2>&1"));
    EXPECT_EQ(file, dir.read("same.txt")) << dir.read("msgs");
    EXPECT_EQ(std::string::npos, dir.read("msgs").find("not written")) << dir.read("msgs");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VimFake, ::testing::ValuesIn(kFakeCases),
                         [](const ::testing::TestParamInfo<FakeCase>& info) { return info.param.name; });

}  // namespace
