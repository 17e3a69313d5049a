// One run of the real mirka in a scripted editor session, seen as a user
// sees it: the text, the cursor, the editor's log and the files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/session_run.h"

namespace {

using testing_support::run_outside;
using testing_support::ScratchDir;
using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::sjis;

// Lines in UTF-8, written as Shift-JIS with CR LF.
std::string dos_text(const std::vector<std::string>& lines) {
  // Encoding goes line by line, so callers write plain UTF-8 and leave line ends out. An empty
  // list gives an empty string, not a lone CR LF.
  std::string out;
  for (const std::string& l : lines) out += sjis(l) + "\r\n";
  return out;
}

// A rules file: one suffix rule, "s" replaced by nothing for verbs.
const std::string kRules = "s\tv\ts\t_\t(3sg)\tv\r\n";

// The settings, dictionaries and rules of one scripted session, under the names the tests refer
// to. A test calls setup first, adds the files its case needs, and then runs s. A file left out on
// purpose is part of the case.
struct Flow {
  ScriptedSession s;
  // cfg lines in UTF-8; dictionary files by base name.
  void setup(const std::vector<std::string>& cfg, const std::string& text, int line, int column) {
    // cfg is converted to Shift-JIS here but text is passed on as it is, so a test with Japanese
    // text has to call sjis itself.
    s.work().write("MIRKA.CFG", dos_text(cfg));
    s.set_text(text);
    s.set_cursor(line, column);
    // Starts with no scripted answers. A test that needs some must call set_input after setup, or
    // they are emptied here.
    s.set_input({});
  }
  void dic(const std::string& base, const std::vector<std::string>& lines) {
    s.work().write(base + ".dic", dos_text(lines));
  }
  // The name is fixed, so these rules are meant for a cfg with Syn=en.
  void rules() { s.work().write("en.syn", kRules); }
};

// Compares whole log lines, not beginnings.
bool has_line(const SessionResult& r, const std::string& line) {
  for (const std::string& l : r.log_lines())
    if (l == line) return true;
  return false;
}

TEST(Flow, OutsideTheEditorPrintsItsMessageAndAShortUsage) {
  ScratchDir dir;
  // Settings, dictionary and rules are all present, so the missing en.idx at the end cannot be put
  // down to a file that was not there.
  dir.write("MIRKA.CFG", "Dic_1=en\r\nSyn=en\r\n");
  dir.write("en.dic", "run v x\r\n");
  dir.write("en.syn", kRules);
  const char* old = std::getenv("LC_ALL");
  // Copied before setenv, which may invalidate the pointer getenv returned. After that, old serves
  // only to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  // The expected message below is in UTF-8, so the run gets a UTF-8 locale whatever the machine
  // uses.
  setenv("LC_ALL", "C.UTF-8", 1);
  const SessionResult r = run_outside(dir.path());
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
  EXPECT_EQ(r.status, 0);
  // The message as it was, without its stray backspace, then what an
  // editor session is and where to read on.
  EXPECT_EQ(r.out.rfind("Elis Adi ではありません。\nmirka is started by an editor with an editor session", 0), 0u)
      << r.out;
  EXPECT_NE(r.out.find("ADI_SESSION"), std::string::npos);
  EXPECT_NE(r.out.find("mirka --help"), std::string::npos);
  EXPECT_EQ(r.out.find('\b'), std::string::npos);
  EXPECT_FALSE(dir.exists("en.idx"));  // nothing was opened
}

TEST(Flow, BannerIsTheFirstThingShown) {
  Flow f;
  f.setup({"Dic_1=en", "Syn=en"}, "we run\r\n", 1, 4);
  const SessionResult r = f.s.run();
  // ASSERT rather than EXPECT, because indexing an empty log below would be undefined.
  ASSERT_FALSE(r.log_lines().empty());
  const std::string banner = "print " + sjis(" MIRKA （単語翻訳エリスアドイン）");
  // Only the beginning is compared; whatever follows the banner on its line is left open.
  EXPECT_EQ(r.log_lines()[0].substr(0, banner.size()), banner);
}

TEST(Flow, FailuresShowTheirMessageAndLeaveTheText) {
  struct Case {
    const char* name;
    std::vector<std::string> cfg;  // empty: no MIRKA.CFG
    std::string text;
    bool rules;
    bool japanese_dic;
    std::string msg;
  };
  // The lengths sit one past what is accepted or at the refused value itself: ";" and 78 x make 79
  // characters, and abcdefghi has 9 letters against the 8 allowed. "Dic_1 = en" with blanks counts
  // as not set. Where jp.dic exists but dictionary 1 fails, the English word must still fail:
  // dictionary 5 does not stand in.
  const Case cases[] = {
      {"no MIRKA.CFG",
       {},
       "we run\r\n",
       true,
       false,
       "msg0 MIRKA.CFG can't open ! Run scripts/dictionaries.sh or set MIRKA_CFG (none of ./MIRKA.CFG, "
       "/nonexistent/mirka/MIRKA.CFG)"},
      {"79-character line",
       {"Dic_1=en", ";" + std::string(78, 'x')},
       "we run\r\n",
       true,
       false,
       "msg0 One Line of CfgFile is too long !"},
      {"English word, no rules file",
       {"Dic_1=en", "Syn=none"},
       "we run\r\n",
       false,
       false,
       "msg0 Syn File can't open ! (none.syn: No such file or directory)"},
      {"Japanese word, no dictionary 5",
       {"Dic_1=en", "Dic_5=jp", "Syn=none"},
       sjis("走る") + "\r\n",
       false,
       false,
       "msg0 Dic_5 file can't open ! (jp.dic: No such file or directory)"},
      {"English word, no dictionary 1",
       {"Dic_1=none", "Dic_5=jp", "Syn=en"},
       "we run\r\n",
       true,
       true,
       "msg0 Dic_1 file can't open ! (none.dic: No such file or directory)"},
      {"English word, Dic_1 not set",
       {"Dic_1 = en", "Dic_5=jp", "Syn=en"},
       "we run\r\n",
       true,
       true,
       "msg0 Dic_1 file can't open ! (MIRKA.CFG: Dic_1 is not set)"},
      {"value too long",
       {"Dic_1=abcdefghi"},
       "we run\r\n",
       true,
       false,
       "msg0 Value of Dic_1 is too long ! (8 at most)"},
  };
  // No settings of the user's: the last place looked at is named.
  setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
  // A MIRKA_CFG from the developer's own shell could supply settings and spoil the case that
  // expects none.
  unsetenv("MIRKA_CFG");
  for (const Case& c : cases) {
    Flow f;
    // Columns count bytes from 1. Column 4 is the r of "we run", and in the Japanese text, two
    // characters of two bytes each, it is the last byte of the second one.
    f.setup(c.cfg, c.text, 1, 4);
    // For an empty list setup has written an empty MIRKA.CFG, which is not the same as having
    // none.
    if (c.cfg.empty()) std::remove(f.s.work().file("MIRKA.CFG").c_str());
    if (c.rules) f.rules();
    if (c.japanese_dic) f.dic("jp", {"走る run"});
    const SessionResult r = f.s.run();
    // These failures are reported through the log; the exit status stays 0.
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.text, c.text) << c.name;
    ASSERT_FALSE(r.log_lines().empty()) << c.name;
    EXPECT_EQ(r.log_lines().back(), c.msg) << c.name;
  }
}

