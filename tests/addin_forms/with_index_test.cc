// The candidate loop over a real dictionary and its index, as the chain
// drives it: the candidates reach the lookup through the hash table.
#include <string>
#include <vector>

#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/forms/find_in_dictionary.h"
#include "tests/addin_forms/forms_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using testing_support::sjis;

const char kUnlockRules[] =
    "s\tv\ties\ty\t(3sg)\tv\r\n"
    "s\tv\ts\t_\t(3sg)\tv\r\n"
    "s\tv\ting\t_\t(ing)\tv\r\n"
    "p\tv\tun\t_\t(un)\tv\r\n";

// Looks word up in a dictionary of the given records (UTF-8, written as
// Shift-JIS with CR LF); the display text, or "-" when nothing was found.
std::string translate(const std::string& rules, const std::vector<std::string>& records, const std::string& word,
                      int char_atr, char part = '1') {
  testing_support::ScratchDir dir;
  std::string dic;
  for (const std::string& rec : records) dic += sjis(rec) + "\r\n";
  dir.write("en.dic", dic);
  testing_support::FakeHost host;
  auto r = forms_test::make_run();
  std::snprintf(r->cfg.str_pas.data(), r->cfg.str_pas.size(), "%s/", dir.path().c_str());
  std::snprintf(r->cfg.dic_names[0].data(), r->cfg.dic_names[0].size(), "en");
  r->cfg.StrPart[0][0] = part;
  forms_test::read_rules(*r, rules);
  forms_test::capture(*r, word, char_atr);
  r->dic.Dic = 1;
  addin::dict::open_dictionary(r->cfg, r->cap, r->dic);
  const bool found = addin::forms::find_in_dictionary(r->cap, r->rules, r->dic, addin::dict::lookup_candidate);
  if (found) addin::forms::assemble_meaning(r->cfg, r->rules, r->dic, r->out);
  addin::dict::close_dictionary(r->dic);
  return found ? std::string(r->out.str_disp.data()) : "-";
}

TEST(WithIndex, UnlocksGivesLockWithBothNotes) {
  EXPECT_EQ(sjis("(un)_錠をおろす_(3sg),(un)_閉じる_(3sg) ;戸"),
            translate(kUnlockRules, {"key n 鍵", "lock v 錠をおろす,閉じる ;戸"}, "unlocks", 1));
  EXPECT_EQ("-", translate(kUnlockRules, {"key n 鍵", "open v 開く"}, "unlocks", 1));
}

TEST(WithIndex, RunningAndRunningFindRun) {
  const char rules[] = "s\tv\ting\t_\t(ing)\tv\r\ns\tv\tnning\tn\t(ing)\tv\r\n";
  for (const auto& [word, cls] : {std::pair<const char*, int>{"running", 1}, {"Running", 0}})
    EXPECT_EQ(sjis("走る_(ing)"), translate(rules, {"run v 走る"}, word, cls)) << word;
}

TEST(WithIndex, SampleRulesReachTheBaseForms) {
  const std::string rules = testing_support::read_file(std::string(MIRKA_SOURCE_DIR) + "/samples/english.syn");
  const std::vector<std::string> dic = {"big a 大きい",      "book n 本",  "happy a 幸せな",
                                        "lock v 錠をおろす", "run v 走る", "stop v 止める"};
  struct Case {
    const char* word;
    int cls;
    std::string translation;
  };
  const Case cases[] = {
      {"Running", 0, "走る_(ing)"},
      {"stopped", 1, "止める_(past)"},
      {"bigger", 1, "大きい_(er)"},
      {"books", 1, "本_(pl)"},
      {"stops", 1, "止める_(3sg)"},
      {"unhappy", 1, "(not)_幸せな"},
      {"unlocks", 1, "(undo)_錠をおろす_(3sg)"},
      {"biggest", 1, "大きい_(est)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis(c.translation), translate(rules, dic, c.word, c.cls)) << c.word;
}

// Irregular forms of the sample rules: each kind reaches its base form, a
// longer word through the whole-word rule it ends in, and a regular word
// that ends like an irregular one still gets its regular base.
TEST(WithIndex, SampleRulesReachIrregularBaseForms) {
  const std::string rules = testing_support::read_file(std::string(MIRKA_SOURCE_DIR) + "/samples/english.syn");
  const std::vector<std::string> dic = {
      "be v ある",       "bet nv 賭け",  "break v 壊す",          "call v 呼ぶ",      "child n 子供",
      "forget v 忘れる", "go v 行く",    "good a 良い",           "mislead v 惑わす", "run v 走る",
      "speak v 話す",    "think v 思う", "understand v 理解する", "woman n 女性"};
  struct Case {
    const char* word;
    std::string translation;
  };
  const Case cases[] = {
      {"ran", "走る_(past)"},       {"went", "行く_(past)"},
      {"gone", "行く_(pp)"},        {"spoken", "話す_(pp)"},
      {"thought", "思う_(past)"},   {"children", "子供_(pl)"},
      {"women", "女性_(pl)"},       {"better", "良い_(er)"},
      {"best", "良い_(est)"},       {"understood", "理解する_(past)"},
      {"forgotten", "忘れる_(pp)"}, {"misled", "惑わす_(past)"},
      {"called", "呼ぶ_(past)"},    {"unbroken", "(undo)_壊す_(pp)"},
  };
  // Without part codes nothing stops a regular rule that fires first:
  // better would be bet + er and best be + st.
  std::vector<std::string> bare;
  for (const std::string& rec : dic) {
    const size_t code = rec.find(' ');
    bare.push_back(rec.substr(0, code) + rec.substr(rec.find(' ', code + 1)));
  }
  for (const Case& c : cases) {
    EXPECT_EQ(sjis(c.translation), translate(rules, dic, c.word, 1, '1')) << c.word;
    EXPECT_EQ(sjis(c.translation), translate(rules, bare, c.word, 1, '0')) << c.word << " without part codes";
  }
}

}  // namespace
