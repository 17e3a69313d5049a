// Translation words out of the display text.
#include "addin/forms/tword.h"

#include <string>
#include <vector>

#include "tests/addin_forms/forms_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/scratch.h"

namespace {

using addin::forms::GetTword;
using Words = std::vector<std::string>;

// Runs the splitter once on a display text. The fake host is a member so that it is in place
// before the constructor body calls GetTword, which may show a message.
struct Split {
  std::unique_ptr<addin::Run> r = forms_test::make_run();
  testing_support::FakeHost host;
  int count = 0;

  explicit Split(const std::string& disp) {
    std::snprintf(r->out.str_disp.data(), r->out.str_disp.size(), "%s", disp.c_str());
    count = GetTword(r->out);
  }
  Words words() const {
    Words w;
    for (int i = 0; i < count; ++i) w.push_back(r->out.str_tword[static_cast<size_t>(i)].data());
    return w;
  }
  // The width is kept as a byte value in the first element, not as digits; the cast keeps it from
  // being read as negative.
  int width() const { return static_cast<unsigned char>(r->out.MaxTw[0]); }
};

// A word ends at ',' or at " || " with both its spaces; a '|' or "||" without them stays in the
// word. A word equal to an earlier one is dropped, but a leading space makes it a different word.
// The width is the byte length of the longest word and never below 2, so "a,b," still gives 2.
// Words are cut to 74 bytes.
TEST(GetTword, WordsWidthsAndDuplicates) {
  struct Case {
    std::string disp;
    Words words;
    int width;
  };
  using testing_support::sjis;
  const std::string po = sjis("ポ");  // its second byte is '|'
  const std::vector<Case> cases = {
      {"M1,M2,", {"M1", "M2"}, 2},
      {"a,b,", {"a", "b"}, 2},
      {"M1,M2 || M3,", {"M1", "M2", "M3"}, 2},
      {"M1 || M1,", {"M1"}, 2},
      {"M1,M1,M2,M1,", {"M1", "M2"}, 2},
      {"abc, abc,", {"abc", " abc"}, 4},
      {"M1,,,", {"M1", ""}, 2},
      {"ab|cde,", {"ab|cde"}, 6},
      {sjis("ロック|鍵,"), {sjis("ロック|鍵")}, 9},  // ク is 83h 4Eh
      {"a||b,a | b,|,", {"a||b", "a | b", "|"}, 5},
      {sjis("a|b || ロック|鍵,M2 || ") + po + ",", {"a|b", sjis("ロック|鍵"), "M2", po}, 9},
      {" || x,", {"", "x"}, 2},
      {po + "," + po + " || x,", {po, "x"}, 2},
      {std::string(80, 'w') + ",", {std::string(74, 'w')}, 74},
      {"", {}, 2},
      // A full display text gets no closing ','; a separator at its very end
      // still ends the word before it.
      {"M1 || ", {"M1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disp);
    Split s(c.disp);
    EXPECT_EQ(c.words, s.words());
    EXPECT_EQ(static_cast<int>(c.words.size()), s.count);
    EXPECT_EQ(c.width, s.width());
    EXPECT_EQ('\0', s.r->out.MaxTw[1]);
    EXPECT_TRUE(s.host.msgs().empty());
  }
}

// The text is 81 bytes long. One byte and 36 double-byte characters make 73, and a 37th would
// reach 75, past the limit of 74, so the word ends at 73 and the width follows the cut word.
TEST(GetTword, LongWordIsCutAtACharacterBoundary) {
  std::string wide;
  for (int i = 0; i < 40; ++i) wide += testing_support::sjis("あ");  // 80 bytes
  Split s(std::string("x").append(wide).append(","));
  EXPECT_EQ((Words{std::string("x").append(wide, 0, 72)}), s.words());
  EXPECT_EQ(73, s.width());
}

// Gives "w1,w2," for 2. The words all differ, so the removal of duplicates cannot lower the count.
std::string numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s.append("w").append(std::to_string(i)).append(",");
  return s;
}

TEST(GetTword, TwentyWordsAtMost) {
  {
    Split s(numbered(20));
    EXPECT_EQ(20, s.count);
    EXPECT_TRUE(s.host.msgs().empty());
  }
  // The 21st word is dropped and reported once. The first twenty stay as they are, so the caller
  // still gets a usable list.
  Split s(numbered(21));
  EXPECT_EQ(20, s.count);
  EXPECT_EQ("w20", s.words().back());
  EXPECT_EQ(Words{std::string("msg0 To Many Tword !  Express only No.1\x81\x60No.20")}, s.host.msgs());
}

}  // namespace
