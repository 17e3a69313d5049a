// Words found through the rules file, in a scripted editor session: the
// translation written after the word carries the notes of the rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session_run.h"

namespace {

using testing_support::ScriptedSession;
using testing_support::SessionResult;
using testing_support::sjis;

// Tab-separated fields: s for an ending or p for a beginning, then among the rest the letters to
// take off, the letters put in their place (_ for none) and the note. The first rule turns a final
// ies into y.
const char kUnlockRules[] =
    "s\tv\ties\ty\t(3sg)\tv\r\n"
    "s\tv\ts\t_\t(3sg)\tv\r\n"
    "s\tv\ting\t_\t(ing)\tv\r\n"
    "p\tv\tun\t_\t(un)\tv\r\n";

// Holds one session whose constructor writes all the files before the test calls s.run(). The
// column counts from 1 and may fall inside the word: column 5 of "It unlocks it" is the n of
// unlocks.
struct WordRun {
  ScriptedSession s;

  // dic: records in UTF-8, written as Shift-JIS with CR LF.
  WordRun(const std::string& rules, const std::vector<std::string>& dic, const std::string& text, int column) {
    s.work().write("MIRKA.CFG", "Dic_1=en\r\nSyn=rules\r\nPart=1\r\n");
    s.work().write("rules.syn", rules);
    std::string d;
    for (const std::string& line : dic) d += sjis(line) + "\r\n";
    s.work().write("en.dic", d);
    s.set_text(text);
    s.set_cursor(1, column);
    s.set_input({});
  }
};

bool asked_to_register(const SessionResult& r) {
  for (const std::string& l : r.log_lines())
    if (l.rfind("yesno ", 0) == 0) return true;
  return false;
}

// Taking off both s and un leaves lock. Each of the two translations gets both notes, while the
// part from the semicolon is written once. The word fills columns 4 to 10, so the cursor ends at
// 11.
TEST(WordForms, UnlocksIsWrittenAsLockWithBothNotes) {
  WordRun w(kUnlockRules, {"key n 鍵", "lock v 錠をおろす,閉じる ;戸"}, "It unlocks it\r\n", 5);
  const SessionResult r = w.s.run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ(sjis("It unlocks( (un)_錠をおろす_(3sg),(un)_閉じる_(3sg) ;戸 ) it\r\n"), r.text);
  EXPECT_EQ("1 11\n", r.cursor);
}

TEST(WordForms, WithoutLockThereIsNoTranslation) {
  WordRun w(kUnlockRules, {"key n 鍵", "open v 開く"}, "It unlocks it\r\n", 5);
  const SessionResult r = w.s.run();
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("It unlocks it\r\n", r.text);
  EXPECT_TRUE(asked_to_register(r));
}

TEST(WordForms, RunningAndRunningFindRun) {
  // Taking off ing alone leaves runn, which has no record; the nning rule puts back one n and
  // reaches run.
  const std::string rules =
      "s\tv\ting\t_\t(ing)\tv\r\n"
      "s\tv\tnning\tn\t(ing)\tv\r\n"
      "p\tv\tun\t_\t(un)\tv\r\n";
  for (const std::string word : {"running", "Running"}) {
    WordRun w(rules, {"run v 走る"}, word + " fast\r\n", 1);
    const SessionResult r = w.s.run();
    EXPECT_EQ(word + sjis("( 走る_(ing) ) fast\r\n"), r.text) << word;
  }
}

// The lock record could also be reached through the rules, so its absence from the result shows
// that a direct match wins.
TEST(WordForms, FoundAsCapturedOrInTheOtherCaseHasNoNotes) {
  for (const std::string head : {"unlocks", "UNLOCKS"}) {
    WordRun w(kUnlockRules, {head + " v 開ける", "lock v 錠"}, "unlocks\r\n", 1);
    const SessionResult r = w.s.run();
    EXPECT_EQ(sjis("unlocks( 開ける )\r\n"), r.text) << head;
  }
}

// The sample rules file, on a few words of each kind of ending.
TEST(WordForms, SampleRulesReachTheBaseForms) {
  const std::string rules = testing_support::read_file(std::string(MIRKA_SOURCE_DIR) + "/samples/english.syn");
  const std::vector<std::string> dic = {"big a 大きい",      "book n 本",  "good a 良い",  "happy a 幸せな",
                                        "lock v 錠をおろす", "run v 走る", "stop v 止める"};
  struct Case {
    std::string word;
    std::string translation;
  };
  // Besides regular endings, ran and better check forms that share no simple ending with their
  // base word.
  const std::vector<Case> cases = {
      {"Running", "走る_(ing)"},
      {"stopped", "止める_(past)"},
      {"bigger", "大きい_(er)"},
      {"books", "本_(pl)"},
      {"stops", "止める_(3sg)"},
      {"unhappy", "(not)_幸せな"},
      {"unlocks", "(undo)_錠をおろす_(3sg)"},
      {"ran", "走る_(past)"},
      {"better", "良い_(er)"},
  };
  for (const Case& c : cases) {
    WordRun w(rules, dic, c.word + "\r\n", 1);
    const SessionResult r = w.s.run();
    EXPECT_EQ(c.word + sjis("( " + c.translation + " )\r\n"), r.text) << c.word;
  }
}

}  // namespace
