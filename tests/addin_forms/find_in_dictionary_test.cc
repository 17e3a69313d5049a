// The candidates tried in one dictionary, in order, and the rule state a
// hit leaves for the notes.
#include "addin/forms/find_in_dictionary.h"

#include <string>
#include <vector>

#include "tests/addin_forms/forms_fixture.h"

namespace {

using addin::forms::find_in_dictionary;
using Words = std::vector<std::string>;

const char kUnlockRules[] =
    "s\tv\ties\ty\t(3sg)\tv\r\n"
    "s\tv\ts\t_\t(3sg)\tv\r\n"
    "s\tv\ting\t_\t(ing)\tv\r\n"
    "p\tv\tun\t_\t(un)\tv\r\n";

struct Search {
  std::unique_ptr<addin::Run> r = forms_test::make_run();
  forms_test::FakeDict dict;
  bool found = false;

  Search(const std::string& rules, const std::string& word, int char_atr, int part = 1) {
    forms_test::read_rules(*r, rules);
    forms_test::capture(*r, word, char_atr);
    r->dic.Part = part;
  }
  void run() {
    found = find_in_dictionary(r->cap, r->rules, r->dic,
                               [this](const addin::Capture& cap, addin::Dictionary& dic) { return dict(cap, dic); });
  }
};

TEST(FindInDictionary, UnlocksReachesLockThroughBothRules) {
  for (const std::string& rules :
       {std::string(kUnlockRules), std::string("S\tv\ties\ty\t(3sg)\tv\r\nS\tv\ts\t_\t(3sg)\tv\r\n"
                                               "S\tv\ting\t_\t(ing)\tv\r\nP\tv\tun\t_\t(un)\tv\r\n")}) {
    Search s(rules, "unlocks", 1);
    s.dict.entries["lock"] = {"v", "M"};
    s.run();
    EXPECT_TRUE(s.found);
    EXPECT_EQ((Words{"unlocks", "UNLOCKS", "unlock", "lock"}), s.dict.tried);
    EXPECT_EQ(3, s.r->rules.OrgAtr);
    EXPECT_EQ(4, s.r->rules.Sufno);
    EXPECT_EQ(2, s.r->rules.oldSufno);
    EXPECT_EQ(3, s.r->rules.Preno);
  }
}

TEST(FindInDictionary, WithoutLockTheRulesComeToAnEnd) {
  Search s(kUnlockRules, "unlocks", 1);
  s.dict.entries["other"] = {"v", "M"};
  s.run();
  EXPECT_FALSE(s.found);
  EXPECT_EQ((Words{"unlocks", "UNLOCKS", "unlock", "lock", "locks"}), s.dict.tried);
}

TEST(FindInDictionary, FoundAsCapturedOrInTheOtherCaseNeedsNoRule) {
  struct Case {
    const char* word;
    int char_atr;
    const char* headword;
    Words tried;
  };
  const Case cases[] = {
      {"unlocks", 1, "unlocks", {"unlocks"}},
      {"unlocks", 1, "UNLOCKS", {"unlocks", "UNLOCKS"}},
      {"Unlocks", 0, "unlocks", {"Unlocks", "unlocks"}},
  };
  for (const Case& c : cases) {
    Search s(kUnlockRules, c.word, c.char_atr);
    s.dict.entries[c.headword] = {"n", "M"};  // no part test without a rule
    s.run();
    EXPECT_TRUE(s.found);
    EXPECT_EQ(c.tried, s.dict.tried);
    EXPECT_EQ(0, s.r->rules.OrgAtr);
  }
}

// "Running" at the start of a sentence goes the same way as "running",
// also after the candidate has been reset to the captured word.
TEST(FindInDictionary, RunningAndRunningReachRun) {
  const char rules[] =
      "s\tv\ting\t_\t(ing)\tv\r\n"
      "s\tv\tnning\tn\t(ing)\tv\r\n"
      "p\tv\tun\t_\t(un)\tv\r\n";
  struct Case {
    const char* word;
    int char_atr;
    Words tried;
  };
  const Case cases[] = {
      {"running", 1, {"running", "RUNNING", "runn", "run"}},
      {"Running", 0, {"Running", "running", "runn", "run"}},
  };
  for (const Case& c : cases) {
    Search s(rules, c.word, c.char_atr);
    s.dict.entries["run"] = {"v", "M"};
    s.run();
    EXPECT_TRUE(s.found);
    EXPECT_EQ(c.tried, s.dict.tried);
    EXPECT_EQ(1, s.r->rules.OrgAtr);
    EXPECT_EQ(2, s.r->rules.Sufno);
  }
}

TEST(FindInDictionary, PartMismatchPassesTheHit) {
  const char rules[] =
      "s\tv\tes\t_\t(3sg)\tv\r\n"
      "s\tn\tes\t_\t(pl)\tn\r\n";
  Search s(rules, "boxes", 1);
  s.dict.entries["box"] = {"n", "M"};
  s.run();
  EXPECT_TRUE(s.found);
  EXPECT_EQ((Words{"boxes", "BOXES", "box", "box"}), s.dict.tried);
  EXPECT_EQ(2, s.r->rules.Sufno);

  // Without the part test the first rule stands.
  Search any(rules, "boxes", 1, 2);
  any.dict.entries["box"] = {"n", "M"};
  any.run();
  EXPECT_EQ((Words{"boxes", "BOXES", "box"}), any.dict.tried);
  EXPECT_EQ(1, any.r->rules.Sufno);
}

TEST(FindInDictionary, PartMismatchOnACombinedForm) {
  // lock is held as a noun: unlock (s) -> lock (un, v) fails, then the
  // prefix rule alone on the word gives locks, which fits.
  Search s(kUnlockRules, "unlocks", 1);
  s.dict.entries["lock"] = {"n", "M"};
  s.dict.entries["locks"] = {"nv", "M"};
  s.run();
  EXPECT_TRUE(s.found);
  EXPECT_EQ((Words{"unlocks", "UNLOCKS", "unlock", "lock", "locks"}), s.dict.tried);
  EXPECT_EQ(1, s.r->rules.OrgAtr);
  EXPECT_EQ(4, s.r->rules.Sufno);
}

// A form made by a prefix rule, even the first one, gets no further
// prefix removed: "do" is never tried for "unredo".
TEST(FindInDictionary, PrefixRulesDoNotStack) {
  Search s("s\tv\ts\t_\t(3sg)\tv\r\np\tv\tun\t_\t(un)\tv\r\np\tv\tre\t_\t(re)\tv\r\n", "unredo", 1);
  s.dict.entries["do"] = {"v", "M"};
  s.run();
  EXPECT_FALSE(s.found);
  EXPECT_EQ((Words{"unredo", "UNREDO", "redo"}), s.dict.tried);
}

// The last suffix rule of the table is a suffix rule too: prefixes are
// tried on the form it makes.
TEST(FindInDictionary, LastSuffixRuleTakesPrefixes) {
  Search s("s\tv\ts\t_\t(3sg)\tv\r\np\tv\tun\t_\t(un)\tv\r\n", "unlocks", 1);
  s.dict.entries["lock"] = {"v", "M"};
  s.run();
  EXPECT_TRUE(s.found);
  EXPECT_EQ((Words{"unlocks", "UNLOCKS", "unlock", "lock"}), s.dict.tried);
  EXPECT_EQ(3, s.r->rules.OrgAtr);
}

TEST(FindInDictionary, CaseAfterAResetIsLowerCase) {
  // Unlocks: the prefix rule works on unlocks after the reset.
  Search s(kUnlockRules, "Unlocks", 0);
  s.dict.entries["locks"] = {"v", "M"};
  s.run();
  EXPECT_TRUE(s.found);
  EXPECT_EQ((Words{"Unlocks", "unlocks", "unlock", "lock", "locks"}), s.dict.tried);
}

// A line whose kind is empty ends the rules: the rule after it is never used.
TEST(FindInDictionary, ARuleWithoutKindEndsTheRules) {
  Search s("\tv\tx\t_\t(x)\tv\r\ns\tv\ts\t_\t(3sg)\tv\r\n", "locks", 1);
  s.dict.entries["lock"] = {"v", "M"};
  s.run();
  EXPECT_FALSE(s.found);
  EXPECT_EQ((Words{"locks", "LOCKS"}), s.dict.tried);
}

TEST(FindInDictionary, NoRulesOnlyTheCaseStep) {
  Search s("", "lock", 1);
  s.run();
  EXPECT_FALSE(s.found);
  EXPECT_EQ((Words{"lock", "LOCK"}), s.dict.tried);
}

TEST(FindInDictionary, DoubleByteWordIsLookedUpOnce) {
  Search s(kUnlockRules, "\x8c\xea", 2, 0);
  s.r->rules.Sufno = 7;  // left alone
  s.run();
  EXPECT_FALSE(s.found);
  EXPECT_EQ((Words{"\x8c\xea"}), s.dict.tried);
  EXPECT_EQ(7, s.r->rules.Sufno);
}

// A second dictionary starts again from the captured word.
TEST(FindInDictionary, EachDictionaryStartsFromTheCapturedWord) {
  Search s(kUnlockRules, "unlocks", 1);
  s.run();
  ASSERT_FALSE(s.found);
  s.dict.tried.clear();
  s.dict.entries["lock"] = {"v", "M"};
  s.run();
  EXPECT_TRUE(s.found);
  EXPECT_EQ((Words{"unlocks", "UNLOCKS", "unlock", "lock"}), s.dict.tried);
}

}  // namespace