TEST(Flow, FoundWordIsWrittenAfterItWithTheCursorBehindIt) {
  Flow f;
  // Column 5 is the u, inside the word, so the whole word has to be found from its middle.
  f.setup({"Dic_1=en", "Syn=en", "Part=1"}, "we run fast\r\nnext\r\n", 1, 5);
  f.rules();
  f.dic("en", {"fast a 速い", "run v 走る,動く", "walk v 歩く"});
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text, "we run" + sjis("( 走る,動く )") + " fast\r\nnext\r\n");
  // "we run" is 6 bytes, so column 7 lies directly behind the word and before the inserted text.
  EXPECT_EQ(r.cursor, "1 7\n");
  EXPECT_TRUE(f.s.work().exists("en.idx"));
}

// Settings that shape the written text, each on its own small dictionary.
TEST(Flow, WrittenTextFollowsTheSettings) {
  struct Case {
    const char* name;
    std::vector<std::string> cfg;
    std::string word;
    std::vector<std::string> dic;
    std::string written;  // UTF-8, after the word
  };
  // For "runs", the rule in kRules takes off the s, finds run as a verb, and adds _(3sg) to the
  // meaning. In "Part=01" the first digit, 0, belongs to dictionary 1, so the v stays in the
  // meaning. Rows without a Mode show the default brackets.
  const Case cases[] = {
      {"Part 1 splits the part code", {"Part=1"}, "run", {"run v 走る"}, "( 走る )"},
      {"Part 0 keeps it in the meaning", {"Part=0"}, "run", {"run v 走る"}, "( v 走る )"},
      {"Part digit of dictionary 1 only", {"Part=01"}, "run", {"run v 走る"}, "( v 走る )"},
      {"phrase has no part code", {"Part=1"}, "look+up", {"look+up  調べる"}, "( 調べる )"},
      {"Comment kept", {"Part=1"}, "run", {"run v M1,M2 ;C"}, "( M1,M2 ;C )"},
      {"Comment 0 drops it", {"Part=1", "Comment=0"}, "run", {"run v M1,M2 ;C"}, "( M1,M2 )"},
      {"found by a rule", {"Part=1"}, "runs", {"run v 走る"}, "( 走る_(3sg) )"},
      {"other letter case", {"Part=1"}, "Run", {"run v 走る"}, "( 走る )"},
      {"Mode 2", {"Part=1", "Mode=2"}, "run", {"run v 走る"}, "【 走る 】"},
      {"Mode 3", {"Part=1", "Mode=3"}, "run", {"run v 走る"}, "\t\t走る"},
      {"Mode 4", {"Part=1", "Mode=4"}, "run", {"run v 走る"}, " /// 走る / "},
      {"Mode 0", {"Part=1", "Mode=0"}, "run", {"run v 走る"}, "走る"},
      {"@ on the first line: slot of hash 0 at offset 0", {}, "@", {"@ at", "run v 走る"}, "( at )"},
  };
  for (const Case& c : cases) {
    Flow f;
    std::vector<std::string> cfg = {"Dic_1=en", "Syn=en"};
    cfg.insert(cfg.end(), c.cfg.begin(), c.cfg.end());
    f.setup(cfg, "x " + c.word + " y\r\n", 1, 3);
    f.rules();
    f.dic("en", c.dic);
    const SessionResult r = f.s.run();
    EXPECT_EQ(r.status, 0) << c.name;
    // The word stays as typed: "runs" and "Run" are not replaced by the entry's "run".
    EXPECT_EQ(r.text, "x " + c.word + sjis(c.written) + " y\r\n") << c.name;
    // The word starts at column 3, so for "run" the cursor ends at 3 + 3 = 6 and for "look+up" at
    // 3 + 7 = 10.
    EXPECT_EQ(r.cursor, "1 " + std::to_string(3 + c.word.size()) + "\n") << c.name;
  }
}

