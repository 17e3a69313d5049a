// A hit's meaning as display text: items, rule notes, comments, limits.
#include "addin/forms/assemble_meaning.h"

#include <string>
#include <vector>

#include "tests/addin_forms/forms_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using addin::forms::assemble_meaning;

// 0: suffix rule with note (3sg); 1: prefix rule with note (un).
const char kRules[] = "s\tv\ts\t_\t(3sg)\tv\r\np\tv\tun\t_\t(un)\tv\r\n";

// Ways a hit can have been found, which the constructor of Assembly turns into rule numbers. Those
// count from 1: Sufno 1 names rule 0 of kRules, with the note (3sg), and Sufno 2 names rule 1,
// with (un).
enum class Found { AsLookedUp, Suffix, Prefix, SuffixThenPrefix };

struct Assembly {
  std::unique_ptr<addin::Run> r = forms_test::make_run();
  testing_support::FakeHost host;

  Assembly(const std::string& meaning, char comment, Found how) {
    forms_test::read_rules(*r, kRules);
    r->cfg.str_cmt[0] = comment;
    std::snprintf(r->dic.str_m.data(), r->dic.str_m.size(), "%s", meaning.c_str());
    switch (how) {
      case Found::AsLookedUp:
        break;
      case Found::Suffix:
        r->rules.OrgAtr = 1, r->rules.Sufno = 1;
        break;
      case Found::Prefix:
        r->rules.OrgAtr = 1, r->rules.Sufno = 2;
        break;
      case Found::SuffixThenPrefix:
        // Two rules were applied: oldSufno keeps the earlier one, the suffix, and Sufno the later
        // one, the prefix. Both notes then appear, as in "(un)_M1_(3sg)".
        r->rules.OrgAtr = 3, r->rules.Sufno = 2, r->rules.oldSufno = 1;
        break;
    }
  }
  std::string disp() const { return r->out.str_disp.data(); }
};

// Notes go on every item but never on the comment. Setting '0' drops the comment together with the
// blank before it, and '1' keeps both. A meaning without items still gets its note, as "_(3sg)",
// and a blank after a comma stays in front of its item.
TEST(AssembleMeaning, ItemsNotesAndComments) {
  struct Case {
    std::string meaning;
    char comment;
    Found how;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"M1,M2 ;C\r\n", '0', Found::AsLookedUp, "M1,M2"},
      {"M1,M2 ;C\r\n", '1', Found::AsLookedUp, "M1,M2 ;C"},
      {"M1,M2\r\n", '1', Found::Suffix, "M1_(3sg),M2_(3sg)"},
      {"M1,M2\r\n", '0', Found::Suffix, "M1_(3sg),M2_(3sg)"},
      {"M1,M2 ;C\r\n", '1', Found::SuffixThenPrefix, "(un)_M1_(3sg),(un)_M2_(3sg) ;C"},
      {"M1,M2\r\n", '1', Found::Prefix, "(un)_M1,(un)_M2"},
      {"M1,M2;C\r\n", '0', Found::AsLookedUp, "M1,M2"},
      {";C\r\n", '0', Found::Suffix, "_(3sg)"},
      {";C\r\n", '1', Found::AsLookedUp, ";C"},
      {"\r\n", '1', Found::Suffix, "_(3sg)"},
      {"M1, M2\r\n", '1', Found::Suffix, "M1_(3sg), M2_(3sg)"},
      // A line end of LF alone, or none, ends the meaning too.
      {"M1,M2\n", '1', Found::AsLookedUp, "M1,M2"},
      {"M1 ;C\n", '1', Found::AsLookedUp, "M1 ;C"},
      {"M1,M2", '1', Found::Suffix, "M1_(3sg),M2_(3sg)"},
      // After a double-byte character ";" is an ordinary byte.
      {testing_support::sjis("語;C\r\n"), '1', Found::Suffix, testing_support::sjis("語;C_(3sg)")},
      {testing_support::sjis("÷;C\r\n"), '1', Found::Suffix, testing_support::sjis("÷;C_(3sg)")},  // trail byte 80h
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // Each case needs a new Assembly, because the text is added to what str_disp already holds.
    // Starting empty, str_disp ends up equal to str_j.
    Assembly a(c.meaning, c.comment, c.how);
    assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
    EXPECT_EQ(c.expected, std::string(a.r->out.str_j.data()));
    EXPECT_EQ(c.expected, a.disp());
    EXPECT_TRUE(a.host.msgs().empty());
  }
}

