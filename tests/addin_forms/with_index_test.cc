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
std::string translate(const std::string& rules, const std::vector<std::string>& records,
                      const std::string& word, int char_atr) {
  testing_support::ScratchDir dir;
  std::string dic;
  for (const std::string& rec : records) dic += sjis(rec) + "\r\n";
  dir.write("en.dic", dic);
  testing_support::FakeHost host;
  auto r = forms_test::make_run();
  std::snprintf(r->cfg.str_pas.data(), r->cfg.str_pas.size(), "%s/", dir.path().c_str());
  std::snprintf(r->cfg.str_d[0].data(), r->cfg.str_d[0].size(), "en");
  r->cfg.StrPart[0][0] = '1';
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
  const std::vector<std::string> dic = {"big a 大きい", "book n 本",    "happy a 幸せな",
                                        "lock v 錠をおろす", "run v 走る", "stop v 止める"};
  struct Case {
    const char* word;
    int cls;
    std::string translation;
  };
  const Case cases[] = {
      {"Running", 0, "走る_(ing)"},   {"stopped", 1, "止める_(past)"}, {"bigger", 1, "大きい_(er)"},
      {"books", 1, "本_(pl)"},        {"stops", 1, "止める_(3sg)"},    {"unhappy", 1, "(not)_幸せな"},
      {"unlocks", 1, "(undo)_錠をおろす_(3sg)"}, {"biggest", 1, "大きい_(est)"},
  };
  for (const Case& c : cases) EXPECT_EQ(sjis(c.translation), translate(rules, dic, c.word, c.cls)) << c.word;
}

}  // namespace