TEST(Flow, ChoosingFromTheMenuOrOnTheMessageLineDropsComments) {
  for (const auto& [select, answer] : {std::pair{"Select=2", "menu 1"}, std::pair{"Select=3", "key 0d"}}) {
    Flow f;
    // Comment=1 asks for comments to be kept, so the lost ";C" must come from the choosing.
    f.setup({"Dic_1=en", "Syn=en", select, "Comment=1"}, "run\r\n", 1, 1);
    f.s.set_input({answer});
    f.rules();
    f.dic("en", {"run M1 ;C"});
    EXPECT_EQ(f.s.run().text, "run( M1 )\r\n") << select;
  }
}

TEST(Flow, MultiCollectsEveryDictionaryThatHoldsTheWord) {
  Flow f;
  f.setup({"Dic_1=e1", "Dic_2=e2", "Dic_3=e3", "Syn=en", "Multi=1"}, "run\r\n", 1, 1);
  f.rules();
  f.dic("e1", {"run M1"});
  // Holds another word: under Multi a miss in the middle neither ends the search nor leaves an
  // empty part between the bars.
  f.dic("e2", {"walk W2"});
  f.dic("e3", {"run M3"});
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.text, "run( M1 || M3 )\r\n");

  // Without Multi the first dictionary that holds the word ends the search.
  Flow g;
  g.setup({"Dic_1=e1", "Dic_2=e2", "Syn=en"}, "run\r\n", 1, 1);
  g.rules();
  g.dic("e1", {"run M1"});
  g.dic("e2", {"run M2"});
  EXPECT_EQ(g.s.run().text, "run( M1 )\r\n");
  // A dictionary that is opened gets an index, so its absence shows e2 was not touched.
  EXPECT_FALSE(g.s.work().exists("e2.idx"));
}