// The separator " || " needs AddMod set and a dictionary that is not the first of its group: 2 and
// 6 get it, while 5 does not even with AddMod 1.
TEST(AssembleMeaning, DictionariesAreSeparated) {
  struct Case {
    int dic, add_mod;
    std::string expected;
  };
  const Case cases[] = {
      {2, 1, "M1,M2 || M3"},
      {3, 0, "M1,M2M3"},  // AddMod is set by the chain; without it nothing goes between
      {5, 1, "M1,M2M3"},  // the first of its group
      {6, 1, "M1,M2 || M3"},
  };
  for (const Case& c : cases) {
    Assembly a("M3\r\n", '1', Found::AsLookedUp);
    // This text takes the place of what an earlier dictionary left in the display.
    std::snprintf(a.r->out.str_disp.data(), a.r->out.str_disp.size(), "M1,M2");
    a.r->dic.Dic = c.dic;
    a.r->dic.AddMod = c.add_mod;
    assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
    EXPECT_EQ(c.expected, a.disp());
  }
}

// Makes n numbered items with commas only between them, then the tail: items(3, " ;C") gives
// "M1,M2,M3 ;C".
std::string items(int n, const std::string& tail) {
  std::string s;
  for (int i = 1; i <= n; ++i) s.append("M").append(std::to_string(i)).append(i < n ? "," : "");
  return s + tail;
}

TEST(AssembleMeaning, FortyItemsAtMost) {
  {
    Assembly a(items(40, " ;C\r\n"), '1', Found::AsLookedUp);
    assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
    EXPECT_EQ(items(40, " ;C"), a.disp());
    EXPECT_TRUE(a.host.msgs().empty());
  }
  Assembly a(items(41, " ;C\r\n"), '1', Found::AsLookedUp);
  assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
  // With 41 items the text stops after the comma that follows M40, so the comment is lost too.
  // With exactly 40, the comment stays and no notice is given.
  EXPECT_EQ(items(40, ","), a.disp());
  const char expected[] = {'m', 's', 'g', '0', ' ', 'T', 'o', ' ',    'M',    'a', 'n', 'y', ' ', 'T', 'w', 'o',
                           'r', 'd', ' ', '!', ' ', ' ', 'E', 'x',    'p',    'r', 'e', 's', 's', ' ', 'o', 'n',
                           'l', 'y', ' ', 'N', 'o', '.', '1', '\x81', '\x60', 'N', 'o', '.', '4', '0'};
  // The array has no terminating zero, so its length has to be passed along.
  EXPECT_EQ(std::vector<std::string>{std::string(expected, sizeof expected)}, a.host.msgs());
}

// Every buffer is a limit: an item, the dictionary's text and the display
// text are cut, and never inside a double-byte character.
TEST(AssembleMeaning, BuffersAreCutAtCharacterBoundaries) {
  const std::string a_char = testing_support::sjis("あ");
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += a_char;  // 300 bytes

  struct Case {
    std::string item;
    std::string kept;
  };
  const Case cases[] = {
      {wide, wide.substr(0, 238)},
      {"a" + wide, "a" + wide.substr(0, 238)},
  };
  // Both cases show a limit of 239 bytes for an item. Two-byte characters alone stop at 238, since
  // the next byte would be half a character; with "a" in front, 1 + 238 fills it exactly. The item
  // after the cut one is still added.
  for (const Case& c : cases) {
    Assembly a(c.item + ",M2\r\n", '1', Found::AsLookedUp);
    assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
    EXPECT_EQ(c.kept + ",M2", a.disp());
  }

  {
    // 40 items of 38 bytes with both notes make more than 1599 bytes.
    std::string meaning, full;
    for (int i = 0; i < 40; ++i) {
      const std::string item = std::string(2, 'x') + wide.substr(0, 36);
      meaning += item + (i < 39 ? "," : "\r\n");
      // One item with its notes takes 5 + 38 + 6 = 49 bytes, or 50 with its comma, so the full
      // text would have 1999.
      full += "(un)_" + item + "_(3sg)" + (i < 39 ? "," : "");
    }
    Assembly a(meaning, '1', Found::SuffixThenPrefix);
    assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
    const std::string j = a.r->out.str_j.data();
    ASSERT_LE(j.size(), 1599u);
    // One byte less than the limit is accepted, because a double-byte character that does not fit
    // is left out whole.
    EXPECT_GE(j.size(), 1598u);
    EXPECT_EQ(full.substr(0, j.size()), j);
  }

  Assembly a(testing_support::sjis("あいう\r\n"), '1', Found::AsLookedUp);
  // After 6395 bytes, two characters bring the display text to 6399; the third would take it to
  // 6401, so it is dropped whole.
  std::string before(6395, 'x');
  std::snprintf(a.r->out.str_disp.data(), a.r->out.str_disp.size(), "%s", before.c_str());
  assemble_meaning(a.r->cfg, a.r->rules, a.r->dic, a.r->out);
  EXPECT_EQ(before + testing_support::sjis("あい"), a.disp());
}

}  // namespace
