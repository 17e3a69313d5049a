// One rule applied to a candidate, and the part-of-speech comparison.
#include "addin/forms/restor_orign.h"

#include <string>
#include <vector>

#include "tests/addin_forms/forms_fixture.h"

namespace {

using addin::forms::CmpOrgPart;
using addin::forms::RestorOrign;

TEST(CmpOrgPart, SharedBytes) {
  struct Case {
    const char* a;
    const char* b;
    // 0 when the two codes share at least one byte or when either is empty, 1 when both have bytes
    // and none is common. So "nv" fits "v", while "v" and "an" do not fit.
    int expected;
  };
  const Case cases[] = {
      {"v", "v", 0},
      {"nv", "v", 0},
      {"v", "an", 1},
      {"", "n", 0},
      {"v", "", 0},
      {"", "", 0},
      // Bytewise: two double-byte codes with the same lead byte share it.
      {"\x96\xbc", "\x96\x40", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, CmpOrgPart(c.a, c.b)) << c.a << " / " << c.b;
}

// Rules used below: 0 ies->y, 1 s->_, 2 empty affix -> "x", 3 "ss" (no
// kind), 4 prefix un, 5 prefix with empty affix.
const char kRules[] =
    "s\tv\ties\ty\t(3sg)\r\n"
    "s\tn\ts\t_\t(pl)\r\n"
    "s\tv\t\tx\t(x)\r\n"
    "ss\tv\tun\t_\t(?)\r\n"
    "p\tv\tun\t_\t(un)\r\n"
    "p\tv\t\t_\t(e)\r\n";

TEST(RestorOrign, AppliesTheFirstMatchingRuleFromSufno) {
  struct Case {
    const char* name;
    std::string word;
    // The index of the first rule to try, and the rule state before the call.
    int sufno, org;
    std::string result;
    // The index just past the rule that was applied, so that a further call goes on from there.
    // "locks" passes rule 0, is changed by rule 1 and leaves 2. A rule that applies raises the
    // state by one; at the end of the rules 0 becomes 5, 3 becomes 4 and 2 stays as it is.
    int new_sufno, new_org;
  };
  const std::vector<Case> cases = {
      {"suffix replaced", "tries", 0, 0, "try", 1, 1},
      {"non-matching rules passed", "locks", 0, 0, "lock", 2, 1},
      {"empty affix appends", "lock", 0, 0, "lockx", 3, 1},
      {"affix longer than the word", "es", 0, 0, "e", 2, 1},
      {"kind of two bytes is no rule", "unlock", 3, 0, "lock", 5, 1},
      {"prefix after suffix form", "unlock", 4, 2, "lock", 5, 3},
      {"prefix on a one-rule form", "unlock", 4, 1, "lock", 5, 2},
      {"prefix with empty affix keeps the word", "lock", 5, 0, "lock", 6, 1},
      {"end of rules, nothing made", "lock", 6, 0, "lock", 6, 5},
      {"end of rules after a prefix", "lock", 6, 3, "lock", 6, 4},
      {"end of rules while trying prefixes", "lock", 6, 2, "lock", 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = forms_test::make_run();
    forms_test::read_rules(*r, kRules);
    forms_test::capture(*r, c.word, 1);
    r->rules.Sufno = c.sufno;
    r->rules.OrgAtr = c.org;
    const unsigned size = RestorOrign(r->cap, r->rules);
    EXPECT_EQ(c.result, std::string(r->cap.str.data()));
    // The returned size has to agree with the NUL-terminated candidate, since the dictionary
    // lookup takes the text and its size together.
    EXPECT_EQ(c.result.size(), size);
    EXPECT_EQ(c.new_sufno, r->rules.Sufno);
    EXPECT_EQ(c.new_org, r->rules.OrgAtr);
  }
}

// With all 300 records in use there is no empty record to stop at, so the search has to stop at
// the table's own bound. The word keeps its 4 bytes and the state becomes 5, just as when the
// rules run out on a word no rule has changed.
TEST(RestorOrign, FullTableEndsLikeTheEndOfRules) {
  auto r = forms_test::make_run();
  std::string file;
  for (int i = 0; i < 300; ++i) file += "s\tv\tzz\t_\t(z)\r\n";
  forms_test::read_rules(*r, file);
  forms_test::capture(*r, "lock", 1);
  EXPECT_EQ(4u, RestorOrign(r->cap, r->rules));
  EXPECT_EQ(5, r->rules.OrgAtr);
}

// A candidate must fit a word buffer: 240 bytes or more is no match.
TEST(RestorOrign, TooLongReplacementDoesNotMatch) {
  struct Case {
    size_t word_size;
    std::string expected;
  };
  const Case cases[] = {
      {238, std::string(237, 'a') + "xy"},  // 239 bytes: fits
      {239, std::string(238, 'a')},         // 240 bytes: the next rule applies
  };
  for (const Case& c : cases) {
    auto r = forms_test::make_run();
    // Both rules match the final s, so only the length of the result decides between them. The
    // first makes the word one byte longer and the second one byte shorter: 238 bytes become 239
    // by the first rule, while 239 would become 240 and fall to the second, which leaves 238.
    forms_test::read_rules(*r, "s\tv\ts\txy\t(a)\r\ns\tv\ts\t_\t(b)\r\n");
    forms_test::capture(*r, std::string(c.word_size - 1, 'a') + "s", 1);
    EXPECT_EQ(c.expected.size(), RestorOrign(r->cap, r->rules));
    EXPECT_EQ(c.expected, std::string(r->cap.str.data()));
  }
}

}  // namespace