TEST(Flow, ChainStopsAtTheFirstUnnamedSuccessor) {
  Flow f;
  // Dic_2 is left out. After the miss in e1 the search goes to number 2, finds no name and ends,
  // although e3 holds the word.
  f.setup({"Dic_1=e1", "Dic_3=e3", "Syn=en"}, "run\r\n", 1, 1);
  f.rules();
  f.dic("e1", {"walk W1"});
  f.dic("e3", {"run M3"});
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.text, "run\r\n");
  EXPECT_FALSE(f.s.work().exists("e3.idx"));
}

TEST(Flow, JapaneseWordIsSearchedInDictionaries5To7Only) {
  Flow f;
  // The first character and the wide space take two bytes each, so column 5 is where the second
  // word begins. Neither Syn nor a rules file is given: a Japanese word has to be found without
  // them.
  f.setup({"Dic_1=e1", "Dic_5=j5", "Dic_6=j6", "Dic_7=j7", "Multi=1"}, sjis("猫　走る") + "\r\n", 1, 5);
  f.dic("e1", {"run M1"});
  f.dic("j5", {"犬 dog"});
  f.dic("j6", {"走る run"});
  f.dic("j7", {"走る dash"});
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.text, sjis("猫　走る( run || dash )") + "\r\n");
  // j5 does not hold the word, yet its index exists: it was searched and passed over.
  EXPECT_TRUE(f.s.work().exists("j5.idx"));
  EXPECT_FALSE(f.s.work().exists("e1.idx"));
  EXPECT_FALSE(has_line(r, "msg0 Syn File can't open !"));
}

TEST(Flow, ForeignIndexIsRefusedAndLeftAlone) {
  Flow f;
  f.setup({"Dic_1=en", "Syn=en"}, "run\r\n", 1, 1);
  f.rules();
  f.dic("en", {"run M1"});
  // One letter off the program's name, so a near match must be refused as well.
  const std::string foreign = "MIRKX 0123456789";
  f.s.work().write("en.idx", foreign);
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.log_lines().back(), "msg0 Not <MIRKA>IndexFile ! (en.idx: not an index)");
  EXPECT_EQ(f.s.work().read("en.idx"), foreign);
  EXPECT_EQ(r.text, "run\r\n");
}

// What a lost write leaves, an empty or zero-filled index, is no other
// program's file: it is built again, with a notice naming it.
TEST(Flow, EmptyOrZeroFilledIndexIsRebuiltWithANotice) {
  const struct { std::string bytes, why; } cases[] = {{"", "empty"}, {std::string(31929, '\0'), "zero bytes only"}};
  for (const auto& c : cases) {
    Flow f;
    f.setup({"Dic_1=en", "Syn=en"}, "run\r\n", 1, 1);
    f.rules();
    f.dic("en", {"run M1"});
    f.s.work().write("en.idx", c.bytes);
    SessionResult r = f.s.run();
    EXPECT_TRUE(has_line(r, "msg0 Index file is broken ! Building it again. (en.idx: " + c.why + ")")) << r.log;
    EXPECT_EQ(r.text, "run( M1 )\r\n") << r.log;
    // The first run has written the meaning into the text. Putting the bare word back makes the
    // second run the same lookup, this time with the rebuilt index.
    f.s.set_text("run\r\n");
    r = f.s.run();
    EXPECT_EQ(r.text, "run( M1 )\r\n");
    EXPECT_FALSE(has_line(r, "msg0 Now formatting indexfile. Hit any key and just a moment !")) << r.log;
  }
}

TEST(Flow, IndexOlderThanItsDictionaryIsRebuilt) {
  Flow f;
  f.setup({"Dic_1=en", "Syn=en"}, "run\r\n", 1, 1);
  f.rules();
  f.dic("en", {"walk W1"});
  EXPECT_EQ(f.s.run().text, "run\r\n");  // not there: the index holds walk only
  ASSERT_TRUE(f.s.work().exists("en.idx"));
  f.dic("en", {"walk W1", "run M1"});
  // Both files were written moments apart, too close to rely on. The shifts put the index clearly
  // before its dictionary: -3600 against -60.
  testing_support::set_mtime(f.s.work().file("en.idx"), -3600);
  testing_support::set_mtime(f.s.work().file("en.dic"), -60);
  // No set_text is needed, since the first run found nothing and left the text alone.
  EXPECT_EQ(f.s.run().text, "run( M1 )\r\n");
}

TEST(Flow, WrongCharacterInTheWord) {
  Flow f;
  // The cursor is on the a, not on the $, so the check must cover the whole word. 0x24 in the
  // message is the $.
  f.setup({"Dic_1=en", "Syn=en"}, "a$b\r\n", 1, 1);
  f.rules();
  f.dic("en", {"run M1"});
  const SessionResult r = f.s.run();
  EXPECT_EQ(r.log_lines().back(), "msg0 Containing Wrong Character ( 0x24 ) !");
  EXPECT_EQ(r.text, "a$b\r\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Flow, WordFoundNowhereAsksForRegistrationOnce) {
  for (const std::string word : {"zebra", "@"}) {  // "@" hashes to 0: an ordinary miss
    Flow f;
    f.setup({"Dic_1=e1", "Dic_2=e2", "Syn=en"}, word + "\r\n", 1, 1);
    f.rules();
    f.dic("e1", {"run M1"});
    f.dic("e2", {"walk W2"});
    const SessionResult r = f.s.run();
    int asked = 0;
    // The comparison adds 1 for each line that begins with "yesno ", so a question per dictionary
    // would count 2 here.
    for (const std::string& l : r.log_lines()) asked += l.rfind("yesno ", 0) == 0;
    EXPECT_EQ(asked, 1) << word;
    EXPECT_EQ(r.log_lines().back(), "yesno  Register ? ") << word;
    EXPECT_EQ(r.text, word + "\r\n") << word;
  }
}

// A cursor on bytes of a long line beyond what the line buffer holds takes
// no word, so nothing is looked up or registered.
TEST(Flow, CursorBeyondTheLineBufferIsRefused) {
  // 1594 + 5 = 1599 bytes, ending just after a complete "cat". Since en.dic holds cat, a lookup
  // that fell back to the last word in the buffer would find it and change the text.
  const std::string held = std::string(1594, 'x') + " cat\t";
  for (const std::string& line : {held + std::string(3000, 'y') + " dog", std::string(100000, 'x') + " dog"}) {
    Flow f;
    // One less than the length is the o of the final "dog": column 4602 of 4603 in the first line,
    // far beyond the held part.
    f.setup({"Dic_1=en", "Syn=en"}, line + "\r\n", 1, static_cast<int>(line.size()) - 1);
    f.s.set_input({"yes", "line dog M1"});  // what a registration would take
    f.rules();
    f.dic("en", {"cat C1"});
    const SessionResult r = f.s.run();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.log_lines().back(), "msg0 Line is too long at the cursor !");
    EXPECT_FALSE(r.logged("yesno  Register ? "));
    EXPECT_EQ(r.text, line + "\r\n");
    // Compared as bytes, so an entry added by a registration would show.
    EXPECT_EQ(f.s.work().read("en.dic"), dos_text({"cat C1"}));
  }
}

}  // namespace
